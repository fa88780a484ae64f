// One inspector rebuild per pointer event (picking, every text, the outline and
// the zoom) over a 2,000-node scene, against the scene manager's own pick of
// the same position in the same scene. The rebuild runs on the null back end
// and on the headless GL context (Mesa llvmpipe), where the zoom's read-back
// and texture creation are also measured alone to give their share.

#include <benchmark/benchmark.h>

#include <memory>

#include "debug/InspectorTestSupport.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuAppContext.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"

using namespace inspectortest;

namespace
{
const float SCENE_W = 750.0f;
const float SCENE_H = 1334.0f;

// 2,000 nodes: 40 x 25 groups of a solid and a smaller solid inside it, under
// a staged 750 x 1334 view with its camera and screen target, fitted to the
// surface: a phone's on the null back end, the shared 64 x 64 context's on GL.
// The pointer is over a node in the middle of the grid.
class BenchScene
{
public:
    explicit BenchScene(CVUTestEngine::VU_BACK_END backEnd)
        : engine(true, backEnd),
          width(backEnd == CVUTestEngine::VU_BACK_END_GL ? 64 : 750),
          height(backEnd == CVUTestEngine::VU_BACK_END_GL ? 64 : 1334),
          x(width / 2),
          y(height / 2),
          scene(width, height, SCENE_W, SCENE_H),
          manager(scene.manager),
          dispatcher(scene.dispatcher),
          app(scene.app)
    {
        for (int row = 0; row < 40; ++row)
        {
            for (int column = 0; column < 25; ++column)
            {
                CVUSceneNode* cell = AddSolid(app, "cell", column * 30.0f, row * 33.0f, 28.0f, 31.0f);
                AddSolid(cell, "dot", 4.0f, 4.0f, 20.0f, 20.0f);
            }
        }
        widget.parent = app;
        widget.OnPanelItemClicked();
        manager->Update(true);
        engine.RunFrame();
    }
    ~BenchScene() { widget.ForgetView(); }

    CVUTestEngine engine;
    const int width;
    const int height;
    const int x;
    const int y;
    StagedScene scene;
    CVUSceneManager* manager;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    CVUSceneView* app;
    TestInspector widget;
};

bool HasGL(benchmark::State& state)
{
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    if (context == nullptr || !context->IsValid())
    {
        state.SkipWithError("no headless GL context (llvmpipe) could be made");
        return false;
    }
    return true;
}

void InspectorRebuild(benchmark::State& state, CVUTestEngine::VU_BACK_END backEnd)
{
    if (backEnd == CVUTestEngine::VU_BACK_END_GL && !HasGL(state))
    {
        return;
    }
    BenchScene scene(backEnd);
    for (auto _ : state)
    {
        scene.widget.UpdateForPosition(scene.x, scene.y);
        scene.engine.RunFrame();
    }
    if (!scene.widget.GetCurrentNode())
    {
        state.SkipWithError("nothing was found under the pointer");
    }
}

void InspectorRebuildNull(benchmark::State& state)
{
    InspectorRebuild(state, CVUTestEngine::VU_BACK_END_NULL);
}
BENCHMARK(InspectorRebuildNull)->Unit(benchmark::kMicrosecond);

void InspectorRebuildGL(benchmark::State& state)
{
    InspectorRebuild(state, CVUTestEngine::VU_BACK_END_GL);
}
BENCHMARK(InspectorRebuildGL)->Unit(benchmark::kMicrosecond);

// The zoom alone on llvmpipe: the read-back, the two bitmaps and textures.
void InspectorZoomGL(benchmark::State& state)
{
    if (!HasGL(state))
    {
        return;
    }
    BenchScene scene(CVUTestEngine::VU_BACK_END_GL);
    for (auto _ : state)
    {
        scene.widget.UpdateZoomedView(scene.x, scene.y);
        scene.engine.RunFrame();
    }
}
BENCHMARK(InspectorZoomGL)->Unit(benchmark::kMicrosecond);

// The inspector's picking alone.
void InspectorFindNodeAt(benchmark::State& state)
{
    BenchScene scene(CVUTestEngine::VU_BACK_END_NULL);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.widget.FindNodeAt(scene.x, scene.y));
    }
}
BENCHMARK(InspectorFindNodeAt)->Unit(benchmark::kMicrosecond);

// The scene manager's own pick of the same position: a press and a release.
void SceneManagerPick(benchmark::State& state)
{
    BenchScene scene(CVUTestEngine::VU_BACK_END_NULL);
    for (auto _ : state)
    {
        CVUActionEvent down(VU_ACTION_DOWN);
        down.SetX(scene.x);
        down.SetY(scene.y);
        down.SetYFromBottom(scene.height - scene.y);
        down.SetPointerId(0);
        scene.manager->HandleEvent(scene.dispatcher, &down);
        CVUActionEvent up(down);
        up.SetType(VU_ACTION_UP);
        scene.manager->HandleEvent(scene.dispatcher, &up);
    }
}
BENCHMARK(SceneManagerPick)->Unit(benchmark::kMicrosecond);
}  // namespace
