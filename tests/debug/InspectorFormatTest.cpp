/*
 * Checks the marked-up text the inspector shows for byte counts, numbers, vectors, matrices,
 * property maps and gravities. Some helpers return the text and others append it to a string the
 * caller owns; either way the whole result is compared, colour tags included. Plain numbers are
 * coloured by comparison with a reference value: green above it, red below it and white when
 * equal. Opacities, layout values and gravities have colour rules of their own. The tests share
 * only the tag constants, and none needs a running engine.
 */
#include <gtest/gtest.h>

#include "debug/VuInspectorWidgetPriv.h"
#include "scenetree/VuSceneNode.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace vuro_inspector;

namespace
{
const std::string G = "\\{color:gray}";
const std::string W = "\\{color:white}";
const std::string R = "\\{color:orangered}";
const std::string GR = "\\{color:palegreen}";

struct ByteCase
{
    unsigned long long bytes;
    const char* text;
};

TEST(InspectorFormatBytes, UnitsAndRounding)
{
    // Units change at 1024 and at 1024 * 1024, and MB is the largest, so 5 * 1024 MB prints as
    // "5120.0 MB".
    const ByteCase cases[] = {
        {0ULL, "0 bytes"},
        {1023ULL, "1023 bytes"},
        {1024ULL, "1.0 kB"},
        {1536ULL, "1.5 kB"},
        // 1023.999 kB in single precision rounds up to one decimal.
        {1048575ULL, "1024.0 kB"},
        {1048576ULL, "1.0 MB"},
        {3145728ULL, "3.0 MB"},
        {5ULL * 1024 * 1024 * 1024, "5120.0 MB"},
    };
    for (const ByteCase& c : cases)
    {
        EXPECT_EQ(std::string(c.text), FormatBytes(c.bytes).ToStdString()) << c.bytes;
        // The signed entry point gives the same text for every count both take.
        EXPECT_EQ(std::string(c.text), FormatBytes(static_cast<long long>(c.bytes)).ToStdString()) << c.bytes;
    }
}

TEST(InspectorFormatBytes, NegativeSignedCountIsPlainBytes)
{
    EXPECT_EQ("-1 bytes", FormatBytes(-1LL).ToStdString());
    // The size of a negative number does not select a unit: -5000 stays in bytes although 5000
    // would be shown in kB.
    EXPECT_EQ("-5000 bytes", FormatBytes(-5000LL).ToStdString());
}

TEST(InspectorValueText, VectorsOpacitiesAndLayoutValues)
{
    // The last two arguments are the reference value and the number of decimals; each component is
    // coloured separately.
    EXPECT_EQ(G + "(" + GR + "10.0" + G + ", " + W + "0.0" + G + ", " + R + "-2.5" + G + ")",
              GetStringForVec3(glm::vec3(10.0f, 0.0f, -2.5f), 0.0f, 1).ToStdString());
    // Scales compare with 1 and show two decimals.
    EXPECT_EQ(G + "(" + R + "0.50" + G + ", " + W + "1.00" + G + ", " + W + "1.00" + G + ")",
              GetStringForVec3(glm::vec3(0.5f, 1.0f, 1.0f), 1.0f, 2).ToStdString());
    // Only the two ends are coloured, red for 0 and green for 1; a value in between is white.
    EXPECT_EQ(R + "0.000", GetStringForOpacity(0.0f).ToStdString());
    EXPECT_EQ(GR + "1.000", GetStringForOpacity(1.0f).ToStdString());
    EXPECT_EQ(W + "0.500", GetStringForOpacity(0.5f).ToStdString());
    // Without trailing zeros, one decimal stays.
    EXPECT_EQ(GR + "2.0", GetStringForFloat(2.0f, 0.0f, 1, false).ToStdString());
    EXPECT_EQ(GR + "2.50", GetStringForFloat(2.5f, 0.0f, 2, true).ToStdString());

    struct LayoutValue
    {
        float value;
        // Zero is red, -1 stands for a value that is not set, and positive sizes are green. The
        // tie 2.25 is exact in binary and rounds to the even digit, giving 2.2.
        std::string text;
    } values[] = {{0.0f, R + "0.0"}, {-1.0f, W + "N/A"}, {300.0f, GR + "300.0"}, {2.25f, GR + "2.2"}};
    for (const LayoutValue& v : values)
    {
        CVUString text;
        AppendTextForLayoutValue(v.value, &text);
        EXPECT_EQ(v.text, text.ToStdString()) << v.value;
    }
}

TEST(InspectorValueText, MatricesAndProperties)
{
    CVUString identity;
    // An identity matrix shrinks to one line instead of four rows of numbers.
    AppendMatrix(glm::mat4(1.0f), &identity);
    EXPECT_EQ(G + "  [ " + GR + "Identity" + G + " ]\n", identity.ToStdString());

    CVUString moved;
    // Each printed line is one glm column, so the translation by 5 appears at the start of the
    // fourth line. Elements are coloured against 0.
    AppendMatrix(glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, 0.0f)), &moved);
    const std::string sep = G + ",   ";
    const std::string expected =
        G + "  [ " + GR + "1.0" + sep + W + "0.0" + sep + W + "0.0" + sep + W + "0.0" + G + "]\n" +
        G + "  [ " + W + "0.0" + sep + GR + "1.0" + sep + W + "0.0" + sep + W + "0.0" + G + "]\n" +
        G + "  [ " + W + "0.0" + sep + W + "0.0" + sep + GR + "1.0" + sep + W + "0.0" + G + "]\n" +
        G + "  [ " + W + "5.0" + sep + W + "0.0" + sep + W + "0.0" + sep + GR + "1.0" + G + "]\n";
    EXPECT_EQ(expected, moved.ToStdString());

    glm::mat3 texture(1.0f);
    // Column 2, row 0, which is therefore the first number of the third line.
    texture[2][0] = 0.5f;
    CVUString three;
    AppendMatrix(texture, &three);
    EXPECT_EQ(G + "  [ " + GR + "1.0" + sep + W + "0.0" + sep + W + "0.0" + G + "]\n" +
                  G + "  [ " + W + "0.0" + sep + GR + "1.0" + sep + W + "0.0" + G + "]\n" +
                  G + "  [ " + W + "0.5" + sep + W + "0.0" + sep + GR + "1.0" + G + "]\n",
              three.ToStdString());
    EXPECT_TRUE(Equals(glm::mat3(1.0f), glm::mat3(1.0f)));
    EXPECT_FALSE(Equals(glm::mat4(1.0f), glm::mat4(2.0f)));

    std::map<CVUString, CVUString> properties;
    // Inserted out of order on purpose: the map sorts its keys, so "alpha" is printed first.
    properties[CVUString("zeta")] = CVUString("1");
    properties[CVUString("alpha")] = CVUString("two");
    CVUString text;
    AppendProperties(properties, &text);
    EXPECT_EQ("  alpha" + G + " = " + W + "two\n" + "  zeta" + G + " = " + W + "1\n", text.ToStdString());
}

