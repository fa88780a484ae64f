#include "animation/VuInterpolateBounceEaseOut.h"

VU_DEFINE_RTTI(CVUInterpolateBounceEaseOut);

CVUInterpolateBounceEaseOut::~CVUInterpolateBounceEaseOut()
{
}

float CVUInterpolateBounceEaseOut::Interpolate(float t)
{
    // Breakpoints and offsets are n / 2.75 as floats; the third breakpoint is
    // compared in double.
    if (t < 0.36363637f)
    {
        return 7.5625f * t * t;
    }
    if (t < 0.72727275f)
    {
        const float u = t - 0.54545456f;
        return 7.5625f * u * u + 0.75f;
    }
    if (static_cast<double>(t) < 2.5 / 2.75)
    {
        const float u = t - 0.8181818f;
        return 7.5625f * u * u + 0.9375f;
    }
    const float u = t - 0.95454544f;
    return 7.5625f * u * u + 0.984375f;
}
