#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>

#include "utility/VuColor.h"

namespace
{
void ExpectBytes(const CVUColor &color, int red, int green, int blue, int alpha)
{
    EXPECT_EQ(red, color.GetRedByte());
    EXPECT_EQ(green, color.GetGreenByte());
    EXPECT_EQ(blue, color.GetBlueByte());
    EXPECT_EQ(alpha, color.GetAlphaByte());
}
} // namespace

TEST(Color, DefaultIsTransparentBlack)
{
    const CVUColor color;
    ExpectBytes(color, 0, 0, 0, 0);
    EXPECT_FALSE(color.IsVisible());
    EXPECT_EQ(0u, color.GetPackedColor(CVUColor::RGBA));
    EXPECT_TRUE(color == CVUColor::Transparent);
}

TEST(Color, ConstructorsClampOrScale)
{
    const CVUColor fromFloats(1.5f, -0.2f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(1.0f, fromFloats.GetRed());
    EXPECT_FLOAT_EQ(0.0f, fromFloats.GetGreen());
    EXPECT_FLOAT_EQ(0.5f, fromFloats.GetBlue());
    ExpectBytes(fromFloats, 255, 0, 128, 255);
    EXPECT_EQ(0xFF0080FFu, fromFloats.GetPackedColor(CVUColor::RGBA));

    const CVUColor fromInts(300, -5, 128, 255);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, fromInts.GetBlue());
    EXPECT_EQ(0xFF0080FFu, fromInts.GetPackedColor(CVUColor::RGBA));

    const CVUColor fromDoubles(2.0, -1.0, 0.25, 0.75);
    EXPECT_FLOAT_EQ(1.0f, fromDoubles.GetRed());
    EXPECT_FLOAT_EQ(0.0f, fromDoubles.GetGreen());
    EXPECT_FLOAT_EQ(0.25f, fromDoubles.GetBlue());

    const CVUColor notANumber(NAN, 0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(0.0f, notANumber.GetRed());

    CVUColor vec(glm::vec4(2.0f, 0.5f, -1.0f, 0.3f));
    EXPECT_FLOAT_EQ(1.0f, vec.GetRed());
    EXPECT_FLOAT_EQ(0.0f, vec.GetBlue());
    EXPECT_FLOAT_EQ(0.3f, vec.GetAlpha());
    vec = glm::vec3(0.1f, 0.2f, 0.3f);
    EXPECT_FLOAT_EQ(1.0f, vec.GetAlpha());
    vec.SetColor(glm::vec4(0, 0, 0, 0.5f));
    vec.SetColor(glm::vec3(0.1f, 0.2f, 2.0f));
    EXPECT_FLOAT_EQ(1.0f, vec.GetAlpha());
    EXPECT_FLOAT_EQ(1.0f, vec.GetBlue());
    EXPECT_FLOAT_EQ(1.0f, CVUColor(glm::vec3(0.f, 0.f, 0.f)).GetAlpha());
    EXPECT_EQ(&vec.GetColorVector(), &vec.GetColorVector());
}

TEST(Color, EveryByteSurvivesTheRoundTrip)
{
    for (int b = 0; b < 256; ++b)
    {
        const unsigned char byte = static_cast<unsigned char>(b);
        const CVUColor color(byte, byte, byte, byte);
        ExpectBytes(color, b, b, b, b);
        CVUColor viaInt;
        viaInt.SetColor(b, b, b, b);
        ExpectBytes(viaInt, b, b, b, b);
    }
}

TEST(Color, PackingInFourOrders)
{
    const CVUColor color(0x11223344u, CVUColor::RGBA);
    ExpectBytes(color, 0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(0x11223344u, color.GetPackedColor(CVUColor::RGBA));
    EXPECT_EQ(0x44112233u, color.GetPackedColor(CVUColor::ARGB));
    EXPECT_EQ(0x33221144u, color.GetPackedColor(CVUColor::BGRA));
    EXPECT_EQ(0x44332211u, color.GetPackedColor(CVUColor::ABGR));
    for (CVUColor::ByteOrder order : {CVUColor::RGBA, CVUColor::ARGB, CVUColor::BGRA, CVUColor::ABGR})
    {
        EXPECT_EQ(color.GetPackedColor(order), CVUColor::GetPackedColor(0x11, 0x22, 0x33, 0x44, order));
        CVUColor unpacked;
        unpacked.SetColor(color.GetPackedColor(order), order);
        EXPECT_TRUE(unpacked == color);
    }
    EXPECT_EQ(0u, CVUColor::GetPackedColor(0x11, 0x22, 0x33, 0x44, static_cast<CVUColor::ByteOrder>(4)));
}

TEST(Color, ComponentSetters)
{
    CVUColor color(0.2f, 0.4f, 0.6f, 0.8f);
    color.SetRed(2.0);
    color.SetAlpha(-1);
    EXPECT_FLOAT_EQ(1.0f, color.GetRed());
    EXPECT_FLOAT_EQ(0.0f, color.GetAlpha());
    EXPECT_FLOAT_EQ(0.4f, color.GetGreen());
    EXPECT_FLOAT_EQ(0.6f, color.GetBlue());
    color.SetGreen(static_cast<unsigned char>(51));
    color.SetBlue(-0.5f);
    EXPECT_FLOAT_EQ(0.2f, color.GetGreen());
    EXPECT_FLOAT_EQ(0.0f, color.GetBlue());
}

TEST(Color, VisibilityEqualityAndOrder)
{
    EXPECT_FALSE(CVUColor(0.0f, 0.0f, 0.0f, 0.00000001f).IsVisible());
    EXPECT_TRUE(CVUColor(0, 0, 0, 1).IsVisible());

    const float next = std::nextafter(0.5f, 1.0f);
    const CVUColor a(0.5f, 0.1f, 0.1f, 1.0f);
    const CVUColor b(next, 0.1f, 0.1f, 1.0f);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);

    const CVUColor lowAlpha(0.3f, 0.3f, 0.3f, 0.2f);
    const CVUColor highAlpha(0.3f, 0.3f, 0.3f, 0.4f);
    EXPECT_TRUE(lowAlpha < highAlpha);
    EXPECT_FALSE(highAlpha < lowAlpha);
    EXPECT_FALSE(lowAlpha < lowAlpha);
    EXPECT_TRUE(lowAlpha != highAlpha);

    std::map<CVUColor, int> ordered;
    ordered[a] = 1;
    ordered[b] = 2;
    EXPECT_EQ(2u, ordered.size());
}

TEST(Color, NamedConstantsHaveCssValues)
{
    ExpectBytes(CVUColor::Transparent, 0, 0, 0, 0);
    ExpectBytes(CVUColor::Red, 255, 0, 0, 255);
    ExpectBytes(CVUColor::RebeccaPurple, 0x66, 0x33, 0x99, 255);
    ExpectBytes(CVUColor::LightGoldenrodYellow, 0xFA, 0xFA, 0xD2, 255);
    ExpectBytes(CVUColor::CornflowerBlue, 0x64, 0x95, 0xED, 255);
    ExpectBytes(CVUColor::Gray, 0x80, 0x80, 0x80, 255);
    ExpectBytes(CVUColor::Green, 0, 0x80, 0, 255);
    ExpectBytes(CVUColor::Maroon, 0x80, 0, 0, 255);
    ExpectBytes(CVUColor::Purple, 0x80, 0, 0x80, 255);
    ExpectBytes(CVUColor::LightGrey, 0xD3, 0xD3, 0xD3, 255);
    ExpectBytes(CVUColor::BurlyWood, 0xDE, 0xB8, 0x87, 255);
    ExpectBytes(CVUColor::Seashell, 0xFF, 0xF5, 0xEE, 255);
    EXPECT_TRUE(CVUColor::Aqua == CVUColor::Cyan);
    EXPECT_TRUE(CVUColor::Fuchsia == CVUColor::Magenta);
}
