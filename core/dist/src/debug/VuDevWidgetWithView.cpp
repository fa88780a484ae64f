#include "debug/VuDevWidgetWithView.h"

#include "debug/VuDevPanel.h"
#include "event/VuEventDispatcher.h"
#include "utility/VuAABB.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"

namespace
{
const char* const CLOSE_BUTTON_NAME = "Btn-Close";
}

CVUDevWidgetWithView::CVUDevWidgetWithView(const CVUString& title, const CVUString& subtitle)
    : CVUDevWidget(title, subtitle), m_pView(nullptr), m_bInstallingTimelines(false)
{
    m_ToggleController.AnimationEnded.Connect(*this, &CVUDevWidgetWithView::OnAnimationCompleted);
    m_nState = STATE_INACTIVE;
}

CVUDevWidgetWithView::~CVUDevWidgetWithView()
{
    // The controller must not play the view's timelines once the view is gone.
    m_ToggleController.RemoveTimelines();
    if (m_pView != nullptr)
    {
        if (m_pView->GetParent() != nullptr)
        {
            m_pView->GetParent()->RemoveChild(m_pView);
        }
        delete m_pView;
        m_pView = nullptr;
    }
}

void CVUDevWidgetWithView::RefreshState()
{
    m_nState = m_ToggleController.GetState() == CVUAnimationToggleController::ON ? STATE_ACTIVE : STATE_INACTIVE;
}

void CVUDevWidgetWithView::OnPanelItemClicked()
{
    if (m_ToggleController.GetState() == CVUAnimationToggleController::ON)
    {
        if (m_pView != nullptr)
        {
            m_ToggleController.ToggleOff();
        }
        return;
    }

    if (m_pView == nullptr)
    {
        m_pView = CreateView();
        if (m_pView == nullptr)
        {
            return;
        }
        CVUPushButtonView* closeButton = m_pView->GetNode<CVUPushButtonView>(CLOSE_BUTTON_NAME);
        if (closeButton != nullptr)
        {
            closeButton->ButtonClicked.Connect(*this, &CVUDevWidget::SimulatePanelItemClicked);
            closeButton->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB());
        }
        m_pView->SetIsFocusRoot(true);
        CVUSceneView* container = m_pParentPanel != nullptr ? m_pParentPanel->GetWidgetsContainer() : nullptr;
        if (container != nullptr)
        {
            container->AddChild(m_pView);
        }
        m_bInstallingTimelines = true;
        m_ToggleController.SetTimelines(m_pView->GetInTimeline(), m_pView->GetOutTimeline(),
                                        CVUAnimationToggleController::CALLER_OWNS);
        m_bInstallingTimelines = false;
    }

    m_ToggleController.ToggleOn();
    OnShow();
}

void CVUDevWidgetWithView::DeleteView()
{
    if (m_pView == nullptr)
    {
        return;
    }
    m_ToggleController.RemoveTimelines();
    if (m_pView->GetParent() != nullptr)
    {
        m_pView->GetParent()->RemoveChild(m_pView);
    }
    VuDeleteLater(m_pView);
    m_pView = nullptr;
}

void CVUDevWidgetWithView::OnShow()
{
}

void CVUDevWidgetWithView::OnHide()
{
}

void CVUDevWidgetWithView::OnAnimationCompleted()
{
    if (m_bInstallingTimelines)
    {
        return;
    }
    if (m_ToggleController.GetState() == CVUAnimationToggleController::OFF)
    {
        OnHide();
        DeleteView();
    }
    else
    {
        FocusCloseButton();
    }
}

void CVUDevWidgetWithView::FocusCloseButton()
{
    if (m_pView == nullptr)
    {
        return;
    }
    CVUPushButtonView* closeButton = m_pView->GetNode<CVUPushButtonView>(CLOSE_BUTTON_NAME);
    if (closeButton != nullptr)
    {
        closeButton->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB());
    }
}
