/*
 * Declares a stateless easing function that turns rising progress into falling progress.
 */
#ifndef VUINTERPOLATEINVERT_H
#define VUINTERPOLATEINVERT_H

#include "animation/VuTimeInterpolator.h"

// The progress run backwards: 1 - t.
class CVUInterpolateInvert : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateInvert();

    // For example, 0.25 gives 0.75; a t above 1 gives a negative result.
    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateInvert, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
