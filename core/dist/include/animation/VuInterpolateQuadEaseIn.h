/*
 * Declares a stateless easing curve that starts slowly and gains speed.
 */
#ifndef VUINTERPOLATEQUADEASEIN_H
#define VUINTERPOLATEQUADEASEIN_H

#include "animation/VuTimeInterpolator.h"

// Quadratic ease-in: t squared.
class CVUInterpolateQuadEaseIn : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateQuadEaseIn();

    // For example, 0.5 gives 0.25; a negative t gives a positive result.
    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateQuadEaseIn, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
