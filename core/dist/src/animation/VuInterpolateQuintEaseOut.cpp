/*
 * Fifth powers slow both the start and the end: 0.25 gives about 0.016, 0.75 about 0.984.
 */
#include "animation/VuInterpolateQuintEaseOut.h"

VU_DEFINE_RTTI(CVUInterpolateQuintEaseOut);

CVUInterpolateQuintEaseOut::~CVUInterpolateQuintEaseOut()
{
}

float CVUInterpolateQuintEaseOut::Interpolate(float t)
{
    const float u = t / 0.5f;
    if (u < 1.0f)
    {
        return 0.5f * u * u * u * u * u;
    }
    const float w = u - 2.0f;
    return 0.5f * (w * w * w * w * w + 2.0f);
}
