/*
 * Packs the list's items one after another along its axis, without gaps, and reports where they
 * end, which the list takes as its content size.
 */
#include "view/VuListLayoutPack.h"

#include "view/VuListItem.h"

CVUListLayoutPack::CVUListLayoutPack(CVUListView* listView) : CVUListLayout(listView)
{
}

void CVUListLayoutPack::Layout(bool animate, float& start, float& end)
{
    // 1.
    float a = m_fStartOffset;
    // 2. The extent is read after SetPosition, so that an item takes the size
    // its template declares.
    if (m_pListView != nullptr)
    {
        const bool horizontal = m_pListView->GetType() == CVUListView::TYPE_HORIZONTAL;
        const VU_INT32 count = static_cast<VU_INT32>(m_pListView->GetListItemCount());
        for (VU_INT32 i = 0; i < count; ++i)
        {
            CVUListItem* item = m_pListView->GetListItem(i);
            if (item == nullptr)
            {
                continue;
            }
            if (horizontal)
            {
                item->SetPosition(a, 0.0f, animate);
                a += item->GetWidth();
            }
            else
            {
                item->SetPosition(0.0f, a, animate);
                a += item->GetHeight();
            }
        }
    }
    // 3.
    start = 0.0f;
    // With a start offset of 10, an end offset of 5 and two items 100 long, the items sit at 10
    // and 110 and the end is 215.
    end = a + m_fEndOffset;
}
