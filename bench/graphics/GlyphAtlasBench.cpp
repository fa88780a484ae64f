// Glyph atlas costs, under the null back end.
// - 256 DejaVu Sans glyph bitmaps (64 px, the distance-field render size) added
//   to a fresh 1024 bitmap atlas (BM_AddGlyph_Bitmap) against a fresh 1024
//   distance-field atlas of radius 4 (BM_AddGlyph_DistanceField): the ratio is
//   the distance transform's cost per glyph.
// - GetRegion while a 1024 x 1024, four-layer atlas fills with 8 to 40 pixel
//   boxes, until every layer refuses (BM_GetRegion_FillAtlas).
// - 100 glyphs added within one frame, each followed by UpdateAtlas: uploads
//   requested against uploads performed at the next drawn frame
//   (BM_UpdateAtlas_100GlyphsOneFrame), and a memcpy of the atlas's 4 MB
//   (BM_Memcpy_Atlas4MB) for scale. The null back end uploads nothing, so the
//   frame's time is the dispatch alone; the GL back end adds the real upload.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "../../tests/graphics/TextTestSupport.h"
#include "graphics/VuTextRendererFT.h"
#include "graphics/VuSDFTextAtlas.h"
#include "graphics/VuTextAtlas.h"
#include "graphics/VuTextEngine.h"
#include "support/VuTestEngine.h"

namespace
{
const int GLYPHS = 256;
const int ATLAS_SIZE = 1024;

// Copies of the coverage bitmaps of glyphs 1 to 256, rendered once.
struct GlyphBitmaps
{
    struct Glyph
    {
        VU_UINT32 width;
        VU_UINT32 height;
        std::vector<VU_UINT8> coverage;
    };

    GlyphBitmaps()
    {
        CVUTextEngine engine;
        engine.Init(0, 64);
        const VU_UID font = engine.AddFont(FontPath("DejaVuSans.ttf").c_str());
        FTC_ScalerRec scaler;
        CVUTextRendererFT::CreateFTScaler(scaler, 64.0f, font);
        for (FT_UInt index = 1; index <= GLYPHS; ++index)
        {
            CVUTextRendererFT::VuFTGlyphInfo info = {};
            engine.GetTextRenderer()->GetGlyphInfo(&scaler, CVUTextRendererFT::LOAD_FLAGS_RENDER, index, info,
                                                   CVUTextRendererFT::METRICS_REQUEST_LOAD);
            Glyph glyph = {static_cast<VU_UINT32>(info.width), static_cast<VU_UINT32>(info.height), {}};
            for (int row = 0; row < info.height; ++row)
            {
                const VU_UINT8* source = info.bitmap + row * info.pitch;
                glyph.coverage.insert(glyph.coverage.end(), source, source + info.width);
            }
            glyphs.push_back(glyph);
        }
    }

    static const GlyphBitmaps& Get()
    {
        static const GlyphBitmaps bitmaps;
        return bitmaps;
    }

    std::vector<Glyph> glyphs;
};

// The draw dispatcher, the null back end and the framework, started once and
// kept for the program's life.
CVUTestEngine& Engine()
{
    static CVUTestEngine* engine = new CVUTestEngine();
    return *engine;
}

// Adds every glyph to a fresh atlas per iteration; the atlas's creation and its
// GPU events stay outside the timing.
template <class Atlas>
void AddGlyphs(benchmark::State& state, Atlas* (*make)())
{
    const GlyphBitmaps& bitmaps = GlyphBitmaps::Get();
    CVUTestEngine& engine = Engine();
    int placed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Atlas* atlas = make();
        atlas->CreateNewFontAtlas(ATLAS_SIZE, ATLAS_SIZE);
        placed = 0;
        state.ResumeTiming();
        for (VU_INT32 index = 0; index < GLYPHS; ++index)
        {
            const GlyphBitmaps::Glyph& glyph = bitmaps.glyphs[static_cast<size_t>(index)];
            VU_GLYPH_DETAILS details = {0, 64, index + 1, -1};
            placed += atlas->AddGlyph(glyph.width, glyph.height, &details, glyph.coverage.data(),
                                      static_cast<VU_INT32>(glyph.width))
                          ? 1
                          : 0;
        }
        state.PauseTiming();
        delete atlas;
        engine.RunFrame();
        state.ResumeTiming();
    }
    state.counters["placed"] = placed;
    state.SetItemsProcessed(state.iterations() * GLYPHS);
}

