/*
 * Shows and flips the application's FPS indicator: RefreshState reads its visibility into the
 * item's state, and a click requests the opposite of that state.
 */
#include "debug/VuToggleFPSWidget.h"

#include "debug/VuDevPanel.h"
#include "framework/VuApp.h"

CVUToggleFPSWidget::CVUToggleFPSWidget()
    : CVUDevWidget("FPS Indicator", "Toggle the visibility of the FPS indicator.")
{
}

CVUToggleFPSWidget::~CVUToggleFPSWidget()
{
}

void CVUToggleFPSWidget::RefreshState()
{
    CVUApp* app = m_pParentPanel != nullptr ? m_pParentPanel->GetApp() : nullptr;
    if (app != nullptr)
    {
        m_nState = app->GetShowFPS() ? STATE_ACTIVE : STATE_INACTIVE;
    }
}

void CVUToggleFPSWidget::OnPanelItemClicked()
{
    CVUApp* app = m_pParentPanel != nullptr ? m_pParentPanel->GetApp() : nullptr;
    if (app != nullptr)
    {
        // m_nState is left alone here; RefreshState brings it in line with the application.
        app->SetShowFPS(m_nState != STATE_ACTIVE);
    }
}
