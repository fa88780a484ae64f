/*
 * Two parabolas that meet at 0.5 with the same slope: 0.25 gives 0.125, 0.75 gives 0.875.
 */
#include "animation/VuInterpolateQuadEaseInEaseOut.h"

VU_DEFINE_RTTI(CVUInterpolateQuadEaseInEaseOut);

CVUInterpolateQuadEaseInEaseOut::~CVUInterpolateQuadEaseInEaseOut()
{
}

float CVUInterpolateQuadEaseInEaseOut::Interpolate(float t)
{
    if (t < 0.5f)
    {
        return 2.0f * t * t;
    }
    return (-2.0f * (t * t)) + 4.0f * t - 1.0f;
}
