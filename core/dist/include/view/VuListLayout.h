#ifndef VULISTLAYOUT_H
#define VULISTLAYOUT_H

#include "utility/VuRect.h"
#include "utility/VuTypes.h"
#include "view/VuListView.h"

// The placement strategy of one list view: positions every item in the
// list's content root, reports where the content starts and ends, and
// answers the list's questions about cells, pages and highlight moves. The
// base answers them neutrally: no pages, no highlight move, cells of size 0.
// Not a layout of the layouts subsystem and not configured from properties.
class CVUListLayout
{
public:
    explicit CVUListLayout(CVUListView* listView);
    virtual ~CVUListLayout();

    // Places every item; start and end of the content on the list's axis.
    virtual void Layout(bool animate, float& start, float& end) = 0;
    // -1: no pages.
    virtual VU_INT32 GetItemPage(VU_INT32 index) const;
    // -1: none.
    virtual VU_INT32 FindNextHighlightedListItem(CVUListView::SELECTION_DIRECTION direction) const;
    // Sets whichever of size and position is given.
    virtual void Cells2SizeAndPos(const VU_RECT_REL* cells, VU_POINT2D* size, VU_POINT2D* position) const;
    // How many cells the content has along the axis; a carousel wraps items
    // by this many cells.
    virtual VU_INT32 GetCellsInScrollDirection() const;
    virtual void ListTypeChanged() {}
    virtual void ListSizeChanged() {}

    void SetStartOffset(float offset) { m_fStartOffset = offset; }
    float GetStartOffset() const { return m_fStartOffset; }
    void SetEndOffset(float offset) { m_fEndOffset = offset; }
    float GetEndOffset() const { return m_fEndOffset; }
    CVUListView* GetListView() const { return m_pListView; }

protected:
    CVUListView* m_pListView;
    float m_fStartOffset;
    float m_fEndOffset;

private:
    CVUListLayout(const CVUListLayout&) = delete;
    CVUListLayout& operator=(const CVUListLayout&) = delete;
};

#endif
