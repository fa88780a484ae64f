/*
 * Declares a stateless easing curve that starts fast and slows down towards its end.
 */
#ifndef VUINTERPOLATEQUADEASEOUT_H
#define VUINTERPOLATEQUADEASEOUT_H

#include "animation/VuTimeInterpolator.h"

// Quadratic ease-out.
class CVUInterpolateQuadEaseOut : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateQuadEaseOut();

    virtual float Interpolate(float t);

    // Instantiable, unlike the abstract base, so it can be created by class name.
    VU_DECLARE_RTTI(CVUInterpolateQuadEaseOut, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
