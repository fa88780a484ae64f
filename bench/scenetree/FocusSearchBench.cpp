// What one focus move costs over 500 focusable views (a 25 x 20 grid of
// buttons in a staged, camera-fitted scene): the beam search to the right
// and the reading-order search forward, each against building the candidate
// list alone (one screen box per view), which both searches start with.

#include <benchmark/benchmark.h>

#include <vector>

#include "scenetree/VuFocusPriv.h"
#include "renderer/VuRendererPriv.h"
#include "framework/VuAppContext.h"
#include "framework/VuScreen.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

namespace
{
// The benchmarks share one static scene, built on first use, and query it without changing it.
// FocusScene lays out the buttons, fits and stages the view, updates it, and only then focuses the
// middle button and records its screen box. The search benchmark starts from that box, while the
// candidate benchmark times the list building alone as the baseline. Anything that moves a button
// later would make the recorded box stale.
const int COLUMNS = 25;
const int ROWS = 20;

class FocusScene
{
public:
    FocusScene() : m_manager()
    {
        // Chosen before the screen and the render target below are created.
        CVURendererPriv::SetUseNullRenderer(true);
        CVUAppContext::GetInstance()->SetScreen(new CVUScreen(1920, 1080, 326, 326));
        m_pScene = new CVUSceneView();
        m_pScene->SetSceneManager(&m_manager);
        m_pScene->SetIsFocusRoot(true);
        m_pScene->SetSize(glm::vec3(1920.0f, 1080.0f, 0.0f), false);
        m_pScene->SetRenderTarget(
            CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
        CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
        CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, 1920.0f, 1080.0f);
        m_pScene->AddChild(camera);
        for (int i = 0; i < COLUMNS * ROWS; ++i)
        {
            CVUSceneView* button = new CVUSceneView();
            button->SetSceneManager(&m_manager);
            button->SetFocusable(true);
            // Cells of 76 x 54 around buttons of 70 x 48 leave gaps of 6. The last column ends at
            // 24 x 76 + 70 = 1894 and the last row at 19 x 54 + 48 = 1074, inside 1920 x 1080.
            button->SetPosition(static_cast<float>((i % COLUMNS) * 76), static_cast<float>((i / COLUMNS) * 54),
                                0.0f);
            button->SetSize(glm::vec3(70.0f, 48.0f, 0.0f), false);
            m_pScene->AddChild(button);
            m_buttons.push_back(button);
        }
        m_manager.UpdateScene(m_pScene, VU_RECT_REL(0, 0, 1920, 1080), CVUSceneManager::VU_SCALE_STRETCH,
                              CVUSceneManager::VU_V_ALIGN_CENTER, CVUSceneManager::VU_H_ALIGN_CENTER);
        m_manager.AddScene("focus", m_pScene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
        m_manager.Update(true);
        // The focus in the middle of the grid.
        m_pFocused = m_buttons[(ROWS / 2) * COLUMNS + COLUMNS / 2];
        m_manager.RequestFocus(m_pFocused);
        // Taken once, after the update, so the search loops do not pay for computing it.
        m_focusedBox = CVUFocus::GetScreenSpaceFocusRegion(m_pFocused);
    }
    ~FocusScene()
    {
        // The manager is a member and is destroyed after this body, so focus and scene are
        // withdrawn from it before the scene is deleted.
        m_manager.ClearFocus();
        m_manager.RemoveScene(m_pScene);
        delete m_pScene;
        CVUAppContext::GetInstance()->SetScreen(nullptr);
        delete CVURenderSystem::PeekInstance();
    }

    CVUSceneManager m_manager;
    CVUSceneView* m_pScene;
    std::vector<CVUSceneView*> m_buttons;
    CVUSceneView* m_pFocused;
    CVUAABB m_focusedBox;
};

FocusScene& Scene()
{
    // Callers fetch the scene before their loop, so building it is not timed.
    static FocusScene scene;
    return scene;
}

void BM_BuildCandidateList(benchmark::State& state)
{
    FocusScene& scene = Scene();
    std::vector<CVUFocusPriv::Candidate> list;
    for (auto _ : state)
    {
        // clear() keeps the capacity, so later iterations measure the search for candidates rather
        // than the vector's growth.
        list.clear();
        CVUFocusPriv::BuildFocusCandidateList(scene.m_pScene, list, CVUAABB());
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["candidates"] = static_cast<double>(list.size());
}

// Both moves from the middle of the grid land on its right neighbour.
void BM_FindNextFocus(benchmark::State& state, CVUSceneView::FOCUS_DIRECTION direction)
{
    FocusScene& scene = Scene();
    CVUSceneView* next = nullptr;
    for (auto _ : state)
    {
        next = CVUFocus::FindNextFocus(scene.m_pScene, scene.m_focusedBox, direction);
        benchmark::DoNotOptimize(next);
    }
    // The focus is at index 10 x 25 + 12 = 262, so the expected button is 263: same row, next
    // column, and also next in reading order. The test is outside the loop and looks at the last
    // result; with null it fails as well.
    if (next != scene.m_buttons[(ROWS / 2) * COLUMNS + COLUMNS / 2 + 1])
    {
        state.SkipWithError("the move did not find the right neighbour");
    }
}
}  // namespace

BENCHMARK(BM_BuildCandidateList);
BENCHMARK_CAPTURE(BM_FindNextFocus, Right, CVUSceneView::FOCUS_RIGHT);
BENCHMARK_CAPTURE(BM_FindNextFocus, Forward, CVUSceneView::FOCUS_FORWARD);
