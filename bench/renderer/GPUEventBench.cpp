// GPU-side work without a GL context (the null back end): posting GPU events
// from 6 threads against 1, one frame over 10,000 load events, 300 bitmap
// changes before a frame (one upload), the unit quad against the rectangle
// quad, a 16 x 16-patch nine-patch, and a built-in accessor's cached path
// against a look-up by name with its down-cast.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventHandler.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuBitmapNPatch.h"
#include "renderer/VuGPUEvent.h"
#include "renderer/VuGPUFreeHandleEvent.h"
#include "renderer/VuGPULoadBufferEvent.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuNullBufferObject.h"
#include "renderer/VuRenderSystem.h"

namespace
{
// Handles a GPU event by executing it at once, on whichever thread is processing the dispatcher,
// so here the benchmark thread does the GPU work inside ProcessAllEvents.
class DrawHandler : public CVUEventHandler
{
public:
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event) override
    {
        CVUGPUEvent* gpu = dynamic_cast<CVUGPUEvent*>(event);
        // The cast gives null for an event of another type, and returning false reports it as not
        // handled.
        if (gpu == nullptr)
        {
            return false;
        }
        gpu->Execute();
        return true;
    }
};

// The draw dispatcher, the null back end's render system and the framework,
// started in the application's order and kept for the program's life.
struct Engine
{
    Engine() : dispatcher(new CVUEventDispatcher())
    {
        // Both members are already built when the constructor body runs, so the handler's address
        // is valid here.
        dispatcher->RegisterEventHandler(&handler);
        CVUEventDispatcher::SetDrawDispatcher(dispatcher);
        // The choice of back end is set before the render system is first asked for; the other
        // order could start it without the null back end.
        CVURendererPriv::SetUseNullRenderer(true);
        CVURenderSystem::GetInstance();
        CVUFramework::GetInstance();
        // Runs what start-up queued, so that the first benchmark does not pay for it.
        dispatcher->ProcessAllEvents();
    }

    // Every thousandth call, outside the timing: the frees that released
    // per-mesh buffers posted.
    void DrainNow(benchmark::State& state, int& made)
    {
        // The count is raised before the test, so the first drain comes on call 1,000 and not on
        // the first one.
        if (++made % 1000 == 0)
        {
            state.PauseTiming();
            dispatcher->ProcessAllEvents();
            state.ResumeTiming();
        }
    }

    static Engine& Get()
    {
        // Held by a plain pointer and never deleted, so no static destructor tears down the
        // dispatcher at exit. Every benchmark here shares this one queue and has to leave it empty
        // for the next.
        static Engine* s_engine = new Engine();
        return *s_engine;
    }

    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    // Registered with the dispatcher by address, so an Engine must not be copied or moved.
    DrawHandler handler;
};

void PostFromThreads(benchmark::State& state)
{
    Engine& engine = Engine::Get();
    const int threads = static_cast<int>(state.range(0));
    // The total stays the same for both arguments: 1 thread posts 60,000 events and 6 threads post
    // 10,000 each. A count that does not divide 60,000 would post slightly fewer, e.g. 7 x 8,571 =
    // 59,997, which is why the item count below multiplies back.
    const int perThread = 60000 / threads;
    CVUSharedPtr<IVUGPUObject> object(new CVUNullBufferObject());
    for (auto _ : state)
    {
        // The manual time covers starting and joining the threads as well as the posting.
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> posters;
        for (int t = 0; t < threads; ++t)
        {
            // Capturing by reference is sound because the threads are joined before any of these
            // locals goes away.
            posters.emplace_back([&]() {
                for (int i = 0; i < perThread; ++i)
                {
                    engine.dispatcher->PostEvent(new CVUGPUFreeHandleEvent(object), 0, false);
                }
            });
        }
        for (std::thread& poster : posters)
        {
            poster.join();
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Empties the queue after the end time was taken, so the clean-up is not measured and
        // events do not pile up between iterations.
        engine.dispatcher->DiscardAllPosts();
    }
    state.SetItemsProcessed(state.iterations() * perThread * threads);
}
BENCHMARK(PostFromThreads)->Arg(1)->Arg(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void FrameOfLoadEvents(benchmark::State& state)
{
    Engine& engine = Engine::Get();
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
    CVUFramework::GetInstance()->GetAssetManager()->AddAsset(texture);
    engine.dispatcher->ProcessAllEvents();
    for (auto _ : state)
    {
        // Creating and posting the events is left out; only processing them is timed.
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i)
        {
            engine.dispatcher->PostEvent(new CVUGPULoadBufferEvent(texture->GetGPUObject(), texture), -2, false);
        }
        state.ResumeTiming();
        engine.dispatcher->ProcessAllEvents();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    // The asset manager outlives this function, which the library may call several times, so the
    // texture is taken out again.
    CVUFramework::GetInstance()->GetAssetManager()->RemoveAsset(texture);
}
BENCHMARK(FrameOfLoadEvents)->Unit(benchmark::kMillisecond);

void BitmapChangesBeforeAFrame(benchmark::State& state)
{
    Engine& engine = Engine::Get();
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
    CVUFramework::GetInstance()->GetAssetManager()->AddAsset(texture);
    engine.dispatcher->ProcessAllEvents();
    CVUSharedPtr<CVUBitmap> bitmap(new CVUBitmap());
    bitmap->Create(256, 256);
    int uploads = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 300; ++i)
        {
            texture->SetBitmap(bitmap);
        }
        // Read before the frame drains the queue. Each iteration overwrites it, so the counter
        // shows the last frame's number and not a sum.
        uploads = engine.dispatcher->GetEventCount();
        engine.dispatcher->ProcessAllEvents();
    }
    state.counters["uploads_per_frame"] = uploads;
    // Rate and invert together give seconds per SetBitmap call: 300 calls in 30 microseconds would
    // show as 100 ns. The frame's processing is part of that time.
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations() * 300), benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
    CVUFramework::GetInstance()->GetAssetManager()->RemoveAsset(texture);
}
BENCHMARK(BitmapChangesBeforeAFrame);