CVUTextAtlas* MakeBitmapAtlas()
{
    return new CVUTextAtlas();
}

CVUSDFTextAtlas* MakeDistanceFieldAtlas()
{
    return new CVUSDFTextAtlas(64, 4);
}

void BM_AddGlyph_Bitmap(benchmark::State& state)
{
    AddGlyphs<CVUTextAtlas>(state, &MakeBitmapAtlas);
}
BENCHMARK(BM_AddGlyph_Bitmap)->Unit(benchmark::kMillisecond);

void BM_AddGlyph_DistanceField(benchmark::State& state)
{
    AddGlyphs<CVUSDFTextAtlas>(state, &MakeDistanceFieldAtlas);
}
BENCHMARK(BM_AddGlyph_DistanceField)->Unit(benchmark::kMillisecond);

void BM_GetRegion_FillAtlas(benchmark::State& state)
{
    std::vector<VU_INT32> sides(4096);
    std::mt19937 random(1024);
    std::uniform_int_distribution<VU_INT32> side(8, 40);
    for (VU_INT32& value : sides)
    {
        value = side(random);
    }
    size_t regions = 0;
    size_t calls = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CVUTextureAtlas atlas;
        atlas.CreateNewAtlas(ATLAS_SIZE, ATLAS_SIZE, 4);
        regions = 0;
        state.ResumeTiming();
        for (size_t i = 0;; ++i)
        {
            ++calls;
            if (!atlas.GetRegion(sides[i % sides.size()], sides[(i + 1) % sides.size()]).valid)
            {
                break;
            }
            ++regions;
        }
    }
    state.counters["regions_per_fill"] = static_cast<double>(regions);
    state.SetItemsProcessed(static_cast<int64_t>(calls));
}
BENCHMARK(BM_GetRegion_FillAtlas)->Unit(benchmark::kMillisecond);

void BM_UpdateAtlas_100GlyphsOneFrame(benchmark::State& state)
{
    CVUTestEngine& engine = Engine();
    const std::vector<VU_UINT8> coverage(12 * 16, 200);
    CVUTextAtlas* atlas = nullptr;
    VU_INT32 next = 0;
    int requested = 0;
    int performed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (atlas == nullptr || next > 8000)
        {
            // Room for 80 frames of 100 glyphs; a fresh atlas when it is used up.
            delete atlas;
            atlas = new CVUTextAtlas();
            atlas->CreateNewFontAtlas(ATLAS_SIZE, ATLAS_SIZE);
            atlas->UpdateAtlas();
            engine.RunFrame();
            next = 0;
        }
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i, ++next)
        {
            VU_GLYPH_DETAILS details = {0, 16, next, -1};
            atlas->AddGlyph(12, 16, &details, coverage.data(), 12);
            atlas->UpdateAtlas();
        }
        requested = 100;
        performed = engine.GetQueuedEventCount();
        engine.RunFrame();
    }
    delete atlas;
    state.counters["uploads_requested"] = requested;
    state.counters["uploads_performed"] = performed;
}
BENCHMARK(BM_UpdateAtlas_100GlyphsOneFrame)->Unit(benchmark::kMicrosecond);

void BM_Memcpy_Atlas4MB(benchmark::State& state)
{
    std::vector<VU_UINT8> source(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE * 4, 1);
    std::vector<VU_UINT8> destination(source.size(), 2);
    for (auto _ : state)
    {
        memcpy(destination.data(), source.data(), destination.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_Memcpy_Atlas4MB)->Unit(benchmark::kMicrosecond);
}  // namespace
