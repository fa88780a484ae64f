// A serial group of 2, 100 and 1,000 key-framed timelines, each with one
// opacity track bound to its own scene node: one 16 ms frame while the group
// plays its last child, and a seek into that child (which places every child).
// A frame should cost the same whatever the number of children before the one
// in play; a seek grows with the children, linearly.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "animation/VuSerialTimelineGroup.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "framework/VuFramework.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuTime.h"

namespace
{
const VU_UINT64 g_frameMs = 16;
// Every child but the last, and the wait before each.
const VU_UINT64 g_childMs = 100;
const VU_UINT64 g_waitMs = 10;
// The last child: long enough that no run of the frames reaches its end.
const VU_UINT64 g_lastMs = 1000000000000ULL;

struct Sequence
{
    explicit Sequence(int count)
    {
        CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
        CVUTimelineTrack* track = store->AddTrack(0, CVUTimelineTrack::ATTRIBUTE_OPACITY, CVUString("layer"));
        CVUTimelineKeyTime::KEYTIME_SETUP setup;
        setup.value = CVUVariant(0.0f);
        setup.duration = 0;
        track->AddKeytime(&setup);
        setup.value = CVUVariant(1.0f);
        setup.duration = g_lastMs;
        track->AddKeytime(&setup);
        store->Finalize();
        for (int i = 0; i < count; ++i)
        {
            const bool last = i + 1 == count;
            nodes.emplace_back(new CVUSceneNode());
            timelines.emplace_back(new CVUTimeline(store, 0, last ? g_lastMs : g_childMs));
            timelines.back()->SetTrackTargetNode(0, nodes.back().get());
            group.AddTimelineWithOffset(timelines.back().get(), g_waitMs);
        }
        group.Finalize();
        lastStart = static_cast<VU_UINT64>(count - 1) * (g_childMs + g_waitMs);
    }
    ~Sequence() { group.Abort(); }

    std::vector<std::unique_ptr<CVUSceneNode> > nodes;
    std::vector<std::unique_ptr<CVUTimeline> > timelines;
    CVUSerialTimelineGroup group;
    VU_UINT64 lastStart = 0;
};

// state.range(0): the number of children.
void BM_SerialGroupFrameAtLastChild(benchmark::State& state)
{
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    Sequence sequence(static_cast<int>(state.range(0)));
    CVUSerialTimelineGroup& group = sequence.group;
    group.StartForward();
    group.SeekToTime(sequence.lastStart + 1);
    for (auto _ : state)
    {
        clock->UpdateTime(g_frameMs);
    }
    if (sequence.timelines.back()->GetCurrentTime() <= 1)
    {
        state.SkipWithError("the last child does not play");
    }
}

// state.range(0): the number of children.
void BM_SerialGroupSeek(benchmark::State& state)
{
    Sequence sequence(static_cast<int>(state.range(0)));
    CVUSerialTimelineGroup& group = sequence.group;
    VU_UINT64 into = 1;
    for (auto _ : state)
    {
        group.SeekToTime(sequence.lastStart + into);
        into = into % 1000 + g_frameMs;
    }
}
}  // namespace

BENCHMARK(BM_SerialGroupFrameAtLastChild)->Arg(2)->Arg(100)->Arg(1000);
BENCHMARK(BM_SerialGroupSeek)->Arg(2)->Arg(100)->Arg(1000);
