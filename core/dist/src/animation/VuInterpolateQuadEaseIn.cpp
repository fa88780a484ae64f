/*
 * Squares progress for a slow start: 0.5 gives 0.25.
 */
#include "animation/VuInterpolateQuadEaseIn.h"

VU_DEFINE_RTTI(CVUInterpolateQuadEaseIn);

CVUInterpolateQuadEaseIn::~CVUInterpolateQuadEaseIn()
{
}

float CVUInterpolateQuadEaseIn::Interpolate(float t)
{
    return t * t;
}
