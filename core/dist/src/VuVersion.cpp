/*
 * Hands out VU_ENGINE_VERSION as a C string through a function.
 */
#include "framework/VuVersion.h"

const char* VuGetEngineVersion()
{
    return VU_ENGINE_VERSION;
}
