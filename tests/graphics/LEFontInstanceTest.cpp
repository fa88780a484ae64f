/*
 * Checks the font instance that the layout engine asks for glyphs, advances, tables and vertical
 * measures. The fixture tests build instances over a real font and renderer, and compare their
 * answers with the renderer's own glyph data or with request and load counters. The filter tests
 * need no font file: a fake font answers for chosen characters only, so that the character
 * filtering, mirroring and reordering of the base class can be seen alone. Both groups share the
 * glyph word, whose low 16 bits hold the glyph and where 0 means that the font has none.
 */
#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "TextFontFixture.h"
#include "graphics/VuLEFontInstanceFT.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Four ASCII letters packed with the first in the highest byte: 0x47, 0x50, 0x4F, 0x53 spell GPOS.
const VU_LE_TAG TAG_GPOS = 0x47504F53;
const VU_LE_TAG TAG_MISSING = 0x5A5A5A5A;  // 'ZZZZ'

class LEFontInstanceTest : public TextFontFixture
{
protected:
    // The instance receives the address of m_style and hands the same pointer back from GetStyle,
    // so it must not outlive the fixture. The defaults give a plain instance without shift or
    // spacing and with font tables switched on.
    CVULEFontInstanceFT Instance(float size, VU_SCRIPT_MODE mode = VU_SCRIPT_MODE_NORMAL, float shift = 0.0f,
                                 float tracking = 0.0f, float kerning = 0.0f, bool tables = true)
    {
        return CVULEFontInstanceFT(m_renderer, m_font, size, mode, shift, tracking, kerning, tables, &m_style);
    }

    VU_TEXT_STYLE m_style;
};

// A font that has a glyph (equal to the code point) only for the characters it is given.
class FakeFont : public CVULEFontInstance
{
public:
    explicit FakeFont(std::set<VU_UINT32> chars) : m_chars(std::move(chars)) {}
    using CVULEFontInstance::mapCharToGlyph;
    const void* getDynamicClassID() const override { return this; }
    VU_INT32 getUnitsPerEM() const override { return 1000; }
    // Overriding this overload alone would hide the filtering overloads of the base class, hence
    // the using declaration above. The glyph is the low 16 bits of the code point, so 0x1D400
    // yields 0xD400, and a character outside the set yields 0.
    VU_LE_GLYPH_ID mapCharToGlyph(VU_UINT32 ch) const override { return m_chars.count(ch) != 0 ? ch & 0xFFFF : 0; }
    void getGlyphAdvance(VU_LE_GLYPH_ID, VU_LE_POINT& advance) const override { advance = VU_LE_POINT{1.0f, 0.0f}; }
    bool getGlyphPoint(VU_LE_GLYPH_ID, VU_INT32, VU_LE_POINT&) const override { return false; }
    float getXPixelsPerEm() const override { return 10.0f; }
    float getYPixelsPerEm() const override { return 10.0f; }
    float getScaleFactorX() const override { return 1.0f; }
    float getScaleFactorY() const override { return 1.0f; }
    VU_INT32 getAscent() const override { return 8; }
    VU_INT32 getDescent() const override { return 2; }
    VU_INT32 getLeading() const override { return 12; }
    const void* getFontTable(VU_LE_TAG, size_t& length) const override
    {
        length = 0;
        return nullptr;
    }

private:
    std::set<VU_UINT32> m_chars;
};

class MirrorMapper : public CVULEFontInstance::CharMapper
{
public:
    // u_charMirror returns a character without a mirror image unchanged, so letters pass through
    // and only the likes of brackets are swapped.
    VU_UINT32 mapChar(VU_UINT32 ch) const override { return static_cast<VU_UINT32>(u_charMirror(static_cast<UChar32>(ch))); }
};
}  // namespace

