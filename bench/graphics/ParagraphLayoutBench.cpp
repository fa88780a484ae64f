// Paragraph layout costs, 300 UTF-16 units of DejaVu Sans at size 20.
// - BM_ParagraphLayout_Latin/tables:0|1: construction plus every nextLine at a
//   width of 200 pixels, without and with OpenType tables (the cost of OpenType
//   shaping).
// - BM_HarfBuzz_Latin: one hb_shape over the same text with a font made by
//   hb_face_create/hb_font_create from the same file at the same size, font and
//   buffer reused; the ratio to the Latin layout is the price of bidi, script
//   runs, filtering, the font instance's advances and line fitting over bare
//   shaping.
// - BM_ParagraphLayout_Mixed: the same length of mixed Hebrew and Latin (the
//   bidi and run-splitting cost).
// - Layout/<text> against Shape/<text>: 2,000 UTF-16 units fitted to 600-pixel lines
//   (construction plus every nextLine) against bare hb_shape over the same script
//   runs (cut by ICU's scripts, as the layout cuts them) with a HarfBuzz font of the
//   same file and size (font and buffer reused), for
//   Latin, Arabic and Latin, and CJK. The ratio is the layout's time over the
//   shaping's. Run with --benchmark_enable_random_interleaving=true and repetitions.
// - TextNodeLayout/<text>/tables:0|1 against TextNodeShape/<text>: the whole call a
//   text node makes for a text of 2,000 UTF-8 bytes, 20 pixels in 600-pixel lines,
//   multi-line and bounded (CVUTextEngine::GetTextLayout of a new request each time,
//   with no holder, so that every call lays the text out again: conversion, styles,
//   font runs, paragraph layout, lines and glyph records), without and with
//   OpenType tables, against hb_shape of the same text over the same script runs
//   (an hb-ot font of the same file and size, font and buffer reused).

#include <benchmark/benchmark.h>

#include <hb.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/graphics/TextTestSupport.h"
#include "graphics/VuFontRuns.h"
#include "graphics/VuLEFontInstanceFT.h"
#include "graphics/VuParagraphLayout.h"
#include "graphics/VuTextRendererFT.h"
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextLayout.h"
#include "smartptr/VuSharedPtr.h"

