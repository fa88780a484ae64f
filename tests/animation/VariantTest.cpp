/*
 * Pins down how CVUVariant behaves for each kind of value it can hold: what a read converts, what
 * it refuses and logs, and how blending, comparing, arithmetic and copying treat matching and
 * mismatched kinds. Most tests walk a table of cases and build their variants from two shared
 * constant arrays, taking as many leading elements as a case needs. Where logging is part of the
 * contract, a log capture is created before the reads, and its lines are compared with the calls
 * in order. Operations that refuse their operands are checked for what they leave behind as well
 * as for the refusal.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/VuVariant.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Copies into a std::string so that EXPECT_EQ compares the characters and not two pointers.
std::string Text(const CVUString& text)
{
    return std::string(text.GetData());
}

const VU_FLOAT g_floats[] = {1.0f, 2.0f, 3.0f};
// Five elements are more than a vector's three or a quaternion's four, so reads of the whole array
// also show that the surplus is ignored.
const VU_INT32 g_ints[] = {4, 5, 6, 7, 8};

// The local vector is gone once this returns, so the tests that use the result rely on the variant
// holding its own copy of the elements. An empty list gives a float array of length 0, not an
// invalid variant.
CVUVariant FloatArray(std::initializer_list<VU_FLOAT> values)
{
    std::vector<VU_FLOAT> copy(values);
    return CVUVariant(copy.data(), static_cast<VU_UINT32>(copy.size()));
}
}

TEST(VariantTest, KindFollowsTheHeldType)
{
    struct Case
    {
        CVUVariant value;
        CVUVariant::TYPE type;
    };
    // An array of length 0 still counts as an int array and as valid; only the default-constructed
    // variant is invalid.
    const Case cases[] = {
        {CVUVariant(), CVUVariant::TYPE_INVALID},
        {CVUVariant(1.0f), CVUVariant::TYPE_FLOAT},
        {CVUVariant(g_floats, 3), CVUVariant::TYPE_FLOAT_ARRAY},
        {CVUVariant(1.0f, 2.0f, 3.0f), CVUVariant::TYPE_FLOAT_VECTOR},
        {CVUVariant(7), CVUVariant::TYPE_INT},
        {CVUVariant(g_ints, 0), CVUVariant::TYPE_INT_ARRAY},
        {CVUVariant(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), CVUVariant::TYPE_QUATERNION},
        {CVUVariant(CVUString("abc")), CVUVariant::TYPE_STRING},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type, c.value.GetType());
        EXPECT_EQ(c.type != CVUVariant::TYPE_INVALID, c.value.IsValid());
    }

    CVUVariant value(2.0f);
    // Setting a new value replaces the kind too, here from float to int array.
    value.Set(g_ints, 2);
    EXPECT_EQ(CVUVariant::TYPE_INT_ARRAY, value.GetType());
    value.SetInvalid();
    EXPECT_FALSE(value.IsValid());
    // A null source with a count of 5 gives an empty int array: the kind is set, but the pointer
    // reads as null and the count as 0. The cast picks the int overload.
    value.Set(static_cast<const VU_INT32*>(nullptr), 5);
    EXPECT_EQ(CVUVariant::TYPE_INT_ARRAY, value.GetType());
    // Starts at a value the call cannot produce here, so the 0 below proves that the count was
    // written.
    size_t count = 99;
    EXPECT_EQ(nullptr, value.GetAsIntPointer(&count));
    EXPECT_EQ(0u, count);
}

TEST(VariantTest, ScalarReads)
{
    CVUTestLogCapture log;
    struct Case
    {
        CVUVariant value;
        VU_FLOAT asFloat;
        VU_INT32 asInt;
        const char* asString;  // null: the read is refused
    };
    // Int reads cut toward zero, so -2.9 gives -2, and they saturate at the int limits, while NaN
    // gives 0. Arrays and vectors yield their first element, or 0 when empty. The quaternion is
    // built as w, x, y, z but yields x, hence 1.75 and not 0.5. Strings are parsed, with 0 for
    // text that is no number. Float text has three decimals, and 1e20f prints the exact value of
    // the nearest float.
    const Case cases[] = {
        {CVUVariant(1.5f), 1.5f, 1, "1.500"},
        {CVUVariant(-7), -7.0f, -7, "-7"},
        {CVUVariant(2.9f), 2.9f, 2, "2.900"},
        {CVUVariant(-2.9f), -2.9f, -2, "-2.900"},
        {CVUVariant(1e20f), 1e20f, INT_MAX, "100000002004087734272.000"},
        {CVUVariant(-1e20f), -1e20f, INT_MIN, "-100000002004087734272.000"},
        {CVUVariant(NAN), NAN, 0, "nan"},
        {FloatArray({2.5f, 9.0f}), 2.5f, 2, nullptr},
        {FloatArray({}), 0.0f, 0, nullptr},
        {CVUVariant(g_ints, 2), 4.0f, 4, nullptr},
        {CVUVariant(g_ints, 0), 0.0f, 0, nullptr},
        {CVUVariant(-3.5f, 1.0f, 2.0f), -3.5f, -3, nullptr},
        {CVUVariant(glm::quat(0.5f, 1.75f, 0.0f, 0.0f)), 1.75f, 1, nullptr},
        {CVUVariant(CVUString("12.5")), 12.5f, 12, "12.5"},
        {CVUVariant(CVUString("")), 0.0f, 0, ""},
        {CVUVariant(CVUString("word")), 0.0f, 0, "word"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asString ? c.asString : "(refused)");
        // NaN is unequal to itself, so EXPECT_EQ would fail even on a correct read.
        if (std::isnan(c.asFloat))
        {
            EXPECT_TRUE(std::isnan(c.value.GetAsFloat()));
        }
        else
        {
            EXPECT_EQ(c.asFloat, c.value.GetAsFloat());
        }
        EXPECT_EQ(c.asInt, c.value.GetAsInt());
        // Cleared after the numeric reads, so that the lines checked below come from the string
        // read alone.
        log.Clear();
        const CVUString text = c.value.GetAsString();
        if (c.asString != nullptr)
        {
            EXPECT_EQ(c.asString, Text(text));
            EXPECT_TRUE(log.Lines().empty());
        }
        else
        {
            EXPECT_TRUE(text.IsEmpty());
            // Stops the test if no line was logged, since the checks below index the first one.
            ASSERT_EQ(1u, log.Lines().size());
            EXPECT_EQ("CVUVariant::GetAsString", log.Lines()[0].tag);
            EXPECT_EQ(VU_LOG_SEVERITY_ERROR, log.Lines()[0].severity);
            EXPECT_EQ("Incorrect Type: " + std::to_string(c.value.GetType()), log.Lines()[0].text);
        }
    }
}

// Components the source lacks become 0, in w as well. An empty array therefore gives an all-zero
// quaternion and a single int 3 gives w = 3, neither of which is a unit rotation.
TEST(VariantTest, VectorAndQuaternionReads)
{
    // Arrays fill vectors and quaternions from their first elements; the
    // quaternion takes them as w, x, y, z.
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 0.0f), FloatArray({1.0f, 2.0f}).GetAsFloatVector());
    EXPECT_EQ(glm::vec3(4.0f, 5.0f, 6.0f), CVUVariant(g_ints, 5).GetAsFloatVector());
    EXPECT_EQ(glm::vec3(2.5f, 0.0f, 0.0f), CVUVariant(2.5f).GetAsFloatVector());
    EXPECT_EQ(glm::vec3(-4.0f, 0.0f, 0.0f), CVUVariant(-4).GetAsFloatVector());

    // Three floats fill w, x and y with 1, 2 and 3, which leaves z at 0.
    const glm::quat fromArray = CVUVariant(g_floats, 3).GetAsQuaternion();
    EXPECT_EQ(1.0f, fromArray.w);
    EXPECT_EQ(2.0f, fromArray.x);
    EXPECT_EQ(3.0f, fromArray.y);
    EXPECT_EQ(0.0f, fromArray.z);
    const glm::quat fromEmpty = FloatArray({}).GetAsQuaternion();
    EXPECT_EQ(0.0f, fromEmpty.w);
    EXPECT_EQ(0.0f, fromEmpty.x);
    EXPECT_EQ(0.0f, fromEmpty.y);
    EXPECT_EQ(0.0f, fromEmpty.z);
    // Only the first four of the five ints are used.
    const glm::quat fromInts = CVUVariant(g_ints, 5).GetAsQuaternion();
    EXPECT_EQ(glm::quat(4.0f, 5.0f, 6.0f, 7.0f), fromInts);
    EXPECT_EQ(glm::quat(3.0f, 0.0f, 0.0f, 0.0f), CVUVariant(3).GetAsQuaternion());

    // Euler angles in radians, both ways: a quarter turn about y.
    const VU_FLOAT quarter = static_cast<VU_FLOAT>(M_PI / 2.0);
    // A quaternion stores half the angle, so a quarter turn gives the cosine and sine of 45
    // degrees, both the square root of 0.5, in w and y.
    const glm::quat turn = CVUVariant(0.0f, quarter, 0.0f).GetAsQuaternion();
    EXPECT_NEAR(std::sqrt(0.5f), turn.w, 1e-6f);
    EXPECT_NEAR(0.0f, turn.x, 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), turn.y, 1e-6f);
    EXPECT_NEAR(0.0f, turn.z, 1e-6f);
    const glm::vec3 angles(0.3f, -0.7f, 1.1f);
    // Goes from angles to a quaternion and back. The angles stay clear of a quarter turn about y,
    // where the way back would be ill-conditioned.
    const glm::vec3 back = CVUVariant(CVUVariant(angles).GetAsQuaternion()).GetAsFloatVector();
    EXPECT_NEAR(angles.x, back.x, 1e-5f);
    EXPECT_NEAR(angles.y, back.y, 1e-5f);
    EXPECT_NEAR(angles.z, back.z, 1e-5f);
    // At the pole rounding can push the yaw's sine past 1; the angle stays a number.
    const glm::vec3 pole = CVUVariant(turn).GetAsFloatVector();
    EXPECT_FALSE(std::isnan(pole.y));
    // The tolerance is wide because the arcsine is very steep near 1: a rounding error of about
    // 1.2e-7 in the sine already moves the angle by about 5e-4.
    EXPECT_NEAR(quarter, pole.y, 1e-3f);
    const glm::quat beyond(0.7072f, 0.0f, 0.7072f, 0.0f);  // not quite unit: the sine is above 1
    // The sine is twice w times y, here about 1.0003, and has to be limited to 1 before the
    // arcsine, which would otherwise give NaN.
    EXPECT_FLOAT_EQ(quarter, CVUVariant(beyond).GetAsFloatVector().y);
}

// Separates an empty array, which is a valid read giving null and a count of 0 without a log line,
// from a wrong kind, which gives null, logs an error and leaves the count untouched.
TEST(VariantTest, PointerReads)
{
    CVUTestLogCapture log;
    size_t count = 77;
    EXPECT_EQ(nullptr, FloatArray({}).GetAsFloatPointer(&count));
    EXPECT_EQ(0u, count);

    // Held in a named variant because the returned pointer is read after the call.
    const CVUVariant array(g_floats, 3);
    const VU_FLOAT* values = array.GetAsFloatPointer(&count);
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(3u, count);
    EXPECT_EQ(3.0f, values[2]);

    const CVUVariant quaternion(glm::quat(4.0f, 1.0f, 2.0f, 3.0f));
    // The constructor takes w first but the pointer exposes the stored order, so the 4 passed
    // first comes out last.
    values = quaternion.GetAsFloatPointer(&count);
    EXPECT_EQ(4u, count);
    EXPECT_EQ(1.0f, values[0]);  // memory order x, y, z, w
    EXPECT_EQ(4.0f, values[3]);

    const CVUVariant number(9);
    // A single int can be read as an array of one.
    const VU_INT32* ints = number.GetAsIntPointer(&count);
    ASSERT_NE(nullptr, ints);
    EXPECT_EQ(9, *ints);
    EXPECT_EQ(1u, count);
    EXPECT_TRUE(log.Lines().empty());

    // Reset so that a refused read that wrote to the count would show up.
    count = 77;
    EXPECT_EQ(nullptr, number.GetAsFloatPointer(&count));
    EXPECT_EQ(77u, count);
    EXPECT_EQ(nullptr, CVUVariant(1.0f).GetAsIntPointer(&count));
    EXPECT_EQ(77u, count);
    // The count pointer is optional, also on the refused path.
    EXPECT_EQ(nullptr, CVUVariant().GetAsFloatPointer(nullptr));
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    // One line for each refused read, in call order. The number in the text is the kind actually
    // held: 4 for the int, 1 for the float.
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("CVUVariant::GetAsFloatPointer", lines[0].tag);
    EXPECT_EQ("Incorrect Type: 4", lines[0].text);
    EXPECT_EQ("CVUVariant::GetAsIntPointer", lines[1].tag);
    EXPECT_EQ("Incorrect Type: 1", lines[1].text);
    EXPECT_EQ("Variant uninitialized", lines[2].text);
}

// Each typed read of an invalid variant gives a neutral default and logs one error. The default
// quaternion is the identity with w = 1, unlike the all-zero one an empty array gives.
TEST(VariantTest, ReadingNothingLogsUninitialized)
{
    CVUTestLogCapture log;
    const CVUVariant empty;
    EXPECT_EQ(0.0f, empty.GetAsFloat());
    EXPECT_EQ(0, empty.GetAsInt());
    EXPECT_EQ(glm::vec3(0.0f), empty.GetAsFloatVector());
    EXPECT_EQ(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), empty.GetAsQuaternion());
    EXPECT_TRUE(empty.GetAsString().IsEmpty());
    EXPECT_EQ(nullptr, empty.GetAsIntPointer());
    // Listed in the order of the reads above, because the log lines are matched to them by index.
    const char* const tags[] = {"CVUVariant::GetAsFloat",      "CVUVariant::GetAsInt",
                                "CVUVariant::GetAsFloatVector", "CVUVariant::GetAsQuaternion",
                                "CVUVariant::GetAsString",      "CVUVariant::GetAsIntPointer"};
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    // An assertion that stops the test, since the loop indexes the tags by the number of lines.
    ASSERT_EQ(6u, lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(tags[i], lines[i].tag);
        EXPECT_EQ(VU_LOG_SEVERITY_ERROR, lines[i].severity);
        EXPECT_EQ("Variant uninitialized", lines[i].text);
    }

    // A string cannot become a vector or a quaternion.
    log.Clear();
    const CVUVariant text(CVUString("x"));
    EXPECT_EQ(glm::vec3(0.0f), text.GetAsFloatVector());
    EXPECT_EQ(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), text.GetAsQuaternion());
    // The kind number 7 is the string's, logged once by each of the two reads.
    EXPECT_EQ(2, log.Count("Incorrect Type: 7"));
}

// Blending needs two values of the same kind and at least one factor; otherwise the output becomes
// invalid. Factors outside 0 to 1 extrapolate, and int results are cut toward zero and saturate.
TEST(VariantTest, Lerp)
{
    const VU_FLOAT half = 0.5f;
    const VU_FLOAT three[] = {0.0f, 0.5f, 1.0f};
    // One factor fewer than a vector has components: x uses 0.25 and gives 2 out of 8, y uses 1.0
    // and gives 8, and z reuses 1.0.
    const VU_FLOAT two[] = {0.25f, 1.0f};
    struct Case
    {
        const char* name;
        CVUVariant a;
        CVUVariant b;
        std::vector<VU_FLOAT> t;
        CVUVariant expected;
    };
    const Case cases[] = {
        {"int at 0.55 truncates 5.5", CVUVariant(0), CVUVariant(10), {0.55f}, CVUVariant(5)},
        {"int at -0.05 truncates -0.5 toward zero", CVUVariant(0), CVUVariant(10), {-0.05f}, CVUVariant(0)},
        {"int beyond the range saturates", CVUVariant(0), CVUVariant(INT_MAX), {4.0f}, CVUVariant(INT_MAX)},
        {"float", CVUVariant(1.0f), CVUVariant(3.0f), {0.25f}, CVUVariant(1.5f)},
        {"float extrapolates", CVUVariant(1.0f), CVUVariant(3.0f), {2.0f}, CVUVariant(5.0f)},
        {"vector, one factor for all", CVUVariant(0.0f, 10.0f, -4.0f), CVUVariant(2.0f, 20.0f, 4.0f), {half},
         CVUVariant(1.0f, 15.0f, 0.0f)},
        {"vector, a factor each", CVUVariant(0.0f, 0.0f, 0.0f), CVUVariant(8.0f, 8.0f, 8.0f),
         std::vector<VU_FLOAT>(three, three + 3), CVUVariant(0.0f, 4.0f, 8.0f)},
        {"vector, last factor reused", CVUVariant(0.0f, 0.0f, 0.0f), CVUVariant(8.0f, 8.0f, 8.0f),
         std::vector<VU_FLOAT>(two, two + 2), CVUVariant(2.0f, 8.0f, 8.0f)},
        {"float with int", CVUVariant(1.0f), CVUVariant(1), {half}, CVUVariant()},
        {"two strings", CVUVariant(CVUString("a")), CVUVariant(CVUString("b")), {half}, CVUVariant()},
        {"two float arrays", CVUVariant(g_floats, 3), CVUVariant(g_floats, 3), {half}, CVUVariant()},
        {"two invalid", CVUVariant(), CVUVariant(), {half}, CVUVariant()},
        {"no factor", CVUVariant(1.0f), CVUVariant(2.0f), {}, CVUVariant()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Filled beforehand so that a refused blend has to overwrite the output with an invalid
        // value, not just leave it alone.
        CVUVariant out(CVUString("stale"));
        // A row without factors passes a null pointer and a count of 0.
        CVUVariant::Lerp(c.a, c.b, c.t.empty() ? nullptr : c.t.data(), static_cast<VU_UINT32>(c.t.size()), out);
        EXPECT_EQ(c.expected.GetType(), out.GetType());
        EXPECT_TRUE(c.expected == out);
    }

    // Writing into one of the sources.
    CVUVariant a(0.0f, 0.0f, 0.0f);
    // The output is also the first source, so a blend that cleared the output before reading its
    // sources would lose the start values.
    CVUVariant::Lerp(a, CVUVariant(2.0f, 4.0f, 6.0f), &half, 1, a);
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), a.GetAsFloatVector());
}

// A quaternion and its negation are the same rotation, with a dot product of -1. Unless one end is
// negated first, the blend would take the long way round or pass through zero at 0.5.
TEST(VariantTest, QuaternionLerpTakesTheShortestArc)
{
    const glm::quat q = glm::normalize(glm::quat(0.9f, 0.1f, -0.3f, 0.2f));
    const CVUVariant a(q);
    const CVUVariant b(-q);
    // With the sign aligned both ends coincide, so even the factor 1.7 has to give q back.
    for (VU_FLOAT t : {0.0f, 0.3f, 0.5f, 1.0f, 1.7f})
    {
        CVUVariant out;
        CVUVariant::Lerp(a, b, &t, 1, out);
        ASSERT_EQ(CVUVariant::TYPE_QUATERNION, out.GetType());
        const glm::quat r = out.GetAsQuaternion();
        EXPECT_NEAR(q.w, r.w, 1e-6f);
        EXPECT_NEAR(q.x, r.x, 1e-6f);
        EXPECT_NEAR(q.y, r.y, 1e-6f);
        EXPECT_NEAR(q.z, r.z, 1e-6f);
    }
    // Halfway between no turn and a half turn about z is a quarter turn.
    const VU_FLOAT half = 0.5f;
    CVUVariant out;
    CVUVariant::Lerp(CVUVariant(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), CVUVariant(glm::quat(0.0f, 0.0f, 0.0f, 1.0f)),
                     &half, 1, out);
    // Averaging the components would give 0.5 and 0.5, so this also checks that the result has
    // unit length.
    EXPECT_NEAR(std::sqrt(0.5f), out.GetAsQuaternion().w, 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), out.GetAsQuaternion().z, 1e-6f);
}

// Equality needs the same kind and, for arrays, the same length. Float components may differ by
// less than FLT_EPSILON, while strings are compared with case.
TEST(VariantTest, Equality)
{
    struct Case
    {
        const char* name;
        CVUVariant a;
        CVUVariant b;
        bool equal;
    };
    // The next float after 1 is exactly FLT_EPSILON away and counts as different, so the
    // comparison is strict. A quaternion differs from its negation although both describe one
    // rotation, because components are compared.
    const Case cases[] = {
        {"float within epsilon", CVUVariant(0.0f), CVUVariant(1e-8f), true},
        {"float one epsilon apart", CVUVariant(1.0f), CVUVariant(std::nextafter(1.0f, 2.0f)), false},
        {"float and int", CVUVariant(1.0f), CVUVariant(1), false},
        {"two invalid", CVUVariant(), CVUVariant(), true},
        {"invalid and float", CVUVariant(), CVUVariant(0.0f), false},
        {"vectors", CVUVariant(1.0f, 2.0f, 3.0f), CVUVariant(1.0f, 2.0f + 1e-7f, 3.0f), true},
        {"vectors differ in z", CVUVariant(1.0f, 2.0f, 3.0f), CVUVariant(1.0f, 2.0f, 3.001f), false},
        {"float array and vector", CVUVariant(g_floats, 3), CVUVariant(1.0f, 2.0f, 3.0f), false},
        {"float arrays", CVUVariant(g_floats, 3), FloatArray({1.0f, 2.0f, 3.0f}), true},
        {"float arrays of two lengths", CVUVariant(g_floats, 3), CVUVariant(g_floats, 2), false},
        {"ints", CVUVariant(3), CVUVariant(3), true},
        {"int arrays", CVUVariant(g_ints, 4), CVUVariant(g_ints, 4), true},
        {"int arrays of two lengths", CVUVariant(g_ints, 4), CVUVariant(g_ints, 5), false},
        {"quaternions", CVUVariant(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), CVUVariant(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)),
         true},
        {"quaternion and its negation", CVUVariant(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)),
         CVUVariant(glm::quat(-1.0f, 0.0f, 0.0f, 0.0f)), false},
        {"strings", CVUVariant(CVUString("ab")), CVUVariant(CVUString("ab")), true},
        {"strings differ in case", CVUVariant(CVUString("ab")), CVUVariant(CVUString("aB")), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.equal, c.a == c.b);
        EXPECT_EQ(!c.equal, c.a != c.b);
        // Swapping the operands must not change the answer.
        EXPECT_EQ(c.equal, c.b == c.a);
    }
}

// The compound operators return whether they applied, and a refused one leaves the left value as
// it was. Both operands need the same kind.
TEST(VariantTest, Arithmetic)
{
    CVUVariant value(1.5f);
    EXPECT_FALSE(value += CVUVariant(CVUString("x")));
    EXPECT_EQ(1.5f, value.GetAsFloat());
    EXPECT_TRUE(value += CVUVariant(2.0f));
    EXPECT_EQ(3.5f, value.GetAsFloat());
    // The value runs 3.5, 7, 6 and back to 1.5, so a wrong step anywhere shows in the final read.
    EXPECT_TRUE(value *= CVUVariant(2.0f));
    EXPECT_TRUE(value -= CVUVariant(1.0f));
    EXPECT_TRUE(value /= CVUVariant(4.0f));
    EXPECT_EQ(1.5f, value.GetAsFloat());

    CVUVariant vector(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(vector *= CVUVariant(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(glm::vec3(2.0f, 6.0f, 12.0f), vector.GetAsFloatVector());
    // The right operand is the object being changed, so each component has to be read before it is
    // overwritten.
    EXPECT_TRUE(vector -= vector);
    EXPECT_EQ(glm::vec3(0.0f), vector.GetAsFloatVector());
    EXPECT_FALSE(vector += CVUVariant(1.0f));

    CVUVariant number(7);
    // An int division by zero is refused instead of carried out, which would be undefined.
    EXPECT_FALSE(number /= CVUVariant(0));
    EXPECT_EQ(7, number.GetAsInt());
    EXPECT_TRUE(number /= CVUVariant(-2));
    // -3.5 is cut toward zero to -3, not rounded down to -4.
    EXPECT_EQ(-3, number.GetAsInt());
    CVUVariant lowest(INT_MIN);
    // The true quotient, 2147483648, does not fit an int, and in C++ the plain division is
    // undefined. The result wraps back to INT_MIN.
    EXPECT_TRUE(lowest /= CVUVariant(-1));
    EXPECT_EQ(INT_MIN, lowest.GetAsInt());
    CVUVariant highest(INT_MAX);
    EXPECT_TRUE(highest += CVUVariant(1));
    // Int arithmetic wraps on overflow, whereas blending and conversion from float saturate.
    EXPECT_EQ(INT_MIN, highest.GetAsInt());

    CVUVariant text(CVUString("ab"));
    // Appending a string to itself must read the whole source before its storage changes. Strings
    // support only this operator, as the refused subtraction illustrates.
    EXPECT_TRUE(text += text);
    EXPECT_EQ("abab", Text(text.GetAsString()));
    EXPECT_FALSE(text -= CVUVariant(CVUString("a")));
    EXPECT_FALSE(CVUVariant(g_floats, 3) += CVUVariant(g_floats, 3));
    EXPECT_FALSE(CVUVariant() += CVUVariant());

    // The plain forms copy the left operand.
    const CVUVariant left(6);
    EXPECT_EQ(CVUVariant(8), left + CVUVariant(2));
    EXPECT_EQ(CVUVariant(4), left - CVUVariant(2));
    EXPECT_EQ(CVUVariant(12), left * CVUVariant(2));
    EXPECT_EQ(CVUVariant(3), left / CVUVariant(2));
    // The plain operators have no way to report a refusal: they return the unchanged copy of the
    // left operand, 6 here for a zero divisor and below for a float operand.
    EXPECT_EQ(CVUVariant(6), left / CVUVariant(0));
    EXPECT_EQ(CVUVariant(6), left + CVUVariant(2.0f));
    EXPECT_EQ(6, left.GetAsInt());
}

TEST(VariantTest, LogAndExp)
{
    CVUTestLogCapture log;
    // Unlike the typed reads, taking the logarithm of an invalid variant stays silent and gives an
    // invalid one.
    EXPECT_FALSE(CVUVariant().LogOf().IsValid());
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(std::log(2.0f), CVUVariant(2.0f).LogOf().GetAsFloat());
    EXPECT_EQ(std::exp(1.5f), CVUVariant(1.5f).ExpOf().GetAsFloat());
    const glm::vec3 logs = CVUVariant(1.0f, 4.0f, 8.0f).LogOf().GetAsFloatVector();
    EXPECT_EQ(glm::vec3(0.0f, std::log(4.0f), std::log(8.0f)), logs);
    // Ints are computed as real numbers and then cut: ln 10 is about 2.303 and gives 2, and e
    // cubed is about 20.09 and gives 20.
    EXPECT_EQ(2, CVUVariant(10).LogOf().GetAsInt());
    EXPECT_EQ(20, CVUVariant(3).ExpOf().GetAsInt());
    // Results beyond the int range: NaN gives 0, infinities and huge values saturate.
    EXPECT_EQ(0, CVUVariant(-1).LogOf().GetAsInt());
    // The logarithm of 0 is minus infinity, which saturates at the lower limit.
    EXPECT_EQ(INT_MIN, CVUVariant(0).LogOf().GetAsInt());
    EXPECT_EQ(INT_MAX, CVUVariant(100).ExpOf().GetAsInt());
    EXPECT_EQ(CVUVariant::TYPE_INT, CVUVariant(100).ExpOf().GetType());
    // Other kinds come back unchanged.
    EXPECT_EQ(CVUVariant(CVUString("s")), CVUVariant(CVUString("s")).ExpOf());
    EXPECT_EQ(CVUVariant(g_ints, 3), CVUVariant(g_ints, 3).LogOf());

    // In place, each gives what the copy gives.
    const CVUVariant values[] = {CVUVariant(),
                                 CVUVariant(2.0f),
                                 CVUVariant(1.0f, 4.0f, 8.0f),
                                 CVUVariant(10),
                                 CVUVariant(100),
                                 CVUVariant(CVUString("s")),
                                 CVUVariant(g_ints, 3),
                                 CVUVariant(g_floats, 3),
                                 CVUVariant(glm::quat(1.0f, 0.0f, 0.0f, 0.0f))};
    for (const CVUVariant& value : values)
    {
        CVUVariant logged(value);
        logged.ReplaceByLog();
        // An invalid variant equals another invalid one, so the first value passes through the
        // same check as the rest.
        EXPECT_EQ(value.LogOf(), logged) << value.GetType();
        CVUVariant raised(value);
        raised.ReplaceByExp();
        EXPECT_EQ(value.ExpOf(), raised) << value.GetType();
    }
}

TEST(VariantTest, ApproximateSize)
{
    struct Case
    {
        CVUVariant value;
        VU_INT32 size;
    };
    // The sizes are literals that must follow any change to the calculation. Array elements add 4
    // each: three floats give 52 and five ints 60, both from a base of 40. The three-character
    // string gives 43 from that same base.
    const Case cases[] = {
        {CVUVariant(1.0f), 16},
        {CVUVariant(1), 16},
        {CVUVariant(1.0f, 2.0f, 3.0f), 28},
        {CVUVariant(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), 32},
        {CVUVariant(g_floats, 3), 52},
        {CVUVariant(g_ints, 5), 60},
        {CVUVariant(CVUString("abc")), 43},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.size, c.value.GetApproximateSize()) << c.value.GetType();
    }
}

// A change to one variant must not reach another it was copied from or to, whether by construction
// or by assignment, including assignments that change the kind or the length.
TEST(VariantTest, CopiesAreIndependent)
{
    CVUVariant a(1.0f, 2.0f, 3.0f);
    CVUVariant b(a);
    CVUVariant c(CVUString("x"));
    // Assigning a vector over a string has to drop the string and switch the kind.
    c = a;
    b += CVUVariant(1.0f, 1.0f, 1.0f);
    c = b;
    // Self-assignment has to keep the value, so the old contents may not be released before they
    // are copied.
    b = b;
    EXPECT_EQ(glm::vec3(1.0f, 2.0f, 3.0f), a.GetAsFloatVector());
    EXPECT_EQ(glm::vec3(2.0f, 3.0f, 4.0f), b.GetAsFloatVector());
    EXPECT_EQ(glm::vec3(2.0f, 3.0f, 4.0f), c.GetAsFloatVector());
    c.Set(9.0f, 9.0f, 9.0f);
    EXPECT_EQ(glm::vec3(2.0f, 3.0f, 4.0f), b.GetAsFloatVector());

    // Arrays and strings assigned over their own kind, longer and shorter.
    const CVUString longText("a text longer than a string's own small buffer");
    CVUVariant text(CVUString("x"));
    CVUVariant source(longText);
    text = source;
    // Changing the source after the assignment exposes storage shared between the two.
    source.Set(CVUString("y"));
    EXPECT_EQ(CVUVariant(longText), text);
    // Now a short string replaces a long one, and none of the old tail may remain.
    text = source;
    EXPECT_EQ(CVUVariant(CVUString("y")), text);
    CVUVariant array(g_floats, 1);
    CVUVariant longer(g_floats, 3);
    // Grows from one element to three. The source is then cut to two, which must not shorten this
    // copy.
    array = longer;
    longer.Set(g_floats, 2);
    EXPECT_EQ(CVUVariant(g_floats, 3), array);
    array = longer;
    EXPECT_EQ(CVUVariant(g_floats, 2), array);
    CVUVariant ints(g_ints, 5);
    // Shrinks from five elements to two, this time from a temporary. Array equality includes the
    // length, so leftover elements would fail the check.
    ints = CVUVariant(g_ints, 2);
    EXPECT_EQ(CVUVariant(g_ints, 2), ints);
}
