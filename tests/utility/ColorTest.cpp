/*
 * Checks the colour type through each of its representations: float components from 0 to 1, bytes
 * from 0 to 255, packed 32-bit values, hex text and names. Input in one form is read back in
 * another, so clamping, scaling and rounding are tested together. The name lookups also watch the
 * log, because a failed lookup either sets the caller's flag or writes a warning. ValuesLogCapture
 * collects that output from its construction until Finish, so it has to exist before the lookup
 * runs.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>

#include "ValuesLogCapture.h"
#include "utility/VuColor.h"
#include "utility/VuString.h"

namespace
{
// Reads the components through the byte getters, so float values are compared after conversion to
// 0..255. A failure is reported at a line in this helper, not at the caller's line; wrap calls in
// SCOPED_TRACE when many look alike.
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
    // Alpha also starts at 0, unlike a colour built from a three-component vector, which is
    // opaque.
    ExpectBytes(color, 0, 0, 0, 0);
    EXPECT_FALSE(color.IsVisible());
    EXPECT_EQ(0u, color.GetPackedColor(CVUColor::RGBA));
    EXPECT_TRUE(color == CVUColor::Transparent);
}

TEST(Color, ConstructorsClampOrScale)
{
    // Floats are clamped to 0..1 first: 1.5 becomes 1 and -0.2 becomes 0. The byte is rounded and
    // not cut off, as 0.5 * 255 = 127.5 gives 128, or 0x80 in the packed value.
    const CVUColor fromFloats(1.5f, -0.2f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(1.0f, fromFloats.GetRed());
    EXPECT_FLOAT_EQ(0.0f, fromFloats.GetGreen());
    EXPECT_FLOAT_EQ(0.5f, fromFloats.GetBlue());
    ExpectBytes(fromFloats, 255, 0, 128, 255);
    EXPECT_EQ(0xFF0080FFu, fromFloats.GetPackedColor(CVUColor::RGBA));

    // Integer arguments use the 0..255 scale: 300 is clamped to 255, -5 to 0, and 128 is stored as
    // 128 / 255. The argument type alone selects the scale, so 1 means 1 / 255 whereas 1.0 means
    // full intensity.
    const CVUColor fromInts(300, -5, 128, 255);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, fromInts.GetBlue());
    EXPECT_EQ(0xFF0080FFu, fromInts.GetPackedColor(CVUColor::RGBA));

    const CVUColor fromDoubles(2.0, -1.0, 0.25, 0.75);
    EXPECT_FLOAT_EQ(1.0f, fromDoubles.GetRed());
    EXPECT_FLOAT_EQ(0.0f, fromDoubles.GetGreen());
    EXPECT_FLOAT_EQ(0.25f, fromDoubles.GetBlue());

    // NaN compares false with everything, so a clamp built from plain comparisons can let it
    // through. The contract is that it becomes 0.
    const CVUColor notANumber(NAN, 0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(0.0f, notANumber.GetRed());

    CVUColor vec(glm::vec4(2.0f, 0.5f, -1.0f, 0.3f));
    EXPECT_FLOAT_EQ(1.0f, vec.GetRed());
    EXPECT_FLOAT_EQ(0.0f, vec.GetBlue());
    EXPECT_FLOAT_EQ(0.3f, vec.GetAlpha());
    // Assigning a three-component vector replaces the whole colour, so the alpha of 0.3 from
    // before becomes 1.
    vec = glm::vec3(0.1f, 0.2f, 0.3f);
    EXPECT_FLOAT_EQ(1.0f, vec.GetAlpha());
    // Alpha is set to 0.5 first so that the next call can show that the vec3 overload resets it to
    // 1 and does not keep the old value.
    vec.SetColor(glm::vec4(0, 0, 0, 0.5f));
    vec.SetColor(glm::vec3(0.1f, 0.2f, 2.0f));
    EXPECT_FLOAT_EQ(1.0f, vec.GetAlpha());
    EXPECT_FLOAT_EQ(1.0f, vec.GetBlue());
    EXPECT_FLOAT_EQ(1.0f, CVUColor(glm::vec3(0.f, 0.f, 0.f)).GetAlpha());
    // Equal addresses from two calls show that the getter hands out a reference to one lasting
    // vector and not a fresh copy.
    EXPECT_EQ(&vec.GetColorVector(), &vec.GetColorVector());
}

TEST(Color, EveryByteSurvivesTheRoundTrip)
{
    // Each byte is stored as a fraction of 255 and turned back. Truncating on the way back could
    // lose one step for values whose fraction is not exact in a float, so all 256 are tried,
    // through both the byte constructor and the integer setter.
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
    // Four different bytes make a swapped pair visible. The order's name reads from the highest
    // byte down: in RGBA red 0x11 is on top, in ARGB alpha 0x44 moves there.
    const CVUColor color(0x11223344u, CVUColor::RGBA);
    ExpectBytes(color, 0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(0x11223344u, color.GetPackedColor(CVUColor::RGBA));
    EXPECT_EQ(0x44112233u, color.GetPackedColor(CVUColor::ARGB));
    EXPECT_EQ(0x33221144u, color.GetPackedColor(CVUColor::BGRA));
    EXPECT_EQ(0x44332211u, color.GetPackedColor(CVUColor::ABGR));
    for (CVUColor::ByteOrder order : {CVUColor::RGBA, CVUColor::ARGB, CVUColor::BGRA, CVUColor::ABGR})
    {
        // The static overload must pack like the member, and SetColor with the same order must
        // undo the packing.
        EXPECT_EQ(color.GetPackedColor(order), CVUColor::GetPackedColor(0x11, 0x22, 0x33, 0x44, order));
        CVUColor unpacked;
        unpacked.SetColor(color.GetPackedColor(order), order);
        EXPECT_TRUE(unpacked == color);
    }
    // A byte order outside the four tested above packs to 0, which is also the value of a fully
    // transparent black, so the result alone does not reveal the bad argument.
    EXPECT_EQ(0u, CVUColor::GetPackedColor(0x11, 0x22, 0x33, 0x44, static_cast<CVUColor::ByteOrder>(4)));
}

TEST(Color, ComponentSetters)
{
    CVUColor color(0.2f, 0.4f, 0.6f, 0.8f);
    // A double and an int go through different overloads but both clamp: 2.0 to 1 and -1 to 0. The
    // other two components must stay as they were.
    color.SetRed(2.0);
    color.SetAlpha(-1);
    EXPECT_FLOAT_EQ(1.0f, color.GetRed());
    EXPECT_FLOAT_EQ(0.0f, color.GetAlpha());
    EXPECT_FLOAT_EQ(0.4f, color.GetGreen());
    EXPECT_FLOAT_EQ(0.6f, color.GetBlue());
    // The cast selects the byte scale: 51 / 255 = 0.2.
    color.SetGreen(static_cast<unsigned char>(51));
    color.SetBlue(-0.5f);
    EXPECT_FLOAT_EQ(0.2f, color.GetGreen());
    EXPECT_FLOAT_EQ(0.0f, color.GetBlue());
}

TEST(Color, VisibilityEqualityAndOrder)
{
    // An alpha of 0.00000001 counts as zero. The smallest step the integer constructor can make, 1
    // / 255 or about 0.004, is already visible.
    EXPECT_FALSE(CVUColor(0.0f, 0.0f, 0.0f, 0.00000001f).IsVisible());
    EXPECT_TRUE(CVUColor(0, 0, 0, 1).IsVisible());

    // next is the closest float above 0.5. Equality tolerates such a small gap, while operator<
    // compares exactly, so a == b and a < b hold at the same time. Do not derive one operator from
    // the other.
    const float next = std::nextafter(0.5f, 1.0f);
    const CVUColor a(0.5f, 0.1f, 0.1f, 1.0f);
    const CVUColor b(next, 0.1f, 0.1f, 1.0f);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);

    // These two differ in alpha alone, so the order has to take alpha into account. A colour must
    // not be less than itself either, as std::map requires a strict ordering.
    const CVUColor lowAlpha(0.3f, 0.3f, 0.3f, 0.2f);
    const CVUColor highAlpha(0.3f, 0.3f, 0.3f, 0.4f);
    EXPECT_TRUE(lowAlpha < highAlpha);
    EXPECT_FALSE(highAlpha < lowAlpha);
    EXPECT_FALSE(lowAlpha < lowAlpha);
    EXPECT_TRUE(lowAlpha != highAlpha);

    // The map uses operator< only, so two colours that compare equal with == still become two
    // separate keys.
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
    // In CSS green is the half-intensity 0x80; full green is called lime. Maroon and purple
    // likewise use 0x80 where red and magenta use 0xFF.
    ExpectBytes(CVUColor::Green, 0, 0x80, 0, 255);
    ExpectBytes(CVUColor::Maroon, 0x80, 0, 0, 255);
    ExpectBytes(CVUColor::Purple, 0x80, 0, 0x80, 255);
    ExpectBytes(CVUColor::LightGrey, 0xD3, 0xD3, 0xD3, 255);
    ExpectBytes(CVUColor::BurlyWood, 0xDE, 0xB8, 0x87, 255);
    ExpectBytes(CVUColor::Seashell, 0xFF, 0xF5, 0xEE, 255);
    EXPECT_TRUE(CVUColor::Aqua == CVUColor::Cyan);
    EXPECT_TRUE(CVUColor::Fuchsia == CVUColor::Magenta);
}

TEST(Color, HexText)
{
    // The text is '#' followed by eight upper-case digits in the requested byte order. Leading
    // zeros are kept, so 10 is written as 0A and the length is constant.
    EXPECT_EQ(CVUString("#00000000"), CVUColor().ToHexString(CVUColor::RGBA));
    EXPECT_EQ(CVUString("#FF0080FF"), CVUColor(1.5f, -0.2f, 0.5f, 1.0f).ToHexString(CVUColor::RGBA));
    EXPECT_EQ(CVUString("#44332211"), CVUColor(0x11223344u, CVUColor::RGBA).ToHexString(CVUColor::ABGR));
    EXPECT_EQ(CVUString("#0A0B0C0D"), CVUColor(10, 11, 12, 13).ToHexString(CVUColor::RGBA));
}

TEST(ColorByName, NamesInAnyCase)
{
    for (const char *name : {"red", "Red", "RED"})
    {
        bool error = false;
        EXPECT_TRUE(CVUColor::GetColorByName(name, &error) == CVUColor::Red) << name;
        EXPECT_FALSE(error);
    }
    bool error = false;
    EXPECT_TRUE(CVUColor::GetColorByName("transparent", &error) == CVUColor::Transparent);
    // The light shade is known by its "grey" spelling and the plain one by "gray". The next test
    // shows that the opposite spellings are not found.
    EXPECT_TRUE(CVUColor::GetColorByName("lightgrey", &error) == CVUColor::LightGrey);
    EXPECT_TRUE(CVUColor::GetColorByName("gray", &error) == CVUColor::Gray);
    EXPECT_FALSE(error);
    error = true; // a success never clears the flag
    EXPECT_TRUE(CVUColor::GetColorByName("blue", &error) == CVUColor::Blue);
    EXPECT_TRUE(error);
}

TEST(ColorByName, UnknownNamesGiveBlack)
{
    // Lookup folds case but does not trim blanks or accept alternative spellings; each of these
    // falls back to opaque black.
    for (const char *name : {"lightgray", "grey", "darkgrey", " red", "red ", "nosuch"})
    {
        bool error = false;
        // With a flag supplied the failure is reported through it alone and the log must stay
        // empty. Black is also a valid result, so the flag is what tells "nosuch" from "black".
        ValuesLogCapture log;
        EXPECT_TRUE(CVUColor::GetColorByName(name, &error) == CVUColor::Black) << name;
        EXPECT_TRUE(error) << name;
        EXPECT_EQ("", log.Finish()) << name;
    }
    bool error = false;
    ValuesLogCapture log;
    EXPECT_TRUE(CVUColor::GetColorByName("", &error) == CVUColor::Black);
    EXPECT_TRUE(error);
    EXPECT_EQ("", log.Finish());
}

TEST(ColorByName, WarningsWithoutAFlag)
{
    // Without a flag the warning is the only sign of a failed lookup. The message quotes the name
    // as the caller typed it, capital G included, so the case folding must not alter the text that
    // is logged.
    ValuesLogCapture unknown;
    EXPECT_TRUE(CVUColor::GetColorByName("lightGray", nullptr) == CVUColor::Black);
    EXPECT_EQ(" W/CVUColor: Could not find 'lightGray', color. Returing 'Black' instead.\n", unknown.Finish());
    ValuesLogCapture empty;
    EXPECT_TRUE(CVUColor::GetColorByName("", nullptr) == CVUColor::Black);
    EXPECT_EQ(" W/CVUColor: Empty color provided. Returing 'Black' instead.\n", empty.Finish());
}

TEST(ColorByName, HexText)
{
    // One hex text with the four bytes expected from it, in red, green, blue, alpha order.
    struct Case
    {
        const char *text;
        int r, g, b, a;
    } cases[] = {
        {"#", 255, 255, 255, 255},         {"#FF0000", 255, 0, 0, 255},     {"#ff0000", 255, 0, 0, 255},
        {"#F00", 0xF0, 0x0F, 0xFF, 0xFF}, {"#11223344AA", 0x11, 0x22, 0x33, 0x44}, {"#zz", 0, 0, 0, 0},
        {"#12G", 0, 0, 0, 18},            {"#12345678", 0x12, 0x34, 0x56, 0x78},
    };
    for (const Case &c : cases)
    {
        bool error = false;
        ValuesLogCapture log;
        const CVUColor color = CVUColor::GetColorByName(c.text, &error);
        EXPECT_EQ(c.r, color.GetRedByte()) << c.text;
        EXPECT_EQ(c.g, color.GetGreenByte()) << c.text;
        EXPECT_EQ(c.b, color.GetBlueByte()) << c.text;
        EXPECT_EQ(c.a, color.GetAlphaByte()) << c.text;
        // Text starting with '#' never sets the flag in these cases, not even "#zz". A caller who
        // needs strict hex input has to check the text beforehand.
        EXPECT_FALSE(error) << c.text;
        EXPECT_EQ("", log.Finish()) << c.text;
    }
}

TEST(ColorByName, EveryConstantRoundTripsThroughItsName)
{
    // Pairs each lower-case name with the constant it must return. Values are compared and not
    // addresses, so pairs with one value, such as aqua and cyan, pass under either name.
    const std::pair<const char *, const CVUColor *> all[] = {
        {"transparent", &CVUColor::Transparent},
        {"pink", &CVUColor::Pink},
        {"lightpink", &CVUColor::LightPink},
        {"hotpink", &CVUColor::HotPink},
        {"deeppink", &CVUColor::DeepPink},
        {"palevioletred", &CVUColor::PaleVioletRed},
        {"mediumvioletred", &CVUColor::MediumVioletRed},
        {"lightsalmon", &CVUColor::LightSalmon},
        {"salmon", &CVUColor::Salmon},
        {"darksalmon", &CVUColor::DarkSalmon},
        {"lightcoral", &CVUColor::LightCoral},
        {"indianred", &CVUColor::IndianRed},
        {"crimson", &CVUColor::Crimson},
        {"firebrick", &CVUColor::FireBrick},
        {"darkred", &CVUColor::DarkRed},
        {"red", &CVUColor::Red},
        {"orangered", &CVUColor::OrangeRed},
        {"tomato", &CVUColor::Tomato},
        {"coral", &CVUColor::Coral},
        {"darkorange", &CVUColor::DarkOrange},
        {"orange", &CVUColor::Orange},
        {"yellow", &CVUColor::Yellow},
        {"lightyellow", &CVUColor::LightYellow},
        {"lemonchiffon", &CVUColor::LemonChiffon},
        {"lightgoldenrodyellow", &CVUColor::LightGoldenrodYellow},
        {"papayawhip", &CVUColor::PapayaWhip},
        {"moccasin", &CVUColor::Moccasin},
        {"peachpuff", &CVUColor::PeachPuff},
        {"palegoldenrod", &CVUColor::PaleGoldenrod},
        {"khaki", &CVUColor::Khaki},
        {"darkkhaki", &CVUColor::DarkKhaki},
        {"gold", &CVUColor::Gold},
        {"cornsilk", &CVUColor::Cornsilk},
        {"blanchedalmond", &CVUColor::BlanchedAlmond},
        {"bisque", &CVUColor::Bisque},
        {"navajowhite", &CVUColor::NavajoWhite},
        {"wheat", &CVUColor::Wheat},
        {"burlywood", &CVUColor::BurlyWood},
        {"tan", &CVUColor::Tan},
        {"rosybrown", &CVUColor::RosyBrown},
        {"sandybrown", &CVUColor::SandyBrown},
        {"goldenrod", &CVUColor::Goldenrod},
        {"darkgoldenrod", &CVUColor::DarkGoldenrod},
        {"peru", &CVUColor::Peru},
        {"chocolate", &CVUColor::Chocolate},
        {"saddlebrown", &CVUColor::SaddleBrown},
        {"sienna", &CVUColor::Sienna},
        {"brown", &CVUColor::Brown},
        {"maroon", &CVUColor::Maroon},
        {"darkolivegreen", &CVUColor::DarkOliveGreen},
        {"olive", &CVUColor::Olive},
        {"olivedrab", &CVUColor::OliveDrab},
        {"yellowgreen", &CVUColor::YellowGreen},
        {"limegreen", &CVUColor::LimeGreen},
        {"lime", &CVUColor::Lime},
        {"lawngreen", &CVUColor::LawnGreen},
        {"chartreuse", &CVUColor::Chartreuse},
        {"greenyellow", &CVUColor::GreenYellow},
        {"springgreen", &CVUColor::SpringGreen},
        {"mediumspringgreen", &CVUColor::MediumSpringGreen},
        {"lightgreen", &CVUColor::LightGreen},
        {"palegreen", &CVUColor::PaleGreen},
        {"darkseagreen", &CVUColor::DarkSeaGreen},
        {"mediumseagreen", &CVUColor::MediumSeaGreen},
        {"seagreen", &CVUColor::SeaGreen},
        {"forestgreen", &CVUColor::ForestGreen},
        {"green", &CVUColor::Green},
        {"darkgreen", &CVUColor::DarkGreen},
        {"mediumaquamarine", &CVUColor::MediumAquamarine},
        {"aqua", &CVUColor::Aqua},
        {"cyan", &CVUColor::Cyan},
        {"lightcyan", &CVUColor::LightCyan},
        {"paleturquoise", &CVUColor::PaleTurquoise},
        {"aquamarine", &CVUColor::Aquamarine},
        {"turquoise", &CVUColor::Turquoise},
        {"mediumturquoise", &CVUColor::MediumTurquoise},
        {"darkturquoise", &CVUColor::DarkTurquoise},
        {"lightseagreen", &CVUColor::LightSeaGreen},
        {"cadetblue", &CVUColor::CadetBlue},
        {"darkcyan", &CVUColor::DarkCyan},
        {"teal", &CVUColor::Teal},
        {"lightsteelblue", &CVUColor::LightSteelBlue},
        {"powderblue", &CVUColor::PowderBlue},
        {"lightblue", &CVUColor::LightBlue},
        {"skyblue", &CVUColor::SkyBlue},
        {"lightskyblue", &CVUColor::LightSkyBlue},
        {"deepskyblue", &CVUColor::DeepSkyBlue},
        {"dodgerblue", &CVUColor::DodgerBlue},
        {"cornflowerblue", &CVUColor::CornflowerBlue},
        {"steelblue", &CVUColor::SteelBlue},
        {"royalblue", &CVUColor::RoyalBlue},
        {"blue", &CVUColor::Blue},
        {"mediumblue", &CVUColor::MediumBlue},
        {"darkblue", &CVUColor::DarkBlue},
        {"navy", &CVUColor::Navy},
        {"midnightblue", &CVUColor::MidnightBlue},
        {"lavender", &CVUColor::Lavender},
        {"thistle", &CVUColor::Thistle},
        {"plum", &CVUColor::Plum},
        {"violet", &CVUColor::Violet},
        {"orchid", &CVUColor::Orchid},
        {"fuchsia", &CVUColor::Fuchsia},
        {"magenta", &CVUColor::Magenta},
        {"mediumorchid", &CVUColor::MediumOrchid},
        {"mediumpurple", &CVUColor::MediumPurple},
        {"blueviolet", &CVUColor::BlueViolet},
        {"darkviolet", &CVUColor::DarkViolet},
        {"darkorchid", &CVUColor::DarkOrchid},
        {"darkmagenta", &CVUColor::DarkMagenta},
        {"purple", &CVUColor::Purple},
        {"indigo", &CVUColor::Indigo},
        {"darkslateblue", &CVUColor::DarkSlateBlue},
        {"rebeccapurple", &CVUColor::RebeccaPurple},
        {"slateblue", &CVUColor::SlateBlue},
        {"mediumslateblue", &CVUColor::MediumSlateBlue},
        {"white", &CVUColor::White},
        {"snow", &CVUColor::Snow},
        {"honeydew", &CVUColor::Honeydew},
        {"mintcream", &CVUColor::MintCream},
        {"azure", &CVUColor::Azure},
        {"aliceblue", &CVUColor::AliceBlue},
        {"ghostwhite", &CVUColor::GhostWhite},
        {"whitesmoke", &CVUColor::WhiteSmoke},
        {"seashell", &CVUColor::Seashell},
        {"beige", &CVUColor::Beige},
        {"oldlace", &CVUColor::OldLace},
        {"floralwhite", &CVUColor::FloralWhite},
        {"ivory", &CVUColor::Ivory},
        {"antiquewhite", &CVUColor::AntiqueWhite},
        {"linen", &CVUColor::Linen},
        {"lavenderblush", &CVUColor::LavenderBlush},
        {"mistyrose", &CVUColor::MistyRose},
        {"gainsboro", &CVUColor::Gainsboro},
        {"lightgrey", &CVUColor::LightGrey},
        {"silver", &CVUColor::Silver},
        {"darkgray", &CVUColor::DarkGray},
        {"gray", &CVUColor::Gray},
        {"dimgray", &CVUColor::DimGray},
        {"lightslategray", &CVUColor::LightSlateGray},
        {"slategray", &CVUColor::SlateGray},
        {"darkslategray", &CVUColor::DarkSlateGray},
        {"black", &CVUColor::Black},
    };
    // Guards against an entry being dropped by accident. Update the number together with the
    // table; a new constant that is not added here goes unnoticed.
    EXPECT_EQ(142u, sizeof(all) / sizeof(all[0]));
    for (const auto &entry : all)
    {
        bool error = false;
        EXPECT_TRUE(CVUColor::GetColorByName(entry.first, &error) == *entry.second) << entry.first;
        // Equality tolerates tiny differences, so the packed values are compared as well to demand
        // identical bytes.
        EXPECT_EQ(entry.second->GetPackedColor(CVUColor::RGBA),
                  CVUColor::GetColorByName(entry.first, &error).GetPackedColor(CVUColor::RGBA)) << entry.first;
        EXPECT_FALSE(error) << entry.first;
    }
}
