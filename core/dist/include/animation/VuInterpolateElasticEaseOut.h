#ifndef VUINTERPOLATEELASTICEASEOUT_H
#define VUINTERPOLATEELASTICEASEOUT_H

#include "animation/VuTimeInterpolator.h"

// Ease-out that overshoots and oscillates with period 0.3 before it settles at 1.
class CVUInterpolateElasticEaseOut : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateElasticEaseOut();

    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateElasticEaseOut, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