namespace
{
const float SIZE = 20.0f;
const float WIDTH = 200.0f;
const size_t LENGTH = 300;

std::vector<VU_UINT16> Paragraph(const std::u16string& words)
{
    std::u16string text;
    while (text.size() < LENGTH)
    {
        text += words;
    }
    text.resize(LENGTH);
    return std::vector<VU_UINT16>(text.begin(), text.end());
}

const std::vector<VU_UINT16>& Latin()
{
    static const std::vector<VU_UINT16> text =
        Paragraph(u"The quick brown fox jumps over the lazy dog while five wizards box quietly. ");
    return text;
}

const std::vector<VU_UINT16>& Mixed()
{
    static const std::vector<VU_UINT16> text =
        Paragraph(u"The quick brown fox \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD jumps over "
                  u"\u05D4\u05DB\u05DC\u05D1 \u05D4\u05E2\u05E6\u05DC the lazy dog. ");
    return text;
}

struct Fixture
{
    explicit Fixture(bool tables)
    {
        engine.Init(0, 64);
        font = engine.AddFont(FontPath("DejaVuSans.ttf").c_str());
        instance.reset(new CVULEFontInstanceFT(engine.GetTextRenderer(), font, SIZE, VU_SCRIPT_MODE_NORMAL, 0.0f,
                                               0.0f, 0.0f, tables, &style));
    }
    CVUTextEngine engine;
    VU_UID font = -1;
    VU_TEXT_STYLE style;
    std::unique_ptr<CVULEFontInstanceFT> instance;
};

void LayoutParagraph(benchmark::State& state, const std::vector<VU_UINT16>& text, bool tables)
{
    Fixture fixture(tables);
    CVUFontRuns runs;
    runs.add(fixture.instance.get(), static_cast<VU_INT32>(text.size()));
    int lines = 0;
    for (auto _ : state)
    {
        VU_LE_ERROR_CODE status = VU_LE_NO_ERROR;
        CVUParagraphLayout layout(text.data(), static_cast<VU_INT32>(text.size()), &runs, 0xFE, status);
        lines = 0;
        while (CVUParagraphLayout::Line* line = layout.nextLine(WIDTH))
        {
            benchmark::DoNotOptimize(line->getWidth());
            delete line;
            ++lines;
        }
    }
    state.counters["lines"] = lines;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ParagraphLayout_Latin(benchmark::State& state)
{
    LayoutParagraph(state, Latin(), state.range(0) != 0);
}
BENCHMARK(BM_ParagraphLayout_Latin)->ArgName("tables")->Arg(0)->Arg(1);

void BM_ParagraphLayout_Mixed(benchmark::State& state)
{
    LayoutParagraph(state, Mixed(), state.range(0) != 0);
}
BENCHMARK(BM_ParagraphLayout_Mixed)->ArgName("tables")->Arg(0)->Arg(1);

void BM_HarfBuzz_Latin(benchmark::State& state)
{
    const std::vector<VU_UINT16>& text = Latin();
    hb_blob_t* blob = hb_blob_create_from_file(FontPath("DejaVuSans.ttf").c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_font_set_scale(font, static_cast<int>(SIZE * 64.0f), static_cast<int>(SIZE * 64.0f));
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state)
    {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, text.data(), static_cast<int>(text.size()), 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_HarfBuzz_Latin);
// ---- 2,000 units at 600 pixels against bare shaping --------------------------------

struct Segment
{
    std::u16string text;
    hb_script_t script;
    hb_direction_t direction;
};

// The segments repeated to 2,000 units; each piece of a segment is one script run.
struct LongText
{
    std::vector<VU_UINT16> units;
    std::vector<std::pair<unsigned int, unsigned int>> runs;  // (start, length)
    std::vector<const Segment*> runSegments;
    std::vector<UScriptCode> runScripts;
    std::string utf8;  // the same text as UTF-8
};

// UTF-8 bytes of one UTF-16 unit of the texts here (none has surrogates).
size_t Utf8Bytes(VU_UINT16 unit)
{
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

void AppendUtf8(std::string& out, VU_UINT16 unit)
{
    if (unit < 0x80)
    {
        out.push_back(static_cast<char>(unit));
    }
    else if (unit < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

// The segments repeated to 2,000 units (or, with bUtf8Bytes, to at most 2,000 UTF-8
// bytes), cut into the script runs the layout makes (characters of no particular
// script join the run before them), each shaped in the segment's direction with its
// script.
LongText MakeLongText(const std::vector<Segment>& segments, bool bUtf8Bytes = false)
{
    const size_t LONG_LENGTH = 2000;
    LongText text;
    UScriptCode current = USCRIPT_INVALID_CODE;
    bool full = false;
    for (size_t i = 0; !full && text.units.size() < LONG_LENGTH; i = (i + 1) % segments.size())
    {
        const Segment& segment = segments[i];
        const size_t length = std::min(segment.text.size(), LONG_LENGTH - text.units.size());
        for (size_t k = 0; k < length; ++k)
        {
            if (bUtf8Bytes && text.utf8.size() + Utf8Bytes(segment.text[k]) > LONG_LENGTH)
            {
                full = true;
                break;
            }
            AppendUtf8(text.utf8, segment.text[k]);
            UErrorCode status = U_ZERO_ERROR;
            const UScriptCode script = uscript_getScript(segment.text[k], &status);
            const bool neutral = script == USCRIPT_COMMON || script == USCRIPT_INHERITED;
            if (text.runs.empty() || (!neutral && script != current && text.runScripts.back() != USCRIPT_COMMON))
            {
                text.runs.emplace_back(static_cast<unsigned int>(text.units.size()), 0u);
                text.runScripts.push_back(neutral ? USCRIPT_COMMON : script);
                text.runSegments.push_back(&segment);
                current = neutral ? current : script;
            }
            else if (text.runScripts.back() == USCRIPT_COMMON && !neutral)
            {
                text.runScripts.back() = script;
                current = script;
            }
            ++text.runs.back().second;
            text.units.push_back(segment.text[k]);
        }
    }
    return text;
}

const std::vector<Segment>& LatinSegments()
{
    static const std::vector<Segment> segments = {
        {u"The quick brown fox jumps over the lazy dog while five wizards box quietly. ", HB_SCRIPT_LATIN,
         HB_DIRECTION_LTR}};
    return segments;
}

const std::vector<Segment>& ArabicLatinSegments()
{
    static const std::vector<Segment> segments = {
        {u"The quick brown fox jumps over ", HB_SCRIPT_LATIN, HB_DIRECTION_LTR},
        {u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 \u0627\u0644\u0639\u0631\u0628\u064A ",
         HB_SCRIPT_ARABIC, HB_DIRECTION_RTL}};
    return segments;
}

const std::vector<Segment>& CjkSegments()
{
    static const std::vector<Segment> segments = {
        {u"\u4ECA\u65E5\u306F\u826F\u3044\u5929\u6C17\u3067\u3059\u3002\u6771\u4EAC\u3068\u5927\u962A"
         u"\u3078\u884C\u304D\u307E\u3059\u3002",
         HB_SCRIPT_HAN, HB_DIRECTION_LTR}};
    return segments;
}

const float FITTED_WIDTH = 600.0f;

void LayoutLong(benchmark::State& state, const std::vector<Segment>& (*segments)())
{
    const LongText text = MakeLongText(segments());
    Fixture fixture(true);
    CVUFontRuns runs;
    runs.add(fixture.instance.get(), static_cast<VU_INT32>(text.units.size()));
    int lines = 0;
    for (auto _ : state)
    {
        VU_LE_ERROR_CODE status = VU_LE_NO_ERROR;
        CVUParagraphLayout layout(text.units.data(), static_cast<VU_INT32>(text.units.size()), &runs, 0xFE, status);
        lines = 0;
        while (CVUParagraphLayout::Line* line = layout.nextLine(FITTED_WIDTH))
        {
            benchmark::DoNotOptimize(line->getWidth());
            delete line;
            ++lines;
        }
    }
    state.counters["lines"] = lines;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.units.size()));
}
BENCHMARK_CAPTURE(LayoutLong, Latin, LatinSegments);
BENCHMARK_CAPTURE(LayoutLong, ArabicLatin, ArabicLatinSegments);
BENCHMARK_CAPTURE(LayoutLong, CJK, CjkSegments);

// hb_shape over every script run of the text.
void ShapeRuns(benchmark::State& state, const LongText& text)
{
    hb_blob_t* blob = hb_blob_create_from_file(FontPath("DejaVuSans.ttf").c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_font_set_scale(font, static_cast<int>(SIZE * 64.0f), static_cast<int>(SIZE * 64.0f));
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state)
    {
        for (size_t r = 0; r < text.runs.size(); ++r)
        {
            hb_buffer_clear_contents(buffer);
            hb_buffer_set_direction(buffer, text.runSegments[r]->direction);
            hb_buffer_set_script(buffer, hb_script_from_string(uscript_getShortName(text.runScripts[r]), -1));
            hb_buffer_add_utf16(buffer, text.units.data(), static_cast<int>(text.units.size()), text.runs[r].first,
                                static_cast<int>(text.runs[r].second));
            hb_shape(font, buffer, nullptr, 0);
            benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
        }
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.units.size()));
}

void ShapeLong(benchmark::State& state, const std::vector<Segment>& (*segments)())
{
    ShapeRuns(state, MakeLongText(segments()));
}
BENCHMARK_CAPTURE(ShapeLong, Latin, LatinSegments);
BENCHMARK_CAPTURE(ShapeLong, ArabicLatin, ArabicLatinSegments);
BENCHMARK_CAPTURE(ShapeLong, CJK, CjkSegments);

// ---- The whole call of a text node: 2,000 UTF-8 bytes against bare shaping ----------

void TextNodeLayout(benchmark::State& state, const std::vector<Segment>& (*segments)())
{
    const LongText text = MakeLongText(segments(), true);
    CVUTextEngine engine;
    if (!engine.Init(0, 64) || engine.AddFont(FontPath("DejaVuSans.ttf").c_str()) != 0)
    {
        state.SkipWithError("DejaVu Sans cannot be loaded");
        return;
    }
    VU_UINT32 flags = VU_TEXT_RENDER_INFO::FLAG_JUSTIFY_LEFT | VU_TEXT_RENDER_INFO::FLAG_MULTILINE |
                      VU_TEXT_RENDER_INFO::FLAG_BOUNDED_WIDTH;
    if (state.range(0) != 0)
    {
        flags |= VU_TEXT_RENDER_INFO::FLAG_USE_FONT_TABLES;
    }
    size_t lines = 0;
    for (auto _ : state)
    {
        // What a text node builds for each request.
        VU_TEXT_RENDER_INFO info;
        info.flags = flags;
        info.rect = VU_FLOAT_RECT{0.0f, 0.0f, FITTED_WIDTH, 1.0e6f};
        info.text = text.utf8.c_str();
        info.styles.push_back(TextStyle(0, SIZE, SIZE * 1.2f));
        const CVUSharedPtr<const CVUTextLayout> layout = engine.GetTextLayout(info);
        if (layout.Get() == nullptr)
        {
            state.SkipWithError("the text was not laid out");
            break;
        }
        lines = layout->GetLineCount();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.units.size()));
}
BENCHMARK_CAPTURE(TextNodeLayout, Latin, LatinSegments)->ArgName("tables")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(TextNodeLayout, ArabicLatin, ArabicLatinSegments)->ArgName("tables")->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(TextNodeLayout, CJK, CjkSegments)->ArgName("tables")->Arg(0)->Arg(1);

void TextNodeShape(benchmark::State& state, const std::vector<Segment>& (*segments)())
{
    ShapeRuns(state, MakeLongText(segments(), true));
}
BENCHMARK_CAPTURE(TextNodeShape, Latin, LatinSegments);
BENCHMARK_CAPTURE(TextNodeShape, ArabicLatin, ArabicLatinSegments);
BENCHMARK_CAPTURE(TextNodeShape, CJK, CjkSegments);
}  // namespace
