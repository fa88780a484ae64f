#ifndef VUINTERPOLATEQUINTEASEOUT_H
#define VUINTERPOLATEQUINTEASEOUT_H

#include "animation/VuTimeInterpolator.h"

// Quintic curve that starts and ends slowly (0.25 gives 0.015625, 0.75 gives
// 0.984375): despite its name the in-and-out shape.
class CVUInterpolateQuintEaseOut : public CVUTimeInterpolator
{
public:
    virtual ~CVUInterpolateQuintEaseOut();

    virtual float Interpolate(float t);

    VU_DECLARE_RTTI(CVUInterpolateQuintEaseOut, CVUTimeInterpolator, VU_RTTI_INSTANTIABLE)
};

#endif
