#ifndef EDTAA3FUNC_H
#define EDTAA3FUNC_H

#include "utility/VuTypes.h"

// Anti-aliased Euclidean distance transform of a coverage image (values 0 to
// 1, 1 inside the shape). Pixels strictly between 0 and 1 are edge pixels: the
// edge passes through them at a distance from the pixel centre that follows
// from the coverage and the local gradient direction. Every pixel ends up with
// its distance in pixels to the nearest edge of the shape (0 inside it, and the
// unreached distance 1000000 when the image holds no shape at all).

// Normalised gradient of the image at every inner edge pixel (3 x 3 Sobel-like
// operator with a weight of sqrt(2) on the direct neighbours); other pixels,
// and the one-pixel frame of the image, are left as they are.
void computegradient(const double* image, VU_INT32 width, VU_INT32 height, double* gradientX, double* gradientY);

// Signed distance from a pixel centre to an edge crossing that pixel with
// coverage a and the edge normal (gx, gy): positive when the centre lies
// outside the covered part.
double edgedf(double gx, double gy, double a);

// Distance from the pixel at offset (dx, dy) from the edge pixel `closest` to the
// edge inside that pixel: 1000000 when `closest` holds no coverage.
double distaa3(const double* image, const double* gradientX, const double* gradientY, VU_INT32 closest,
               VU_INT32 dx, VU_INT32 dy);

// The transform: fills distance (and, per pixel, the offset distanceX,
// distanceY from its nearest edge pixel) by sweeping the image in both
// directions until no pixel improves by more than 0.001.
void edtaa3(const double* image, const double* gradientX, const double* gradientY, VU_INT32 width, VU_INT32 height,
            VU_INT16* distanceX, VU_INT16* distanceY, double* distance);

#endif