TEST_F(LEFontInstanceTest, ScriptModeScalesAndShifts)
{
    // At size 20 both script modes shrink the font to 0.583 of its size, 11.66, and move the
    // baseline by 0.333 of it, 6.66: down for subscript, up for superscript.
    struct Case
    {
        VU_SCRIPT_MODE mode;
        float size;
        float shift;
    } cases[] = {{VU_SCRIPT_MODE_SUBSCRIPT, 11.66f, -6.66f},
                 {VU_SCRIPT_MODE_SUPERSCRIPT, 11.66f, 6.66f},
                 {VU_SCRIPT_MODE_NORMAL, 20.0f, 0.0f}};
    for (const Case& c : cases)
    {
        CVULEFontInstanceFT font = Instance(20.0f, c.mode);
        EXPECT_NEAR(c.size, font.GetEffectiveFontSize(), 1e-4) << c.mode;
        EXPECT_NEAR(c.shift, font.GetEffectiveBaselineShift(), 1e-4) << c.mode;
        // The configured size stays what the caller passed; only the effective size, which also
        // drives the pixels per em, is scaled.
        EXPECT_FLOAT_EQ(20.0f, font.GetConfiguredFontSize());
        EXPECT_FLOAT_EQ(font.GetEffectiveFontSize(), font.getXPixelsPerEm());
    }
}

TEST_F(LEFontInstanceTest, TrackingAndKerningBecomeOneAdvanceOffset)
{
    // Both values count in thousandths of the font size: 20 x 100 / 1000 = 2 for tracking and 20 x
    // 50 / 1000 = 1 for kerning, together an offset of 3.
    CVULEFontInstanceFT font = Instance(20.0f, VU_SCRIPT_MODE_NORMAL, 0.0f, 100.0f, 50.0f);
    EXPECT_FLOAT_EQ(3.0f, font.GetXAdvanceOffset());
    EXPECT_FLOAT_EQ(1.0f, font.GetKerningInPixels());
    // A copy carries the computed offset along and refers to the same style object, not to a
    // duplicate.
    CVULEFontInstanceFT copy(font);
    EXPECT_FLOAT_EQ(3.0f, copy.GetXAdvanceOffset());
    EXPECT_EQ(&m_style, copy.GetStyle());
}

TEST_F(LEFontInstanceTest, DeletedAndFillerGlyphsHaveNoAdvanceAndNeverReachTheRenderer)
{
    CVULEFontInstanceFT font = Instance(20.0f);
    // Taken before the loop; an unchanged count afterwards proves that the renderer was not asked
    // to load these glyphs.
    const VU_UINT64 loads = m_renderer->GetGlyphLoadCount();
    // The last two values are the first two with a script code in bits 16 to 23, so the check for
    // deleted glyphs has to look at the low 16 bits only.
    for (VU_LE_GLYPH_ID glyph : {0xFFFFu, 0xFFFEu, 0x19FFFFu, 0x19FFFEu})
    {
        // Starts out nonzero so that the zeros below must have been written by the call.
        VU_LE_POINT advance{5.0f, 5.0f};
        font.getGlyphAdvance(glyph, advance);
        EXPECT_EQ(0.0f, advance.fX) << std::hex << glyph;
        EXPECT_EQ(0.0f, advance.fY);
    }
    EXPECT_EQ(loads, m_renderer->GetGlyphLoadCount());
}

TEST_F(LEFontInstanceTest, AdvanceIsTheFlooredLinearAdvancePlusTheOffset)
{
    CVULEFontInstanceFT plain = Instance(20.0f);
    CVULEFontInstanceFT tracked = Instance(20.0f, VU_SCRIPT_MODE_NORMAL, 0.0f, 150.0f, 0.0f);  // offset 3
    bool sawLargeFraction = false;
    for (VU_UINT32 ch : std::u32string(U"AaVWijm@%"))
    {
        const VU_UINT32 glyph = Glyph(ch);
        // Asks the renderer directly at the same size and font, which gives the unrounded advance
        // as the reference value.
        FTC_ScalerRec scaler;
        CVUTextRendererFT::CreateFTScaler(scaler, 20.0f, m_font);
        CVUTextRendererFT::VuFTGlyphInfo info;
        ASSERT_EQ(0, m_renderer->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_METRICS, glyph, info,
                                              CVUTextRendererFT::METRICS_REQUEST_CACHED));
        // Flooring and rounding differ only for fractions of a half or more: 10.6 floors to 10 but
        // rounds to 11. Without such a glyph the comparisons could not tell the two apart.
        sawLargeFraction |= info.xAdvance - std::floor(info.xAdvance) > 0.5f;
        VU_LE_POINT advance;
        plain.getGlyphAdvance(glyph, advance);
        EXPECT_EQ(std::floor(info.xAdvance), advance.fX) << ch;
        EXPECT_EQ(0.0f, advance.fY);
        tracked.getGlyphAdvance(glyph, advance);
        // The offset is added before flooring, so 10.6 becomes 13.6 and then 13.
        EXPECT_EQ(std::floor(info.xAdvance + 3.0f), advance.fX) << ch;
    }
    // At least one advance is floored where rounding would go up.
    EXPECT_TRUE(sawLargeFraction);
}

