/*
 * Turns a panel item into a hook for user code: a click emits either the widget's own signals or
 * the parent panel's, as one flag selects. RefreshState derives the item's state from which of the
 * two signals have slots, and OnPanelItemClicked acts on that stored state, so a refresh is needed
 * after connections change. With just the activation signal connected the item is a one-shot
 * action; with both it alternates between inactive and active.
 */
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

// Null only in panel mode while no parent panel is set; the widget's own signal always exists.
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
    // Dereferenced without a check: the parent panel was found above, so neither getter can return
    // null here.
    if (!GetActivationSignal()->IsConnected())
    {
        m_nState = STATE_DISABLED;
        m_Subtitle = m_bUseDevPanelSignals ? DISABLED_DEV_PANEL_SUBTITLE : DISABLED_SUBTITLE;
        return;
    }
    m_Subtitle = CVUString();
    if (GetDeactivationSignal()->IsConnected())
    {
        // An item that is already active keeps its state across refreshes, so its next click still
        // emits the deactivation.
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
    // The state changes before the emission: a slot that clicks again, or asks
    // for the state, finds the one its signal announced.
    CVUSignal<>* activation = GetActivationSignal();
    CVUSignal<>* deactivation = GetDeactivationSignal();
    if (m_nState == STATE_ACTIVE)
    {
        m_nState = STATE_INACTIVE;
        if (deactivation != nullptr)
        {
            (*deactivation)();
        }
    }
    else if (m_nState == STATE_INACTIVE)
    {
        m_nState = STATE_ACTIVE;
        if (activation != nullptr)
        {
            (*activation)();
        }
    }
    else if (activation != nullptr)
    {
        (*activation)();
    }
}
