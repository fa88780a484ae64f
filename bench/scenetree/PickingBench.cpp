// What finding the node under a pointer costs. The same 5,000 nodes (50
// groups of 100 small rectangles) are laid out twice: spread in a grid, so
// that a group's world box keeps the pick out of 49 groups, and stacked on one
// spot, so that every group has to be searched. The pick lands between the
// rectangles of one group, so both walks end without a hit. Then a move that
// changes the hover (out, leave, in and enter chains) against one that does
// not.

#include <benchmark/benchmark.h>

#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"

namespace
{
const int GROUPS = 50;
const int PER_GROUP = 100;
const int SURFACE_HEIGHT = 1080;

CVUSharedPtr<CVUMesh> Rectangle(float w, float h)
{
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    CVUAABB box;
    box.SetCorners(glm::vec3(0.0f), glm::vec3(w, h, 1.0f));
    mesh->SetAxisAlignedBoundingBox(box);
    return mesh;
}

// A staged scene of GROUPS groups, each a 10 x 10 grid of 8 x 8 rectangles
// 10 pixels apart; spread groups sit in a grid of 100-pixel cells, stacked
// ones all at the origin.
class PickScene
{
public:
    explicit PickScene(bool spread) : m_manager(), m_dispatcher(new CVUEventDispatcher())
    {
        m_pScene = new CVUSceneNode();
        m_pScene->SetSceneManager(&m_manager);
        m_pScene->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(
            CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 1920, SURFACE_HEIGHT))));
        for (int g = 0; g < GROUPS; ++g)
        {
            CVUSceneNode* group = new CVUSceneNode();
            group->SetSceneManager(&m_manager);
            if (spread)
            {
                group->SetPosition(static_cast<float>((g % 10) * 110), static_cast<float>((g / 10) * 110), 0.0f);
            }
            for (int i = 0; i < PER_GROUP; ++i)
            {
                CVUSceneNode* leaf = new CVUSceneNode();
                leaf->SetSceneManager(&m_manager);
                leaf->SetMesh(Rectangle(8.0f, 8.0f));
                leaf->SetPosition(static_cast<float>((i % 10) * 10), static_cast<float>((i / 10) * 10), 0.0f);
                group->AddChild(leaf);
            }
            m_pScene->AddChild(group);
        }
        m_manager.AddScene("picking", m_pScene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
        m_manager.Update(true);
    }
    ~PickScene()
    {
        m_manager.RemoveScene(m_pScene);
        delete m_pScene;
    }

    // A hovering move at (x, y from the bottom).
    bool Move(int x, int y)
    {
        CVUActionEvent move(VU_ACTION_MOVE);
        move.SetX(x);
        move.SetY(SURFACE_HEIGHT - y);
        move.SetYFromBottom(y);
        move.SetHover(true);
        return m_manager.HandleEvent(m_dispatcher, &move);
    }

private:
    CVUSceneManager m_manager;
    CVUSharedPtr<CVUEventDispatcher> m_dispatcher;
    CVUSceneNode* m_pScene;
};

void BM_PickSpreadGroups(benchmark::State& state)
{
    PickScene scene(true);
    for (auto _ : state)
    {
        // Between two rectangles of the first group.
        benchmark::DoNotOptimize(scene.Move(9, 9));
    }
}
BENCHMARK(BM_PickSpreadGroups);

void BM_PickStackedGroups(benchmark::State& state)
{
    PickScene scene(false);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.Move(9, 9));
    }
}
BENCHMARK(BM_PickStackedGroups);

void BM_MoveKeepingTheHover(benchmark::State& state)
{
    PickScene scene(true);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.Move(4, 4));
    }
}
BENCHMARK(BM_MoveKeepingTheHover);

void BM_MoveChangingTheHover(benchmark::State& state)
{
    PickScene scene(true);
    int x = 4;
    for (auto _ : state)
    {
        // Two neighbouring rectangles in turn: out, leave, in and enter each time.
        x = x == 4 ? 14 : 4;
        benchmark::DoNotOptimize(scene.Move(x, 4));
    }
}
BENCHMARK(BM_MoveChangingTheHover);
}  // namespace
