// Text engine costs.
// - Glyph metrics: the same 256 glyphs measured through the metrics cache
//   (BM_GlyphInfo_Cached) and loaded through FreeType each time
//   (BM_GlyphInfo_FreeTypeLoad); the ratio is what the cache saves.
// - Drawing a 300-glyph, 6-line text into a 32-bit bitmap (BM_RenderText_300Glyphs)
//   against a plain memcpy of the same bitmap's bytes (BM_Memcpy_SameBitmap).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../../tests/graphics/TextTestSupport.h"
#include "graphics/VuTextRendererFT.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuTextEngine.h"

namespace
{
// Measures text costs at two levels: fetching metrics glyph by glyph, and drawing a prebuilt
// layout. The glyph and drawing benchmarks each build their own Fixture, so no engine or cached
// state passes between them, and set-up stays ahead of the timed loop. The memcpy benchmark needs
// no engine and gives a floor for touching the bitmap's bytes.
const int GLYPHS = 256;
const float SIZE = 16.0f;
const int BITMAP_WIDTH = 512;
const int BITMAP_HEIGHT = 160;

// The renderer is obtained from the engine held beside it and is not released here, so use it only
// while the Fixture lives.
struct Fixture
{
    Fixture()
    {
        engine.Init(0, 64);
        font = engine.AddFont(FontPath("DejaVuSans.ttf").c_str());
        renderer = engine.GetTextRenderer();
    }
    CVUTextEngine engine;
    VU_UID font;
    CVUTextRendererFT* renderer;
};

// Both metrics benchmarks share this body and differ only in the request type, so their times
// compare directly. Glyph indices run from 1 to 256, leaving out 0, the missing-glyph slot in
// TrueType fonts.
void GlyphInfo(benchmark::State& state, CVUTextRendererFT::METRICS_REQUEST_TYPE request)
{
    Fixture fixture;
    FTC_ScalerRec scaler;
    CVUTextRendererFT::CreateFTScaler(scaler, SIZE, fixture.font);
    CVUTextRendererFT::VuFTGlyphInfo info = {};
    for (FT_UInt glyph = 1; glyph <= GLYPHS; ++glyph)  // warm the cache
    {
        fixture.renderer->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_RENDER, glyph, info, request);
    }
    for (auto _ : state)
    {
        for (FT_UInt glyph = 1; glyph <= GLYPHS; ++glyph)
        {
            fixture.renderer->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_RENDER, glyph, info, request);
            // Uses the result, so the compiler cannot discard the lookup as dead work.
            benchmark::DoNotOptimize(info.xAdvance);
        }
    }
    state.SetItemsProcessed(state.iterations() * GLYPHS);
}

void BM_GlyphInfo_Cached(benchmark::State& state)
{
    GlyphInfo(state, CVUTextRendererFT::METRICS_REQUEST_CACHED);
}
BENCHMARK(BM_GlyphInfo_Cached);

void BM_GlyphInfo_FreeTypeLoad(benchmark::State& state)
{
    GlyphInfo(state, CVUTextRendererFT::METRICS_REQUEST_LOAD);
}
BENCHMARK(BM_GlyphInfo_FreeTypeLoad);

void BM_RenderText_300Glyphs(benchmark::State& state)
{
    Fixture fixture;
    const char* text = "The quick brown fox jumps over the lazy dog 0123";  // 48 glyphs
    VU_TEXT_RENDER_INFO info;
    info.flags = VU_TEXT_RENDER_INFO::FLAG_MULTILINE;
    info.rect = VU_FLOAT_RECT{0.0f, 0.0f, static_cast<float>(BITMAP_WIDTH), static_cast<float>(BITMAP_HEIGHT)};
    // The runs below are filled by hand from the local sentence, not laid out from this string.
    info.text = "text";
    VU_TEXT_STYLE style;
    style.fontId = fixture.font;
    style.fontSize = SIZE;
    style.color = CVUColor(0.2f, 0.4f, 0.6f, 1.0f);
    info.styles.push_back(style);

    CTestTextLayout layout;
    int glyphs = 0;
    for (int line = 0; line < 6; ++line)
    {
        CVUTextLayoutLineRun* run = new CVUTextLayoutLineRun();
        run->SetFontID(fixture.font);
        run->SetFontSize(SIZE);
        run->SetFontColor(style.color);
        float pen = 0.0f;
        for (int i = 0; i < 50; ++i)
        {
            // The index wraps after 48 characters, so glyphs 48 and 49 of each line are 'T' and
            // 'h' again.
            const VU_UINT32 glyph = fixture.engine.GetCharacterIndex(fixture.font, static_cast<VU_UINT8>(text[i % 48]));
            // The returned advance moves the pen to the next glyph. Baselines go from 20 to 140 in
            // steps of 24, inside the 160-pixel height.
            pen += AddGlyphToLineRun(run, fixture.renderer, glyph, fixture.font, SIZE, pen, 20.0f + 24.0f * line, 0.0f);
            ++glyphs;
        }
        layout.AddLine(new CVUTextLayoutLine())->AddTextRun(run);
    }
    CVUBitmap bitmap;
    bitmap.Create(BITMAP_WIDTH, BITMAP_HEIGHT);
    for (auto _ : state)
    {
        fixture.engine.RenderText(&layout, &bitmap, info, glm::vec2(0.0f), nullptr);
        benchmark::ClobberMemory();
    }
    // Counts 6 x 50 = 300 glyphs per iteration, making the rate glyphs per second.
    state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_RenderText_300Glyphs);

void BM_Memcpy_SameBitmap(benchmark::State& state)
{
    std::vector<VU_UINT8> source(BITMAP_WIDTH * BITMAP_HEIGHT * 4, 1);
    std::vector<VU_UINT8> destination(source.size(), 2);
    for (auto _ : state)
    {
        memcpy(destination.data(), source.data(), destination.size());
        benchmark::ClobberMemory();
    }
    // Reports bytes, 512 x 160 x 4 = 327,680 per iteration, while the drawing benchmark reports
    // glyphs; compare the two by time per iteration.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_Memcpy_SameBitmap);
}  // namespace
