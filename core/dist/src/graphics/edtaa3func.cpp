#include "graphics/edtaa3func.h"

#include <cmath>
#include <utility>

namespace
{
// Weight of the direct neighbours in the gradient operator.
const double SQRT_TWO = 1.4142136;
// Distance of a pixel that no edge has reached yet.
const double UNREACHED = 1000000.0;
// Smallest improvement that counts as a change; sweeps stop when none occurs.
const double IMPROVEMENT = 0.001;

// The image and the per-pixel state of one transform.
struct Field
{
    const double* image;
    const double* gradientX;
    const double* gradientY;
    VU_INT32 width;
    VU_INT16* offsetX;
    VU_INT16* offsetY;
    double* distance;

    // Offers pixel i the nearest edge of its neighbour n, where (stepX, stepY)
    // is i's position minus n's. True when i moved closer to an edge.
    bool Relax(VU_INT32 i, VU_INT32 n, VU_INT32 stepX, VU_INT32 stepY)
    {
        if (distance[i] <= 0.0)
        {
            return false;  // inside the shape, or an edge pixel whose centre is covered
        }
        const VU_INT32 nx = offsetX[n];
        const VU_INT32 ny = offsetY[n];
        const VU_INT32 edge = n - nx - ny * width;
        const VU_INT32 dx = nx + stepX;
        const VU_INT32 dy = ny + stepY;
        const double candidate = distaa3(image, gradientX, gradientY, edge, dx, dy);
        if (candidate >= distance[i] - IMPROVEMENT)
        {
            return false;
        }
        offsetX[i] = static_cast<VU_INT16>(dx);
        offsetY[i] = static_cast<VU_INT16>(dy);
        distance[i] = candidate;
        return true;
    }

    // Top to bottom: from the row above and the left, then from the right.
    bool SweepDown(VU_INT32 height)
    {
        bool changed = false;
        const VU_INT32 w = width;
        for (VU_INT32 y = 1; y < height; ++y)
        {
            const VU_INT32 row = y * w;
            for (VU_INT32 x = 0; x < w; ++x)
            {
                const VU_INT32 i = row + x;
                if (x > 0)
                {
                    changed |= Relax(i, i - 1, 1, 0);
                    changed |= Relax(i, i - w - 1, 1, 1);
                }
                changed |= Relax(i, i - w, 0, 1);
                if (x < w - 1)
                {
                    changed |= Relax(i, i - w + 1, -1, 1);
                }
            }
            for (VU_INT32 x = w - 2; x >= 0; --x)
            {
                changed |= Relax(row + x, row + x + 1, -1, 0);
            }
        }
        return changed;
    }

    // Bottom to top: from the row below and the right, then from the left.
    bool SweepUp(VU_INT32 height)
    {
        bool changed = false;
        const VU_INT32 w = width;
        for (VU_INT32 y = height - 2; y >= 0; --y)
        {
            const VU_INT32 row = y * w;
            for (VU_INT32 x = w - 1; x >= 0; --x)
            {
                const VU_INT32 i = row + x;
                if (x < w - 1)
                {
                    changed |= Relax(i, i + 1, -1, 0);
                    changed |= Relax(i, i + w + 1, -1, -1);
                }
                changed |= Relax(i, i + w, 0, -1);
                if (x > 0)
                {
                    changed |= Relax(i, i + w - 1, 1, -1);
                }
            }
            for (VU_INT32 x = 1; x < w; ++x)
            {
                changed |= Relax(row + x, row + x - 1, 1, 0);
            }
        }
        return changed;
    }
};
}  // namespace

void computegradient(const double* image, VU_INT32 width, VU_INT32 height, double* gradientX, double* gradientY)
{
    for (VU_INT32 y = 1; y < height - 1; ++y)
    {
        for (VU_INT32 x = 1; x < width - 1; ++x)
        {
            const VU_INT32 k = y * width + x;
            if (!(image[k] > 0.0 && image[k] < 1.0))
            {
                continue;  // only edge pixels need a direction
            }
            const double* above = image + k - width;
            const double* here = image + k;
            const double* below = image + k + width;
            const double gx = (above[1] + SQRT_TWO * here[1] + below[1]) - (above[-1] + SQRT_TWO * here[-1] + below[-1]);
            const double gy = (below[-1] + SQRT_TWO * below[0] + below[1]) - (above[-1] + SQRT_TWO * above[0] + above[1]);
            const double length = std::sqrt(gx * gx + gy * gy);
            if (length > 0.0)
            {
                gradientX[k] = gx / length;
                gradientY[k] = gy / length;
            }
            else
            {
                gradientX[k] = gx;
                gradientY[k] = gy;
            }
        }
    }
}

double edgedf(double gx, double gy, double a)
{
    if (gx == 0.0 || gy == 0.0)
    {
        // An edge along a pixel axis: the covered part is a strip of width a.
        return 0.5 - a;
    }
    const double length = std::sqrt(gx * gx + gy * gy);
    gx = std::fabs(gx / length);
    gy = std::fabs(gy / length);
    if (gx < gy)
    {
        std::swap(gx, gy);
    }
    // Below a1 the covered part is a corner triangle, above 1 - a1 the uncovered
    // part is one; in between the edge crosses two opposite sides of the pixel.
    const double a1 = 0.5 * gy / gx;
    if (a < a1)
    {
        return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    }
    if (a < 1.0 - a1)
    {
        return (0.5 - a) * gx;
    }
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

double distaa3(const double* image, const double* gradientX, const double* gradientY, VU_INT32 closest, VU_INT32 dx,
               VU_INT32 dy)
{
    double a = image[closest];
    if (a > 1.0)
    {
        a = 1.0;
    }
    if (a <= 0.0)
    {
        return UNREACHED;
    }
    const double centre = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // Seen from far away the edge is taken as perpendicular to the line of sight.
    const double inside = centre == 0.0 ? edgedf(gradientX[closest], gradientY[closest], a)
                                        : edgedf(static_cast<double>(dx), static_cast<double>(dy), a);
    return centre + inside;
}

void edtaa3(const double* image, const double* gradientX, const double* gradientY, VU_INT32 width, VU_INT32 height,
            VU_INT16* distanceX, VU_INT16* distanceY, double* distance)
{
    if (width <= 0 || height <= 0)
    {
        return;
    }
    const VU_INT32 count = width * height;
    for (VU_INT32 i = 0; i < count; ++i)
    {
        distanceX[i] = 0;
        distanceY[i] = 0;
        if (image[i] <= 0.0)
        {
            distance[i] = UNREACHED;
        }
        else if (image[i] < 1.0)
        {
            distance[i] = edgedf(gradientX[i], gradientY[i], image[i]);
        }
        else
        {
            distance[i] = 0.0;
        }
    }
    Field field = {image, gradientX, gradientY, width, distanceX, distanceY, distance};
    bool changed = true;
    while (changed)
    {
        changed = field.SweepDown(height);
        changed |= field.SweepUp(height);
    }
}
