#include "debug/VuSignalWidget.h"

#include "debug/VuDevPanel.h"

namespace
{
const CVUString DISABLED_DEV_PANEL_SUBTITLE("Connect to CVUDevPanel::UserActivated to use.");
const CVUString DISABLED_SUBTITLE("Connect to the widget's Activated signal to use.");
}

CVUSignalWidget::CVUSignalWidget(const CVUString& title)
    : CVUDevWidget(title, CVUString()), m_bUseDevPanelSignals(false)
{
}

CVUSignalWidget::~CVUSignalWidget()
{
}

void CVUSignalWidget::SetUseDevPanelSignals()
{
    m_bUseDevPanelSignals = true;
    m_Title = "User Signal Hook";
    RefreshState();
}

CVUSignal<>* CVUSignalWidget::GetActivationSignal()
{
    if (m_bUseDevPanelSignals)
    {
        return m_pParentPanel != nullptr ? &m_pParentPanel->UserActivated : nullptr;
    }
    return &Activated;
}

CVUSignal<>* CVUSignalWidget::GetDeactivationSignal()
{
    if (m_bUseDevPanelSignals)
    {
        return m_pParentPanel != nullptr ? &m_pParentPanel->UserDeactivated : nullptr;
    }
    return &Deactivated;
}

void CVUSignalWidget::RefreshState()
{
    if (m_pParentPanel == nullptr)
    {
        return;
    }
    if (!GetActivationSignal()->IsConnected())
    {
        m_nState = STATE_DISABLED;
        m_Subtitle = m_bUseDevPanelSignals ? DISABLED_DEV_PANEL_SUBTITLE : DISABLED_SUBTITLE;
        return;
    }
    m_Subtitle = CVUString();
    if (GetDeactivationSignal()->IsConnected())
    {
        if (m_nState == STATE_DISABLED || m_nState == STATE_ACTION)
        {
            m_nState = STATE_INACTIVE;
        }
    }
    else
    {
        m_nState = STATE_ACTION;
    }
}

void CVUSignalWidget::OnPanelItemClicked()
{
    CVUSignal<>* activation = GetActivationSignal();
    CVUSignal<>* deactivation = GetDeactivationSignal();
    if (m_nState == STATE_ACTIVE)
    {
        if (deactivation != nullptr)
        {
            (*deactivation)();
        }
        m_nState = STATE_INACTIVE;
    }
    else if (m_nState == STATE_INACTIVE)
    {
        if (activation != nullptr)
        {
            (*activation)();
        }
        m_nState = STATE_ACTIVE;
    }
    else if (activation != nullptr)
    {
        (*activation)();
    }
}
