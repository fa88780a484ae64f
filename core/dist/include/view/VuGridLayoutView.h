#ifndef VUGRIDLAYOUTVIEW_H
#define VUGRIDLAYOUTVIEW_H

#include <vector>


#include "utility/VuRect.h"
#include "view/VuSceneView.h"

// One view placed in a grid layout view: the view (not owned) and the
// rectangle of cells it occupies.
class GridLayoutItem
{
public:
    GridLayoutItem(CVUSceneView* view, VU_INT32 columnSpan, VU_INT32 rowSpan, VU_INT32 column, VU_INT32 row)
        : m_pView(view), m_nColumnSpan(columnSpan), m_nRowSpan(rowSpan), m_nColumn(column), m_nRow(row)
    {
    }
    // Forgets the view; the view stays with the node tree.
    virtual ~GridLayoutItem() { m_pView = nullptr; }

    CVUSceneView* GetView() const { return m_pView; }

    CVUSceneView* m_pView;
    VU_INT32 m_nColumnSpan;
    VU_INT32 m_nRowSpan;
    VU_INT32 m_nColumn;
    VU_INT32 m_nRow;
};

// A non-scrolling view that centres child views in the cells of a uniform
// grid under its template's "GridRoot" node. The application divides the view
// with SetGridSize and then adds views, each over a rectangle of cells; a view
// is centred in its cells and never resized. It measures nothing and reads no
// properties. Main thread only.
class CVUGridLayoutView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUGridLayoutView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    // How the grid is meant to be filled; no behaviour depends on it.
    enum TYPE
    {
        TYPE_UNIFORM = 0
    };

    CVUGridLayoutView();
    ~CVUGridLayoutView() override;

    // The view's Init, then the mandatory "GridRoot" node, whose children
    // from the layout file are deleted.
    bool Init() override;

    // Cell size = view size / count per axis. A zero count leaves that cell
    // size unchanged with a warning. Placed views do not move.
    void SetGridSize(VU_UINT32 rows, VU_UINT32 columns, TYPE type);
    // Places an initialised view centred in its cells under the grid root;
    // false (with an error line) when the grid has no root, else whether the
    // child was added.
    bool AddItem(CVUSceneView* view, VU_INT32 columnSpan, VU_INT32 rowSpan, VU_INT32 column, VU_INT32 row);
    // The cells' size and top-left position; either output may be null.
    void Cells2SizeAndPos(const GridLayoutItem* item, VU_POINT2D* size, VU_POINT2D* position) const;
    // Asks every placed view for deletion (next frame) and forgets them.
    void ClearItems();

    float GetCellWidth() const { return m_fCellWidth; }
    float GetCellHeight() const { return m_fCellHeight; }
    const std::vector<GridLayoutItem*>& GetItems() const { return m_items; }

private:
    std::vector<GridLayoutItem*> m_items;
    CVUSceneNode* m_pGridRoot;
    float m_fCellWidth;
    float m_fCellHeight;
};

#endif
