#ifndef VUSTACKLAYOUT_H
#define VUSTACKLAYOUT_H

#include "layout/VuAnimatingLayout.h"

// Places every child of its view in the same padded area, one on top of the
// other: each child is measured against the whole area and placed in it by
// its item gravity or the layout's gravity. A background child takes the
// whole measured area, over the padding.
class CVUStackLayout : public CVUAnimatingLayout
{
    VU_DECLARE_RTTI(CVUStackLayout, CVUAnimatingLayout, VU_RTTI_INSTANTIABLE)

public:
    CVUStackLayout();
    virtual ~CVUStackLayout();

protected:
    virtual void OnMeasure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth) override;
    virtual void OnApplyMeasurements() override;
};

#endif
