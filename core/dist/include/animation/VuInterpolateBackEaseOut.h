/*
 * Declares a stateless easing curve that is used through the CVUTimeInterpolator interface.
 */
#ifndef VUINTERPOLATEBACKEASEOUT_H
#define VUINTERPOLATEBACKEASEOUT_H

#include "animation/VuTimeInterpolator.h"

// Ease-out that overshoots 1 (to about 1.1 near t = 0.58).
class CVUInterpolateBackEaseOut : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateBackEaseOut();

    // Results pass 1 before the end, so callers must accept values outside 0 to 1.
    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateBackEaseOut, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
