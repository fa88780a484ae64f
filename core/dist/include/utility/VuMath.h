#ifndef VUMATH_H
#define VUMATH_H

// Integer maths: absolute difference, table-driven square roots, rounding,
// a table-driven arctangent, base-2 logarithm, power and angle difference.
// Angles are integers in 2048ths of a full turn, counted from the positive x
// axis towards the positive y axis (512 is a quarter turn).

#include "utility/VuTypes.h"

// Entry i is floor(sqrt(i) * 1024), the integer square root of i << 20.
extern const VU_UINT16 (&g_usVUSqrt)[4096];
// Entry i (0..511) is floor(atan(i / 512) * 1024 / pi); entry 512 is 255.
// Three zero entries follow that no lookup reaches.
extern const VU_UINT16 g_usVUArctan[516];

int VU_DIFF(int a, int b);
// Square root of the low 31 bits of n (the sign bit is cleared); the bits
// dropped to index the table are ignored, so the result may be one low.
int VU_INTSQRT(int n);
// The square root times 256, from the same table.
int VU_INTSQRT256(int n);

// Note: VU_FLOOR of a whole negative number is one below it (-2.0 gives -3)
// and VU_CEIL of a whole positive number one above it (2.0 gives 3).
// VU_ROUND rounds halves away from zero.
// A value beyond the range of int gives the nearest end of the range, and
// not-a-number gives 0 (the same holds for VU_TO_INT).
int VU_FLOOR(float value);
int VU_FLOOR(double value);
int VU_CEIL(float value);
int VU_CEIL(double value);
int VU_ROUND(float value);
int VU_ROUND(double value);

// The value truncated toward zero, for numbers that come from outside (files,
// sizes, layouts): not-a-number gives 0, and a value beyond the range of int
// gives the nearest end of the range, so no conversion is ever undefined.
int VU_TO_INT(double value);
// True when the value is finite and truncates to an int without clamping.
bool VU_FITS_INT(double value);

// Angle of the point (x, y), 0..2048 (just below the positive x axis gives
// 2048). Exact for magnitudes below 2^22.
int Atan2i(int y, int x);
// Smallest k >= 0 with 2^k >= n.
int Log2(int n);
// base^exponent in wrapping 32-bit arithmetic; 1 for exponent 0, the base
// itself for a negative exponent.
int VU_POW(int base, int exponent);
// Signed shortest turn from a to b, -1023..1024.
int AngleDiff(int a, int b);

#endif
