#ifndef VUGRIDLAYOUT_H
#define VUGRIDLAYOUT_H

#include "layout/VuAnimatingLayout.h"
#include "utility/VuTypes.h"

namespace vuro_private
{
struct MeasurementData;
}

// Arranges the children of its view in the cells of a grid of rows and
// columns separated by a fixed spacing. A child may span several cells (its
// grid configuration's cell width and height). The counts are given or
// derived from the children and the parent's aspect ratio; the children are
// packed in one of three pack modes and nine fill orders. Column widths and
// row heights come from the measured children; children that fill the parent
// share what is left, and the leftover of a view that does not fit its
// content is spread over the columns and rows.
class CVUGridLayout : public CVUAnimatingLayout
{
    VU_DECLARE_RTTI(CVUGridLayout, CVUAnimatingLayout, VU_RTTI_INSTANTIABLE)

public:
    // The corner where filling starts and the direction it runs first.
    enum FILL_ORDER : VU_UINT32
    {
        FILL_ORDER_AUTOMATIC = 0,
        FILL_ORDER_TOP_LEFT_TO_RIGHT = 1,
        FILL_ORDER_LEFT_TOP_TO_BOTTOM = 2,
        FILL_ORDER_TOP_RIGHT_TO_LEFT = 3,
        FILL_ORDER_RIGHT_TOP_TO_BOTTOM = 4,
        FILL_ORDER_BOTTOM_LEFT_TO_RIGHT = 5,
        FILL_ORDER_LEFT_BOTTOM_TO_TOP = 6,
        FILL_ORDER_BOTTOM_RIGHT_TO_LEFT = 7,
        FILL_ORDER_RIGHT_BOTTOM_TO_TOP = 8
    };

    enum PACK_MODE : VU_UINT32
    {
        PACK_MODE_WRAP = 0,
        PACK_MODE_TETRIS = 1,
        PACK_MODE_FIRST = 2
    };

    CVUGridLayout();
    virtual ~CVUGridLayout();

    void SetSpacing(float spacing) { m_fSpacing = spacing; }
    float GetSpacing() const { return m_fSpacing; }
    void SetRowsCount(VU_UINT32 rows) { m_uRowsCount = rows; }
    VU_UINT32 GetRowsCount() const { return m_uRowsCount; }
    void SetColumnsCount(VU_UINT32 columns) { m_uColumnsCount = columns; }
    VU_UINT32 GetColumnsCount() const { return m_uColumnsCount; }
    void SetUseUniformRows(bool uniform) { m_bUniformRows = uniform; }
    bool IsUsingUniformRows() const { return m_bUniformRows; }
    void SetUseUniformColumns(bool uniform) { m_bUniformColumns = uniform; }
    bool IsUsingUniformColumns() const { return m_bUniformColumns; }
    void SetFillOrder(FILL_ORDER order) { m_eFillOrder = order; }
    FILL_ORDER GetFillOrder() const { return m_eFillOrder; }
    void SetPackMode(PACK_MODE mode) { m_ePackMode = mode; }
    PACK_MODE GetPackMode() const { return m_ePackMode; }

    // The data of the last measure (null before the first): the arrangement
    // and the row and column records.
    const vuro_private::MeasurementData* GetMeasurementData() const { return m_pMeasurementData; }

protected:
    // The animating layout's settings, then "spacing", "rows", "columns",
    // "uniform-rows", "uniform-columns", "fill-order" and "pack-mode".
    virtual void Configure() override;
    virtual void OnMeasure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth) override;
    virtual void OnApplyMeasurements() override;
    virtual const CVURuntimeTypeInfo& GetLayoutConfigType() const override;

private:
    float m_fSpacing;
    VU_UINT32 m_uRowsCount;
    VU_UINT32 m_uColumnsCount;
    bool m_bUniformRows;
    bool m_bUniformColumns;
    FILL_ORDER m_eFillOrder;
    PACK_MODE m_ePackMode;
    vuro_private::MeasurementData* m_pMeasurementData;
};

#endif
