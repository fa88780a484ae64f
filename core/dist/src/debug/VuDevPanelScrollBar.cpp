/*
 * Routes the list's scroll and overflow signals into one refresh, which reads the list's current
 * state instead of the signal arguments. A drag on the bar goes the other way and moves only the
 * list.
 */
#include "VuDevPanelScrollBar.h"

#include "view/VuScrollBarView.h"
#include "view/VuScrollingView.h"

CVUDevPanelScrollBar::CVUDevPanelScrollBar(CVUScrollingView* list, CVUScrollBarView* bar)
    : m_pList(list), m_pBar(bar)
{
    m_pList->VerticalPositionChanged.Connect(*this, &CVUDevPanelScrollBar::OnListScrolled);
    m_pList->VerticalOverflowChanged.Connect(*this, &CVUDevPanelScrollBar::OnOverflowChanged);
    m_pBar->PositionChanged.Connect(*this, &CVUDevPanelScrollBar::OnBarDragged);
    // The handlers run only when a signal fires, so the bar's starting state has to be set here.
    Refresh();
}

CVUDevPanelScrollBar::~CVUDevPanelScrollBar()
{
}

void CVUDevPanelScrollBar::Refresh()
{
    const bool overflow = m_pList->HasVerticalOverflow();
    if (overflow != m_pBar->IsVisible())
    {
        m_pBar->Show(overflow);
    }
    if (!overflow)
    {
        return;
    }
    // The region covers the list's own rectangle: overflowing, it is taller.
    const float size = m_pList->GetSize().y / m_pList->GetScrollableRegion().GetHeight();
    // A list 200 high over a region 800 high gives 0.25, a thumb a quarter of the track long.
    if (size != m_pBar->GetThumbSize())
    {
        m_pBar->SetThumbSize(size);
    }
    m_pBar->SetThumbPosition(m_pList->GetVerticalPosition());
}

void CVUDevPanelScrollBar::OnListScrolled(float /*position*/)
{
    Refresh();
}

void CVUDevPanelScrollBar::OnOverflowChanged(bool /*overflow*/)
{
    Refresh();
}

void CVUDevPanelScrollBar::OnBarDragged(float position)
{
    m_pList->ScrollToVerticalPosition(position, 0, nullptr);
}
