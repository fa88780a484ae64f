/*
 * Checks easing curves, which map a time t to an eased value, through the shared objects in
 * CVUTimeInterpolators and through objects created by class name. One loop runs over a table of
 * sampled values, while the end step of Sigmoid and the circular curves outside 0 to 1 have tests
 * of their own. A second table, of class names, serves both the shared objects and creation by
 * name, so the two paths must agree on the runtime type names. The shared objects outlive each
 * test, so a Reset in one is seen by those that run later in the same process.
 */
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "animation/VuAnimation.h"
#include "animation/VuTimeInterpolator.h"
#include "smartptr/VuRtti.h"
#include "support/VuTestStderrCapture.h"

namespace
{
// One call of an easing and its outcome. The easing is borrowed from CVUTimeInterpolators, and t
// may lie outside 0 to 1, as in the rows at -3 and 2.
struct Sample
{
    CVUTimeInterpolator* easing;
    // Only labels a failure; it is not compared with the class name of the easing.
    const char* name;
    float t;
    float expected;
    // 0: the value must be exactly expected; otherwise the allowed distance.
    float tolerance;
};

// Rows with tolerance 0 pin end points, snapped values and results that a float holds exactly,
// such as 0.25 * 0.25 * 7.5625 = 0.47265625 for BounceEaseOut. Rounded results get a distance:
// CircularEaseIn at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. The QuintEaseOut rows are symmetric about
// 0.5: 0.25 gives 16 * 0.25^5 = 0.015625 and 0.75 gives 1 minus that. ElasticEaseOut must be
// exactly 0 or 1 close to the ends, hence the rows at 0.0005, -0.0009 and 0.9995.
const Sample g_samples[] = {
    {&CVUTimeInterpolators::Linear, "Linear", 0.25f, 0.25f, 0},
    {&CVUTimeInterpolators::Linear, "Linear", -3.0f, -3.0f, 0},
    {&CVUTimeInterpolators::Invert, "Invert", 0.25f, 0.75f, 0},
    {&CVUTimeInterpolators::Invert, "Invert", 2.0f, -1.0f, 0},
    {&CVUTimeInterpolators::QuadEaseIn, "QuadEaseIn", 0.5f, 0.25f, 0},
    {&CVUTimeInterpolators::QuadEaseIn, "QuadEaseIn", -1.0f, 1.0f, 0},
    {&CVUTimeInterpolators::QuadEaseOut, "QuadEaseOut", 0.5f, 0.75f, 0},
    {&CVUTimeInterpolators::QuadEaseOut, "QuadEaseOut", 1.0f, 1.0f, 0},
    {&CVUTimeInterpolators::QuadEaseInEaseOut, "QuadEaseInEaseOut", 0.5f, 0.5f, 0},
    {&CVUTimeInterpolators::QuadEaseInEaseOut, "QuadEaseInEaseOut", 0.25f, 0.125f, 0},
    {&CVUTimeInterpolators::QuadEaseInEaseOut, "QuadEaseInEaseOut", 0.75f, 0.875f, 0},
    {&CVUTimeInterpolators::QuintEaseOut, "QuintEaseOut", 0.25f, 0.015625f, 0},
    {&CVUTimeInterpolators::QuintEaseOut, "QuintEaseOut", 0.5f, 0.5f, 0},
    {&CVUTimeInterpolators::QuintEaseOut, "QuintEaseOut", 0.75f, 0.984375f, 0},
    {&CVUTimeInterpolators::QuintEaseOut, "QuintEaseOut", 1.0f, 1.0f, 0},
    {&CVUTimeInterpolators::BackEaseIn, "BackEaseIn", 0.0f, 0.0f, 0},
    {&CVUTimeInterpolators::BackEaseIn, "BackEaseIn", 0.5f, -0.0876975f, 1e-6f},
    {&CVUTimeInterpolators::BackEaseIn, "BackEaseIn", 1.0f, 1.0f, 0},
    {&CVUTimeInterpolators::BackEaseOut, "BackEaseOut", 0.0f, 0.0f, 0},
    {&CVUTimeInterpolators::BackEaseOut, "BackEaseOut", 0.5f, 1.0876975f, 1e-6f},
    {&CVUTimeInterpolators::BackEaseOut, "BackEaseOut", 1.0f, 1.0f, 0},
    {&CVUTimeInterpolators::BounceEaseOut, "BounceEaseOut", 0.25f, 0.47265625f, 0},
    {&CVUTimeInterpolators::BounceEaseOut, "BounceEaseOut", 0.5f, 0.765625f, 0},
    {&CVUTimeInterpolators::BounceEaseOut, "BounceEaseOut", 0.75f, 0.97265625f, 0},
    {&CVUTimeInterpolators::BounceEaseOut, "BounceEaseOut", 1.0f, 1.0f, 0},
    {&CVUTimeInterpolators::BounceEaseOut, "BounceEaseOut", 0.0f, 0.0f, 0},
    {&CVUTimeInterpolators::ElasticEaseOut, "ElasticEaseOut", 0.0005f, 0.0f, 0},
    {&CVUTimeInterpolators::ElasticEaseOut, "ElasticEaseOut", -0.0009f, 0.0f, 0},
    {&CVUTimeInterpolators::ElasticEaseOut, "ElasticEaseOut", 0.25f, 0.9116117f, 1e-6f},
    {&CVUTimeInterpolators::ElasticEaseOut, "ElasticEaseOut", 0.5f, 1.015625f, 1e-6f},
    {&CVUTimeInterpolators::ElasticEaseOut, "ElasticEaseOut", 0.9995f, 1.0f, 0},
    {&CVUTimeInterpolators::ElasticEaseOut, "ElasticEaseOut", 1.0f, 1.0f, 0},
    {&CVUTimeInterpolators::Sigmoid, "Sigmoid", 0.0f, 0.0015011822f, 1e-9f},
    {&CVUTimeInterpolators::Sigmoid, "Sigmoid", 0.5f, 0.5f, 0},
    {&CVUTimeInterpolators::Sigmoid, "Sigmoid", 0.999f, 0.99848f, 1e-5f},
    {&CVUTimeInterpolators::Sigmoid, "Sigmoid", 1.0f, 1.0f, 0},
    {&CVUTimeInterpolators::Sigmoid, "Sigmoid", 2.0f, 1.0f, 0},
    {&CVUTimeInterpolators::CircularEaseIn, "CircularEaseIn", 0.0f, 0.0f, 0},
    {&CVUTimeInterpolators::CircularEaseIn, "CircularEaseIn", 1.0f, 1.0f, 0},
    {&CVUTimeInterpolators::CircularEaseIn, "CircularEaseIn", 0.6f, 0.2f, 1e-6f},
    {&CVUTimeInterpolators::CircularEaseOut, "CircularEaseOut", 0.0f, 0.0f, 0},
    {&CVUTimeInterpolators::CircularEaseOut, "CircularEaseOut", 1.0f, 1.0f, 0},
    {&CVUTimeInterpolators::CircularEaseOut, "CircularEaseOut", 0.4f, 0.8f, 1e-6f},
    {&CVUTimeInterpolators::CircularEaseInEaseOut, "CircularEaseInEaseOut", 0.0f, 0.0f, 0},
    {&CVUTimeInterpolators::CircularEaseInEaseOut, "CircularEaseInEaseOut", 0.5f, 0.5f, 0},
    {&CVUTimeInterpolators::CircularEaseInEaseOut, "CircularEaseInEaseOut", 1.0f, 1.0f, 0},
    {&CVUTimeInterpolators::CircularEaseInEaseOut, "CircularEaseInEaseOut", 0.3f, 0.1f, 1e-6f},
    {&CVUTimeInterpolators::CircularEaseInEaseOut, "CircularEaseInEaseOut", 0.7f, 0.9f, 1e-6f},
};

// The order matters: SharedInstancesAreTheirClasses compares entry i with entry i of its own list
// of objects. A new class goes into both lists at the same position, and that list must not be
// longer than this one.
const char* const g_classNames[] = {
    "CVUInterpolateLinear",          "CVUInterpolateInvert",         "CVUInterpolateQuadEaseIn",
    "CVUInterpolateQuadEaseOut",     "CVUInterpolateQuadEaseInEaseOut", "CVUInterpolateQuintEaseOut",
    "CVUInterpolateBackEaseIn",      "CVUInterpolateBackEaseOut",    "CVUInterpolateBounceEaseOut",
    "CVUInterpolateElasticEaseOut",  "CVUInterpolateCircularEaseIn", "CVUInterpolateCircularEaseOut",
    "CVUInterpolateCircularEaseInEaseOut", "CVUInterpolateSigmoid",
};
}