TEST_F(LEFontInstanceTest, GlyphWordCarriesTheScriptAboveTheGlyph)
{
    CVULEFontInstanceFT font = Instance(20.0f);
    const VU_LE_GLYPH_ID latin = font.mapCharToGlyph('A');
    // Latin is 25 in ICU, or 0x19, so the word for 'A' reads 0x19 followed by four hex digits of
    // glyph id. Code that needs the plain glyph has to mask the upper bits away.
    EXPECT_EQ(static_cast<VU_UINT32>(USCRIPT_LATIN), (latin >> 16) & 0xFF);
    EXPECT_EQ(Glyph('A'), latin & 0xFFFF);
    EXPECT_NE(0u, latin & 0xFFFF);
    const VU_LE_GLYPH_ID hebrew = font.mapCharToGlyph(0x05D0);
    EXPECT_EQ(static_cast<VU_UINT32>(USCRIPT_HEBREW), (hebrew >> 16) & 0xFF);
    EXPECT_EQ(Glyph(0x05D0), hebrew & 0xFFFF);
    EXPECT_TRUE(font.canDisplay('A'));
    EXPECT_FALSE(font.canDisplay(0xE000));  // private use: not in the font
}

TEST_F(LEFontInstanceTest, FontTablesAreLoadedOnceAndKeptUntilTheInstanceDies)
{
    CVULEFontInstanceFT font = Instance(20.0f);
    size_t length = 0;
    // A failed lookup is remembered too: it counts as one request, and asking again through the
    // other overload adds none.
    EXPECT_EQ(nullptr, font.getFontTable(TAG_MISSING, length));
    const VU_UINT32 requests = font.GetFontTableRequestCount();
    EXPECT_EQ(1u, requests);
    EXPECT_EQ(nullptr, font.getFontTable(TAG_MISSING));
    EXPECT_EQ(requests, font.GetFontTableRequestCount());

    const void* gpos = font.getFontTable(TAG_GPOS, length);
    ASSERT_NE(nullptr, gpos);
    EXPECT_GT(length, 4u);
    EXPECT_EQ(0x00, static_cast<const VU_UINT8*>(gpos)[0]);  // major version 1, big-endian
    EXPECT_EQ(0x01, static_cast<const VU_UINT8*>(gpos)[1]);
    const VU_UINT32 afterGpos = font.GetFontTableRequestCount();
    // Starts at 0 to show that a repeated call fills in the length as well, although the table is
    // not requested again.
    size_t again = 0;
    EXPECT_EQ(gpos, font.getFontTable(TAG_GPOS, again));
    EXPECT_EQ(length, again);
    EXPECT_EQ(afterGpos, font.GetFontTableRequestCount());
}

TEST_F(LEFontInstanceTest, WithoutFontTablesNoTableIsHandedOut)
{
    CVULEFontInstanceFT font = Instance(20.0f, VU_SCRIPT_MODE_NORMAL, 0.0f, 0.0f, 0.0f, false);
    // Starts at 99 so that the 0 below proves the length is cleared even when no table is handed
    // out.
    size_t length = 99;
    EXPECT_EQ(nullptr, font.getFontTable(TAG_GPOS, length));
    EXPECT_EQ(0u, length);
    EXPECT_EQ(nullptr, font.getFontTable(TAG_GPOS));
    EXPECT_EQ(0u, font.GetFontTableRequestCount());
}

