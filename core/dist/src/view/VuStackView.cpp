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
    // A switch under way loses its group.
    m_course.Change();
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
    m_course.Change();
    CVUCourse::Watch watch(m_course);
    if (m_pTransitionTimeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING)
    {
        // Complete the running switch at once. A slot of its views' signals
        // may switch again or delete this view: then that stands.
        m_pTransitionTimeline->Pause();
        if (!watch.Holds())
        {
            return false;
        }
        m_pTransitionTimeline->SeekToPercentage(1.0f);
        if (!watch.Holds())
        {
            return false;
        }
        DropPreviousView();
    }
    CVUSerialTimelineGroup* group = m_pTransitionTimeline;
    group->RemoveAllTimelines();
    if (view == m_pActiveView || (view != nullptr && view->GetParent() != this))
    {
        return false;
    }

    // The new state is set before anything plays: a slot of the timelines'
    // signals sees it, and its own switch starts from it.
    CVUSceneView* outgoing = m_pActiveView;
    m_pPreviousView = outgoing;
    m_pActiveView = view;
    if (outgoing != nullptr)
    {
        CVUAbstractTimeline* out = outgoing->GetOutTimeline();
        if (out != nullptr)
        {
            out->PausedForwardEvent.Connect(*this, &CVUStackView::OnOutTimelineEnd);
            group->AddTimeline(out);
        }
        else
        {
            outgoing->Hide();
        }
    }
    if (view != nullptr)
    {
        view->Show();
        view->SetOpacity(1.0f);
        CVUAbstractTimeline* in = view->GetInTimeline();
        if (in != nullptr)
        {
            group->AddTimeline(in);
        }
    }
    if (group->GetTimelineCount() == 0)
    {
        return true;
    }
    group->Finalize();
    if (outgoing == nullptr || view == nullptr)
    {
        // A lone "In" or "Out" starts from its beginning.
        group->SeekToPercentage(0.0f);
        if (!watch.Holds())
        {
            return true;
        }
    }
    // The last step: a slot of the start signals may switch again or delete
    // this view.
    group->StartForward();
    return true;
}

void CVUStackView::ChildRemoved(CVUSceneNode* child)
{
    CVUSceneView::ChildRemoved(child);
    // Called from the child's destructor too: nothing of the child is read.
    if (child == m_pActiveView)
    {
        m_pActiveView = nullptr;
    }
    if (child == m_pPreviousView)
    {
        m_pPreviousView = nullptr;
    }
}

void CVUStackView::OnOutTimelineEnd()
{
    DropPreviousView();
}

void CVUStackView::DropPreviousView()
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
