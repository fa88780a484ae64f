#ifndef VUANIMATION_H
#define VUANIMATION_H

#include "animation/VuInterpolateBackEaseIn.h"
#include "animation/VuInterpolateBackEaseOut.h"
#include "animation/VuInterpolateBounceEaseOut.h"
#include "animation/VuInterpolateCircularEaseIn.h"
#include "animation/VuInterpolateCircularEaseInEaseOut.h"
#include "animation/VuInterpolateCircularEaseOut.h"
#include "animation/VuInterpolateElasticEaseOut.h"
#include "animation/VuInterpolateInvert.h"
#include "animation/VuInterpolateLinear.h"
#include "animation/VuInterpolateQuadEaseIn.h"
#include "animation/VuInterpolateQuadEaseInEaseOut.h"
#include "animation/VuInterpolateQuadEaseOut.h"
#include "animation/VuInterpolateQuintEaseOut.h"
#include "animation/VuInterpolateSigmoid.h"
#include "animation/VuTimeInterpolator.h"
#include "utility/VuTypes.h"

// A start time, duration or end time that is not set.
const VU_UINT64 VU_ANIMATION_TIME_UNDEFINED = static_cast<VU_UINT64>(-1);
// A repeat count without end.
const VU_UINT64 VU_ANIMATION_REPEATCOUNT_INFINITE = static_cast<VU_UINT64>(-1);

// One shared instance of each easing, living from start-up to exit. Users hold
// plain pointers to them and never delete them; Linear is the default easing
// of every tween.
namespace CVUTimeInterpolators
{
extern CVUInterpolateLinear Linear;
extern CVUInterpolateInvert Invert;
extern CVUInterpolateElasticEaseOut ElasticEaseOut;
extern CVUInterpolateQuadEaseOut QuadEaseOut;
extern CVUInterpolateQuadEaseIn QuadEaseIn;
extern CVUInterpolateQuintEaseOut QuintEaseOut;
extern CVUInterpolateQuadEaseInEaseOut QuadEaseInEaseOut;
extern CVUInterpolateBounceEaseOut BounceEaseOut;
extern CVUInterpolateBackEaseIn BackEaseIn;
extern CVUInterpolateBackEaseOut BackEaseOut;
extern CVUInterpolateSigmoid Sigmoid;
extern CVUInterpolateCircularEaseIn CircularEaseIn;
extern CVUInterpolateCircularEaseInEaseOut CircularEaseInEaseOut;
extern CVUInterpolateCircularEaseOut CircularEaseOut;
}

#endif
