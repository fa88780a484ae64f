// What a frame costs in the scene manager: the update of three staged scenes
// of 500 nodes when nothing changed against the same update after one moved
// scene root; the idle update of one 200-node scene (an unchanged screen,
// measured against a 1 ms budget); and a refit of a 500-node view with the
// update that follows it, against the idle update of the same scene.

#include <benchmark/benchmark.h>

#include <deque>

#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

namespace
{
const int FAN_OUT = 8;

// Fills root with nodes - 1 drawable descendants, FAN_OUT per parent,
// breadth first.
void Populate(CVUSceneNode* root, int nodes)
{
    std::deque<CVUSceneNode*> open(1, root);
    int count = 1;
    while (count < nodes)
    {
        CVUSceneNode* parent = open.front();
        open.pop_front();
        for (int i = 0; i < FAN_OUT && count < nodes; ++i, ++count)
        {
            CVUSceneNode* child = new CVUSceneNode();
            child->SetPosition(static_cast<float>(i) * 10.0f, static_cast<float>(count % 7), 0.0f);
            child->SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
            child->SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 0);
            parent->AddChild(child);
            open.push_back(child);
        }
    }
}

CVUSharedPtr<CVURenderTarget> Target()
{
    return CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 1920, 1080)));
}

// A 1920 x 1080 view of `nodes` nodes, one of them its perspective camera.
CVUSceneView* MakeView(int nodes)
{
    CVUSceneView* view = new CVUSceneView();
    view->SetSize(glm::vec3(1920.0f, 1080.0f, 0.0f), false);
    view->SetRenderTarget(Target());
    CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, 1920.0f, 1080.0f);
    view->AddChild(camera);
    Populate(view, nodes - 1);
    return view;
}

// A manager with `scenes` staged views of `nodes` nodes each, brought clean.
CVUSceneManager* MakeManager(int scenes, int nodes)
{
    CVUSceneManager* manager = new CVUSceneManager();
    for (int i = 0; i < scenes; ++i)
    {
        manager->AddScene(CVUString::Format("scene%d", i), MakeView(nodes), i, CVUSceneManager::VU_LAYER_OPAQUE,
                          nullptr);
    }
    manager->Update(true);
    manager->Update(false);
    return manager;
}

// Arguments: staged scenes, nodes per scene.
void BM_UpdateIdle(benchmark::State& state)
{
    CVUSceneManager* manager = MakeManager(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(manager->Update(false));
    }
    delete manager;
}
BENCHMARK(BM_UpdateIdle)->Args({3, 500})->Args({1, 500})->Args({1, 200})->Unit(benchmark::kMicrosecond);

void BM_UpdateMovedRoot_3x500(benchmark::State& state)
{
    CVUSceneManager* manager = MakeManager(3, 500);
    CVUSceneNode* root = manager->GetScene("scene1");
    float x = 0.0f;
    for (auto _ : state)
    {
        x = x == 0.0f ? 1.0f : 0.0f;
        root->SetPosition(x, 0.0f, 0.0f);
        benchmark::DoNotOptimize(manager->Update(false));
    }
    delete manager;
}
BENCHMARK(BM_UpdateMovedRoot_3x500)->Unit(benchmark::kMicrosecond);

void BM_RefitAndUpdate_1x500(benchmark::State& state)
{
    CVUSceneManager* manager = MakeManager(1, 500);
    CVUSceneView* view = static_cast<CVUSceneView*>(manager->GetScene("scene0"));
    const VU_RECT_REL sizes[] = {VU_RECT_REL(0, 0, 1024, 768), VU_RECT_REL(0, 0, 768, 1024)};
    int turn = 0;
    for (auto _ : state)
    {
        turn ^= 1;
        manager->UpdateScene(view, sizes[turn], CVUSceneManager::VU_SCALE_STRETCH_VIEW,
                             CVUSceneManager::VU_V_ALIGN_CENTER, CVUSceneManager::VU_H_ALIGN_CENTER);
        benchmark::DoNotOptimize(manager->Update(false));
    }
    delete manager;
}
BENCHMARK(BM_RefitAndUpdate_1x500)->Unit(benchmark::kMicrosecond);
}  // namespace
