/*
 * Plays a dot's "Highlight" timeline forward when it becomes highlighted and in reverse when it
 * stops. Init looks the timeline up once; a view without that marker still initialises, and its
 * Highlight then does nothing.
 */
#include "view/VuPageIndicatorListItemView.h"

#include "animation/VuAbstractTimeline.h"

VU_DEFINE_RTTI(CVUPageIndicatorListItemView);

CVUPageIndicatorListItemView::CVUPageIndicatorListItemView() : m_pHighlightTimeline(nullptr)
{
}

CVUPageIndicatorListItemView::~CVUPageIndicatorListItemView()
{
}

bool CVUPageIndicatorListItemView::Init()
{
    if (!CVUSceneView::Init())
    {
        return false;
    }
    m_pHighlightTimeline = GetTimeline(CVUString("Highlight"));
    return true;
}

void CVUPageIndicatorListItemView::Highlight(bool highlight)
{
    if (m_pHighlightTimeline == nullptr)
    {
        return;
    }
    m_pHighlightTimeline->Pause();
    if (highlight)
    {
        m_pHighlightTimeline->StartForward();
    }
    else
    {
        m_pHighlightTimeline->StartReverse();
    }
}
