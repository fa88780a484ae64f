/*
 * Swings around 1 in a sine wave that a falling power of two damps.
 */
#include "animation/VuInterpolateElasticEaseOut.h"

#include <cmath>

namespace
{
const float g_period = 0.3f;
}

VU_DEFINE_RTTI(CVUInterpolateElasticEaseOut);

CVUInterpolateElasticEaseOut::~CVUInterpolateElasticEaseOut()
{
}

float CVUInterpolateElasticEaseOut::Interpolate(float t)
{
    const double wide = static_cast<double>(t);
    if (wide > -0.001 && wide < 0.001)
    {
        return 0.0f;
    }
    // The wave has not quite died out at 1, where the formula gives about 1.0005; this lands it
    // exactly.
    if (wide > 0.999 && wide < 1.001)
    {
        return 1.0f;
    }
    // A quarter period back, the sine starts at -1, so the curve leaves from 0.
    const float shift = g_period / 4.0f;
    const float exponent = -10.0f * t;
    const double power = std::pow(2.0, static_cast<double>(exponent));
    const float shifted = t - shift;
    // The sine is rounded to float before it meets the power.
    const double angle = static_cast<double>(shifted) * 6.2831853 / static_cast<double>(g_period);
    const float wave = static_cast<float>(std::sin(angle));
    return static_cast<float>(power * static_cast<double>(wave) + 1.0);
}
