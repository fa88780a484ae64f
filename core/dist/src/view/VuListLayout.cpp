/*
 * Supplies the default answers for a list layout that has no pages, no cells and no highlight
 * order of its own: -1 for a page or item, zero for sizes and positions.
 */
#include "view/VuListLayout.h"

CVUListLayout::CVUListLayout(CVUListView* listView) : m_pListView(listView), m_fStartOffset(0.0f), m_fEndOffset(0.0f)
{
}

CVUListLayout::~CVUListLayout()
{
}

VU_INT32 CVUListLayout::GetItemPage(VU_INT32) const
{
    return -1;
}

VU_INT32 CVUListLayout::FindNextHighlightedListItem(CVUListView::SELECTION_DIRECTION) const
{
    return -1;
}

void CVUListLayout::Cells2SizeAndPos(const VU_RECT_REL*, VU_POINT2D* size, VU_POINT2D* position) const
{
    if (size != nullptr)
    {
        *size = VU_POINT2D(0.0f, 0.0f);
    }
    if (position != nullptr)
    {
        *position = VU_POINT2D(0.0f, 0.0f);
    }
}

VU_INT32 CVUListLayout::GetCellsInScrollDirection() const
{
    // Zero makes the list's OnScrolled wrap items by content length.
    return 0;
}