TEST(InspectorValueText, GravityNames)
{
    struct GravityCase
    {
        // A component of -1 is unset and is taken from the fallback: (1, 0, -1) with a fallback z
        // of 0 becomes (1, 0, 0), "top-right". Components still unset afterwards are red.
        glm::vec3 gravity;
        glm::vec3 fallback;
        std::string text;
    } cases[] = {
        // Unset z taken from the parent layout's gravity.
        {glm::vec3(1.0f, 0.0f, -1.0f), glm::vec3(0.5f, 0.5f, 0.0f),
         W + "top-right" + G + " (" + W + "1.0" + G + ", " + W + "0.0" + G + ", " + W + "0.0" + G + ")"},
        // A layout's own gravity with unset components stays unset.
        {glm::vec3(-1.0f, 0.5f, -1.0f), glm::vec3(-1.0f, 0.5f, -1.0f),
         W + "custom" + G + " (" + R + "-1.0" + G + ", " + W + "0.5" + G + ", " + R + "-1.0" + G + ")"},
        {glm::vec3(-1.0f), glm::vec3(0.0f),
         W + "top-left" + G + " (" + W + "0.0" + G + ", " + W + "0.0" + G + ", " + W + "0.0" + G + ")"},
        {glm::vec3(-1.0f), glm::vec3(-1.0f),
         W + "none" + G + " (" + R + "-1.0" + G + ", " + R + "-1.0" + G + ", " + R + "-1.0" + G + ")"},
        {glm::vec3(0.5f, 0.5f, 1.0f), glm::vec3(0.0f),
         W + "back" + G + " (" + W + "0.5" + G + ", " + W + "0.5" + G + ", " + W + "1.0" + G + ")"},
    };
    for (const GravityCase& c : cases)
    {
        CVUString text;
        AppendGravity(c.gravity, c.fallback, &text);
        EXPECT_EQ(c.text, text.ToStdString());
    }
    EXPECT_TRUE(IsGravity(glm::vec3(0.5f, 1.0f, 0.0f), CVULayoutConfig::GRAVITY_BOTTOM));
    // All three components must match; only z differs from the line above.
    EXPECT_FALSE(IsGravity(glm::vec3(0.5f, 1.0f, 1.0f), CVULayoutConfig::GRAVITY_BOTTOM));
}
} // namespace