void QuadMesh(benchmark::State& state)
{
    Engine& engine = Engine::Get();
    CVUMeshFactory* factory = CVURenderSystem::GetInstance()->GetMeshFactory();
    const bool rectangle = state.range(0) != 0;
    int made = 0;
    for (auto _ : state)
    {
        CVUSharedPtr<CVUMesh> mesh = rectangle
                                         ? factory->CreateQuadMesh(10, 10, glm::vec2(0, 0), glm::vec2(1, 1), false)
                                         : factory->CreateQuadMesh(10, 10, false);
        benchmark::DoNotOptimize(mesh.Get());
        engine.DrainNow(state, made);
    }
    // Fewer than 1,000 meshes may have been released since the last drain; their events are run
    // here.
    engine.dispatcher->ProcessAllEvents();
}
BENCHMARK(QuadMesh)->ArgName("rectangle")->Arg(0)->Arg(1);

void NinePatchMesh16x16(benchmark::State& state)
{
    Engine& engine = Engine::Get();
    CVUMeshFactory* factory = CVURenderSystem::GetInstance()->GetMeshFactory();
    // 18 x 18 pixels with a stretch marker on every other inner pixel: 16 x 16 patches.
    CVUSharedPtr<CVUBitmapNPatch> npatch(CVUBitmapNPatch::New(18, 18));
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            npatch->SetPixelPacked(x, y, 0u);
    // Marks pixels 2, 4, ... 16 of the top and left edges. Inner pixels 1 to 16 then alternate
    // between plain and marked, giving 16 runs of one pixel each way, or 256 patches.
    for (int i = 2; i < 17; i += 2)
    {
        npatch->SetPixelPacked(i, 0, 0xFF000000u);
        npatch->SetPixelPacked(0, i, 0xFF000000u);
    }
    npatch->Process();
    state.counters["patches"] = npatch->GetNumberOfHorizontalPatches() * npatch->GetNumberOfVerticalPatches();
    int made = 0;
    for (auto _ : state)
    {
        CVUSharedPtr<CVUMesh> mesh = factory->CreateNPatchMesh(npatch, 2.0f, 2.0f);
        benchmark::DoNotOptimize(mesh.Get());
        engine.DrainNow(state, made);
    }
    engine.dispatcher->ProcessAllEvents();
}
BENCHMARK(NinePatchMesh16x16);

void BuiltInAccessor(benchmark::State& state)
{
    // Called only for its effect: the framework must be up before its asset manager is used.
    Engine::Get();
    CVUAssetManager* manager = CVUFramework::GetInstance()->GetAssetManager();
    // Built once outside the loop, so the look-up is not charged for making the string.
    const CVUString name(CVUAssetManager::VU_NORMALIZED_QUAD_VBO);
    const bool cached = state.range(0) != 0;
    for (auto _ : state)
    {
        CVUSharedPtr<CVUAssetBufferObjectData> buffer =
            cached ? CVUSystemAssetHelper::GetAssetNormalizedQuadVBO()
                   : manager->GetAsset(name).DynamicCast<CVUAssetBufferObjectData>();
        benchmark::DoNotOptimize(buffer.Get());
    }
}
BENCHMARK(BuiltInAccessor)->ArgName("cached")->Arg(0)->Arg(1);
}  // namespace
