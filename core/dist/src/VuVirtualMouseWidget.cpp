/*
 * Sets up a developer widget that starts inactive and does nothing when its panel item is clicked.
 */
#include "debug/VuVirtualMouseWidget.h"

CVUVirtualMouseWidget::CVUVirtualMouseWidget()
    : CVUDevWidget("Virtual Mouse", "A mouse cursor controlled by arrow keys.")
{
    m_nState = STATE_INACTIVE;
}

CVUVirtualMouseWidget::~CVUVirtualMouseWidget()
{
}

void CVUVirtualMouseWidget::OnPanelItemClicked()
{
}
