// The play signals of a key-framed timeline with one slot on each of its
// thirteen signals: a start and a finish (eight emissions, a registration with
// the frame clock and its removal, two frames written), and a start that the
// clock's next frame completes (the same, the completion inside the clock).

#include <memory>

#include <benchmark/benchmark.h>

#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "framework/VuFramework.h"
#include "scenetree/VuSceneNode.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuTime.h"

namespace
{
// Plays a two-key opacity timeline over and over and counts the signals it emits. Subject builds
// the store, its track and the timeline, and Slots then hooks one shared counter to the timeline's
// signals. Both benchmarks declare Subject before Slots, so the slots go away first, while the
// signals they were connected to still exist. One loop ends each play with a direct call, the
// other by moving the framework's clock.
class Slots : public CVUSignalHandler
{
public:
    explicit Slots(CVUTimeline& timeline)
    {
        CVUSignal<>* signals[] = {&timeline.PlayingEvent,          &timeline.PausedEvent,
                                  &timeline.AbortedEvent,          &timeline.StartedEvent,
                                  &timeline.CompletedEvent,        &timeline.PlayingForwardEvent,
                                  &timeline.PlayingReverseEvent,   &timeline.PausedForwardEvent,
                                  &timeline.PausedReverseEvent,    &timeline.StartedForwardEvent,
                                  &timeline.StartedReverseEvent,   &timeline.CompletedForwardEvent,
                                  &timeline.CompletedReverseEvent};
        for (CVUSignal<>* signal : signals)
        {
            // The same slot serves all the signals, so count is the sum of emissions and does not
            // tell one signal from another.
            signal->Connect(*this, &Slots::Count);
        }
    }
    void Count() { ++count; }
    unsigned long long count = 0;
};

struct Subject
{
    Subject()
    {
        store = new CVUTimelineBackingStore();
        CVUTimelineTrack* track = store->AddTrack(0, CVUTimelineTrack::ATTRIBUTE_OPACITY, CVUString("layer"));
        for (int k = 0; k < 2; ++k)
        {
            CVUTimelineKeyTime::KEYTIME_SETUP setup;
            setup.value = CVUVariant(static_cast<VU_FLOAT>(k));
            // Key 0 holds 0.0 with duration 0 and key 1 holds 1.0 with duration 100, which matches
            // the 100 given to the timeline below.
            setup.duration = k == 0 ? 0 : 100;
            track->AddKeytime(&setup);
        }
        store->Finalize();
        timeline.reset(new CVUTimeline(store, 0, 100));
        timeline->SetTrackTargetNode(0, &node);
    }
    // Declared before timeline and so destroyed after it: the raw target pointer passed to
    // SetTrackTargetNode stays valid for the timeline's whole life.
    CVUSceneNode node;
    CVUSharedPtr<CVUTimelineBackingStore> store;
    std::unique_ptr<CVUTimeline> timeline;
};

void BM_TimelineStartFinish(benchmark::State& state)
{
    Subject subject;
    Slots slots(*subject.timeline);
    for (auto _ : state)
    {
        subject.timeline->StartForward();
        subject.timeline->Finish();
    }
    benchmark::DoNotOptimize(slots.count);
}
BENCHMARK(BM_TimelineStartFinish);

void BM_TimelineCompletedByTheClock(benchmark::State& state)
{
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    Subject subject;
    Slots slots(*subject.timeline);
    for (auto _ : state)
    {
        subject.timeline->StartForward();
        // The step equals the timeline's full 100, so one update is enough to finish it. A shorter
        // step would let the next StartForward meet a timeline that is still running.
        clock->UpdateTime(100);
    }
    benchmark::DoNotOptimize(slots.count);
}
BENCHMARK(BM_TimelineCompletedByTheClock);
}  // namespace