TEST(TimeInterpolatorTest, EasedValues)
{
    for (const Sample& s : g_samples)
    {
        // Many rows share this one assertion, so the trace names the curve and the time, for
        // example "ElasticEaseOut(0.000500)".
        SCOPED_TRACE(std::string(s.name) + "(" + std::to_string(s.t) + ")");
        const float value = s.easing->Interpolate(s.t);
        // Zero selects ==, with none of the rounding slack that EXPECT_FLOAT_EQ would give.
        if (s.tolerance == 0.0f)
        {
            EXPECT_EQ(s.expected, value);
        }
        else
        {
            EXPECT_NEAR(s.expected, value, s.tolerance);
        }
    }
}

TEST(TimeInterpolatorTest, SigmoidStepsToOneAtTheEnd)
{
    // The largest float below 1. The curve has only reached about 0.9985 there, as the table's row
    // at 0.999 shows, so the value jumps by about 0.0015 to be exactly 1 at the end.
    const float justBelow = std::nextafter(1.0f, 0.0f);
    EXPECT_LT(CVUTimeInterpolators::Sigmoid.Interpolate(justBelow), 0.9986f);
    EXPECT_EQ(1.0f, CVUTimeInterpolators::Sigmoid.Interpolate(1.0f));
}

TEST(TimeInterpolatorTest, CircularEasingsStayFiniteOutsideTheRange)
{
    CVUTimeInterpolator* const circular[] = {&CVUTimeInterpolators::CircularEaseIn,
                                             &CVUTimeInterpolators::CircularEaseOut,
                                             &CVUTimeInterpolators::CircularEaseInEaseOut};
    for (CVUTimeInterpolator* easing : circular)
    {
        for (float t : {-2.0f, -0.5f, 1.5f, 3.0f, 100.0f})
        {
            EXPECT_TRUE(std::isfinite(easing->Interpolate(t))) << easing->GetRuntimeTypeInfo().GetName() << " " << t;
        }
    }
}

