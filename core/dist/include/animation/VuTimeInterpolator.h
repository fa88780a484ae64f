#ifndef VUTIMEINTERPOLATOR_H
#define VUTIMEINTERPOLATOR_H

#include "smartptr/VuRtti.h"

// An easing function: maps the linear progress of an animation (0 to 1) to
// eased progress. Interpolators carry no state, so one object serves any
// number of animations and threads at once. Every easing class is registered
// by its class name and can be created with VuRTTINew<CVUTimeInterpolator>.
class CVUTimeInterpolator
{
public:
    virtual ~CVUTimeInterpolator();

    // The eased progress for t. The input is not clamped.
    virtual float Interpolate(float t) = 0;
    // Called when an animation using the interpolator is reset.
    virtual void Reset();

    VU_DECLARE_RTTI(CVUTimeInterpolator, void, VU_RTTI_NON_INSTANTIABLE)
};

#endif
