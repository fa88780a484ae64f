/*
 * Defines a developer widget that starts inactive, turns configuration items on and ignores panel
 * clicks.
 */
#include "debug/VuOutliningWidget.h"

CVUOutliningWidget::CVUOutliningWidget() : CVUDevWidget("View Outlines", "Show the bounds of scene nodes.")
{
    m_nState = STATE_INACTIVE;
    SetUsesConfigurationItems(true);
}

CVUOutliningWidget::~CVUOutliningWidget()
{
}

void CVUOutliningWidget::OnPanelItemClicked()
{
}
