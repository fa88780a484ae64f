/*
 * Logistic S-curve centred on 0.5, which it maps to 0.5.
 */
#include "animation/VuInterpolateSigmoid.h"

#include <cmath>

VU_DEFINE_RTTI(CVUInterpolateSigmoid);

CVUInterpolateSigmoid::~CVUInterpolateSigmoid()
{
}

float CVUInterpolateSigmoid::Interpolate(float t)
{
    // The logistic only nears 1 (about 0.9985 here), so the end is set exactly.
    if (t >= 1.0f)
    {
        return 1.0f;
    }
    const float exponent = -13.0f * (t - 0.5f);
    return static_cast<float>(1.0 / (1.0 + std::exp(static_cast<double>(exponent))));
}