TEST_F(LEFontInstanceTest, SubFontIsTheInstanceForTheWholeRun)
{
    CVULEFontInstanceFT font = Instance(20.0f);
    const VU_UINT16 chars[] = {'a', 'b', 'c', 0};
    // A served request returns the instance itself and moves the offset to the limit, as from 1 to
    // 3. Script code 157 is still accepted, while 158 and -1 are refused, as are an empty run and
    // a negative offset; a refusal sets the error and leaves the offset alone.
    struct Case
    {
        VU_INT32 offset;
        VU_INT32 limit;
        VU_INT32 script;
        bool served;
    } cases[] = {{0, 3, USCRIPT_LATIN, true}, {1, 3, 157, true}, {0, 3, 158, false}, {3, 3, USCRIPT_LATIN, false},
                 {-1, 3, USCRIPT_LATIN, false}, {0, 3, -1, false}};
    for (const Case& c : cases)
    {
        VU_INT32 offset = c.offset;
        VU_LE_ERROR_CODE status = VU_LE_NO_ERROR;
        const CVULEFontInstance* sub = font.getSubFont(chars, &offset, c.limit, c.script, status);
        EXPECT_EQ(c.served ? &font : nullptr, sub) << c.offset << " " << c.script;
        EXPECT_EQ(c.served ? VU_LE_NO_ERROR : VU_LE_ILLEGAL_ARGUMENT_ERROR, status);
        EXPECT_EQ(c.served ? c.limit : c.offset, offset);
    }
    VU_INT32 offset = 0;
    // An error already present on entry makes the call return null at once, with both the status
    // and the offset untouched.
    VU_LE_ERROR_CODE failed = VU_LE_INTERNAL_ERROR;
    EXPECT_EQ(nullptr, font.getSubFont(chars, &offset, 3, USCRIPT_LATIN, failed));
    EXPECT_EQ(VU_LE_INTERNAL_ERROR, failed);
    EXPECT_EQ(0, offset);
}

TEST_F(LEFontInstanceTest, InvalidFontGivesFallBackValuesAfterOneLogLine)
{
    CVUTestLogCapture log;
    // The constructor logs the bad id once. The getters after it stay silent, which the line count
    // at the end confirms.
    CVULEFontInstanceFT font(m_renderer, 7, 20.0f, VU_SCRIPT_MODE_NORMAL, 0.0f, 0.0f, 0.0f, true, &m_style);
    EXPECT_EQ(1, log.Count("Font id [7] is not valid."));
    // Font units are divided by this value when converted to pixels, so the fall-back is 1 and not
    // 0.
    EXPECT_EQ(1, font.getUnitsPerEM());
    EXPECT_EQ(1, font.getAscent());
    EXPECT_EQ(1, font.getDescent());
    EXPECT_EQ(1, font.getLeading());
    VU_LE_POINT advance{1.0f, 1.0f};
    font.getGlyphAdvance(36, advance);
    EXPECT_EQ(0.0f, advance.fX);
    // Only the glyph part is compared, since the word can still carry a script code above it.
    EXPECT_EQ(0u, font.mapCharToGlyph('A') & 0xFFFF);
    size_t length = 0;
    EXPECT_EQ(nullptr, font.getFontTable(TAG_GPOS, length));
    VU_LE_POINT point;
    EXPECT_FALSE(font.getGlyphPoint(36, 0, point));
    EXPECT_EQ(1u, log.Lines().size());
}

TEST_F(LEFontInstanceTest, VerticalMeasuresFollowTheEffectiveSize)
{
    CVULEFontInstanceFT normal = Instance(40.0f);
    CVULEFontInstanceFT sub = Instance(40.0f, VU_SCRIPT_MODE_SUBSCRIPT);
    // Subscript mode lowers the effective size, so its ascent must be smaller although both
    // instances are configured with 40.
    EXPECT_GT(normal.getAscent(), sub.getAscent());
    EXPECT_GT(normal.getDescent(), 0);
    // The leading is the whole line height: at least ascent + descent.
    EXPECT_GE(normal.getLeading(), normal.getAscent() + normal.getDescent() - 1);
    EXPECT_EQ(normal.getAscent() + normal.getDescent() + normal.getLeading(), normal.getLineHeight());
    EXPECT_EQ(2048, normal.getUnitsPerEM());
    // Font units to pixels: units x size / units per em.
    EXPECT_FLOAT_EQ(20.0f, normal.xUnitsToPoints(1024.0f));
    // The inverse of the line above: 20 x 2048 / 40 = 1024.
    EXPECT_FLOAT_EQ(1024.0f, normal.xPixelsToUnits(20.0f));
}

