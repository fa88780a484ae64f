// The scene tree viewer's frame over a 2,000-node tree with a 36-line window,
// against drawing the same 36 already formatted lines with the geometry
// batch: the difference is the walk of the tree and the per-line formatting.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/VuBenchApp.h"
#include "debug/VuSceneTreeViewer.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"

namespace
{
// An application on a null-back-end surface of 1024 x 768 (a 36-line window)
// with one staged scene of 2,000 nodes: 40 groups of 49 leaves under a root.
struct Fixture
{
    Fixture() : app(1024, 768)
    {
        CVUSceneNode* root = new CVUSceneNode();
        root->SetName("Main");
        root->SetRenderTarget(
            CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 1024, 768))));
        int count = 1;
        for (int g = 0; g < 40; ++g)
        {
            CVUSceneNode* group = new CVUSceneNode();
            group->SetName(("Group" + std::to_string(g)).c_str());
            root->AddChild(group);
            ++count;
            for (int i = 0; i < 49 && count < 2000; ++i, ++count)
            {
                CVUSceneNode* leaf = new CVUSceneNode();
                leaf->SetName(("Leaf" + std::to_string(i)).c_str());
                group->AddChild(leaf);
            }
        }
        app.app->GetSceneManager()->AddScene("Main", root, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
    }
    vubench::AppFixture app;
};

Fixture& Shared()
{
    static Fixture* s_fixture = new Fixture();
    return *s_fixture;
}

void BM_SceneTreeViewerDraw(benchmark::State& state)
{
    Fixture& fixture = Shared();
    CVUSceneTreeViewer viewer(fixture.app.app->GetSceneManager());
    viewer.SetActive(true);
    for (int i = 0; i < 500; ++i)  // the selection in the middle of the tree
        viewer.HandleActionInputs(0, 0, -1, 0, VU_ACTION_WHEEL, 0, false);
    viewer.Update();
    viewer.Draw();  // warm: buffers reach their size
    const unsigned long long before = g_nAllocations.load();
    for (auto _ : state)
    {
        viewer.Update();
        viewer.Draw();
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(g_nAllocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["lines"] = viewer.GetLineCount();
}
BENCHMARK(BM_SceneTreeViewerDraw)->Unit(benchmark::kMicrosecond);

void BM_DrawThirtySixFormattedLines(benchmark::State& state)
{
    Shared();
    std::vector<CVUString> lines;
    for (int i = 0; i < 36; ++i)
        lines.push_back(CVUString(("CVUSceneNode^599 Leaf" + std::to_string(i)).c_str()));
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
    const glm::vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const unsigned long long before = g_nAllocations.load();
    for (auto _ : state)
    {
        batch->Begin();
        batch->DrawRect(glm::vec4(0.0f, 0.0f, 1024.0f, 768.0f), glm::vec4(0.0f, 0.0f, 0.0f, 0.5f),
                        glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
        for (int i = 0; i < 36; ++i)
            batch->DrawText(lines[i], glm::vec2(32.0f, 16.0f + 16.0f * i), white, 1.0f,
                            CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
        batch->End();
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(g_nAllocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DrawThirtySixFormattedLines)->Unit(benchmark::kMicrosecond);
}  // namespace
