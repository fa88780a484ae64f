/*
 * Exercises the text engine from font registration down to single glyph metrics and atlas pixels.
 * The fixture's engine starts with a 256 pixel atlas and no fonts, so the ids a test sees count up
 * from 0 in the order it adds them. Several tests go past the engine to its FreeType renderer and
 * read its glyph load counter, which tells a cached answer from a new load. Where log lines are
 * counted, the capture object must exist before the calls that write them. The last test works on
 * the process-wide framework instance, so it has to delete it again before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "graphics/VuTextRendererFT.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuSDFTextAtlas.h"
#include "graphics/VuTextAtlas.h"
#include "graphics/VuTextEngine.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
class TextEngineTest : public ::testing::Test
{
protected:
    // A failed Init is fatal in SetUp, so gtest skips the test body instead of running it on an
    // engine without a renderer and an atlas.
    void SetUp() override { ASSERT_TRUE(m_engine.Init(0, 256)); }

    // The result is 0 when this is the first font a test adds, since the fixture registers none
    // itself.
    VU_UID AddSans() { return m_engine.AddFont(FontPath("DejaVuSans.ttf").c_str()); }

    CVUTextEngine m_engine;
};
}  // namespace

// This test builds its own engine because it needs one before Init: there the getters give null,
// and adding even a good font file gives -1.
TEST(TextEngineInit, CreatesTheRendererAndAnAtlasOfTheGivenSize)
{
    CVUTextEngine engine;
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_EQ(nullptr, engine.GetTextRenderer());
    EXPECT_EQ(nullptr, engine.GetTextAtlas());
    EXPECT_EQ(-1, engine.AddFont(FontPath("DejaVuSans.ttf").c_str()));

    ASSERT_TRUE(engine.Init(0, 512));
    EXPECT_TRUE(engine.IsInitialized());
    ASSERT_NE(nullptr, engine.GetTextRenderer());
    ASSERT_NE(nullptr, engine.GetTextAtlas());
    EXPECT_EQ(512, engine.GetFontAtlasSize());
    EXPECT_EQ(512, engine.GetTextAtlas()->GetWidth());
    EXPECT_EQ(512, engine.GetTextAtlas()->GetHeight());
    EXPECT_EQ(4u, engine.GetTextAtlas()->GetLayerCount());
    // Init makes the plain atlas but no distance field atlas; that one stays null until
    // SetSDFTextAtlas supplies it.
    EXPECT_EQ(nullptr, engine.GetSDFTextAtlas());
}

// An atlas that is accepted passes to the engine, which is why first is not deleted here. The
// engine holds one atlas of each kind and does not replace it, so a refused atlas leaves the
// earlier pointer in place.
TEST_F(TextEngineTest, SecondDistanceFieldAtlasIsRefused)
{
    CVUSDFTextAtlas* first = new CVUSDFTextAtlas(64, 4);
    CVUSDFTextAtlas* second = new CVUSDFTextAtlas(64, 4);
    EXPECT_TRUE(m_engine.SetSDFTextAtlas(first));
    EXPECT_FALSE(m_engine.SetSDFTextAtlas(second));
    EXPECT_EQ(first, m_engine.GetSDFTextAtlas());
    delete second;  // still the caller's

    // Init has already installed a text atlas, so even the first SetTextAtlas call is refused and
    // other remains ours to delete.
    CVUTextAtlas* other = new CVUTextAtlas();
    EXPECT_FALSE(m_engine.SetTextAtlas(other));
    delete other;
}

// A failed load must not use up an id, otherwise ids and the font count would drift apart. Sans
// gets 0, the missing file gives -1, and Serif still gets 1, with a count of 2.
TEST_F(TextEngineTest, MissingFontTakesNoId)
{
    CVUTestLogCapture log;
    const std::string missing = FontPath("NoSuchFont.ttf");
    EXPECT_EQ(0, AddSans());
    EXPECT_EQ(-1, m_engine.AddFont(missing.c_str()));
    EXPECT_EQ(1, m_engine.AddFont(FontPath("DejaVuSerif.ttf").c_str()));
    EXPECT_EQ(1, log.Count("Cannot load font from " + missing));
    EXPECT_EQ(2, m_engine.GetNumFonts());
    EXPECT_EQ(1, m_engine.GetFontInfo(1).id);
    EXPECT_EQ("DejaVu Serif", std::string(m_engine.GetFontInfo(1).family.GetData()));
}

// The full name is the family, a hyphen and the style: "DejaVu Sans" and "Book" give "DejaVu
// Sans-Book". A font can be found by the pair or by that full name.
TEST_F(TextEngineTest, NamesAndLookups)
{
    const VU_UID sans = AddSans();
    const VU_UID bold = m_engine.AddFont(FontPath("DejaVuSans-Bold.ttf").c_str());
    ASSERT_EQ(0, sans);
    ASSERT_EQ(1, bold);
    const VU_FONT_INFO& info = m_engine.GetFontInfo(sans);
    EXPECT_EQ("DejaVu Sans-Book", std::string(info.name.GetData()));
    EXPECT_EQ("DejaVu Sans", std::string(info.family.GetData()));
    EXPECT_EQ("Book", std::string(info.style.GetData()));
    EXPECT_EQ(FontPath("DejaVuSans.ttf"), std::string(info.path.GetData()));

    // Family and style must both match. With caseInsensitive false, "dejavu sans" and "book" give
    // -1, with it true they give font 0, and a style that is not registered gives -1 either way.
    struct Case
    {
        const char* family;
        const char* style;
        bool caseInsensitive;
        VU_UID expected;
    };
    const Case cases[] = {
        {"DejaVu Sans", "Bold", false, bold},  {"dejavu sans", "book", true, sans},
        {"dejavu sans", "book", false, -1},    {"DEJAVU SANS", "BOLD", true, bold},
        {"DejaVu Sans", "Oblique", true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.family) + "/" + c.style);
        EXPECT_EQ(c.expected, m_engine.GetFontId(c.family, c.style, c.caseInsensitive));
    }
    // The lookup by full name, called without a flag, respects case: the same name in lower case
    // gives -1.
    EXPECT_EQ(bold, m_engine.GetFontId("DejaVu Sans-Bold"));
    EXPECT_EQ(-1, m_engine.GetFontId("dejavu sans-bold"));

    // The answer depends on the file named, not on the registered fonts: Bold is registered as
    // font 1 but is not in DejaVuSans.ttf. A file that does not exist gives a plain false.
    EXPECT_TRUE(m_engine.IsFontInFile("DejaVu Sans", "Book", FontPath("DejaVuSans.ttf").c_str()));
    EXPECT_FALSE(m_engine.IsFontInFile("DejaVu Sans", "Bold", FontPath("DejaVuSans.ttf").c_str()));
    EXPECT_FALSE(m_engine.IsFontInFile("DejaVu Sans", "Book", FontPath("NoSuchFont.ttf").c_str()));
    EXPECT_EQ(2, m_engine.GetNumFonts());  // the file tests register nothing
}

// Names passed to AddFont replace those in the file, so one file can be registered as three
// separate fonts. The style list has one entry per font of the family in id order and keeps
// duplicates: Regular, Bold, Regular.
TEST_F(TextEngineTest, GivenFamilyAndStylesInOrder)
{
    const std::string path = FontPath("DejaVuSansMono.ttf");
    EXPECT_EQ(0, m_engine.AddFont(path.c_str(), "A", "Family", "Regular"));
    EXPECT_EQ(1, m_engine.AddFont(path.c_str(), "B", "Family", "Bold"));
    EXPECT_EQ(2, m_engine.AddFont(path.c_str(), "C", "Family", "Regular"));
    const std::vector<CVUString> styles = m_engine.GetFontStyles("Family");
    ASSERT_EQ(3u, styles.size());
    EXPECT_EQ("Regular", std::string(styles[0].GetData()));
    EXPECT_EQ("Bold", std::string(styles[1].GetData()));
    EXPECT_EQ("Regular", std::string(styles[2].GetData()));
    // Asking with a font id gives the styles of that font's whole family, so font 1 yields three
    // styles and not just its own.
    EXPECT_EQ(3u, m_engine.GetFontStyles(1).size());
    EXPECT_EQ(0, m_engine.GetFontId("A"));

    // An id out of range gives a placeholder record rather than a failure, so callers must check
    // its id for -1 before they use the names.
    const VU_FONT_INFO& invalid = m_engine.GetFontInfo(99);
    EXPECT_EQ(-1, invalid.id);
    EXPECT_EQ("invalid", std::string(invalid.family.GetData()));
    EXPECT_EQ("invalid", std::string(invalid.style.GetData()));
    EXPECT_TRUE(m_engine.GetFontStyles(99).empty());
}

// A font from memory has no file to point to, so its path field holds the same family and style
// name as its name field.
TEST_F(TextEngineTest, FontFromMemoryIsNamedAfterItsFamilyAndStyle)
{
    std::ifstream in(FontPath("DejaVuSerif-Bold.ttf"), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as the
    // declaration of a function.
    const std::vector<VU_UINT8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const VU_UID id = m_engine.AddFont(bytes.data(), static_cast<VU_UINT32>(bytes.size()));
    ASSERT_EQ(0, id);
    EXPECT_EQ("DejaVu Serif-Bold", std::string(m_engine.GetFontInfo(id).name.GetData()));
    EXPECT_EQ("DejaVu Serif-Bold", std::string(m_engine.GetFontInfo(id).path.GetData()));
    EXPECT_NE(0u, m_engine.GetCharacterIndex(id, 'A'));

    CVUTestLogCapture log;
    // The initialiser sets three bytes and the other thirteen are zero, which FreeType cannot open
    // as a font. The error has no path to name, and the font count stays at 1.
    const VU_UINT8 garbage[16] = {1, 2, 3};
    EXPECT_EQ(-1, m_engine.AddFont(garbage, sizeof(garbage)));
    EXPECT_EQ(1, log.Count("Cannot load font."));
    EXPECT_EQ(1, m_engine.GetNumFonts());
}

TEST_F(TextEngineTest, TextHeightFollowsTheFaceUnits)
{
    {
        // The capture lives in its own block so that it ends before the font is loaded. With no
        // font registered, id 7 gives -1 for all four measures and a single log line.
        CVUTestLogCapture log;
        EXPECT_EQ(VU_TEXT_HEIGHT(-1.0f, -1.0f, -1.0f, -1.0f), m_engine.GetTextHeight(7, 20));
        EXPECT_EQ(1u, log.Lines().size());
        EXPECT_EQ(1, log.Count("Font id [7] is not valid."));
    }
    const VU_UID id = AddSans();
    FT_Face face = m_engine.GetTextRenderer()->GetFace(id);
    ASSERT_NE(nullptr, face);
    // FreeType states the face's ascender, descender and height in font units, and the size
    // divided by the units per em turns them into pixels. In a face of 2048 units at size 20, a
    // value of 1024 becomes 10.
    const float scale = 20.0f / static_cast<float>(face->units_per_EM);
    const VU_TEXT_HEIGHT height = m_engine.GetTextHeight(id, 20);
    EXPECT_FLOAT_EQ(face->ascender * scale, height.ascent);
    // FreeType's descender is negative below the baseline, while the engine reports descent as a
    // positive distance, hence the minus sign.
    EXPECT_FLOAT_EQ(-face->descender * scale, height.descent);
    EXPECT_FLOAT_EQ(face->height * scale, height.lineHeight);
    EXPECT_GT(height.ascent, 0.0f);
    EXPECT_GT(height.descent, 0.0f);

    // Unlike the other three measures, lHeight does not come from the face units. It equals the
    // top bearing of a rendered 'l', in whole pixels, so it is checked against the glyph itself.
    CVUTextRendererFT* renderer = m_engine.GetTextRenderer();
    FTC_ScalerRec scaler;
    CVUTextRendererFT::CreateFTScaler(scaler, 20.0f, id);
    CVUTextRendererFT::VuFTGlyphInfo l = {};
    ASSERT_EQ(0, renderer->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_RENDER,
                                        renderer->GetCharacterIndex(id, 'l'), l,
                                        CVUTextRendererFT::METRICS_REQUEST_LOAD));
    EXPECT_GT(l.top, 10);
    EXPECT_FLOAT_EQ(static_cast<float>(l.top), height.lHeight);
}

// A font that failed to load leaves its texts asking for an id that is not
// valid, every time they are measured: each id is an error once and then
// says nothing, at any severity, so that the log is not flooded; another id
// is an error again.
TEST_F(TextEngineTest, AnInvalidFontIdIsAnErrorOnceThenSaysNothing)
{
    CVUTestLogCapture log;
    VU_GLYPH_FONT_INFO info = {};
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(m_engine.GetTextRenderer()->GetGlyphFontInfo(0, 16.0f, 36, info));
    // A height query for font 0 adds no line after the metric queries, because both kinds of query
    // share the record of ids already reported. The five failed calls of this test leave two
    // lines.
    EXPECT_EQ(VU_TEXT_HEIGHT(-1.0f, -1.0f, -1.0f, -1.0f), m_engine.GetTextHeight(0, 20));
    EXPECT_FALSE(m_engine.GetTextRenderer()->GetGlyphFontInfo(3, 16.0f, 36, info));
    const std::vector<std::string> errors = log.Texts(VU_LOG_SEVERITY_ERROR);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"Font id [0] is not valid.", "Font id [3] is not valid."}), errors);
    // This counts lines of every severity, so a repeat that was logged as a mere warning would
    // fail here too.
    EXPECT_EQ(2u, log.Lines().size());
    // A font loaded later under that id is valid: no line at all.
    const VU_UID id = AddSans();
    ASSERT_EQ(0, id);
    // Taken after AddSans, so that a line written by the font load itself would not upset the
    // comparison.
    const size_t lines = log.Lines().size();
    EXPECT_TRUE(m_engine.GetTextRenderer()->GetGlyphFontInfo(id, 16.0f, 36, info));
    EXPECT_EQ(lines, log.Lines().size());
}

// ICU's layout engine marks a deleted glyph with the index 0xFFFF, so such an index is ordinary
// input: the query gives false and logs nothing. An invalid font id in the same call is still
// reported.
TEST_F(TextEngineTest, DeletedGlyphHasNoMetricsAndNoLog)
{
    const VU_UID id = AddSans();
    CVUTestLogCapture log;
    VU_GLYPH_FONT_INFO info = {};
    EXPECT_FALSE(m_engine.GetTextRenderer()->GetGlyphFontInfo(id, 16.0f, 0xFFFF, info));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(m_engine.GetTextRenderer()->GetGlyphFontInfo(5, 16.0f, 36, info));
    EXPECT_EQ(1, log.Count("Font id [5] is not valid."));
}

// A cache entry may hold the advance alone or the rendered measures as well. The load counter
// follows one glyph through both states: one load for the advance, none for the repeat, one more
// for the rendered measures, and none for GetGlyphFontInfo afterwards.
TEST_F(TextEngineTest, MetricsCacheSavesLoadsAndCompletesMetricsOnlyEntries)
{
    const VU_UID id = AddSans();
    CVUTextRendererFT* renderer = m_engine.GetTextRenderer();
    const VU_UINT32 glyph = renderer->GetCharacterIndex(id, 'W');
    ASSERT_NE(0u, glyph);
    FTC_ScalerRec scaler;
    CVUTextRendererFT::CreateFTScaler(scaler, 18.0f, id);
    CVUTextRendererFT::VuFTGlyphInfo info = {};

    // An advance query loads once; the cache answers the second.
    const VU_UINT64 start = renderer->GetGlyphLoadCount();
    ASSERT_EQ(0, renderer->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_METRICS, glyph, info,
                                        CVUTextRendererFT::METRICS_REQUEST_CACHED));
    const float advance = info.xAdvance;
    EXPECT_GT(advance, 10.0f);
    ASSERT_EQ(0, renderer->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_METRICS, glyph, info,
                                        CVUTextRendererFT::METRICS_REQUEST_CACHED));
    EXPECT_EQ(start + 1, renderer->GetGlyphLoadCount());
    EXPECT_FLOAT_EQ(advance, info.xAdvance);
    EXPECT_EQ(0, info.width);  // nothing was rendered

    // The first request that wants the rendered measures completes the entry.
    ASSERT_EQ(0, renderer->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_RENDER, glyph, info,
                                        CVUTextRendererFT::METRICS_REQUEST_CACHED));
    EXPECT_EQ(start + 2, renderer->GetGlyphLoadCount());
    EXPECT_GT(info.width, 10);
    const VU_INT16 width = info.width;
    VU_GLYPH_FONT_INFO metrics = {};
    // The same font, size and glyph lead to the entry completed above, so the counter stays at
    // start + 2 and the advance is still the one from the first query.
    ASSERT_TRUE(renderer->GetGlyphFontInfo(id, 18.0f, glyph, metrics));
    EXPECT_EQ(start + 2, renderer->GetGlyphLoadCount());
    EXPECT_EQ(width, metrics.width);
    EXPECT_FLOAT_EQ(advance, metrics.xAdvance);
}

// The metrics of a run answer as GetGlyphFontInfo does, glyph by glyph (inked,
// blank, never seen, deleted, and an unknown font, whose id is said once in
// all), and load a glyph without ink once where GetGlyphFontInfo loads it
// every time.
TEST_F(TextEngineTest, RunMetricsAnswerAsGlyphFontInfoAndLoadABlankOnce)
{
    const VU_UID id = AddSans();
    CVUTextRendererFT* renderer = m_engine.GetTextRenderer();
    const VU_UINT32 space = renderer->GetCharacterIndex(id, ' ');
    const VU_UINT32 w = renderer->GetCharacterIndex(id, 'W');
    // U+00C5 is a capital A with a ring above, a glyph outside ASCII that no earlier line of this
    // test has loaded.
    const VU_UINT32 ring = renderer->GetCharacterIndex(id, 0x00C5);
    ASSERT_NE(0u, space);
    ASSERT_NE(0u, w);
    ASSERT_NE(0u, ring);
    struct Case
    {
        VU_UID font;
        float size;
        VU_UINT32 glyph;
    };
    // Glyph 0xFFFF is the deleted one, glyph 0 is the font's missing glyph, and font 9 is not
    // registered. The space comes at two sizes because metrics belong to a size as well as a
    // glyph.
    const Case cases[] = {{id, 17.4f, w}, {id, 17.4f, space}, {id, 17.4f, ring}, {id, 17.4f, 0xFFFF},
                          {id, 17.4f, 0}, {id, 30.0f, space},  {9, 17.4f, w}};
    CVUTestLogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "font " << c.font << " glyph " << c.glyph << " size " << c.size);
        // The second round makes a new RunMetrics over a renderer that the first round has already
        // used, so both the first answer and a repeated one are compared.
        for (int round = 0; round < 2; ++round)
        {
            CVUTextRendererFT::RunMetrics run(renderer, c.font, c.size);
            VU_GLYPH_FONT_INFO expected = {};
            VU_GLYPH_FONT_INFO got = {};
            // The return values are compared, not required to be true, since some cases must fail.
            // Both structures start zeroed, so the fields can be compared after a failure as well.
            EXPECT_EQ(renderer->GetGlyphFontInfo(c.font, c.size, c.glyph, expected), run.Get(c.glyph, got));
            EXPECT_EQ(expected.width, got.width);
            EXPECT_EQ(expected.height, got.height);
            EXPECT_EQ(expected.left, got.left);
            EXPECT_EQ(expected.top, got.top);
            EXPECT_EQ(expected.xAdvance, got.xAdvance);
            EXPECT_EQ(expected.yAdvance, got.yAdvance);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"Font id [9] is not valid."}), log.Texts(VU_LOG_SEVERITY_ERROR));

    // A blank is loaded at its first request of a run, then answered from the cache.
    CVUTextRendererFT::RunMetrics run(renderer, id, 22.0f);
    VU_GLYPH_FONT_INFO info = {};
    const VU_UINT64 start = renderer->GetGlyphLoadCount();
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(run.Get(space, info));
        EXPECT_EQ(0, info.width);
        EXPECT_GT(info.xAdvance, 5.0f);
        ASSERT_TRUE(run.Get(w, info));
        EXPECT_GT(info.width, 10);
    }
    // Ten requests cost two loads, one for the space and one for 'W', because size 22 has not been
    // used before in this test.
    EXPECT_EQ(start + 2, renderer->GetGlyphLoadCount());
    ASSERT_TRUE(renderer->GetGlyphFontInfo(id, 22.0f, space, info));
    EXPECT_EQ(start + 3, renderer->GetGlyphLoadCount());  // the renderer itself reloads it
}

// More fonts in use than the FreeType cache keeps faces for: the cache flushes
// faces while the renderer still uses them.
TEST(TextEngineFaces, MoreFontsThanCachedFacesStayUsable)
{
    CVUTextEngine engine;
    // The cache may keep two faces while three fonts take turns, so in each round some font has to
    // get its face back after it was dropped.
    ASSERT_TRUE(engine.Init(2, 64));
    const char* files[] = {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"};
    for (const char* file : files)
    {
        ASSERT_GE(engine.AddFont(FontPath(file).c_str()), 0);
    }
    CVUTextRendererFT* renderer = engine.GetTextRenderer();
    std::vector<float> advances;
    for (int round = 0; round < 4; ++round)
    {
        for (VU_UID id = 0; id < 3; ++id)
        {
            // Character and size both change with the round, 'g' at 14 up to 'j' at 17. Each query
            // therefore needs a glyph that is not stored yet and has to go back to the face.
            const VU_UINT32 glyph = engine.GetCharacterIndex(id, 'g' + static_cast<VU_UINT32>(round));
            ASSERT_NE(0u, glyph);
            VU_GLYPH_FONT_INFO info = {};
            ASSERT_TRUE(renderer->GetGlyphFontInfo(id, 14.0f + static_cast<float>(round), glyph, info));
            EXPECT_GT(info.xAdvance, 0.0f);
            EXPECT_GT(engine.GetTextHeight(id, 12 + round).lineHeight, 0.0f);
        }
    }
}

TEST_F(TextEngineTest, GlyphGoesIntoTheAtlasUntilItIsFull)
{
    CVUTestEngine gpu;  // the atlas publishes its texture
    const VU_UID id = AddSans();
    // The last member is the index of the atlas record. It starts at -1 and is filled in when the
    // glyph is rendered or found.
    VU_GLYPH_DETAILS details = {id, 20, static_cast<VU_INT32>(m_engine.GetCharacterIndex(id, 'A')), -1};
    CVUTextAtlas* atlas = m_engine.GetTextAtlas();
    // Looking a glyph up does not add it: the result is null until RenderGlyphIntoAtlas has run.
    EXPECT_EQ(nullptr, atlas->GetTexture(0, &details));
    EXPECT_EQ(0, m_engine.RenderGlyphIntoAtlas(&details, atlas));
    EXPECT_EQ(0, details.recordIndex);
    // A fresh request without a record index finds the record by font, size and glyph, and
    // receives index 0 from the lookup.
    VU_GLYPH_DETAILS again = {id, 20, details.glyphIndex, -1};
    VU_TEXTURE_DETAILS* record = atlas->GetTexture(0, &again);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(0, again.recordIndex);
    // The first glyph sits at (1, 1) and not in the corner, because of the padding the atlas keeps
    // around a glyph.
    EXPECT_EQ(1, record->x);
    EXPECT_EQ(1, record->y);
    EXPECT_EQ(0, record->layer);
    EXPECT_GT(atlas->GetAtlasPercentageUsed(), 0.0f);

    // The record's pixels hold the glyph's coverage in layer 0.
    CVUTextRendererFT* renderer = m_engine.GetTextRenderer();
    FTC_ScalerRec scaler;
    CVUTextRendererFT::CreateFTScaler(scaler, 20.0f, id);
    CVUTextRendererFT::VuFTGlyphInfo glyph = {};
    ASSERT_EQ(0, renderer->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_RENDER, details.glyphIndex, glyph,
                                        CVUTextRendererFT::METRICS_REQUEST_LOAD));
    ASSERT_EQ(glyph.width, record->width);
    ASSERT_EQ(glyph.height, record->height);
    const CVUSharedPtr<CVUBitmap> bitmap = atlas->GetBitmap();
    for (int r = 0; r < glyph.height; ++r)
    {
        for (int c = 0; c < glyph.width; ++c)
        {
            // Layer 0 is the low byte of the packed pixel, hence the mask. Rows of the source
            // bitmap lie pitch bytes apart, which may be more than the width, so the offset must
            // not be computed from the width.
            ASSERT_EQ(glyph.bitmap[r * glyph.pitch + c], bitmap->GetPixelPacked(record->x + c, record->y + r) & 0xFF);
        }
    }

    // An atlas too small for the glyph and its padding.
    CVUTextAtlas small;
    ASSERT_TRUE(small.CreateNewFontAtlas(16, 16));
    // At size 40 the letter is taller than the 16 pixel atlas. The failure shows as a return value
    // of 1, a record index still at -1 and an atlas without records.
    VU_GLYPH_DETAILS big = {id, 40, details.glyphIndex, -1};
    CVUTestLogCapture log;
    EXPECT_EQ(1, m_engine.RenderGlyphIntoAtlas(&big, &small));
    EXPECT_EQ(-1, big.recordIndex);
    EXPECT_EQ(1, log.Count("Cannot fit glyph into atlas."));
    EXPECT_TRUE(small.GetLoadedTextures().textures.empty());
}

// PeekInstance reports the current framework without creating one, while GetInstance creates it on
// demand. The null check comes first because a framework left over from an earlier test could
// already hold fonts, and the expected id 0 would then be wrong.
TEST(FrameworkTextEngine, OneInitialisedEngineOwnedByTheFramework)
{
    ASSERT_EQ(nullptr, CVUFramework::PeekInstance());
    CVUFramework* framework = CVUFramework::GetInstance();
    CVUTextEngine* engine = framework->GetTextEngine();
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(engine, framework->GetTextEngine());
    EXPECT_TRUE(engine->IsInitialized());
    EXPECT_EQ(1024, engine->GetFontAtlasSize());
    ASSERT_NE(nullptr, engine->GetTextAtlas());
    EXPECT_EQ(1024, engine->GetTextAtlas()->GetWidth());
    EXPECT_EQ(0, engine->AddFont(FontPath("DejaVuSans.ttf").c_str()));
    // The engine dies with its framework, so the engine pointer must not be used after this line.
    delete framework;
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());

    // A new framework has a new, empty engine (the old one went with its framework).
    framework = CVUFramework::GetInstance();
    ASSERT_NE(nullptr, framework->GetTextEngine());
    EXPECT_EQ(0, framework->GetTextEngine()->GetNumFonts());
    delete framework;
}
