// Mesh builds of the drawable text nodes, under the null back end.
// - GenerateTextMesh of a 1,000-glyph label (16-unit DejaVu Sans, ten lines of
//   mixed text) with the atlas already holding its glyphs (Warm) against an
//   atlas emptied before every build (Cold): the ratio is the glyph rendering
//   and the atlas upload requests. For the glyph-atlas and the distance-field
//   node.
// - PrepareToDraw of a 100-character bitmap label (a new picture rendered by
//   FreeType and a new quad every time) against the glyph-atlas node's mesh
//   build of the same text.

#include <benchmark/benchmark.h>

#include <string>

#include "../../tests/support/VuTestFonts.h"
#include "graphics/VuSDFTextAtlas.h"
#include "graphics/VuTextAtlas.h"
#include "graphics/VuTextEngine.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuBitmapTextSceneNode.h"
#include "scenetree/VuSDFAtlasTextSceneNode.h"
#include "support/VuTestEngine.h"

namespace
{
// Lines of 100 characters each (the glyphs of a line are its characters).
std::string Text(int lines)
{
    static const char LINE[] =
        "The quick brown fox jumps over the lazy dog, 0123456789 times; PACK MY BOX WITH FIVE DOZEN JUGS! Ok.";
    static_assert(sizeof(LINE) == 101, "one line is 100 characters");
    std::string text;
    for (int i = 0; i < lines; ++i)
    {
        text += i == 0 ? "" : "\n";
        text += LINE;
    }
    return text;
}

// The engine, a root and one visible node of the text, built once.
template <typename Node>
struct Scene
{
    explicit Scene(int lines) : engine(true, CVUTestEngine::VU_BACK_END_NULL)
    {
        CVUTextEngine* text = engine.GetFramework()->GetTextEngine();
        const VU_UID font = text->AddFont(FontPath("DejaVuSans.ttf").c_str());
        node = new Node();
        node->SetFontID(font, 0, 0xFFFFFFFFu);
        node->SetFontSize(16, 0, 0xFFFFFFFFu);
        node->SetText(Text(lines).c_str());
        node->SetMultiline(true);
        root.AddChild(node);
        root.Update(true);
        engine.RunFrame();
    }

    CVUTestEngine engine;
    CVUSceneNode root;
    Node* node = nullptr;
};

template <typename Node>
void EmptyAtlas(CVUTextEngine* engine);

template <>
void EmptyAtlas<CVUAtlasTextSceneNode>(CVUTextEngine* engine)
{
    const VU_UINT32 size = engine->GetFontAtlasSize();
    engine->GetTextAtlas()->CreateNewFontAtlas(size, size);
}

template <>
void EmptyAtlas<CVUSDFAtlasTextSceneNode>(CVUTextEngine* engine)
{
    const VU_UINT32 size = engine->GetFontAtlasSize();
    engine->GetSDFTextAtlas()->CreateNewFontAtlas(size, size);
}

template <typename Node>
void BM_GenerateTextMesh(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    Scene<Node> scene(10);
    CVUTextEngine* text = scene.engine.GetFramework()->GetTextEngine();
    for (auto _ : state)
    {
        if (cold)
        {
            state.PauseTiming();
            EmptyAtlas<Node>(text);
            scene.engine.RunFrame();
            state.ResumeTiming();
        }
        scene.node->GenerateTextMesh();
    }
    state.counters["quads"] = scene.node->GetMesh() ? scene.node->GetMesh()->GetIndexCount() / 6.0 : 0.0;
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel(cold ? "cold atlas" : "warm atlas");
}
BENCHMARK_TEMPLATE(BM_GenerateTextMesh, CVUAtlasTextSceneNode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GenerateTextMesh, CVUSDFAtlasTextSceneNode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

template <typename Node>
void BM_PrepareToDraw100Characters(benchmark::State& state)
{
    Scene<Node> scene(1);
    for (auto _ : state)
    {
        scene.node->PrepareToDraw();
        state.PauseTiming();
        scene.engine.RunFrame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK_TEMPLATE(BM_PrepareToDraw100Characters, CVUBitmapTextSceneNode)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PrepareToDraw100Characters, CVUAtlasTextSceneNode)->Unit(benchmark::kMicrosecond);
}  // namespace
