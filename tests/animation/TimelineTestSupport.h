#ifndef TIMELINETESTSUPPORT_H
#define TIMELINETESTSUPPORT_H

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/VuAbstractTimeline.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "framework/VuFramework.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuTime.h"

#include "support/VuTestFrameworkScope.h"

namespace timeline_test
{
// One key of a hand-built track: an absolute time and its value.
struct Key
{
    VU_UINT64 time;
    CVUVariant value;
};

// Appends a track with linear keys at the given absolute times.
inline CVUTimelineTrack* AddTrack(CVUTimelineBackingStore& store, VU_UINT32 id,
                                  CVUTimelineTrack::ATTRIBUTE_TYPE attribute, const char* targetName,
                                  std::initializer_list<Key> keys, int targetID = 0)
{
    CVUTimelineTrack* track = store.AddTrack(id, attribute, CVUString(targetName));
    EXPECT_NE(nullptr, track);
    if (track == nullptr)
    {
        return nullptr;
    }
    track->SetTargetID(targetID);
    VU_UINT64 previous = 0;
    for (const Key& key : keys)
    {
        CVUTimelineKeyTime::KEYTIME_SETUP setup;
        setup.value = key.value;
        setup.duration = key.time - previous;
        previous = key.time;
        track->AddKeytime(&setup);
    }
    return track;
}

// Deletes a timeline from a slot: connect Delete (or DeleteChild, for a group's
// child signal) to any signal. The victim pointer is nulled when it is gone.
struct DeleteOnSignal : public CVUSignalHandler
{
    CVUAbstractTimeline* victim = nullptr;
    int calls = 0;

    void Delete()
    {
        ++calls;
        CVUAbstractTimeline* doomed = victim;
        victim = nullptr;
        delete doomed;
    }
    void DeleteChild(CVUAbstractTimeline*) { Delete(); }
};

// A timeline's thirteen play signals, by name, in the order of
// ConnectPlaySignals.
const char* const kPlaySignalNames[] = {"Playing",         "Paused",          "Aborted",        "Started",
                                        "Completed",       "PlayingForward",  "PlayingReverse", "PausedForward",
                                        "PausedReverse",   "StartedForward",  "StartedReverse", "CompletedForward",
                                        "CompletedReverse"};

// Connects each play signal of the timeline to handler.On<N>(), N its index
// in kPlaySignalNames.
template <typename Handler>
void ConnectPlaySignals(CVUAbstractTimeline& t, Handler& handler)
{
    t.PlayingEvent.Connect(handler, &Handler::template On<0>);
    t.PausedEvent.Connect(handler, &Handler::template On<1>);
    t.AbortedEvent.Connect(handler, &Handler::template On<2>);
    t.StartedEvent.Connect(handler, &Handler::template On<3>);
    t.CompletedEvent.Connect(handler, &Handler::template On<4>);
    t.PlayingForwardEvent.Connect(handler, &Handler::template On<5>);
    t.PlayingReverseEvent.Connect(handler, &Handler::template On<6>);
    t.PausedForwardEvent.Connect(handler, &Handler::template On<7>);
    t.PausedReverseEvent.Connect(handler, &Handler::template On<8>);
    t.StartedForwardEvent.Connect(handler, &Handler::template On<9>);
    t.StartedReverseEvent.Connect(handler, &Handler::template On<10>);
    t.CompletedForwardEvent.Connect(handler, &Handler::template On<11>);
    t.CompletedReverseEvent.Connect(handler, &Handler::template On<12>);
}

// Records every play signal of the timelines it listens to, by name, in
// emission order.
class SignalRecorder : public CVUSignalHandler
{
public:
    void Listen(CVUAbstractTimeline& t) { ConnectPlaySignals(t, *this); }

    // The names recorded since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(m_names);
        return taken;
    }

    template <int N>
    void On()
    {
        m_names.push_back(kPlaySignalNames[N]);
    }

private:
    std::vector<std::string> m_names;
};

typedef std::vector<std::string> Names;

const Names kStartForward = {"PlayingForward", "Playing", "StartedForward", "Started"};
const Names kStartReverse = {"PlayingReverse", "Playing", "StartedReverse", "Started"};
const Names kCompleteForward = {"PausedForward", "Paused", "CompletedForward", "Completed"};
const Names kCompleteReverse = {"PausedReverse", "Paused", "CompletedReverse", "Completed"};

inline Names Join(const Names& a, const Names& b)
{
    Names joined(a);
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

// Frames are stepped by hand on the framework's clock. Every test destroys
// its timelines, so none stays registered for the next, and the framework it
// made (or made again) goes after it: none is left with its threads running,
// so that the rows of the tables that run in a process of their own are
// forked instead of starting the program again (support/VuTestOwnProcess.h).
class TimelineTest : public ::testing::Test
{
protected:
    void SetUp() override { clock = CVUFramework::GetInstance()->GetTime(); }

    void Frame(VU_UINT64 ms) { clock->UpdateTime(ms); }

    // First, so that it goes last, after every timeline of the test.
    CVUTestFrameworkGuard frameworkGuard;
    CVUTime* clock = nullptr;
    SignalRecorder recorder;
};
}  // namespace timeline_test

#endif
