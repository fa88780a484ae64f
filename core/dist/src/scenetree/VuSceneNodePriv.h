#ifndef VUSCENENODEPRIV_H
#define VUSCENENODEPRIV_H

#include "utility/VuString.h"
#include "utility/VuTypes.h"

// Fixed-point sine and cosine of one full turn in 2048 steps, 16384 standing
// for 1.0; built during static initialisation from single-precision pi in
// double arithmetic, truncated toward zero.
extern VU_INT16 g_sVUSine[2048];
extern VU_INT16 g_sVUCosine[2048];

// The table index of an angle in degrees: truncation of 2048 * angle / 360
// in single precision, wrapped into 0..2047.
int VuSceneNodeAngleToIndex(float degrees);

// A string of count spaces: the indentation of the tree dump.
CVUString genSpaces(int count);

#endif
