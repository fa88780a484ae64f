/*
 * Puts a public face on the scroll bar: the state and drag logic sit in a private part that lives
 * exactly as long as the view. What is decided here is the order of work with the base view: its
 * Init runs first, while events go to the private part first.
 */
#include "view/VuScrollBarView.h"

#include "view/VuScrollBarViewPriv.h"

VU_DEFINE_RTTI(CVUScrollBarView);

CVUScrollBarView::CVUScrollBarView() : m_pPriv(new CVUScrollBarViewPriv(this))
{
}

CVUScrollBarView::~CVUScrollBarView()
{
    delete m_pPriv;
    m_pPriv = nullptr;
}

bool CVUScrollBarView::Init()
{
    if (!CVUSceneView::Init())
    {
        return false;
    }
    EnableDefaultHitZone();
    return m_pPriv->Init();
}

const CVUSceneView::ASSET_REQUIREMENT* CVUScrollBarView::GetAssetRequirements(unsigned int* count)
{
    // The count written below is a literal, so it must change together with this table.
    static const ASSET_REQUIREMENT s_Requirements[] = {
        {0, "Thumb", CVUMarkerData::MARKER_NONE},
        {1, "", CVUMarkerData::MARKER_SCROLL_START},
    };
    if (count != nullptr)
    {
        *count = 2;
    }
    return s_Requirements;
}

bool CVUScrollBarView::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    // True can also mean that a listener or slot deleted this bar, so no member may be touched
    // after it. A refused action event ends as unhandled and never reaches the base view.
    if (m_pPriv->HandleEvent(event))
    {
        return true;
    }
    // Focus events still play the view's focus timelines.
    return event != nullptr && !event->IsActionEvent() && CVUSceneView::HandleEvent(dispatcher, event);
}

void CVUScrollBarView::SetThumbPosition(float position)
{
    m_pPriv->SetThumbPosition(position);
}

float CVUScrollBarView::GetThumbPosition() const
{
    return m_pPriv->GetThumbPosition();
}

void CVUScrollBarView::SetThumbSize(float size)
{
    m_pPriv->SetThumbSize(size);
}

float CVUScrollBarView::GetThumbSize() const
{
    return m_pPriv->GetThumbSize();
}

void CVUScrollBarView::AddListener(Listener* listener)
{
    m_pPriv->AddListener(listener);
}

void CVUScrollBarView::RemoveListener(Listener* listener)
{
    m_pPriv->RemoveListener(listener);
}

void CVUScrollBarView::SetAutoHideTimeout(VU_UINT64 ms)
{
    m_pPriv->SetAutoHideTimeout(ms);
}

VU_UINT64 CVUScrollBarView::GetAutoHideTimeout() const
{
    return m_pPriv->GetAutoHideTimeout();
}
