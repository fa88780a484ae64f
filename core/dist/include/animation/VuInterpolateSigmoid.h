#ifndef VUINTERPOLATESIGMOID_H
#define VUINTERPOLATESIGMOID_H

#include "animation/VuTimeInterpolator.h"

// Logistic curve of steepness 13 centred on 0.5; about 0.0015 at 0, and exactly
// 1 for every t of at least 1.
class CVUInterpolateSigmoid : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateSigmoid();

    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateSigmoid, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
