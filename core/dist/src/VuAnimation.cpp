#include "animation/VuAnimation.h"

// Constructed at start-up in this order, destroyed at exit in the reverse one.
namespace CVUTimeInterpolators
{
CVUInterpolateLinear Linear;
CVUInterpolateInvert Invert;
CVUInterpolateElasticEaseOut ElasticEaseOut;
CVUInterpolateQuadEaseOut QuadEaseOut;
CVUInterpolateQuadEaseIn QuadEaseIn;
CVUInterpolateQuintEaseOut QuintEaseOut;
CVUInterpolateQuadEaseInEaseOut QuadEaseInEaseOut;
CVUInterpolateBounceEaseOut BounceEaseOut;
CVUInterpolateBackEaseIn BackEaseIn;
CVUInterpolateBackEaseOut BackEaseOut;
CVUInterpolateSigmoid Sigmoid;
CVUInterpolateCircularEaseIn CircularEaseIn;
CVUInterpolateCircularEaseInEaseOut CircularEaseInEaseOut;
CVUInterpolateCircularEaseOut CircularEaseOut;
}
