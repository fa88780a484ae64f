#include "view/VuStackView.h"

#include "animation/VuAbstractTimeline.h"
#include "animation/VuSerialTimelineGroup.h"

VU_DEFINE_RTTI(CVUStackView);

CVUStackView::CVUStackView() : m_pActiveView(nullptr), m_pPreviousView(nullptr), m_pTransitionTimeline(nullptr)
{
}

CVUStackView::~CVUStackView()
{
    if (m_pPreviousView != nullptr && m_pPreviousView->GetOutTimeline() != nullptr)
    {
        m_pPreviousView->GetOutTimeline()->PausedForwardEvent.Disconnect(*this, &CVUStackView::OnOutTimelineEnd);
    }
    delete m_pTransitionTimeline;
    m_pTransitionTimeline = nullptr;
}

bool CVUStackView::Init()
{
    if (!CVUSceneView::Init())
    {
        return false;
    }
    EnableDefaultHitZone();
    for (unsigned int i = GetChildCount(); i > 0; --i)
    {
        CVUSceneView* child = VuDynamicCast<CVUSceneView>(GetChild(i - 1));
        if (child != nullptr)
        {
            child->Hide();
        }
    }
    delete m_pTransitionTimeline;
    m_pTransitionTimeline = new CVUSerialTimelineGroup();
    return true;
}

bool CVUStackView::SetActiveView(CVUSceneView* view)
{
    if (m_pTransitionTimeline == nullptr)
    {
        return false;
    }
    CVUSerialTimelineGroup* group = m_pTransitionTimeline;
    if (group->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING)
    {
        // Complete the running switch at once.
        group->Pause();
        group->SeekToPercentage(1.0f);
        if (m_pPreviousView != nullptr)
        {
            m_pPreviousView->Hide();
            if (m_pPreviousView->GetOutTimeline() != nullptr)
            {
                m_pPreviousView->GetOutTimeline()->PausedForwardEvent.Disconnect(*this,
                                                                                 &CVUStackView::OnOutTimelineEnd);
            }
        }
    }
    group->RemoveAllTimelines();
    if (view == m_pActiveView)
    {
        return false;
    }

    if (view == nullptr)
    {
        CVUAbstractTimeline* out = m_pActiveView->GetOutTimeline();
        if (out != nullptr)
        {
            out->PausedForwardEvent.Connect(*this, &CVUStackView::OnOutTimelineEnd);
            group->AddTimeline(out);
            group->Finalize();
            group->SeekToPercentage(0.0f);
            group->StartForward();
        }
        else
        {
            m_pActiveView->Hide();
        }
        m_pPreviousView = m_pActiveView;
        m_pActiveView = nullptr;
        return true;
    }

    if (view->GetParent() != this)
    {
        return false;
    }
    view->Show();
    view->SetOpacity(1.0f);

    CVUAbstractTimeline* in = view->GetInTimeline();
    if (m_pActiveView != nullptr)
    {
        CVUAbstractTimeline* out = m_pActiveView->GetOutTimeline();
        if (out != nullptr)
        {
            out->PausedForwardEvent.Connect(*this, &CVUStackView::OnOutTimelineEnd);
            group->AddTimeline(out);
        }
        else
        {
            m_pActiveView->Hide();
        }
        if (in != nullptr)
        {
            group->AddTimeline(in);
        }
        group->Finalize();
        group->StartForward();
        m_pPreviousView = m_pActiveView;
        m_pActiveView = view;
    }
    else
    {
        if (in != nullptr)
        {
            group->AddTimeline(in);
            group->Finalize();
            group->SeekToPercentage(0.0f);
            group->StartForward();
        }
        m_pPreviousView = nullptr;
        m_pActiveView = view;
    }
    return true;
}

void CVUStackView::OnOutTimelineEnd()
{
    if (m_pPreviousView == nullptr)
    {
        return;
    }
    m_pPreviousView->Hide();
    if (m_pPreviousView->GetOutTimeline() != nullptr)
    {
        m_pPreviousView->GetOutTimeline()->PausedForwardEvent.Disconnect(*this, &CVUStackView::OnOutTimelineEnd);
    }
}
