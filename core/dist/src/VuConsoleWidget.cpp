/*
 * Sets up the log console widget as inactive with configuration items enabled; clicking its panel
 * item does nothing.
 */
#include "debug/VuConsoleWidget.h"

CVUConsoleWidget::CVUConsoleWidget() : CVUDevWidget("Log Console", "An on-screen log console overlay.")
{
    m_nState = STATE_INACTIVE;
    SetUsesConfigurationItems(true);
}

CVUConsoleWidget::~CVUConsoleWidget()
{
}

void CVUConsoleWidget::OnPanelItemClicked()
{
}
