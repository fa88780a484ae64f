/*
 * Turns progress around: 0 gives 1 and 0.25 gives 0.75.
 */
#include "animation/VuInterpolateInvert.h"

VU_DEFINE_RTTI(CVUInterpolateInvert);

CVUInterpolateInvert::~CVUInterpolateInvert()
{
}

float CVUInterpolateInvert::Interpolate(float t)
{
    return 1.0f - t;
}
