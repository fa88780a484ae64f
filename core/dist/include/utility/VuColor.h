#ifndef VUCOLOR_H
#define VUCOLOR_H

// The engine's colour: red, green, blue and alpha as floats in 0..1.
// Every constructor and setter clamps floating-point input into 0..1 or
// scales integer and byte input by 1/255, so the stored components always
// lie in 0..1.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "utility/VuTypes.h"

class CVUString;

class CVUColor
{
public:
    // Where each byte sits in a packed 32-bit value (see the shift tables).
    // Bitmaps and image decoders use ABGR (red first in memory on a
    // little-endian machine); colour text uses RGBA.
    enum ByteOrder
    {
        RGBA = 0, // red, green, blue, alpha from the most significant byte
        ARGB = 1,
        BGRA = 2,
        ABGR = 3
    };

    // Left shifts of each component, indexed by ByteOrder.
    static const int pRedBytePositions[4];
    static const int pGreenBytePositions[4];
    static const int pBlueBytePositions[4];
    static const int pAlphaBytePositions[4];

    constexpr CVUColor() : m_vColor(0.0f, 0.0f, 0.0f, 0.0f) {}
    constexpr CVUColor(const CVUColor &other) = default;
    constexpr CVUColor(double red, double green, double blue, double alpha)
        : m_vColor(static_cast<float>(ClampUnit(red)), static_cast<float>(ClampUnit(green)),
                   static_cast<float>(ClampUnit(blue)), static_cast<float>(ClampUnit(alpha)))
    {
    }
    constexpr CVUColor(float red, float green, float blue, float alpha)
        : m_vColor(ClampUnit(red), ClampUnit(green), ClampUnit(blue), ClampUnit(alpha))
    {
    }
    constexpr CVUColor(int red, int green, int blue, int alpha)
        : m_vColor(FromInt(red), FromInt(green), FromInt(blue), FromInt(alpha))
    {
    }
    constexpr CVUColor(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : m_vColor(FromByte(red), FromByte(green), FromByte(blue), FromByte(alpha))
    {
    }
    // Alpha becomes 1.
    constexpr CVUColor(const glm::vec3 &rgb)
        : m_vColor(ClampUnit(rgb.x), ClampUnit(rgb.y), ClampUnit(rgb.z), 1.0f)
    {
    }
    constexpr CVUColor(const glm::vec4 &rgba)
        : m_vColor(ClampUnit(rgba.x), ClampUnit(rgba.y), ClampUnit(rgba.z), ClampUnit(rgba.w))
    {
    }
    CVUColor(unsigned int packed, ByteOrder order);

    CVUColor &operator=(const CVUColor &other) = default;
    CVUColor &operator=(const glm::vec3 &rgb);
    CVUColor &operator=(const glm::vec4 &rgba);

    void SetColor(const CVUColor &color);
    void SetColor(float red, float green, float blue, float alpha);
    void SetColor(int red, int green, int blue, int alpha);
    void SetColor(const glm::vec3 &rgb);
    void SetColor(const glm::vec4 &rgba);
    void SetColor(unsigned int packed, ByteOrder order);

    void SetRed(double red);
    void SetRed(float red);
    void SetRed(int red);
    void SetRed(unsigned char red);
    void SetGreen(double green);
    void SetGreen(float green);
    void SetGreen(int green);
    void SetGreen(unsigned char green);
    void SetBlue(double blue);
    void SetBlue(float blue);
    void SetBlue(int blue);
    void SetBlue(unsigned char blue);
    void SetAlpha(double alpha);
    void SetAlpha(float alpha);
    void SetAlpha(int alpha);
    void SetAlpha(unsigned char alpha);

    float GetRed() const { return m_vColor.x; }
    float GetGreen() const { return m_vColor.y; }
    float GetBlue() const { return m_vColor.z; }
    float GetAlpha() const { return m_vColor.w; }

    VU_UINT8 GetRedByte() const { return ToByte(m_vColor.x); }
    VU_UINT8 GetGreenByte() const { return ToByte(m_vColor.y); }
    VU_UINT8 GetBlueByte() const { return ToByte(m_vColor.z); }
    VU_UINT8 GetAlphaByte() const { return ToByte(m_vColor.w); }

    unsigned int GetPackedColor(ByteOrder order) const;
    // Packs four byte values (0..255 each) without building a colour; 0 for
    // an order outside 0..3.
    static unsigned int GetPackedColor(unsigned char red, unsigned int green, unsigned int blue, unsigned int alpha,
                                       ByteOrder order);

    // The stored vector itself (red, green, blue, alpha).
    const glm::vec4 &GetColorVector() const { return m_vColor; }
    // Red, green and blue multiplied by alpha, as the renderer blends texels.
    CVUColor GetPremultiplied() const
    {
        return CVUColor(m_vColor.x * m_vColor.w, m_vColor.y * m_vColor.w, m_vColor.z * m_vColor.w, m_vColor.w);
    }
    // Alpha distinguishable from 0 (at least FLT_EPSILON).
    bool IsVisible() const;
    // "#" and eight upper-case hexadecimal digits of GetPackedColor(order).
    CVUString ToHexString(ByteOrder order) const;

    // A colour by CSS name (any letter case, no trimming) or "#" text read as
    // RRGGBBAA (padded with F on the right, cut after eight digits). An
    // unknown or empty name gives Black and sets *error to true when error is
    // not null (a success never writes it), else logs a warning.
    static CVUColor GetColorByName(const CVUString &name, bool *error);

    // Named colours (CSS Color Module Level 4 values, alpha 255), readable
    // from other files' static initialisers: they are constant-initialised.
    static const CVUColor Transparent;
    static const CVUColor Pink;
    static const CVUColor LightPink;
    static const CVUColor HotPink;
    static const CVUColor DeepPink;
    static const CVUColor PaleVioletRed;
    static const CVUColor MediumVioletRed;
    static const CVUColor LightSalmon;
    static const CVUColor Salmon;
    static const CVUColor DarkSalmon;
    static const CVUColor LightCoral;
    static const CVUColor IndianRed;
    static const CVUColor Crimson;
    static const CVUColor FireBrick;
    static const CVUColor DarkRed;
    static const CVUColor Red;
    static const CVUColor OrangeRed;
    static const CVUColor Tomato;
    static const CVUColor Coral;
    static const CVUColor DarkOrange;
    static const CVUColor Orange;
    static const CVUColor Yellow;
    static const CVUColor LightYellow;
    static const CVUColor LemonChiffon;
    static const CVUColor LightGoldenrodYellow;
    static const CVUColor PapayaWhip;
    static const CVUColor Moccasin;
    static const CVUColor PeachPuff;
    static const CVUColor PaleGoldenrod;
    static const CVUColor Khaki;
    static const CVUColor DarkKhaki;
    static const CVUColor Gold;
    static const CVUColor Cornsilk;
    static const CVUColor BlanchedAlmond;
    static const CVUColor Bisque;
    static const CVUColor NavajoWhite;
    static const CVUColor Wheat;
    static const CVUColor BurlyWood;
    static const CVUColor Tan;
    static const CVUColor RosyBrown;
    static const CVUColor SandyBrown;
    static const CVUColor Goldenrod;
    static const CVUColor DarkGoldenrod;
    static const CVUColor Peru;
    static const CVUColor Chocolate;
    static const CVUColor SaddleBrown;
    static const CVUColor Sienna;
    static const CVUColor Brown;
    static const CVUColor Maroon;
    static const CVUColor DarkOliveGreen;
    static const CVUColor Olive;
    static const CVUColor OliveDrab;
    static const CVUColor YellowGreen;
    static const CVUColor LimeGreen;
    static const CVUColor Lime;
    static const CVUColor LawnGreen;
    static const CVUColor Chartreuse;
    static const CVUColor GreenYellow;
    static const CVUColor SpringGreen;
    static const CVUColor MediumSpringGreen;
    static const CVUColor LightGreen;
    static const CVUColor PaleGreen;
    static const CVUColor DarkSeaGreen;
    static const CVUColor MediumSeaGreen;
    static const CVUColor SeaGreen;
    static const CVUColor ForestGreen;
    static const CVUColor Green;
    static const CVUColor DarkGreen;
    static const CVUColor MediumAquamarine;
    static const CVUColor Aqua;
    static const CVUColor Cyan;
    static const CVUColor LightCyan;
    static const CVUColor PaleTurquoise;
    static const CVUColor Aquamarine;
    static const CVUColor Turquoise;
    static const CVUColor MediumTurquoise;
    static const CVUColor DarkTurquoise;
    static const CVUColor LightSeaGreen;
    static const CVUColor CadetBlue;
    static const CVUColor DarkCyan;
    static const CVUColor Teal;
    static const CVUColor LightSteelBlue;
    static const CVUColor PowderBlue;
    static const CVUColor LightBlue;
    static const CVUColor SkyBlue;
    static const CVUColor LightSkyBlue;
    static const CVUColor DeepSkyBlue;
    static const CVUColor DodgerBlue;
    static const CVUColor CornflowerBlue;
    static const CVUColor SteelBlue;
    static const CVUColor RoyalBlue;
    static const CVUColor Blue;
    static const CVUColor MediumBlue;
    static const CVUColor DarkBlue;
    static const CVUColor Navy;
    static const CVUColor MidnightBlue;
    static const CVUColor Lavender;
    static const CVUColor Thistle;
    static const CVUColor Plum;
    static const CVUColor Violet;
    static const CVUColor Orchid;
    static const CVUColor Fuchsia;
    static const CVUColor Magenta;
    static const CVUColor MediumOrchid;
    static const CVUColor MediumPurple;
    static const CVUColor BlueViolet;
    static const CVUColor DarkViolet;
    static const CVUColor DarkOrchid;
    static const CVUColor DarkMagenta;
    static const CVUColor Purple;
    static const CVUColor Indigo;
    static const CVUColor DarkSlateBlue;
    static const CVUColor RebeccaPurple;
    static const CVUColor SlateBlue;
    static const CVUColor MediumSlateBlue;
    static const CVUColor White;
    static const CVUColor Snow;
    static const CVUColor Honeydew;
    static const CVUColor MintCream;
    static const CVUColor Azure;
    static const CVUColor AliceBlue;
    static const CVUColor GhostWhite;
    static const CVUColor WhiteSmoke;
    static const CVUColor Seashell;
    static const CVUColor Beige;
    static const CVUColor OldLace;
    static const CVUColor FloralWhite;
    static const CVUColor Ivory;
    static const CVUColor AntiqueWhite;
    static const CVUColor Linen;
    static const CVUColor LavenderBlush;
    static const CVUColor MistyRose;
    static const CVUColor Gainsboro;
    static const CVUColor LightGrey;
    static const CVUColor Silver;
    static const CVUColor DarkGray;
    static const CVUColor Gray;
    static const CVUColor DimGray;
    static const CVUColor LightSlateGray;
    static const CVUColor SlateGray;
    static const CVUColor DarkSlateGray;
    static const CVUColor Black;

private:
    // Not-a-number clamps to 0 like any value below the range.
    static constexpr float ClampUnit(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }
    static constexpr double ClampUnit(double value) { return value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0; }
    static constexpr float FromInt(int value)
    {
        return static_cast<float>(value < 0 ? 0 : (value > 255 ? 255 : value)) / 255.0f;
    }
    static constexpr float FromByte(unsigned char value) { return static_cast<float>(value) / 255.0f; }
    // Component to byte, rounded half away from zero.
    static VU_UINT8 ToByte(float component)
    {
        const float scaled = component * 255.0f;
        const int rounded = scaled >= 0.0f ? static_cast<int>(scaled + 0.5f) : static_cast<int>(scaled - 0.5f);
        return static_cast<VU_UINT8>(rounded & 0xFF);
    }

    glm::vec4 m_vColor;
};

// Equal when every component differs by less than FLT_EPSILON.
bool operator==(const CVUColor &left, const CVUColor &right);
bool operator!=(const CVUColor &left, const CVUColor &right);
// Exact order: red, green, blue, then alpha.
bool operator<(const CVUColor &left, const CVUColor &right);

#endif
