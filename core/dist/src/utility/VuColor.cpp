// The colour value and its named constants.

#include "utility/VuColor.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>

#include "logging/VuLog.h"
#include "utility/VuString.h"

// The named colours are constant-initialised, so static initialisers in other
// files may read them whatever order the files are initialised in.
#if defined(__clang__)
#define VU_COLOR_CONSTANT const __attribute__((require_constant_initialization))
#elif defined(__GNUC__)
// Compilation fails if a constant's initialiser would need code at run time, so the constructor
// used below has to stay usable in constant expressions. Clang defines __GNUC__ as well, which is
// why it is tested for first.
#define VU_COLOR_CONSTANT __constinit const
#else
// Other compilers get no such check; there the constants rely on the constructor alone for their
// early initialisation.
#define VU_COLOR_CONSTANT const
#endif

// Converts colours between four float channels, packed 32-bit numbers, hex text and names. The
// vector m_vColor holds red, green, blue and alpha in x, y, z and w. Unpacking in SetColor and
// packing in the member GetPackedColor share the four shift tables that start here, indexed by
// byte order, so a value written in one order reads back in the same order. Names are looked up in
// a map of pointers to the constants below, while text starting with '#' goes through the packed
// constructor. Equality allows a tiny tolerance; the ordering is exact.
const int CVUColor::pRedBytePositions[4] = {24, 16, 8, 0};
// One layout is read down a column of the four tables: column 1 has the shifts 16, 8, 0 and 24, so
// alpha is the highest byte, followed by red, green and blue.
const int CVUColor::pGreenBytePositions[4] = {16, 8, 16, 8};
const int CVUColor::pBlueBytePositions[4] = {8, 0, 24, 16};
// Within each column the shifts 24, 16, 8 and 0 occur once each, so the channels never overlap in
// a packed number. A change to one entry has to keep that true.
const int CVUColor::pAlphaBytePositions[4] = {0, 24, 0, 24};

