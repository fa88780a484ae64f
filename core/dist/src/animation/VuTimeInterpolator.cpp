/*
 * Gives the interpolator base its RTTI, its destructor and a Reset that does nothing.
 */
#include "animation/VuTimeInterpolator.h"

VU_DEFINE_RTTI(CVUTimeInterpolator);

CVUTimeInterpolator::~CVUTimeInterpolator()
{
}

void CVUTimeInterpolator::Reset()
{
}
