#ifndef VUGRIDARRANGEMENTPRIV_H
#define VUGRIDARRANGEMENTPRIV_H

#include <cstdlib>
#include <vector>

#include "layout/VuGridLayout.h"
#include "logging/VuLog.h"
#include "utility/VuTypes.h"

class CVUSceneNode;

namespace vuro_private
{
// A broken precondition of the packing code: logged, then the process stops.
#define VU_GRID_ASSERT(cond, tag, ...)                                                                             \
    do                                                                                                             \
    {                                                                                                              \
        if (!(cond))                                                                                               \
        {                                                                                                          \
            VU_LOG(tag, VU_LOG_SEVERITY_FATAL, __VA_ARGS__);                                                       \
            abort();                                                                                               \
        }                                                                                                          \
    } while (false)

// One layoutable, non-background child of a grid with its spans in display
// orientation.
struct Child
{
    CVUSceneNode* node = nullptr;
    VU_UINT32 cellWidth = 1;
    VU_UINT32 cellHeight = 1;
    bool fillsWidth = false;
    bool fillsHeight = false;
    bool processed = false;
    bool processedInPass3 = false;

    // The spans in storage orientation.
    VU_UINT32 GetCellWidth(bool transposed) const { return transposed ? cellHeight : cellWidth; }
    VU_UINT32 GetCellHeight(bool transposed) const { return transposed ? cellWidth : cellHeight; }
};

// Row-major cells with a fixed row stride; rows are added on demand.
template <typename T> class Matrix
{
public:
    void ReconfigureToSize(VU_UINT32 rows, VU_UINT32 columns)
    {
        VU_GRID_ASSERT(columns > 0, "vuro_private::Matrix<T>", "Assertion failed: The columns count must be greater than 0.");
        m_cells.clear();
        m_cells.resize(static_cast<size_t>(rows) * columns, T());
        m_uRows = rows;
        m_uColumns = columns;
    }
    T& At(VU_UINT32 row, VU_UINT32 column)
    {
        VU_GRID_ASSERT(column < m_uColumns, "vuro_private::Matrix<T>", "Assertion failed: Out-of-bounds columns count.");
        if (row >= m_uRows)
        {
            m_uRows = row + 1;
            m_cells.resize(static_cast<size_t>(m_uRows) * m_uColumns, T());
        }
        return m_cells[static_cast<size_t>(row) * m_uColumns + column];
    }
    const T& At(VU_UINT32 row, VU_UINT32 column) const
    {
        VU_GRID_ASSERT(column < m_uColumns, "vuro_private::Matrix<T>", "Assertion failed: Out-of-bounds columns count.");
        VU_GRID_ASSERT(row < m_uRows, "vuro_private::Matrix<T>",
                       "Assertion failed: Out-of-bounds rows count (and cannot increment rows when At is used in const "
                       "context).");
        return m_cells[static_cast<size_t>(row) * m_uColumns + column];
    }
    T& At(VU_UINT32 index)
    {
        if (static_cast<size_t>(index) >= m_cells.size())
        {
            m_uRows = index / m_uColumns + 1;
            m_cells.resize(static_cast<size_t>(m_uRows) * m_uColumns, T());
        }
        return m_cells[index];
    }
    // Transposed, the arguments are read in the opposite order.
    const T& At(VU_UINT32 row, VU_UINT32 column, bool transposed) const
    {
        if (!transposed)
        {
            return At(row, column);
        }
        VU_GRID_ASSERT(row < m_uColumns, "vuro_private::Matrix<T>", "Assertion failed: Out-of-bounds columns count.");
        VU_GRID_ASSERT(column < m_uRows, "vuro_private::Matrix<T>",
                       "Assertion failed: Out-of-bounds rows count (and cannot increment rows in transposed matrix).");
        return m_cells[static_cast<size_t>(column) * m_uColumns + row];
    }
    VU_UINT32 GetRows() const { return m_uRows; }
    VU_UINT32 GetColumns() const { return m_uColumns; }

private:
    std::vector<T> m_cells;
    VU_UINT32 m_uRows = 0;
    VU_UINT32 m_uColumns = 1;
};

// The children placed in cells. Packing fills stored rows from the left; the
// fill order is applied only when the cells are read in display order.
class Arrangement
{
public:
    enum CELL_STATE
    {
        CELL_EMPTY = 0,
        CELL_OCCUPIED = 1,
        CELL_OUTSIDE = 2
    };

    Arrangement(VU_UINT32 rows, VU_UINT32 columns, bool bCanIncrementRows, bool bCanIncrementColumns,
                CVUGridLayout::FILL_ORDER order, bool canOverflowVertically, bool canOverflowHorizontally);
    ~Arrangement() {}

