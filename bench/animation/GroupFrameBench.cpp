// One 16 ms frame of 100 key-framed timelines, each with one opacity track
// bound to its own scene node: played as the children of one parallel group
// (only the group is registered with the clock) against 100 timelines
// registered with the clock one by one. The ratio is the group's overhead.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "framework/VuFramework.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuTime.h"

namespace
{
const int g_childCount = 100;
const VU_UINT64 g_frameMs = 16;

// The timelines are built on one finalized store, and each drives its own node, so both benchmarks
// play the same animation.
struct Children
{
    Children()
    {
        CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
        CVUTimelineTrack* track = store->AddTrack(0, CVUTimelineTrack::ATTRIBUTE_OPACITY, CVUString("layer"));
        for (int k = 0; k < 60; ++k)
        {
            CVUTimelineKeyTime::KEYTIME_SETUP setup;
            setup.value = CVUVariant(static_cast<VU_FLOAT>(k) / 60.0f);
            // The first key takes no time and the other 59 take 100 ms each: 5900 ms in all, or
            // 369 frames of 16 ms.
            setup.duration = (k == 0) ? 0 : 100;
            track->AddKeytime(&setup);
        }
        store->Finalize();
        for (int i = 0; i < g_childCount; ++i)
        {
            nodes.emplace_back(new CVUSceneNode());
            timelines.emplace_back(new CVUTimeline(store));
            timelines.back()->SetTrackTargetNode(0, nodes.back().get());
        }
    }
    // Timelines are given raw node pointers. Members are destroyed in reverse order, so the nodes,
    // declared first, outlive the timelines.
    std::vector<std::unique_ptr<CVUSceneNode> > nodes;
    std::vector<std::unique_ptr<CVUTimeline> > timelines;
};

void BM_ParallelGroupFrame(benchmark::State& state)
{
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    Children children;
    // Declared after the children, so the group is destroyed before the timelines it was given by
    // raw pointer.
    CVUParallelTimelineGroup group;
    for (int i = 0; i < g_childCount; ++i)
    {
        // The offsets run from 0 to 99, a different one for each child.
        group.AddTimelineWithOffset(children.timelines[static_cast<size_t>(i)].get(), static_cast<VU_UINT64>(i));
    }
    group.Finalize();
    group.StartForward();
    for (auto _ : state)
    {
        clock->UpdateTime(g_frameMs);
        // The benchmark may run more frames than the animation has, so a group that has stopped is
        // started again; otherwise later iterations would time an idle clock.
        if (group.GetStatus() != CVUAbstractTimeline::STATUS_PLAYING)
        {
            group.StartForward();
        }
    }
    group.Abort();
}

void BM_RegisteredTimelinesFrame(benchmark::State& state)
{
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    Children children;
    for (std::unique_ptr<CVUTimeline>& timeline : children.timelines)
    {
        timeline->StartForward();
    }
    for (auto _ : state)
    {
        clock->UpdateTime(g_frameMs);
        // The first timeline is checked for the rest: they share one store and are started
        // together.
        if (children.timelines.front()->GetStatus() != CVUAbstractTimeline::STATUS_PLAYING)
        {
            for (std::unique_ptr<CVUTimeline>& timeline : children.timelines)
            {
                timeline->StartForward();
            }
        }
    }
    // The loop can end in mid-play, and the clock belongs to the framework, not to this function,
    // so each timeline is stopped before it is destroyed.
    for (std::unique_ptr<CVUTimeline>& timeline : children.timelines)
    {
        timeline->Abort();
    }
}
}  // namespace

BENCHMARK(BM_ParallelGroupFrame);
BENCHMARK(BM_RegisteredTimelinesFrame);
