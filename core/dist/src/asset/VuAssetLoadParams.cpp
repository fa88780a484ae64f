/*
 * Gives the base class of load parameters its run-time type and destructor.
 */
#include "asset/VuAssetLoadParams.h"

VU_DEFINE_RTTI(CVUAssetLoadParams);

CVUAssetLoadParams::~CVUAssetLoadParams()
{
}