// The arguments are red, green, blue and alpha on a scale of 0 to 255. This is the one constant
// with alpha 0; it differs from Black in nothing else.
VU_COLOR_CONSTANT CVUColor CVUColor::Transparent(0, 0, 0, 0);
VU_COLOR_CONSTANT CVUColor CVUColor::Pink(255, 192, 203, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightPink(255, 182, 193, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::HotPink(255, 105, 180, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DeepPink(255, 20, 147, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::PaleVioletRed(219, 112, 147, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MediumVioletRed(199, 21, 133, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightSalmon(255, 160, 122, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Salmon(250, 128, 114, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkSalmon(233, 150, 122, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightCoral(240, 128, 128, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::IndianRed(205, 92, 92, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Crimson(220, 20, 60, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::FireBrick(178, 34, 34, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkRed(139, 0, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Red(255, 0, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::OrangeRed(255, 69, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Tomato(255, 99, 71, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Coral(255, 127, 80, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkOrange(255, 140, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Orange(255, 165, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Yellow(255, 255, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightYellow(255, 255, 224, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LemonChiffon(255, 250, 205, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightGoldenrodYellow(250, 250, 210, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::PapayaWhip(255, 239, 213, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Moccasin(255, 228, 181, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::PeachPuff(255, 218, 185, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::PaleGoldenrod(238, 232, 170, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Khaki(240, 230, 140, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkKhaki(189, 183, 107, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Gold(255, 215, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Cornsilk(255, 248, 220, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::BlanchedAlmond(255, 235, 205, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Bisque(255, 228, 196, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::NavajoWhite(255, 222, 173, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Wheat(245, 222, 179, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::BurlyWood(222, 184, 135, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Tan(210, 180, 140, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::RosyBrown(188, 143, 143, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::SandyBrown(244, 164, 96, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Goldenrod(218, 165, 32, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkGoldenrod(184, 134, 11, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Peru(205, 133, 63, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Chocolate(210, 105, 30, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::SaddleBrown(139, 69, 19, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Sienna(160, 82, 45, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Brown(165, 42, 42, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Maroon(128, 0, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkOliveGreen(85, 107, 47, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Olive(128, 128, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::OliveDrab(107, 142, 35, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::YellowGreen(154, 205, 50, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LimeGreen(50, 205, 50, 255);
// Full green has this name; the constant called Green has just 128 in its green channel.
VU_COLOR_CONSTANT CVUColor CVUColor::Lime(0, 255, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LawnGreen(124, 252, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Chartreuse(127, 255, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::GreenYellow(173, 255, 47, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::SpringGreen(0, 255, 127, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MediumSpringGreen(0, 250, 154, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightGreen(144, 238, 144, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::PaleGreen(152, 251, 152, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkSeaGreen(143, 188, 143, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MediumSeaGreen(60, 179, 113, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::SeaGreen(46, 139, 87, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::ForestGreen(34, 139, 34, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Green(0, 128, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkGreen(0, 100, 0, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MediumAquamarine(102, 205, 170, 255);
// Same value as Cyan, so the two compare equal, and a colour found under one name cannot be told
// from the other.
VU_COLOR_CONSTANT CVUColor CVUColor::Aqua(0, 255, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Cyan(0, 255, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightCyan(224, 255, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::PaleTurquoise(175, 238, 238, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Aquamarine(127, 255, 212, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Turquoise(64, 224, 208, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MediumTurquoise(72, 209, 204, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkTurquoise(0, 206, 209, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightSeaGreen(32, 178, 170, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::CadetBlue(95, 158, 160, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkCyan(0, 139, 139, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Teal(0, 128, 128, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightSteelBlue(176, 196, 222, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::PowderBlue(176, 224, 230, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightBlue(173, 216, 230, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::SkyBlue(135, 206, 235, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightSkyBlue(135, 206, 250, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DeepSkyBlue(0, 191, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DodgerBlue(30, 144, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::CornflowerBlue(100, 149, 237, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::SteelBlue(70, 130, 180, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::RoyalBlue(65, 105, 225, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Blue(0, 0, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MediumBlue(0, 0, 205, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkBlue(0, 0, 139, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Navy(0, 0, 128, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MidnightBlue(25, 25, 112, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Lavender(230, 230, 250, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Thistle(216, 191, 216, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Plum(221, 160, 221, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Violet(238, 130, 238, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Orchid(218, 112, 214, 255);
// Same value as Magenta; both names stay available for lookup.
VU_COLOR_CONSTANT CVUColor CVUColor::Fuchsia(255, 0, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Magenta(255, 0, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MediumOrchid(186, 85, 211, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MediumPurple(147, 112, 219, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::BlueViolet(138, 43, 226, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkViolet(148, 0, 211, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkOrchid(153, 50, 204, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkMagenta(139, 0, 139, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Purple(128, 0, 128, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Indigo(75, 0, 130, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkSlateBlue(72, 61, 139, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::RebeccaPurple(102, 51, 153, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::SlateBlue(106, 90, 205, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MediumSlateBlue(123, 104, 238, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::White(255, 255, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Snow(255, 250, 250, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Honeydew(240, 255, 240, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MintCream(245, 255, 250, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Azure(240, 255, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::AliceBlue(240, 248, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::GhostWhite(248, 248, 255, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::WhiteSmoke(245, 245, 245, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Seashell(255, 245, 238, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Beige(245, 245, 220, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::OldLace(253, 245, 230, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::FloralWhite(255, 250, 240, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Ivory(255, 255, 240, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::AntiqueWhite(250, 235, 215, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Linen(250, 240, 230, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LavenderBlush(255, 240, 245, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::MistyRose(255, 228, 225, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Gainsboro(220, 220, 220, 255);
// Spelled with an e, unlike the other greys, and the lookup key follows this spelling.
VU_COLOR_CONSTANT CVUColor CVUColor::LightGrey(211, 211, 211, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Silver(192, 192, 192, 255);
// Lighter than Gray in spite of its name: 169 against 128 in each channel.
VU_COLOR_CONSTANT CVUColor CVUColor::DarkGray(169, 169, 169, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::Gray(128, 128, 128, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DimGray(105, 105, 105, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::LightSlateGray(119, 136, 153, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::SlateGray(112, 128, 144, 255);
VU_COLOR_CONSTANT CVUColor CVUColor::DarkSlateGray(47, 79, 79, 255);
// Also the fallback that GetColorByName returns for an empty or unknown name, so the result alone
// does not show whether the lookup worked.
VU_COLOR_CONSTANT CVUColor CVUColor::Black(0, 0, 0, 255);

namespace
{
const char *const LOG_TAG = "CVUColor";

// The map stores pointers, not colours, so each value is defined once, in the constants above.
// They have static storage, which keeps the pointers valid.
typedef std::map<CVUString, const CVUColor *> ColorMap;

// The lower-case names of the constants. Built once, on first use, under the
// one-time initialisation of the static, so concurrent first calls are safe.
const ColorMap &GetColorMap()
{
    // A new constant is found by name only after it gets an entry here. The key has to be in lower
    // case, because the lookup converts the sought name to lower case first and compares it with
    // the keys as they stand.
    static const ColorMap colormap = {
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
    // A reference is enough, since the static map outlives the call, and it spares a copy of the
    // whole table.
    return colormap;
}
} // namespace

// Accepts a name in any letter case or hex digits after '#'. On an empty or unknown name it
// returns Black and reports the failure in one of two ways: through error if the caller passed it,
// otherwise as a warning in the log. The flag is never set to false here, so the caller has to
// clear it before the call.
CVUColor CVUColor::GetColorByName(const CVUString &name, bool *error)
{
    if (name.IsEmpty())
    {
        // A caller who passes the flag deals with the failure itself, so nothing is logged in that
        // case.
        if (error != nullptr)
        {
            *error = true;
        }
        else
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Empty color provided. Returing 'Black' instead.");
        }
        return Black;
    }
    // Fetched before the '#' test, so even a first call with hex digits builds the map.
    const ColorMap &colormap = GetColorMap();
    // Reading the first character relies on the empty name having been dealt with above.
    if (name.At(0) == '#')
    {
        // "#RRGGBBAA": cut after eight characters, padded with F on the
        // right; the digits are read as far as they go (never a failure).
        std::string digits = name.ToStdString().substr(1);
        if (digits.size() != 8)
        {
            // The padding makes a missing alpha opaque: "FF8000" becomes "FF8000FF". Short forms
            // are not expanded by doubling digits: "F80" becomes "F80FFFFF", which is red 0xF8,
            // green 0x0F and blue 0xFF.
            digits.resize(8, 'F');
        }
        std::istringstream in(digits);
        // The stream would otherwise take the global locale, whose digit grouping could change how
        // the number is read.
        in.imbue(std::locale::classic());
        // Eight hex digits fill 32 bits exactly, so the number cannot overflow.
        unsigned int packed = 0;
        in >> std::hex >> packed;
        // Happens when the text does not begin with a number, as in "xyzFFFFF"; the result is then
        // 0, black with alpha 0. If digits come first, their value is kept as a plain number:
        // "12zzFFFF" reads as 0x12, which lands in the alpha byte.
        if (in.fail())
        {
            packed = 0;
        }
        // The digits run from red to alpha and the first digit is the highest, which is the layout
        // with red in the top byte.
        return CVUColor(packed, RGBA);
    }
    // Lower case matches the form of the keys. Nothing else is adjusted here, so the rest of the
    // name has to match a key exactly.
    const ColorMap::const_iterator found = colormap.find(name.ToLower());
    if (found != colormap.end())
    {
        return *found->second;
    }
    // Reports in the same way as for an empty name, so callers can treat both failures alike.
    if (error != nullptr)
    {
        *error = true;
    }
    else
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Could not find '%s', color. Returing 'Black' instead.", name.GetData());
    }
    return Black;
}

// Leaves the unpacking to SetColor, so the shift tables are read in one place.
CVUColor::CVUColor(unsigned int packed, ByteOrder order)
{
    SetColor(packed, order);
}

// This does not recurse: SetColor assigns a CVUColor temporary, which selects the copy assignment
// and not this overload. The same holds for the glm::vec4 version.
CVUColor &CVUColor::operator=(const glm::vec3 &rgb)
{
    SetColor(rgb);
    return *this;
}

CVUColor &CVUColor::operator=(const glm::vec4 &rgba)
{
    SetColor(rgba);
    return *this;
}

// Copies the channels as they are, since the source is already a colour and needs no conversion.
void CVUColor::SetColor(const CVUColor &color)
{
    m_vColor = color.m_vColor;
}

// Builds a temporary colour and assigns it, so the treatment of the arguments stays in the
// constructor. The argument types choose the scale: whole numbers go to the int overload, where
// 255 is a full channel as in the constants above.
void CVUColor::SetColor(float red, float green, float blue, float alpha)
{
    *this = CVUColor(red, green, blue, alpha);
}

// The counterpart for whole numbers; it uses the same constructor form as the named constants.
void CVUColor::SetColor(int red, int green, int blue, int alpha)
{
    *this = CVUColor(red, green, blue, alpha);
}

// Replaces the whole colour, alpha included: the old alpha is not kept, and the new one is
// whatever the constructor gives a colour made from three channels.
void CVUColor::SetColor(const glm::vec3 &rgb)
{
    *this = CVUColor(rgb);
}

// Here the fourth component supplies the alpha.
void CVUColor::SetColor(const glm::vec4 &rgba)
{
    *this = CVUColor(rgba);
}

// Moves each channel's byte down to the lowest position, masks it and scales it to 0 to 1. With
// RGBA, 0xFF8000FF gives red 255 / 255 = 1, green 128 / 255 = about 0.502, blue 0 and alpha 1. The
// order is used directly as an array index, so it must be one of the four layouts.
void CVUColor::SetColor(unsigned int packed, ByteOrder order)
{
    // The mask removes the channels that lie above the wanted byte. Dividing by 255 and not 256
    // makes 0xFF come out as exactly 1.
    m_vColor.x = static_cast<float>((packed >> pRedBytePositions[order]) & 0xFF) / 255.0f;
    m_vColor.y = static_cast<float>((packed >> pGreenBytePositions[order]) & 0xFF) / 255.0f;
    m_vColor.z = static_cast<float>((packed >> pBlueBytePositions[order]) & 0xFF) / 255.0f;
    m_vColor.w = static_cast<float>((packed >> pAlphaBytePositions[order]) & 0xFF) / 255.0f;
}

// The double setters convert to float first, then clamp.
void CVUColor::SetRed(double red) { m_vColor.x = ClampUnit(static_cast<float>(red)); }
// The argument's type selects the overload, and with it the scale: floating-point values are
// clamped as fractions, while int and unsigned char go through their own conversions. Without the
// double version, a call such as SetRed(0.5) would be ambiguous between the other three.
void CVUColor::SetRed(float red) { m_vColor.x = ClampUnit(red); }
void CVUColor::SetRed(int red) { m_vColor.x = FromInt(red); }
void CVUColor::SetRed(unsigned char red) { m_vColor.x = FromByte(red); }
// Like its siblings, it changes one component and leaves the other three alone.
void CVUColor::SetGreen(double green) { m_vColor.y = ClampUnit(static_cast<float>(green)); }
void CVUColor::SetGreen(float green) { m_vColor.y = ClampUnit(green); }
void CVUColor::SetGreen(int green) { m_vColor.y = FromInt(green); }
void CVUColor::SetGreen(unsigned char green) { m_vColor.y = FromByte(green); }
void CVUColor::SetBlue(double blue) { m_vColor.z = ClampUnit(static_cast<float>(blue)); }
void CVUColor::SetBlue(float blue) { m_vColor.z = ClampUnit(blue); }
void CVUColor::SetBlue(int blue) { m_vColor.z = FromInt(blue); }
void CVUColor::SetBlue(unsigned char blue) { m_vColor.z = FromByte(blue); }
// Changing alpha does not rescale red, green or blue, so the colour channels are not premultiplied
// here.
void CVUColor::SetAlpha(double alpha) { m_vColor.w = ClampUnit(static_cast<float>(alpha)); }
void CVUColor::SetAlpha(float alpha) { m_vColor.w = ClampUnit(alpha); }
void CVUColor::SetAlpha(int alpha) { m_vColor.w = FromInt(alpha); }
void CVUColor::SetAlpha(unsigned char alpha) { m_vColor.w = FromByte(alpha); }

// The reverse of SetColor with a packed number, using the same tables. The bytes 255, 0, 0, 255
// pack to 0xFF0000FF as RGBA and to 0xFFFF0000 as ARGB. As there, the order must be a valid index.
unsigned int CVUColor::GetPackedColor(ByteOrder order) const
{
    // Each byte is widened to unsigned int before the shift; left alone it would become a signed
    // int, and 0xFF shifted by 24 does not fit in one.
    return static_cast<unsigned int>(GetRedByte()) << pRedBytePositions[order] |
           static_cast<unsigned int>(GetGreenByte()) << pGreenBytePositions[order] |
           static_cast<unsigned int>(GetBlueByte()) << pBlueBytePositions[order] |
           static_cast<unsigned int>(GetAlphaByte()) << pAlphaBytePositions[order];
}

// Packs plain channel values without making a colour object. Green, blue and alpha arrive as
// unsigned int and are not masked, so they must lie in 0 to 255; a green of 256 in RGBA order
// would set the lowest bit of red.
unsigned int CVUColor::GetPackedColor(unsigned char red, unsigned int green, unsigned int blue, unsigned int alpha,
                                      ByteOrder order)
{
    // Widened so that the shift by 24 is done on an unsigned value.
    const unsigned int r = red;
    switch (order)
    {
    // The cases spell out the same layouts as the shift tables and have to change together with
    // them. For red 0x11, green 0x22, blue 0x33 and alpha 0x44 this one gives 0x11223344.
    case RGBA:
        return r << 24 | green << 16 | blue << 8 | alpha;
    // The same four values give 0x44112233.
    case ARGB:
        return alpha << 24 | r << 16 | green << 8 | blue;
    // The same values give 0x33221144: blue and red trade places compared with RGBA.
    case BGRA:
        return blue << 24 | green << 16 | r << 8 | alpha;
    // The same values give 0x44332211, the RGBA bytes in reverse.
    case ABGR:
        return alpha << 24 | blue << 16 | green << 8 | r;
    // A value outside the four layouts gives 0, which is also what black with alpha 0 packs to in
    // every order.
    default:
        return 0;
    }
}

// Writes '#' and eight capital hex digits in the chosen order. GetColorByName reads such text as
// RGBA, so text made in another order comes back with its channels exchanged.
CVUString CVUColor::ToHexString(ByteOrder order) const
{
    // The text takes ten characters: '#', eight digits and the terminator.
    char text[12];
    // The width of 08 keeps leading zeros. Without them a colour with little or no red would give
    // fewer digits, and GetColorByName would pad those on the right and read another colour.
    snprintf(text, sizeof(text), "#%08X", GetPackedColor(order));
    return CVUString(text);
}

// Looks at alpha alone, so black with full alpha counts as visible. The smallest alpha above zero
// in a packed colour, 1 / 255 or about 0.004, is far above FLT_EPSILON and counts as visible too.
bool CVUColor::IsVisible() const
{
    return std::fabs(m_vColor.w - 0.0f) >= FLT_EPSILON;
}

// Every channel must agree to within FLT_EPSILON, about 0.00000012. That absorbs tiny rounding
// differences, while neighbouring byte values, 1 / 255 apart, stay distinct.
bool operator==(const CVUColor &left, const CVUColor &right)
{
    const glm::vec4 &a = left.GetColorVector();
    const glm::vec4 &b = right.GetColorVector();
    return std::fabs(a.x - b.x) < FLT_EPSILON && std::fabs(a.y - b.y) < FLT_EPSILON &&
           std::fabs(a.z - b.z) < FLT_EPSILON && std::fabs(a.w - b.w) < FLT_EPSILON;
}

// Defined through ==, so the two operators share the tolerance and can never contradict each
// other.
bool operator!=(const CVUColor &left, const CVUColor &right)
{
    return !(left == right);
}

bool operator<(const CVUColor &left, const CVUColor &right)
{
    // Exact, unlike ==: ordered containers of colours need a strict order.
    const glm::vec4 &a = left.GetColorVector();
    // Channels are compared in the order red, green, blue, alpha, and the first that differs
    // decides. Two colours that == accepts as equal can therefore still be ordered, and a std::set
    // would keep both.
    const glm::vec4 &b = right.GetColorVector();
    // A later channel counts only when the earlier ones tie: red 0.5 sorts before red 1 whatever
    // the other channels hold.
    if (a.x != b.x)
    {
        return a.x < b.x;
    }
    if (a.y != b.y)
    {
        return a.y < b.y;
    }
    if (a.z != b.z)
    {
        return a.z < b.z;
    }
    // Reached when red, green and blue all tie. Identical colours give false in both directions,
    // as a strict order requires.
    return a.w < b.w;
}
