#ifndef VUANIMATINGLAYOUTCONFIG_H
#define VUANIMATINGLAYOUTCONFIG_H

#include "layout/VuLayoutConfig.h"

// A child's configuration under an animating layout: whether its moves and
// size changes animate. Reads "layout-animations" (both), then
// "animate-position" and "animate-size", which override it.
class CVUAnimatingLayoutConfig : public CVULayoutConfig
{
    VU_DECLARE_RTTI(CVUAnimatingLayoutConfig, CVULayoutConfig, VU_RTTI_INSTANTIABLE)

public:
    CVUAnimatingLayoutConfig();
    virtual ~CVUAnimatingLayoutConfig();

    virtual void ConfigureFrom(const CVUSceneNode* node) override;

    void SetAnimatePosition(bool animate) { m_bAnimatePosition = animate; }
    bool IsUsingAnimatedPosition() const { return m_bAnimatePosition; }
    void SetAnimateSize(bool animate) { m_bAnimateSize = animate; }
    bool IsUsingAnimatedSize() const { return m_bAnimateSize; }

private:
    bool m_bAnimatePosition;
    bool m_bAnimateSize;
};

#endif