    // Display counts to keep (0 = none): trailing empty stored rows and
    // columns beyond them are dropped.
    void ReduceDimensions(VU_UINT32 rows, VU_UINT32 columns);
    VU_UINT32 FindLastNonEmptyRow(VU_UINT32 atLeast) const;
    VU_UINT32 FindLastNonEmptyColumn(VU_UINT32 atLeast) const;

    CELL_STATE GetCellState(VU_UINT32 row, VU_UINT32 column) const;

    VU_UINT32 GetRowsInFillOrder() const;
    VU_UINT32 GetColumnsInFillOrder() const;
    Child* AtInFillOrder(VU_UINT32 row, VU_UINT32 column) const;

    VU_UINT32 GetRows() const { return m_uRows; }
    VU_UINT32 GetColumns() const { return m_uColumns; }
    bool IsTransposed() const { return m_bTransposed; }
    bool CanGrow() const { return m_bCanGrow; }
    bool CanOverflowVertically() const { return m_bCanOverflowVertically; }
    bool CanOverflowHorizontally() const { return m_bCanOverflowHorizontally; }

    Child*& At(VU_UINT32 row, VU_UINT32 column);
    Child* At(VU_UINT32 row, VU_UINT32 column) const;
    Child*& At(VU_UINT32 index);

private:
    bool m_bCanGrow;
    bool m_bCanOverflowVertically;
    bool m_bCanOverflowHorizontally;
    bool m_bFlippedVertically;
    bool m_bFlippedHorizontally;
    bool m_bTransposed;
    VU_UINT32 m_uRows;
    VU_UINT32 m_uColumns;
    VU_UINT32 m_uReducedColumns;
    Matrix<Child*> m_Matrix;
};

// One display row or column of a measured grid.
struct Row
{
    bool fill = false;
    float size = 0.0f;
    float position = 0.0f;
};
typedef Row Column;

// The result of one grid measure, read by the following apply.
struct MeasurementData
{
    bool background = false;
    std::vector<Child> children;
    Arrangement* arrangement = nullptr;
    VU_UINT32 rows = 0;
    VU_UINT32 columns = 0;
    std::vector<Row> rowRecords;
    std::vector<Column> columnRecords;

    MeasurementData() {}
    ~MeasurementData() { delete arrangement; }
    MeasurementData(const MeasurementData&) = delete;
    MeasurementData& operator=(const MeasurementData&) = delete;
};

bool PackChildrenInto(std::vector<Child>& children, Arrangement* arrangement, CVUGridLayout::PACK_MODE mode,
                      bool canIncrementColumns, bool canIncrementRows);
bool PackChildrenInto_Wrap(std::vector<Child>& children, Arrangement* arrangement, bool canGrowRows);
bool PackChildrenInto_Tetris(std::vector<Child>& children, Arrangement* arrangement, bool canGrowRows);
bool PackChildrenInto_First(std::vector<Child>& children, Arrangement* arrangement, bool canGrowRows);
}  // namespace vuro_private

// The largest matrix an arrangement attempt may build; beyond it the search
// gives up as it does after too many attempts.
const VU_UINT64 VU_GRID_MAX_CELLS = 1u << 20;
const VU_UINT32 VU_GRID_MAX_ATTEMPTS = 10000;

// A new arrangement of the children, owned by the caller. On a give-up
// (reported) the arrangement of no children; *gaveUp tells which.
vuro_private::Arrangement* CalculateArrangement(std::vector<vuro_private::Child>& children, VU_UINT32 rowsCount,
                                                VU_UINT32 columnsCount, float aspect, CVUGridLayout::FILL_ORDER order,
                                                CVUGridLayout::PACK_MODE mode, bool* gaveUp = nullptr);
void CalculateInitialRowsAndColumnsCounts(VU_UINT32 rowsCount, VU_UINT32 columnsCount, VU_UINT32 cells, float aspect,
                                          VU_UINT32* rows, VU_UINT32* columns, bool* rowsDynamic,
                                          bool* columnsDynamic);
VU_UINT32 CountCells(const std::vector<vuro_private::Child>& children);
void SimplePackChildrenInto(std::vector<vuro_private::Child>& children, vuro_private::Arrangement* arrangement);
bool CanFitAtPosition(const vuro_private::Arrangement* arrangement, const vuro_private::Child& child, VU_UINT32 row,
                      VU_UINT32 column, bool skipFirstCell);
void WriteChildIntoArrangementAt(vuro_private::Child* child, vuro_private::Arrangement* arrangement, VU_UINT32 row,
                                 VU_UINT32 column, bool canGrowRows);

#endif
