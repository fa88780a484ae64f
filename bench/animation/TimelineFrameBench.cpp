// One frame update of a timeline whose 100 tracks are bound to 100 scene
// nodes: position tracks (vector values) against opacity tracks (float
// values), each with and without a target on every entry (the cost of
// rebasing). Counts the heap allocations a frame makes.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuSharedPtr.h"

#include "../support/VuBenchCountingNew.h"

namespace
{
const int g_trackCount = 100;
const int g_keysPerTrack = 60;
const VU_UINT64 g_keyMs = 17;
const VU_UINT64 g_frameMs = 16;

CVUVariant KeyValue(CVUTimelineTrack::ATTRIBUTE_TYPE attribute, int track, int key)
{
    if (attribute == CVUTimelineTrack::ATTRIBUTE_POSITION)
    {
        return CVUVariant(static_cast<VU_FLOAT>(key), static_cast<VU_FLOAT>(track), 0.5f * key);
    }
    return CVUVariant(static_cast<VU_FLOAT>(key) / g_keysPerTrack);
}

// state.range(0): the attribute; state.range(1): 1 gives every entry a target.
void BM_TimelineFrame(benchmark::State& state)
{
    const CVUTimelineTrack::ATTRIBUTE_TYPE attribute = static_cast<CVUTimelineTrack::ATTRIBUTE_TYPE>(state.range(0));
    const bool withTargets = state.range(1) != 0;

    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    for (int i = 0; i < g_trackCount; ++i)
    {
        CVUTimelineTrack* track = store->AddTrack(static_cast<VU_UINT32>(i), attribute, CVUString("layer"));
        for (int k = 0; k < g_keysPerTrack; ++k)
        {
            CVUTimelineKeyTime::KEYTIME_SETUP setup;
            setup.value = KeyValue(attribute, i, k);
            setup.duration = (k == 0) ? 0 : g_keyMs;
            track->AddKeytime(&setup);
        }
    }
    store->Finalize();

    std::vector<std::unique_ptr<CVUSceneNode> > nodes;
    std::unique_ptr<CVUTimeline> timeline(store->CreateTimeline());
    for (int i = 0; i < g_trackCount; ++i)
    {
        nodes.emplace_back(new CVUSceneNode());
        timeline->SetTrackTargetNode(static_cast<unsigned int>(i), nodes.back().get());
        if (withTargets)
        {
            timeline->SetTrackTarget(static_cast<unsigned int>(i), KeyValue(attribute, i + 1, g_keysPerTrack));
        }
    }

    // A seek runs exactly the frame update, without the clock.
    const VU_UINT64 total = timeline->GetTotalTime();
    VU_UINT64 now = 0;
    unsigned long long frames = 0;
    const unsigned long long before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state)
    {
        timeline->SeekToTime(now);
        now = (now + g_frameMs) % total;
        ++frames;
    }
    const unsigned long long allocations = g_allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["per_track"] = benchmark::Counter(static_cast<double>(frames) * g_trackCount,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimelineFrame)
    ->ArgNames({"attribute", "targets"})
    ->Args({CVUTimelineTrack::ATTRIBUTE_POSITION, 0})
    ->Args({CVUTimelineTrack::ATTRIBUTE_OPACITY, 0})
    ->Args({CVUTimelineTrack::ATTRIBUTE_POSITION, 1})
    ->Args({CVUTimelineTrack::ATTRIBUTE_OPACITY, 1});
}  // namespace
