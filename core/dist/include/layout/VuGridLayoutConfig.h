#ifndef VUGRIDLAYOUTCONFIG_H
#define VUGRIDLAYOUTCONFIG_H

#include "layout/VuAnimatingLayoutConfig.h"
#include "utility/VuTypes.h"

// A child's configuration under a grid layout: how many columns ("cell-width")
// and rows ("cell-height") it spans, at least 1 each.
class CVUGridLayoutConfig : public CVUAnimatingLayoutConfig
{
    VU_DECLARE_RTTI(CVUGridLayoutConfig, CVUAnimatingLayoutConfig, VU_RTTI_INSTANTIABLE)

public:
    CVUGridLayoutConfig();
    virtual ~CVUGridLayoutConfig();

    virtual void ConfigureFrom(const CVUSceneNode* node) override;

    // Each stores the larger of 1 and the value.
    void SetCellWidth(VU_UINT32 cells) { m_uCellWidth = cells > 1 ? cells : 1; }
    void SetCellHeight(VU_UINT32 cells) { m_uCellHeight = cells > 1 ? cells : 1; }
    VU_UINT32 GetCellWidth() const { return m_uCellWidth; }
    VU_UINT32 GetCellHeight() const { return m_uCellHeight; }

private:
    VU_UINT32 m_uCellWidth;
    VU_UINT32 m_uCellHeight;
};

#endif