TEST(LEFontFilterTest, ControlsBidiAndFormatCharactersMapToTheDeletedGlyph)
{
    // The set includes characters such as the tab and 0x2028 on purpose: the filter must delete
    // them even though the font claims a glyph for them.
    FakeFont font({'a', 0x0009, 0x200E, 0x2028, 0xFFFF, 0x202E, 0x206F});
    for (VU_UINT32 ch : {0x0009u, 0x000Au, 0x000Du, 0x200Eu, 0x200Fu, 0x2028u, 0x2029u, 0x202Eu, 0x206Au, 0x206Fu,
                         0xFFFEu, 0xFFFFu})
    {
        EXPECT_EQ(VU_LE_DELETED_GLYPH, font.mapCharToGlyph(ch, nullptr)) << std::hex << ch;
    }
    EXPECT_EQ('a', font.mapCharToGlyph('a', nullptr));
    // 0x2027 lies directly below the filtered 0x2028 and must keep its glyph.
    EXPECT_EQ(0x2027u, FakeFont({0x2027}).mapCharToGlyph(0x2027, nullptr));
}

TEST(LEFontFilterTest, JoinersAreDeletedUnlessTheFontDisplaysThem)
{
    FakeFont without({'a'});
    FakeFont with({'a', 0x200C, 0x200D});
    EXPECT_EQ(VU_LE_DELETED_GLYPH, without.mapCharToGlyph(0x200D, nullptr));
    EXPECT_EQ(VU_LE_DELETED_GLYPH, without.mapCharToGlyph(0x200C, nullptr));
    EXPECT_EQ(0x200Du, with.mapCharToGlyph(0x200D, nullptr));
    EXPECT_EQ(0x200Cu, with.mapCharToGlyph(0x200C, nullptr));
    // With false as the last argument the joiner goes straight to the font, which answers 0 for a
    // missing glyph instead of the deleted glyph.
    EXPECT_EQ(0u, without.mapCharToGlyph(0x200D, nullptr, false));  // unfiltered: the font's answer
}

TEST(LEFontFilterTest, RightToLeftMappingMirrorsAndReverses)
{
    FakeFont font({'(', ')', 'a'});
    MirrorMapper mirror;
    const VU_UINT16 chars[] = {'(', 'a', ')'};
    VU_LE_GLYPH_ID glyphs[3] = {};
    // Mirroring turns the text into ')', 'a', '(' and writing it back to front restores '(', 'a',
    // ')'. The second call keeps the order, so there the mirroring shows by itself.
    font.mapCharsToGlyphs(chars, 0, 3, true, &mirror, true, glyphs);
    EXPECT_EQ((std::vector<VU_LE_GLYPH_ID>{'(', 'a', ')'}), std::vector<VU_LE_GLYPH_ID>(glyphs, glyphs + 3));
    font.mapCharsToGlyphs(chars, 0, 3, false, &mirror, true, glyphs);
    EXPECT_EQ((std::vector<VU_LE_GLYPH_ID>{')', 'a', '('}), std::vector<VU_LE_GLYPH_ID>(glyphs, glyphs + 3));
}

TEST(LEFontFilterTest, SupplementaryCharacterFillsItsHighSlotAndDeletesItsLowSlot)
{
    FakeFont font({'a', 'b', 0x1D400});
    // The pair 0xD835, 0xDC00 encodes 0x10000 + 0x35 x 0x400 = 0x1D400. The leading 'x' lies
    // before the start offset of 1 and must not show up in the output.
    const VU_UINT16 chars[] = {'x', 'a', 0xD835, 0xDC00, 'b'};
    VU_LE_GLYPH_ID glyphs[4] = {};
    font.mapCharsToGlyphs(chars, 1, 4, false, nullptr, true, glyphs);
    EXPECT_EQ((std::vector<VU_LE_GLYPH_ID>{'a', 0xD400, VU_LE_DELETED_GLYPH, 'b'}),
              std::vector<VU_LE_GLYPH_ID>(glyphs, glyphs + 4));
    // There is one output slot per UTF-16 unit, which keeps glyphs aligned with character
    // positions. Reversed, the slot of the low surrogate comes first, so the deleted glyph now
    // precedes 0xD400.
    font.mapCharsToGlyphs(chars, 1, 4, true, nullptr, true, glyphs);
    EXPECT_EQ((std::vector<VU_LE_GLYPH_ID>{'b', VU_LE_DELETED_GLYPH, 0xD400, 'a'}),
              std::vector<VU_LE_GLYPH_ID>(glyphs, glyphs + 4));
}
