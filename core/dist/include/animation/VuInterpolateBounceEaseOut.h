#ifndef VUINTERPOLATEBOUNCEEASEOUT_H
#define VUINTERPOLATEBOUNCEEASEOUT_H

#include "animation/VuTimeInterpolator.h"

// Ease-out that bounces three times before it settles at 1.
class CVUInterpolateBounceEaseOut : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateBounceEaseOut();

    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateBounceEaseOut, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
