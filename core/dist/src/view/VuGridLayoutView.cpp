/*
 * Places views in a grid of equal cells laid over this view's own size. Init has to find GridRoot
 * and SetGridSize has to set the cell size before AddItem, which works out a view's place once,
 * when it is added. Views hang under GridRoot, while m_items owns a record of the cells given to
 * each.
 */
#include "view/VuGridLayoutView.h"

#include "logging/VuLog.h"

VU_DEFINE_RTTI(CVUGridLayoutView);

namespace
{
const char* const LOG_TAG = "CVUGridLayoutView";
}  // namespace

CVUGridLayoutView::CVUGridLayoutView() : m_pGridRoot(nullptr), m_fCellWidth(0.0f), m_fCellHeight(0.0f)
{
}

// Deletes the records only; the views are left to the scene tree.
CVUGridLayoutView::~CVUGridLayoutView()
{
    for (GridLayoutItem* item : m_items)
    {
        delete item;
    }
    m_items.clear();
}

bool CVUGridLayoutView::Init()
{
    if (!CVUSceneView::Init())
    {
        return false;
    }
    m_pGridRoot = GetNode(CVUString("GridRoot"));
    if (m_pGridRoot == nullptr)
    {
        VU_LOG("CVUGridLayoutView::Init", VU_LOG_SEVERITY_ERROR, "Missing placeholder : GridRoot");
        return false;
    }
    // Whatever the layout put under the placeholder goes, leaving it to the added items.
    m_pGridRoot->DestroyChildren();
    return true;
}

// A width of 800 with 4 columns gives cells 200 wide. Items already added are not placed again.
void CVUGridLayoutView::SetGridSize(VU_UINT32 rows, VU_UINT32 columns, TYPE /*type*/)
{
    const glm::vec3& size = GetSize();
    // A zero count would give an infinite cell and place views at infinite
    // or undefined positions: keep the previous cell size on that axis.
    if (columns == 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Grid column count 0 ignored; the cell width stays %g",
               static_cast<double>(m_fCellWidth));
    }
    else
    {
        m_fCellWidth = size.x / static_cast<float>(columns);
    }
    if (rows == 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Grid row count 0 ignored; the cell height stays %g",
               static_cast<double>(m_fCellHeight));
    }
    else
    {
        m_fCellHeight = size.y / static_cast<float>(rows);
    }
}

bool CVUGridLayoutView::AddItem(CVUSceneView* view, VU_INT32 columnSpan, VU_INT32 rowSpan, VU_INT32 column,
                                VU_INT32 row)
{
    if (m_pGridRoot == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "AddItem refused: the grid has no GridRoot (Init did not succeed)");
        return false;
    }
    if (view == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "AddItem refused: no view given");
        return false;
    }
    GridLayoutItem* item = new GridLayoutItem(view, columnSpan, rowSpan, column, row);
    m_items.push_back(item);

    VU_POINT2D size;
    VU_POINT2D position;
    Cells2SizeAndPos(item, &size, &position);
    const glm::vec3& viewSize = view->GetSize();
    // The view is centred on its cells and not scaled. With cells of 200 by 100, column 1, row 2
    // and a span of 2 by 1, the area is 400 by 100 at (200, 200), so the centre is (400, 250).
    view->SetPosition(position.x + size.x / 2.0f, position.y + size.y / 2.0f, 0.0f);
    view->SetAnchorPoint(viewSize.x / 2.0f, viewSize.y / 2.0f, 0.0f);
    return m_pGridRoot->AddChild(view);
}

// Either output may be null when the caller needs only the other; a null item leaves both
// untouched.
void CVUGridLayoutView::Cells2SizeAndPos(const GridLayoutItem* item, VU_POINT2D* size, VU_POINT2D* position) const
{
    if (item == nullptr)
    {
        return;
    }
    if (size != nullptr)
    {
        *size = VU_POINT2D(static_cast<float>(item->m_nColumnSpan) * m_fCellWidth,
                          static_cast<float>(item->m_nRowSpan) * m_fCellHeight);
    }
    if (position != nullptr)
    {
        *position = VU_POINT2D(static_cast<float>(item->m_nColumn) * m_fCellWidth,
                              static_cast<float>(item->m_nRow) * m_fCellHeight);
    }
}

void CVUGridLayoutView::ClearItems()
{
    for (GridLayoutItem* item : m_items)
    {
        if (item->GetView() != nullptr)
        {
            // Asked for while the record still exists, since the view is reached through it.
            item->GetView()->RequestDeletion();
        }
        delete item;
    }
    m_items.clear();
}