TEST(TimeInterpolatorTest, SharedInstancesAreTheirClasses)
{
    CVUTimeInterpolator* const shared[] = {
        &CVUTimeInterpolators::Linear,          &CVUTimeInterpolators::Invert,
        &CVUTimeInterpolators::QuadEaseIn,      &CVUTimeInterpolators::QuadEaseOut,
        &CVUTimeInterpolators::QuadEaseInEaseOut, &CVUTimeInterpolators::QuintEaseOut,
        &CVUTimeInterpolators::BackEaseIn,      &CVUTimeInterpolators::BackEaseOut,
        &CVUTimeInterpolators::BounceEaseOut,   &CVUTimeInterpolators::ElasticEaseOut,
        &CVUTimeInterpolators::CircularEaseIn,  &CVUTimeInterpolators::CircularEaseOut,
        &CVUTimeInterpolators::CircularEaseInEaseOut, &CVUTimeInterpolators::Sigmoid,
    };
    for (size_t i = 0; i < sizeof(shared) / sizeof(shared[0]); ++i)
    {
        // The std::string makes this a comparison of text; two char pointers would be compared by
        // address.
        EXPECT_EQ(g_classNames[i], std::string(shared[i]->GetRuntimeTypeInfo().GetName().GetData()));
        // Called on the object that all users share, so it must stay usable afterwards; the check
        // after the loop confirms this for Linear.
        shared[i]->Reset();
    }
    EXPECT_EQ(0.25f, CVUTimeInterpolators::Linear.Interpolate(0.25f));
}

TEST(TimeInterpolatorTest, CreatedByClassName)
{
    for (const char* name : g_classNames)
    {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, CVURTTIRegistry::GetInstance().GetTypeForName(name));
        // The unique_ptr owns the new object and deletes it through the base class.
        std::unique_ptr<CVUTimeInterpolator> easing(VuRTTINew<CVUTimeInterpolator>(name));
        // ASSERT, not EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(nullptr, easing);
        EXPECT_EQ(name, std::string(easing->GetRuntimeTypeInfo().GetName().GetData()));
    }

    // The base class is registered under its name but cannot be created, so finding a type in the
    // registry does not mean that VuRTTINew succeeds for it.
    const CVURuntimeTypeInfo* base = CVURTTIRegistry::GetInstance().GetTypeForName("CVUTimeInterpolator");
    ASSERT_NE(nullptr, base);
    EXPECT_FALSE(base->IsInstantiable());

    std::unique_ptr<CVUTimeInterpolator> sigmoid(VuRTTINew<CVUTimeInterpolator>("CVUInterpolateSigmoid"));
    // The casts check the real type of the object behind the base pointer: it must match its own
    // class and be refused for a sibling.
    ASSERT_NE(nullptr, VuDynamicCast<CVUInterpolateSigmoid>(sigmoid.get()));
    EXPECT_EQ(nullptr, VuDynamicCast<CVUInterpolateLinear>(sigmoid.get()));
    EXPECT_EQ(0.5f, sigmoid->Interpolate(0.5f));

    // Has to exist before the two calls that fail, since their messages go to stderr. One name is
    // registered but not instantiable, the other is unknown; both must yield null and an error
    // that contains the name.
    CVUTestStderrCapture stderrCapture;
    EXPECT_EQ(nullptr, VuRTTINew<CVUTimeInterpolator>("CVUTimeInterpolator"));
    EXPECT_EQ(nullptr, VuRTTINew<CVUTimeInterpolator>("CVUInterpolateNothing"));
    const std::string errors = stderrCapture.Finish();
    EXPECT_NE(std::string::npos, errors.find("CVUTimeInterpolator"));
    EXPECT_NE(std::string::npos, errors.find("CVUInterpolateNothing"));
}
