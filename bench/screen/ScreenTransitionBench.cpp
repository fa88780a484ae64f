// One push and pop cycle between two screens without animations, frame by
// frame as the application runs it (the main dispatcher's queued events,
// then the frame clock, then the scene manager), against an idle frame of
// the same set-up. The ratio of the two CPU times is the figure to compare;
// the cycle also reports the frames it took (5 for the push, 5 for the pop).

#include <memory>

#include <benchmark/benchmark.h>

#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "scenetree/VuSceneManager.h"
#include "screen/VuAbstractScreenViewController.h"
#include "screen/VuScreenTransition.h"
#include "screen/VuScreenTransitionManager.h"
#include "screen/VuScreenView.h"
#include "thread/VuThread.h"
#include "thread/VuTime.h"

namespace
{
class PlainScreen : public CVUAbstractScreenViewController
{
public:
    explicit PlainScreen(CVUSceneManager* manager) : CVUAbstractScreenViewController(manager, nullptr) {}
    CVUSceneView* BuildView() override { return new CVUScreenView(); }
    // Staged and unstaged by nobody: the cycle measures the protocol alone.
    void OnStageScreen() override {}
    void OnUnstageScreen() override {}
};

class Surface : public CVUScreenTransitionManager::ScreenTransitionDelegate
{
public:
    void onSurfaceChangeRequested(CVUScreenTransitionManager*, VUViewProperty::Orientation, VUViewProperty::StatusBar,
                                  VUViewProperty::NavigationBar) override
    {
    }
    void onSurfaceReady(CVUScreenTransitionManager*, VUViewProperty::Orientation, VUViewProperty::StatusBar,
                        VUViewProperty::NavigationBar) override
    {
    }
};

struct App
{
    App() : dispatcher(new CVUEventDispatcher()), transition(nullptr, 0)
    {
        // The manager's debug lines are filtered out, as in a product build.
        CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_WARNING);
        CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
        clock = CVUFramework::GetInstance()->GetTime();
        main.reset(new PlainScreen(&sceneManager));
        other.reset(new PlainScreen(&sceneManager));
        manager.UseTransition(&transition);
        manager.SetTransitionDelegate(&surface);
        manager.Connect(main.get());
        manager.Connect(other.get());
        manager.PushScreen(main.get());
        RunUntilIdle();
    }
    ~App()
    {
        main.reset();
        other.reset();
        for (int i = 0; i < 3; ++i) dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
    }
    void Frame()
    {
        dispatcher->ProcessAllEvents();
        clock->UpdateTime(16);
        sceneManager.Update(false);
    }
    int RunUntilIdle()
    {
        int frames = 0;
        while (manager.IsTransitionActive() && frames < 100)
        {
            Frame();
            ++frames;
        }
        return frames;
    }

    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    CVUTime* clock = nullptr;
    CVUSceneManager sceneManager;
    CVUScreenTransition transition;
    Surface surface;
    CVUScreenTransitionManager manager;
    std::unique_ptr<PlainScreen> main;
    std::unique_ptr<PlainScreen> other;
};

void BM_IdleFrame(benchmark::State& state)
{
    App app;
    for (auto _ : state)
    {
        app.Frame();
    }
}
BENCHMARK(BM_IdleFrame);

void BM_PushPopCycle(benchmark::State& state)
{
    App app;
    int frames = 0;
    for (auto _ : state)
    {
        app.manager.PushScreen(app.other.get());
        frames = app.RunUntilIdle();
        app.manager.PopScreen();
        frames += app.RunUntilIdle();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_PushPopCycle);
}  // namespace
