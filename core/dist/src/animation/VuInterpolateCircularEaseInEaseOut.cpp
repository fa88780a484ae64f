/*
 * Joins two quarter circles at 0.5, slow at both ends and steepest in the middle: 0.3 gives 0.1.
 */
#include "animation/VuInterpolateCircularEaseInEaseOut.h"

#include <cmath>

#include "animation/VuTimeInterpolatorPriv.h"

VU_DEFINE_RTTI(CVUInterpolateCircularEaseInEaseOut);

CVUInterpolateCircularEaseInEaseOut::~CVUInterpolateCircularEaseInEaseOut()
{
}

float CVUInterpolateCircularEaseInEaseOut::Interpolate(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
    {
        const float v = VuEaseMagnitude(1.0f - u * u);
        return static_cast<float>(VuEaseMagnitude(-0.5 * (std::sqrt(static_cast<double>(v)) - 1.0)));
    }
    // Counts back from the end, so w runs from -1 to 0: 0.7 gives w = -0.6 and 0.9.
    const float w = u - 2.0f;
    const float v = VuEaseMagnitude(1.0f - w * w);
    return static_cast<float>(0.5 * (std::sqrt(static_cast<double>(v)) + 1.0));
}
