/*
 * Defines the run-time type information of CVUScreenView through the VU_DEFINE_RTTI macro.
 */
#include "screen/VuScreenView.h"

VU_DEFINE_RTTI(CVUScreenView);
