/*
 * Pins how boxes, rays and rectangles behave at their numeric edges: zero size, inverted corners,
 * infinities, NaN and differences close to the float epsilon. Boxes come from two corners and rays
 * from an origin and a target point, and the two meet in the hit tests. Where a miss must leave
 * the output point alone, that point is preset with a marker value. Rectangles need two kinds of
 * comparison: equality tolerates tiny differences, while the order is exact so that they can serve
 * as map keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "utility/VuAABB.h"
#include "utility/VuRay.h"
#include "utility/VuRect.h"

namespace
{
// The corners may come in either order, because SetCorners sorts them on each axis.
CVUAABB Box(glm::vec3 a, glm::vec3 b)
{
    CVUAABB box;
    box.SetCorners(a, b);
    return box;
}
} // namespace

TEST(AABB, DefaultBoxIsInvalidAndNeverHit)
{
    CVUAABB box;
    EXPECT_EQ(glm::vec3(0.0f), box.GetTopLeft());
    EXPECT_EQ(0.0f, box.GetWidth());
    EXPECT_FALSE(box.IsValid());
    // The marker 7 has to survive both misses, which shows that an invalid box returns before it
    // writes a point.
    glm::vec3 hit(7.0f);
    EXPECT_FALSE(box.Intersects(CVURay(glm::vec3(0, 0, 10), glm::vec3(0, 0, 0)), &hit));
    EXPECT_EQ(glm::vec3(7.0f), hit);

    // Flat on z: not valid, so even a ray through it misses at once.
    CVUAABB flat = Box(glm::vec3(-1, -1, 0), glm::vec3(1, 1, 0));
    EXPECT_FALSE(flat.IsValid());
    EXPECT_FALSE(flat.Intersects(CVURay(glm::vec3(0, 0, 10), glm::vec3(0, 0, 0)), &hit));
    EXPECT_EQ(glm::vec3(7.0f), hit);
}

TEST(AABB, CornersInEitherOrderAndDimensions)
{
    // The corners are mixed on purpose: x runs from 5 down to -1 while y runs from 1 up to 3.
    // Sorting each axis by itself gives the minimum (-1, 1, 0) and the maximum (5, 3, 2), so the
    // width is 5 - (-1) = 6 and the centre x is (5 - 1) / 2 = 2.
    const CVUAABB a = Box(glm::vec3(5, 1, 2), glm::vec3(-1, 3, 0));
    const CVUAABB b = Box(glm::vec3(-1, 3, 0), glm::vec3(5, 1, 2));
    for (const CVUAABB &box : {a, b})
    {
        EXPECT_EQ(glm::vec3(-1, 1, 0), box.GetTopLeft());
        EXPECT_EQ(glm::vec3(5, 3, 2), box.GetBottomRight());
        EXPECT_EQ(6.0f, box.GetWidth());
        EXPECT_EQ(2.0f, box.GetHeight());
        EXPECT_EQ(2.0f, box.GetDepth());
        EXPECT_EQ(glm::vec3(3, 1, 1), box.GetHalfDimensions());
        EXPECT_EQ(glm::vec3(2, 2, 1), box.GetCentroid());
        EXPECT_TRUE(box.IsValid());
    }
}

TEST(AABB, IntersectionEnlargeAndEquality)
{
    CVUAABB a = Box(glm::vec3(0, 0, 0), glm::vec3(4, 4, 4));
    const CVUAABB b = Box(glm::vec3(2, 2, 2), glm::vec3(6, 6, 6));
    CVUAABB overlap = a.Intersection(b);
    EXPECT_TRUE(overlap == Box(glm::vec3(2, 2, 2), glm::vec3(4, 4, 4)));

    // There is a gap on x between 4 and 10. The intersection takes the larger minimum, 10, and the
    // smaller maximum, 4, and must keep them inverted: sorting them would turn the gap into a
    // valid box.
    const CVUAABB far = Box(glm::vec3(10, 0, 0), glm::vec3(12, 4, 4));
    const CVUAABB none = a.Intersection(far);
    EXPECT_GT(none.GetTopLeft().x, none.GetBottomRight().x);
    EXPECT_FALSE(none.IsValid());

    a.Enlarge(far);
    EXPECT_EQ(glm::vec3(0, 0, 0), a.GetTopLeft());
    EXPECT_EQ(glm::vec3(12, 4, 4), a.GetBottomRight());

    // The next float after 0.5 is about 6e-8 away, which is below the epsilon of about 1.19e-7, so
    // the boxes still count as equal.
    CVUAABB c = Box(glm::vec3(0, 0, 0), glm::vec3(0.5f, 0.5f, 0.5f));
    CVUAABB nearly = Box(glm::vec3(0, 0, 0), glm::vec3(0.5f, 0.5f, std::nextafter(0.5f, 1.0f)));
    EXPECT_TRUE(c == nearly);
    // A difference of exactly the epsilon is no longer equal.
    CVUAABB apart = Box(glm::vec3(1.1920929e-7f, 0, 0), glm::vec3(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(c != apart);
}

TEST(AABB, RayHits)
{
    const CVUAABB box = Box(glm::vec3(0, 0, 0), glm::vec3(10, 10, 10));
    glm::vec3 hit;
    // The ray goes down from z = 20 and meets the upper face at z = 10 after 10 units. The output
    // pointer is optional, as the call with null shows.
    EXPECT_TRUE(box.Intersects(CVURay(glm::vec3(5, 5, 20), glm::vec3(5, 5, 0)), &hit));
    EXPECT_EQ(glm::vec3(5, 5, 10), hit);
    EXPECT_TRUE(box.Intersects(CVURay(glm::vec3(5, 5, 20), glm::vec3(5, 5, 0)), nullptr));

    // From inside: the entry point lies behind the origin.
    EXPECT_TRUE(box.Intersects(CVURay(glm::vec3(5, 5, 5), glm::vec3(5, 5, 6)), &hit));
    // The direction is +z, so the entry face is z = 0, five units behind the origin at z = 5.
    EXPECT_EQ(glm::vec3(5, 5, 0), hit);

    // Entirely behind the origin.
    hit = glm::vec3(-1.0f);
    EXPECT_FALSE(box.Intersects(CVURay(glm::vec3(5, 5, 20), glm::vec3(5, 5, 30)), &hit));
    EXPECT_EQ(glm::vec3(-1.0f), hit);
}

TEST(AABB, MissWritesTheCrossingOfPlaneZeroNearTheBox)
{
    const CVUAABB box = Box(glm::vec3(0, 0, 1), glm::vec3(10, 10, 2));
    // The ray passes 100 units beside the box, yet the miss still reports where it crosses the
    // plane z = 0, which is (110, 5, 0). A caller therefore can't take a changed point as a sign
    // of a hit and has to use the return value.
    const CVURay aside(glm::vec3(110, 5, 10), glm::vec3(110, 5, 0));
    glm::vec3 hit(-1.0f);
    EXPECT_FALSE(box.Intersects(aside, &hit));
    EXPECT_EQ(glm::vec3(110, 5, 0), hit);
    EXPECT_FALSE(box.Intersects(aside, nullptr));

    // At x = 5020 the crossing is too far from the box, so nothing is written.
    hit = glm::vec3(-1.0f);
    EXPECT_FALSE(box.Intersects(CVURay(glm::vec3(5020, 5, 10), glm::vec3(5020, 5, 0)), &hit));
    EXPECT_EQ(glm::vec3(-1.0f), hit);
    // This ray climbs from z = 10, so the plane z = 0 lies behind it and there is no crossing to
    // report.
    EXPECT_FALSE(box.Intersects(CVURay(glm::vec3(110, 5, 10), glm::vec3(110, 5, 20)), &hit));
    EXPECT_EQ(glm::vec3(-1.0f), hit);
}

TEST(AABB, Transform)
{
    CVUAABB box = Box(glm::vec3(-1, -2, -3), glm::vec3(1, 2, 3));
    CVUAABB copy = box;
    box.Transform(glm::mat4(1.0f));
    EXPECT_TRUE(box == copy);

    // A quarter turn about z maps (x, y) to (-y, x). The half sizes 1 and 2 swap, so x now spans
    // -2 to 2 and y spans -1 to 1. The tolerance covers the rounding of the sine and cosine.
    box.Transform(glm::rotate(glm::mat4(1.0f), static_cast<float>(M_PI / 2), glm::vec3(0, 0, 1)));
    EXPECT_NEAR(-2.0f, box.GetTopLeft().x, 1e-5f);
    EXPECT_NEAR(1.0f, box.GetBottomRight().y, 1e-5f);

    CVUAABB high = Box(glm::vec3(2e9f, 0, 0), glm::vec3(3e9f, 1, 1));
    high.Transform(glm::mat4(1.0f));
    EXPECT_EQ(1e9f, high.GetTopLeft().x);
}

TEST(Ray, DirectionAndReciprocals)
{
    const CVURay ray(glm::vec3(0, 0, 0), glm::vec3(0, 0, 10));
    EXPECT_EQ(glm::vec3(0, 0, 1), ray.GetUnit());
    // The x component of the direction is positive zero, so its reciprocal is positive infinity
    // rather than an error.
    EXPECT_TRUE(std::isinf(ray.GetOneOverUnit().x) && ray.GetOneOverUnit().x > 0);
    EXPECT_EQ(1.0f, ray.GetOneOverUnit().z);

    // Scaling by 2 doubles the origin, but the direction has to be normalised again to keep its
    // length at 1.
    const CVURay scaled = CVURay(glm::vec3(1, 2, 3), glm::vec3(1, 2, 4)).Transform(glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)));
    EXPECT_EQ(glm::vec3(2, 4, 6), scaled.GetOrigin());
    EXPECT_FLOAT_EQ(1.0f, glm::length(scaled.GetUnit()));

    // Origin and target coincide, so the direction has no length and normalising it gives NaN.
    const CVURay degenerate(glm::vec3(1, 1, 1), glm::vec3(1, 1, 1));
    EXPECT_TRUE(std::isnan(degenerate.GetUnit().x));

    // A default ray has zero reciprocals, unlike the infinities that dividing by a zero direction
    // would give.
    const CVURay empty;
    EXPECT_EQ(glm::vec3(0.0f), empty.GetOneOverUnit());
}

TEST(Rect, IntegerRectangleEquality)
{
    EXPECT_TRUE(VU_RECT_REL() == VU_RECT_REL(0, 0, 0, 0));
    EXPECT_TRUE(VU_RECT_REL() != VU_RECT_REL(0, 0, 0, 1));
    EXPECT_TRUE(VU_RECT_REL() != VU_RECT_REL(1, 0, 0, 0));
    const VU_FLOAT_RECT_REL r;
    EXPECT_EQ(0.0f, r.width);
    EXPECT_EQ(3.0f, VU_FLOAT_RECT_REL(1, 2, 3, 4).width);
}

TEST(Rect, FloatRectangleToleranceAndOrder)
{
    // The limit lies between the two values: a difference of 1e-7 is within the epsilon and 2e-7
    // is beyond it.
    EXPECT_TRUE((VU_FLOAT_RECT{0, 0, 10, 10} == VU_FLOAT_RECT{0.0000001f, 0, 10, 10}));
    EXPECT_FALSE((VU_FLOAT_RECT{0, 0, 10, 10} == VU_FLOAT_RECT{0.0000002f, 0, 10, 10}));

    const VU_FLOAT_RECT a{0, 0, 10, 10};
    const VU_FLOAT_RECT b{0, 0, 10, 20};
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);

    // The pair that a tolerant order puts on both sides of each other.
    const VU_FLOAT_RECT c{0, 5, 0, 0};
    // The first fields differ by only 5e-8, but the exact order decides on them at once: 0 is
    // less, so c comes first and its larger second field no longer matters.
    const VU_FLOAT_RECT d{0.00000005f, 0, 0, 0};
    EXPECT_TRUE(c < d);
    EXPECT_FALSE(d < c);
    EXPECT_TRUE(c != d);

    // Equal under == doesn't mean equivalent under <. These two compare equal, yet f still sorts
    // before e.
    const VU_FLOAT_RECT e{0.00000005f, 0, 0, 0};
    const VU_FLOAT_RECT f{0, 0, 0, 0};
    EXPECT_TRUE(e == f);
    EXPECT_FALSE(e < f);
    EXPECT_TRUE(f < e);
}

TEST(Rect, FloatRectangleOrderIsAStrictWeakOrder)
{
    // Values packed within the tolerance of each other, where a tolerant
    // order breaks transitivity.
    const float values[] = {0.0f, 0.00000005f, 0.0000001f, 0.00000015f, 5.0f};
    std::vector<VU_FLOAT_RECT> rects;
    // Five values, five values and two values give 50 rectangles. No two are exactly the same,
    // though many are equal within the tolerance.
    for (float l : values)
        for (float t : values)
            for (float r : {0.0f, 0.00000005f})
                rects.push_back(VU_FLOAT_RECT{l, t, r, 1});
    for (const auto &x : rects)
    {
        EXPECT_FALSE(x < x);
        for (const auto &y : rects)
        {
            EXPECT_FALSE(x < y && y < x);
            for (const auto &z : rects)
            {
                // Transitivity is checked over all triples of the 50 rectangles, 125000 in total.
                if (x < y && y < z)
                {
                    ASSERT_TRUE(x < z);
                }
            }
        }
    }
    // The map finds keys through operator< alone. If the order merged near neighbours, later
    // entries would overwrite earlier ones, and both the size and the stored indices would be off.
    std::map<VU_FLOAT_RECT, int> cache;
    for (size_t i = 0; i < rects.size(); ++i)
    {
        cache[rects[i]] = static_cast<int>(i);
    }
    EXPECT_EQ(rects.size(), cache.size());
    for (size_t i = 0; i < rects.size(); ++i)
    {
        EXPECT_EQ(static_cast<int>(i), cache[rects[i]]);
    }
}
