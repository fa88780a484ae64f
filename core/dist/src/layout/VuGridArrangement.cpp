/*
 * Packs grid children into a matrix of cells and finds row and column counts that hold them.
 * CalculateArrangement estimates the counts, builds an Arrangement, packs it in the chosen mode
 * and, on failure, raises the dynamic counts and tries again within set limits. Storage is filled
 * row by row; column-first orders swap rows and columns, while flips act only on reading, in
 * AtInFillOrder. Cells point into the caller's vector of children, which must stay alive and not
 * reallocate while the arrangement is used. The returned arrangement belongs to the caller.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "layout/VuGridArrangementPriv.h"

using vuro_private::Arrangement;
using vuro_private::Child;

namespace
{
const char* const ARRANGEMENT_TAG = "vuro_private::Arrangement";
const char* const GRID_TAG = "CVUGridLayout";
}  // namespace

// The arguments are in visible terms; after construction m_uRows and m_uColumns are in storage
// terms. Two rows by three columns in a column-first order are stored as three rows by two
// columns.
Arrangement::Arrangement(VU_UINT32 rows, VU_UINT32 columns, bool bCanIncrementRows, bool bCanIncrementColumns,
                         CVUGridLayout::FILL_ORDER order, bool canOverflowVertically, bool canOverflowHorizontally)
    : m_bCanGrow(false),
      m_bCanOverflowVertically(canOverflowVertically),
      m_bCanOverflowHorizontally(canOverflowHorizontally),
      m_bFlippedVertically(false),
      m_bFlippedHorizontally(false),
      m_bTransposed(false),
      m_uRows(rows),
      m_uColumns(columns),
      m_uReducedColumns(0)
{
    // Storage can only gain rows, so at most one visible axis may grow.
    VU_GRID_ASSERT(!(bCanIncrementRows && bCanIncrementColumns), "CVUGridLayout::Arrangement::Arrangement",
                   "Assertion failed: Both the bCanIncrementRows and bCanIncrementColumns cannot be true.");
    switch (order)
    {
    case CVUGridLayout::FILL_ORDER_AUTOMATIC:
        // Transposes exactly when the columns may grow, which turns that growth into added storage
        // rows.
        m_bTransposed = bCanIncrementColumns;
        break;
    case CVUGridLayout::FILL_ORDER_LEFT_TOP_TO_BOTTOM:
        m_bTransposed = true;
        break;
    case CVUGridLayout::FILL_ORDER_TOP_RIGHT_TO_LEFT:
        m_bFlippedHorizontally = true;
        break;
    case CVUGridLayout::FILL_ORDER_RIGHT_TOP_TO_BOTTOM:
        m_bFlippedHorizontally = true;
        m_bTransposed = true;
        break;
    case CVUGridLayout::FILL_ORDER_BOTTOM_LEFT_TO_RIGHT:
        m_bFlippedVertically = true;
        break;
    case CVUGridLayout::FILL_ORDER_LEFT_BOTTOM_TO_TOP:
        m_bFlippedVertically = true;
        m_bTransposed = true;
        break;
    case CVUGridLayout::FILL_ORDER_BOTTOM_RIGHT_TO_LEFT:
        m_bFlippedVertically = true;
        m_bFlippedHorizontally = true;
        break;
    case CVUGridLayout::FILL_ORDER_RIGHT_BOTTOM_TO_TOP:
        m_bFlippedVertically = true;
        m_bFlippedHorizontally = true;
        m_bTransposed = true;
        break;
    default:
        break;
    }
    if (m_bTransposed)
    {
        std::swap(m_uRows, m_uColumns);
        std::swap(m_bCanOverflowVertically, m_bCanOverflowHorizontally);
        // Visible columns are storage rows now, so only their growth can happen while packing. If
        // the visible rows are the dynamic ones, the storage stays fixed and CalculateArrangement
        // adds rows between attempts.
        m_bCanGrow = bCanIncrementColumns;
    }
    else
    {
        m_bCanGrow = bCanIncrementRows;
    }
    // The packers divide by the column count and take remainders, so it must not be 0. The row
    // count may be.
    m_uColumns = std::max<VU_UINT32>(m_uColumns, 1);
    m_Matrix.ReconfigureToSize(m_uRows, m_uColumns);
}

// Drops empty rows and columns at the end, with the arguments as lower bounds in visible terms.
// With bounds of 0, five stored rows whose last child lies in row 2 shrink to three. Call it after
// packing and before the fill-order getters.
void Arrangement::ReduceDimensions(VU_UINT32 rows, VU_UINT32 columns)
{
    if (m_bTransposed)
    {
        std::swap(rows, columns);
    }
    if (rows < m_uRows)
    {
        m_uRows = FindLastNonEmptyRow(rows) + 1;
    }
    // Kept apart from m_uColumns, which stays as it was. The initial 0 tells the getters that no
    // reduction has taken place.
    m_uReducedColumns = columns < m_uColumns ? FindLastNonEmptyColumn(columns) + 1 : m_uColumns;
}

VU_UINT32 Arrangement::FindLastNonEmptyRow(VU_UINT32 atLeast) const
{
    // Searches backwards and returns an index, not a count. Row atLeast itself is not examined: it
    // is the answer when all rows after it are empty.
    for (VU_UINT32 row = m_uRows; row > atLeast + 1;)
    {
        --row;
        for (VU_UINT32 column = 0; column < m_uColumns; ++column)
        {
            if (row < m_Matrix.GetRows() && m_Matrix.At(row, column) != nullptr)
            {
                return row;
            }
        }
    }
    return atLeast;
}

VU_UINT32 Arrangement::FindLastNonEmptyColumn(VU_UINT32 atLeast) const
{
    // The matrix keeps a row count of its own, so the scan stays within the smaller of the two.
    const VU_UINT32 rows = std::min(m_uRows, m_Matrix.GetRows());
    for (VU_UINT32 column = m_uColumns; column > atLeast + 1;)
    {
        --column;
        for (VU_UINT32 row = 0; row < rows; ++row)
        {
            if (m_Matrix.At(row, column) != nullptr)
            {
                return column;
            }
        }
    }
    return atLeast;
}

Arrangement::CELL_STATE Arrangement::GetCellState(VU_UINT32 row, VU_UINT32 column) const
{
    if (row < m_uRows)
    {
        if (column >= m_uColumns)
        {
            return CELL_OUTSIDE;
        }
        return m_Matrix.At(row, column) != nullptr ? CELL_OCCUPIED : CELL_EMPTY;
    }
    // While the storage can grow, a row past the stored ones counts as free, because At adds it on
    // writing.
    return m_bCanGrow ? CELL_EMPTY : CELL_OUTSIDE;
}

VU_UINT32 Arrangement::GetRowsInFillOrder() const
{
    VU_GRID_ASSERT(m_uReducedColumns != 0, ARRANGEMENT_TAG,
                   "Assertion failed: m_uReducedColumns is 0 -- has ReduceDimensions been called?");
    // Back in visible terms: a transposed arrangement keeps its visible rows as storage columns,
    // whose reduced count applies.
    return m_bTransposed ? m_uReducedColumns : m_uRows;
}

VU_UINT32 Arrangement::GetColumnsInFillOrder() const
{
    VU_GRID_ASSERT(m_uReducedColumns != 0, ARRANGEMENT_TAG,
                   "Assertion failed: m_uReducedColumns is 0 -- has ReduceDimensions been called?");
    return m_bTransposed ? m_uRows : m_uReducedColumns;
}

Child* Arrangement::AtInFillOrder(VU_UINT32 row, VU_UINT32 column) const
{
    const VU_UINT32 rows = GetRowsInFillOrder();
    const VU_UINT32 columns = GetColumnsInFillOrder();
    // Takes a visible position and mirrors it before the matrix swaps the axes. The reduced counts
    // are used, so mirroring does not bring trimmed empty cells to the front. With four columns
    // flipped, column 0 reads column 3.
    const VU_UINT32 a = m_bFlippedVertically ? rows - 1 - row : row;
    const VU_UINT32 b = m_bFlippedHorizontally ? columns - 1 - column : column;
    return m_Matrix.At(a, b, m_bTransposed);
}

Child*& Arrangement::At(VU_UINT32 row, VU_UINT32 column)
{
    if (row >= m_uRows)
    {
        VU_GRID_ASSERT(m_bCanGrow, ARRANGEMENT_TAG,
                       "Assertion failed: Attempted to access out-of-range row in matrix (and 'can increment rows' is "
                       "false): row = %u, rows count = %u",
                       row, m_uRows);
        // Writing past the last row extends the count up to that row; the packers rely on this
        // instead of reserving rows beforehand.
        m_uRows = row + 1;
    }
    VU_GRID_ASSERT(column < m_uColumns, ARRANGEMENT_TAG,
                   "Assertion failed: Attempted to access out-of-range column in matrix (and the columns count can't "
                   "be incremented): column = %u, columns count = %u",
                   column, m_uColumns);
    return m_Matrix.At(row, column);
}

Child* Arrangement::At(VU_UINT32 row, VU_UINT32 column) const
{
    VU_GRID_ASSERT(row < m_uRows, ARRANGEMENT_TAG,
                   "Assertion failed: Attempted to access out-of-range row in matrix (and the arrangement is accessed "
                   "in a const context): row = %u, rows count = %u",
                   row, m_uRows);
    VU_GRID_ASSERT(column < m_uColumns, ARRANGEMENT_TAG,
                   "Assertion failed: Attempted to access out-of-range column in matrix (and the columns count can't "
                   "be incremented): column = %u, columns count = %u",
                   column, m_uColumns);
    return m_Matrix.At(row, column);
}

Child*& Arrangement::At(VU_UINT32 index)
{
    // The product is taken in 64 bits so that large counts cannot wrap round and reject a valid
    // index.
    VU_GRID_ASSERT(m_bCanGrow || static_cast<VU_UINT64>(index) < static_cast<VU_UINT64>(m_uRows) * m_uColumns,
                   ARRANGEMENT_TAG,
                   "Assertion failed: Attempted to access out-of-range index in matrix (and 'can increment rows' is "
                   "false): index = %u, rows = %u, columns = %u",
                   index, m_uRows, m_uColumns);
    return m_Matrix.At(index);
}

// ---- Packing ------------------------------------------------------------------------

VU_UINT32 CountCells(const std::vector<Child>& children)
{
    // Summed in 64 bits and held at the 32-bit maximum, so a huge total stays huge instead of
    // wrapping to a small one.
    VU_UINT64 cells = 0;
    for (const Child& child : children)
    {
        cells += static_cast<VU_UINT64>(child.cellWidth) * child.cellHeight;
    }
    return cells > std::numeric_limits<VU_UINT32>::max() ? std::numeric_limits<VU_UINT32>::max()
                                                          : static_cast<VU_UINT32>(cells);
}

void CalculateInitialRowsAndColumnsCounts(VU_UINT32 rowsCount, VU_UINT32 columnsCount, VU_UINT32 cells, float aspect,
                                          VU_UINT32* rows, VU_UINT32* columns, bool* rowsDynamic,
                                          bool* columnsDynamic)
{
    // A fixed column count wins when both counts are given. The other count is rounded up: seven
    // cells in three columns need (7 + 2) / 3 = 3 rows. The count worked out here is dynamic and
    // may be raised later.
    if (columnsCount != 0)
    {
        *columns = columnsCount;
        *rows = (cells + columnsCount - 1) / columnsCount;
        *rowsDynamic = true;
        *columnsDynamic = false;
    }
    else if (rowsCount != 0)
    {
        *rows = rowsCount;
        *columns = (cells + rowsCount - 1) / rowsCount;
        *rowsDynamic = false;
        *columnsDynamic = true;
    }
    else
    {
        // The aspect comes from positive sizes; the bounds keep the counts
        // finite for any ratio.
        const double f = std::max(std::sqrt(static_cast<double>(cells) * aspect), 1.0);
        // The aspect is columns to rows: 12 cells at aspect 3 give sqrt(36) = 6 columns and 12 / 6
        // = 2 rows.
        const double perColumn = std::min(static_cast<double>(cells) / f, 4294967295.0);
        VU_UINT64 c = static_cast<VU_UINT64>(std::round(std::min(f, 4294967295.0)));
        VU_UINT64 r = static_cast<VU_UINT64>(std::round(perColumn));
        // Rounding both down can leave too few cells. Ten cells at aspect 1 give 3.16 each way; 3
        // by 3 holds only nine, so both go up to 4.
        if (c * r < cells)
        {
            c = static_cast<VU_UINT64>(std::ceil(std::min(f, 4294967295.0)));
            r = static_cast<VU_UINT64>(std::ceil(perColumn));
        }
        *columns = static_cast<VU_UINT32>(c);
        *rows = static_cast<VU_UINT32>(r);
        *rowsDynamic = true;
        *columnsDynamic = true;
    }
}

// Tells whether the child's whole rectangle is free with its first cell at this storage position.
// Pass skipFirstCell only when that cell is already known to be empty.
bool CanFitAtPosition(const Arrangement* arrangement, const Child& child, VU_UINT32 row, VU_UINT32 column,
                      bool skipFirstCell)
{
    if (!skipFirstCell && arrangement->GetCellState(row, column) != Arrangement::CELL_EMPTY)
    {
        return false;
    }
    const bool transposed = arrangement->IsTransposed();
    const VU_UINT64 w = child.GetCellWidth(transposed);
    const VU_UINT64 h = child.GetCellHeight(transposed);
    if (w == 1 && h == 1)
    {
        return true;
    }
    // The ends are inclusive and computed in 64 bits, so a large span cannot wrap round to a small
    // index.
    VU_UINT64 lastRow = row + h - 1;
    VU_UINT64 lastColumn = column + w - 1;
    // A child longer than a fixed axis is cut to it, but only when it starts at the edge. Five
    // cells wide in three such columns, it ends at min(4, 2) = 2 from column 0; from column 1 it
    // keeps its full width.
    if (arrangement->CanOverflowHorizontally() && column == 0)
    {
        lastColumn = std::min<VU_UINT64>(lastColumn, arrangement->GetColumns() - 1);
    }
    // The row count can be 0, and subtracting 1 from that would wrap.
    if (arrangement->CanOverflowVertically() && row == 0 && arrangement->GetRows() > 0)
    {
        lastRow = std::min<VU_UINT64>(lastRow, arrangement->GetRows() - 1);
    }
    auto empty = [arrangement](VU_UINT64 r, VU_UINT64 c) {
        return arrangement->GetCellState(static_cast<VU_UINT32>(r), static_cast<VU_UINT32>(c)) ==
               Arrangement::CELL_EMPTY;
    };
    // The far corner is tried first, as one look there turns away many positions before the full
    // scan.
    if (!empty(lastRow, lastColumn))
    {
        return false;
    }
    for (VU_UINT64 r = row; r <= lastRow; ++r)
    {
        for (VU_UINT64 c = column; c <= lastColumn; ++c)
        {
            // The first cell is left out because it was tested above or by the caller.
            if ((r != row || c != column) && !empty(r, c))
            {
                return false;
            }
        }
    }
    return true;
}

// Call only after CanFitAtPosition has accepted the place: existing cells are overwritten without
// a check. Every covered cell gets the same pointer, so a reader meets a large child several
// times.
void WriteChildIntoArrangementAt(Child* child, Arrangement* arrangement, VU_UINT32 row, VU_UINT32 column,
                                 bool canGrowRows)
{
    const bool transposed = arrangement->IsTransposed();
    VU_UINT64 rowEnd = static_cast<VU_UINT64>(row) + child->GetCellHeight(transposed);
    // Fixed rows cut an overflowing child at the last row. Growing rows are not cut, since At adds
    // the ones it needs.
    if (!canGrowRows)
    {
        rowEnd = std::min<VU_UINT64>(rowEnd, arrangement->GetRows());
    }
    const VU_UINT64 columnEnd =
        std::min<VU_UINT64>(static_cast<VU_UINT64>(column) + child->GetCellWidth(transposed), arrangement->GetColumns());
    for (VU_UINT64 r = row; r < rowEnd; ++r)
    {
        for (VU_UINT64 c = column; c < columnEnd; ++c)
        {
            arrangement->At(static_cast<VU_UINT32>(r), static_cast<VU_UINT32>(c)) = child;
        }
    }
}

// For children of one cell each, so no fit test is needed. With four columns, child 6 goes to row
// 6 / 4 = 1, column 6 % 4 = 2.
void SimplePackChildrenInto(std::vector<Child>& children, Arrangement* arrangement)
{
    const VU_UINT32 columns = arrangement->GetColumns();
    for (size_t n = 0; n < children.size(); ++n)
    {
        const VU_UINT32 row = static_cast<VU_UINT32>(n / columns);
        const VU_UINT32 column = static_cast<VU_UINT32>(n % columns);
        if (row >= arrangement->GetRows() && !arrangement->CanGrow())
        {
            return;
        }
        arrangement->At(row, column) = &children[n];
    }
}

namespace vuro_private
{
bool PackChildrenInto(std::vector<Child>& children, Arrangement* arrangement, CVUGridLayout::PACK_MODE mode,
                      bool canIncrementColumns, bool canIncrementRows)
{
    if (arrangement->IsTransposed())
    {
        // The flags arrive in visible terms while the packers work on storage. Only the row flag
        // is handed on, because storage columns do not grow.
        std::swap(canIncrementColumns, canIncrementRows);
    }
    switch (mode)
    {
    case CVUGridLayout::PACK_MODE_WRAP:
        return PackChildrenInto_Wrap(children, arrangement, canIncrementRows);
    case CVUGridLayout::PACK_MODE_TETRIS:
        return PackChildrenInto_Tetris(children, arrangement, canIncrementRows);
    case CVUGridLayout::PACK_MODE_FIRST:
        return PackChildrenInto_First(children, arrangement, canIncrementRows);
    default:
        VU_GRID_ASSERT(false, GRID_TAG, "Assertion failed: Unsupported pack mode [%u].", static_cast<unsigned>(mode));
        return false;
    }
}

// Fills line after line in child order and never returns to a gap. With three columns and enough
// stored rows, widths 2, 2, 1 land at (0, 0), (1, 0) and (1, 2): the second finds only one column
// left and wraps.
bool PackChildrenInto_Wrap(std::vector<Child>& children, Arrangement* arrangement, bool canGrowRows)
{
    const bool transposed = arrangement->IsTransposed();
    VU_UINT32 row = 0;
    VU_UINT32 column = 0;
    VU_UINT32 line = 1;
    for (Child& child : children)
    {
        if (!CanFitAtPosition(arrangement, child, row, column, false))
        {
            // Moves below the tallest child of the line, not just one row down. A child that does
            // not fit at the start of the new line either fails the whole attempt.
            row += line;
            column = 0;
            line = 1;
            if (!CanFitAtPosition(arrangement, child, row, column, false))
            {
                return false;
            }
        }
        WriteChildIntoArrangementAt(&child, arrangement, row, column, canGrowRows);
        line = std::max(line, child.GetCellHeight(transposed));
        const VU_UINT64 next = static_cast<VU_UINT64>(column) + child.GetCellWidth(transposed);
        // A full line is closed at once, so the next child is not tried at a column past the end.
        if (next >= arrangement->GetColumns())
        {
            row += line;
            column = 0;
            line = 1;
        }
        else
        {
            column = static_cast<VU_UINT32>(next);
        }
    }
    return true;
}

bool PackChildrenInto_Tetris(std::vector<Child>& children, Arrangement* arrangement, bool canGrowRows)
{
    const bool transposed = arrangement->IsTransposed();
    const VU_UINT32 columns = arrangement->GetColumns();
    // For each column, the row just below the lowest child placed there. In four columns, a child
    // two wide and one high at the left makes it 1, 1, 0, 0, and the next such child goes to
    // column 2.
    std::vector<VU_UINT32> skyline(columns, 0);
    VU_UINT32 start = 0;
    for (Child& child : children)
    {
        const VU_UINT32 w = child.GetCellWidth(transposed);
        // The last column from which the child stays inside. One wider than the arrangement can
        // start only at column 0.
        const VU_UINT32 maxStart = w > columns ? 0 : columns - w;
        VU_UINT32 bestRow = std::numeric_limits<VU_UINT32>::max();
        VU_UINT32 bestColumn = 0;
        // Starts just after the previous child and goes once round all columns. The 64-bit counter
        // keeps the sum from wrapping.
        for (VU_UINT64 i = start; i < static_cast<VU_UINT64>(start) + columns; ++i)
        {
            const VU_UINT32 c = static_cast<VU_UINT32>(i % columns);
            const VU_UINT32 top = skyline[c];
            // The topmost row wins, and on equal rows the leftmost column, so other columns need
            // no fit test.
            if (top < bestRow || (top == bestRow && c < bestColumn))
            {
                VU_UINT32 candidate = std::min(c, maxStart);
                if (CanFitAtPosition(arrangement, child, top, candidate, false))
                {
                    bestRow = top;
                    // Slides left along the same row as long as the child fits, closing a gap the
                    // starting column would leave.
                    while (candidate > 0 && CanFitAtPosition(arrangement, child, top, candidate - 1, false))
                    {
                        --candidate;
                    }
                    bestColumn = candidate;
                }
            }
        }
        if (bestRow == std::numeric_limits<VU_UINT32>::max())
        {
            return false;
        }
        WriteChildIntoArrangementAt(&child, arrangement, bestRow, bestColumn, canGrowRows);
        const VU_UINT32 end = static_cast<VU_UINT32>(std::min<VU_UINT64>(static_cast<VU_UINT64>(bestColumn) + w, columns));
        for (VU_UINT32 j = bestColumn; j < end; ++j)
        {
            // All covered columns drop to the child's bottom edge, even where empty cells remain
            // above it.
            skyline[j] = bestRow + child.GetCellHeight(transposed);
        }
        start = static_cast<VU_UINT32>((static_cast<VU_UINT64>(bestColumn) + w) % columns);
    }
    return true;
}

// Gives each child the first place in row order where it fits, so small children fill gaps left
// earlier. In three columns with enough stored rows, widths 2, 2, 1 land at indices 0, 3 and 2.
bool PackChildrenInto_First(std::vector<Child>& children, Arrangement* arrangement, bool canGrowRows)
{
    const bool transposed = arrangement->IsTransposed();
    const VU_UINT64 columns = arrangement->GetColumns();
    // Growing rows, a child always fits once past every row in use; the
    // limit only stops a search that could never succeed.
    VU_UINT64 spanRows = 0;
    for (const Child& child : children)
    {
        spanRows += child.GetCellHeight(transposed);
    }
    const VU_UINT64 limit = canGrowRows ? (arrangement->GetRows() + spanRows + 1) * columns
                                        : static_cast<VU_UINT64>(arrangement->GetRows()) * columns;
    auto isEmpty = [arrangement, columns](VU_UINT64 index) {
        return arrangement->GetCellState(static_cast<VU_UINT32>(index / columns),
                                         static_cast<VU_UINT32>(index % columns)) == Arrangement::CELL_EMPTY;
    };
    // Every cell before this index is occupied, so later searches can begin here.
    VU_UINT64 first = 0;
    for (Child& child : children)
    {
        VU_UINT64 index = first;
        // The limit is tested first, and the cheap look at a single cell comes before the full fit
        // test, which can therefore skip that cell.
        while (index < limit && !(isEmpty(index) && CanFitAtPosition(arrangement, child,
                                                                     static_cast<VU_UINT32>(index / columns),
                                                                     static_cast<VU_UINT32>(index % columns), true)))
        {
            ++index;
        }
        if (index >= limit)
        {
            return false;
        }
        WriteChildIntoArrangementAt(&child, arrangement, static_cast<VU_UINT32>(index / columns),
                                    static_cast<VU_UINT32>(index % columns), canGrowRows);
        // Only filling this very cell can move the first empty one. A child placed further on
        // leaves it where it is.
        if (index == first)
        {
            VU_UINT64 next = first;
            while (next < limit && !isEmpty(next))
            {
                ++next;
            }
            // With no empty cell left the index stays on an occupied one, and the search for a
            // following child runs to the limit and fails.
            if (next < limit)
            {
                first = next;
            }
        }
    }
    return true;
}
}  // namespace vuro_private

namespace
{
// Whether an attempt of these counts must fail whatever the pack mode: with
// rows that cannot grow, a child wider or taller in storage than the
// arrangement, with no overflow allowed on that axis, reaches a cell outside.
// Such attempts are counted but not built.
bool MustFail(const std::vector<Child>& children, VU_UINT32 rows, VU_UINT32 columns, bool canIncrementRows,
              bool canIncrementColumns, CVUGridLayout::FILL_ORDER order, bool overflowV, bool overflowH)
{
    // Repeats how the Arrangement constructor derives transposition, swaps and growth. The two
    // must change together, or an attempt that could succeed would be skipped.
    bool transposed = false;
    switch (order)
    {
    case CVUGridLayout::FILL_ORDER_AUTOMATIC:
        transposed = canIncrementColumns;
        break;
    case CVUGridLayout::FILL_ORDER_LEFT_TOP_TO_BOTTOM:
    case CVUGridLayout::FILL_ORDER_RIGHT_TOP_TO_BOTTOM:
    case CVUGridLayout::FILL_ORDER_LEFT_BOTTOM_TO_TOP:
    case CVUGridLayout::FILL_ORDER_RIGHT_BOTTOM_TO_TOP:
        transposed = true;
        break;
    default:
        break;
    }
    VU_UINT32 storedRows = rows;
    VU_UINT32 storedColumns = columns;
    bool canGrow = canIncrementRows;
    if (transposed)
    {
        std::swap(storedRows, storedColumns);
        std::swap(overflowV, overflowH);
        canGrow = canIncrementColumns;
    }
    storedColumns = std::max<VU_UINT32>(storedColumns, 1);
    if (canGrow)
    {
        // Rows added while writing are empty in every column.
        return false;
    }
    for (const Child& child : children)
    {
        // A child three cells wide cannot go into two storage columns unless that axis may
        // overflow.
        if (!overflowH && child.GetCellWidth(transposed) > storedColumns)
        {
            return true;
        }
        if (!overflowV && child.GetCellHeight(transposed) > storedRows)
        {
            return true;
        }
    }
    return false;
}

VU_UINT64 CellsOf(VU_UINT32 rows, VU_UINT32 columns)
{
    // Uses the same minimum of one column as the constructor, in 64 bits so the size check cannot
    // be fooled by wrapping.
    return static_cast<VU_UINT64>(rows) * std::max<VU_UINT32>(columns, 1);
}

Arrangement* EmptyArrangement(CVUGridLayout::FILL_ORDER order)
{
    Arrangement* arrangement = new Arrangement(1, 1, false, false, order, false, false);
    // Needed even for a single cell: without it the reduced column count stays 0 and the
    // fill-order getters assert.
    arrangement->ReduceDimensions(1, 1);
    return arrangement;
}

Arrangement* GiveUp(CVUGridLayout::FILL_ORDER order, bool* gaveUp)
{
    VU_LOG(GRID_TAG, VU_LOG_SEVERITY_ERROR,
           "Exceeded %u iterations when attempting to find arrangement. The specified grid configuration may not be "
           "attainable.",
           VU_GRID_MAX_ATTEMPTS);
    if (gaveUp != nullptr)
    {
        *gaveUp = true;
    }
    // A usable arrangement without children is returned rather than null; the flag tells this
    // apart from a grid that had none.
    return EmptyArrangement(order);
}
}  // namespace

// A count of 0 means it is not fixed. The aspect matters only when both counts are 0.
Arrangement* CalculateArrangement(std::vector<Child>& children, VU_UINT32 rowsCount, VU_UINT32 columnsCount,
                                  float aspect, CVUGridLayout::FILL_ORDER order, CVUGridLayout::PACK_MODE mode,
                                  bool* gaveUp)
{
    if (gaveUp != nullptr)
    {
        *gaveUp = false;
    }
    if (children.empty())
    {
        return EmptyArrangement(order);
    }
    const VU_UINT32 cells = CountCells(children);
    VU_UINT32 rows = 0;
    VU_UINT32 columns = 0;
    bool rowsDynamic = false;
    bool columnsDynamic = false;
    CalculateInitialRowsAndColumnsCounts(rowsCount, columnsCount, cells, aspect, &rows, &columns, &rowsDynamic,
                                         &columnsDynamic);
    // As many cells as children means one cell each. The estimated counts always hold these, so a
    // single pass is enough.
    if (cells == children.size())
    {
        // A grid above the cell limit is refused only if it has more cells than children; one
        // filled exactly is still built.
        if (CellsOf(rows, columns) > VU_GRID_MAX_CELLS && CellsOf(rows, columns) > cells)
        {
            return GiveUp(order, gaveUp);
        }
        // The column flag is set for a fixed row count alone, which makes the automatic order fill
        // column by column.
        Arrangement* arrangement = new Arrangement(rows, columns, false, columnsCount == 0 && rowsCount != 0, order,
                                                   !rowsDynamic, !columnsDynamic);
        SimplePackChildrenInto(children, arrangement);
        arrangement->ReduceDimensions(0, 0);
        return arrangement;
    }
    // With both counts dynamic neither grows during packing, which also meets the constructor's
    // assertion. Both are raised between attempts instead.
    const bool canIncrementColumns = columnsDynamic && !rowsDynamic;
    const bool canIncrementRows = rowsDynamic && !columnsDynamic;
    for (VU_UINT32 attempt = 1;; ++attempt)
    {
        // Checked in each round before building, since the counts rise and the matrix is sized
        // from them.
        if (CellsOf(rows, columns) > VU_GRID_MAX_CELLS)
        {
            return GiveUp(order, gaveUp);
        }
        if (!MustFail(children, rows, columns, canIncrementRows, canIncrementColumns, order, !rowsDynamic,
                      !columnsDynamic))
        {
            // Overflow is allowed on the axis whose count is fixed: further attempts never widen
            // it, so an oversized child could otherwise never be placed.
            Arrangement* arrangement = new Arrangement(rows, columns, canIncrementRows, canIncrementColumns, order,
                                                       !rowsDynamic, !columnsDynamic);
            if (vuro_private::PackChildrenInto(children, arrangement, mode, canIncrementColumns, canIncrementRows))
            {
                // The requested counts act as lower bounds, so trailing empty rows or columns
                // within them are kept.
                arrangement->ReduceDimensions(rowsCount, columnsCount);
                return arrangement;
            }
            // A failed attempt may be partly filled, so it is thrown away and the next one starts
            // from an empty matrix.
            delete arrangement;
        }
        if (attempt >= VU_GRID_MAX_ATTEMPTS)
        {
            return GiveUp(order, gaveUp);
        }
        // At least one count is dynamic, so each round tries a larger grid. With both, 3 by 3
        // becomes 4 by 4, staying near the shape first estimated.
        if (rowsDynamic)
        {
            ++rows;
        }
        if (columnsDynamic)
        {
            ++columns;
        }
    }
}
