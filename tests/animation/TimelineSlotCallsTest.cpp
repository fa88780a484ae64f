// Calls that an application makes from inside the signals of a timeline or a
// group, and from inside a tween's listener callbacks, with the frame clock
// driving them: each call takes effect, whatever the interrupted call or frame
// still had to do for the state it began in is dropped, and nothing of a
// deleted object is touched. Each row runs in a process of its own.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TimelineTestSupport.h"
#include "animation/VuAnimation.h"
#include "animation/VuParallelTimelineGroup.h"
#include "animation/VuSerialTimelineGroup.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"

using namespace timeline_test;

namespace
{
// A call made from the first emission of one signal after the scenario armed
// the slot (from every emission for a call ending in ", always").
struct SlotRow
{
    // "timeline" (100 ms), "timeline of 0 ms", "serial" or "parallel" (two
    // children, 100 ms in all; "serial, first child heard" and "parallel,
    // first child heard" also hear their first child's StartedEvent and
    // CompletedEvent as "FirstStarted" and "FirstCompleted", and their state
    // tells the first child's status), "tween" (100 ms, two
    // listeners), "custom" (100 ms, a custom value of a node of the
    // application's, then the opacity).
    const char* subject;
    // "start": armed for the start itself ("start reverse" for StartReverse).
    // "play": armed once started.
    // "pause", "abort", "finish": armed for that call, one frame into play.
    // "terminate paused" (a tween): armed for a Terminate, paused one frame
    // into play.
    const char* scenario;
    const char* signal;
    const char* call;
    // The events from the call on; frames of 16 ms follow the scenario.
    Names after;
    // "deleted" when the call deletes the subject.
    const char* state;
    int frames = 30;
};

std::ostream& operator<<(std::ostream& out, const SlotRow& row)
{
    return VuPrintSlotRow(out, {row.subject, row.scenario}, row.call, row.signal);
}


class TimelineSlotCalls : public testing::TestWithParam<SlotRow>
{
protected:
    class Hook : public CVUSignalHandler, public CVUAnimation::Listener
    {
    public:
        explicit Hook(TimelineSlotCalls* test) : m_pTest(test) {}
        void Listen(CVUAbstractTimeline& t) { timeline_test::ConnectPlaySignals(t, *this); }
        template <int N>
        void On()
        {
            m_pTest->Reached(timeline_test::kPlaySignalNames[N]);
        }
        void OnChild(CVUAbstractTimeline*) { m_pTest->Reached("Child"); }
        void OnFirstStarted() { m_pTest->Reached("FirstStarted"); }
        void OnFirstCompleted() { m_pTest->Reached("FirstCompleted"); }
        void OnAnimationBegin(CVUAnimation*) override { m_pTest->Reached("Begin"); }
        void OnAnimate(CVUAnimation*, float) override { m_pTest->Reached("Animate"); }
        void OnAnimationEnd(CVUAnimation*) override { m_pTest->Reached("End"); }

    private:
        TimelineSlotCalls* m_pTest;
    };

    // A node of the application's that hears its custom value as "Custom".
    class CustomNode : public CVUSceneNode
    {
    public:
        explicit CustomNode(TimelineSlotCalls* test) : m_pTest(test) {}
        void SetCustomTimelineValue(unsigned int, const CVUVariant&) override { m_pTest->Reached("Custom"); }

    private:
        TimelineSlotCalls* m_pTest;
    };

    void Reached(const std::string& signal)
    {
        if (fired)
            events.push_back(signal);
        const std::string call = GetParam().call;
        const bool always = call.find(", always") != std::string::npos;
        if (!armed || (fired && !always) || signal != GetParam().signal)
            return;
        fired = true;
        events.push_back("=> " + call);
        if (call == "delete")
        {
            delete subject;
            subject = nullptr;
            delete tween;
            tween = nullptr;
        }
        else if (call == "delete node")
        {
            delete custom;
            custom = nullptr;
        }
        else if (call == "StartForward" || call == "StartForward, always")
            subject->StartForward();
        else if (call == "StartReverse")
            subject->StartReverse();
        else if (call == "ContinueForward")
            subject->ContinueForward();
        else if (call == "ContinueReverse")
            subject->ContinueReverse();
        else if (call == "SeekToEnd")
            subject->SeekToPercentage(1.0f);
        else if (call == "remove last child")
            static_cast<CVUTimelineGroup*>(subject)->RemoveTimeline(children.back().get());
        else if (call == "delete last child")
            children.pop_back();
        else if (call == "remove all children")
            static_cast<CVUTimelineGroup*>(subject)->RemoveAllTimelines();
        else if (call == "StartForward first child")
            children.front()->StartForward();
        else if (call == "Pause")
            subject != nullptr ? subject->Pause() : tween->Pause();
        else if (call == "Abort")
            subject->Abort();
        else if (call == "Pause, ContinueForward")
        {
            subject->Pause();
            subject->ContinueForward();
        }
        else if (call == "Finish")
            subject->Finish();
        else if (call == "Reset, Start")
        {
            tween->Reset();
            tween->Start();
        }
        else if (call == "Terminate")
            tween->Terminate();
        else
            ADD_FAILURE() << "unknown call " << call;
    }

    // One opacity track from 0 at 0 ms to 1 at 100 ms.
    static CVUSharedPtr<CVUTimelineBackingStore> Store()
    {
        CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
        AddTrack(*store, 0, CVUTimelineTrack::ATTRIBUTE_OPACITY, "layer", {{0, CVUVariant(0.0f)}, {100, CVUVariant(1.0f)}});
        store->Finalize();
        return store;
    }

    // A custom track from 0 to 1 over 100 ms, then the opacity track.
    static CVUSharedPtr<CVUTimelineBackingStore> CustomStore()
    {
        CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
        AddTrack(*store, 0, CVUTimelineTrack::ATTRIBUTE_CUSTOM, "effect", {{0, CVUVariant(0.0f)}, {100, CVUVariant(1.0f)}});
        AddTrack(*store, 1, CVUTimelineTrack::ATTRIBUTE_OPACITY, "layer", {{0, CVUVariant(0.0f)}, {100, CVUVariant(1.0f)}});
        store->Finalize();
        return store;
    }

    CVUTimeline* Child(VU_UINT64 start, VU_UINT64 length)
    {
        children.emplace_back(new CVUTimeline(store, start, length));
        children.back()->SetTrackTargetNode(0, &node);
        return children.back().get();
    }

    void Make(const std::string& kind)
    {
        if (kind == "timeline" || kind == "timeline of 0 ms")
        {
            CVUTimeline* timeline = new CVUTimeline(store, 0, kind == "timeline" ? 100 : 0);
            timeline->SetTrackTargetNode(0, &node);
            subject = timeline;
        }
        else if (kind == "custom")
        {
            store = CustomStore();
            custom = new CustomNode(this);
            CVUTimeline* timeline = new CVUTimeline(store, 0, 100);
            timeline->SetTrackTargetNode(0, custom);
            timeline->SetTrackTargetNode(1, &node);
            subject = timeline;
        }
        else if (kind == "serial" || kind == "serial, first child heard")
        {
            CVUSerialTimelineGroup* group = new CVUSerialTimelineGroup();
            group->AddTimeline(Child(0, 50));
            group->AddTimeline(Child(50, 50));
            subject = group;
        }
        else if (kind == "parallel" || kind == "parallel, first child heard")
        {
            CVUParallelTimelineGroup* group = new CVUParallelTimelineGroup();
            group->AddTimeline(Child(0, 100));
            group->AddTimelineWithOffset(Child(50, 50), 50);
            group->Finalize();
            subject = group;
        }
        else if (kind == "tween")
        {
            tween = new CVUAnimation();
            tween->SetDuration(100);
            tween->AddListener(&hook);
            tween->AddListener(&second);
            return;
        }
        else
            ADD_FAILURE() << "unknown subject " << kind;
        if (subject == nullptr)
            return;
        if (kind.find("first child heard") != std::string::npos)
        {
            children.front()->StartedEvent.Connect(hook, &Hook::OnFirstStarted);
            children.front()->CompletedEvent.Connect(hook, &Hook::OnFirstCompleted);
        }
        hook.Listen(*subject);
        if (CVUTimelineGroup* group = dynamic_cast<CVUTimelineGroup*>(subject))
            group->ChildTimelineCompletedEvent.Connect(hook, &Hook::OnChild);
    }

    void Run(const std::string& scenario)
    {
        CVUTime* clock = CVUFramework::GetInstance()->GetTime();
        armed = scenario == "start" || scenario == "start reverse";
        if (tween != nullptr)
            tween->Start();
        else if (scenario == "start reverse")
            subject->StartReverse();
        else
            subject->StartForward();
        if (!armed && scenario != "play")
            clock->UpdateTime(16);
        armed = true;
        if (scenario == "terminate paused")
        {
            tween->Pause();
            tween->Terminate();
        }
        else if (scenario == "pause")
            subject->Pause();
        else if (scenario == "abort")
            subject->Abort();
        else if (scenario == "finish")
            subject->Finish();
        for (int i = 0; i < GetParam().frames && (subject != nullptr || tween != nullptr); ++i)
            clock->UpdateTime(16);
    }

    std::string State() const
    {
        char text[64];
        if (subject != nullptr)
        {
            std::snprintf(text, sizeof(text), "%s at %llu, opacity %.2f",
                          subject->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING ? "playing" : "stopped",
                          static_cast<unsigned long long>(subject->GetCurrentTime()),
                          static_cast<double>(node.GetLocalOpacity()));
            if (std::string(GetParam().subject).find("first child heard") != std::string::npos)
                return text + std::string(children.front()->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING
                                              ? "; first child playing"
                                              : "; first child stopped");
            return text;
        }
        if (tween != nullptr)
        {
            static const char* const statuses[] = {"idle", "running", "paused", "ended"};
            std::snprintf(text, sizeof(text), "%s at %llu%s", statuses[tween->GetStatus()],
                          static_cast<unsigned long long>(tween->GetElapsedTime()),
                          tween->IsRegistered() ? ", registered" : "");
            return text;
        }
        return "deleted";
    }

    void TearDownSubjects()
    {
        delete subject;
        subject = nullptr;
        delete tween;
        tween = nullptr;
        children.clear();
        delete custom;
        custom = nullptr;
    }

    CVUSceneNode node;
    CVUSharedPtr<CVUTimelineBackingStore> store;
    std::vector<std::unique_ptr<CVUTimeline> > children;
    CVUAbstractTimeline* subject = nullptr;
    CVUAnimation* tween = nullptr;
    CustomNode* custom = nullptr;
    Hook hook{this};
    CVUAnimation::Listener second;
    Names events;
    bool armed = false;
    bool fired = false;
};

TEST_P(TimelineSlotCalls, TakeEffectAndDropWhatWasLeftForTheOldState)
{
    VuRunInOwnProcess([&] {
        node.SetOpacity(0.5f);
        store = Store();
        Make(GetParam().subject);
        Run(GetParam().scenario);
        EXPECT_TRUE(fired);
        EXPECT_EQ(GetParam().after, events);
        EXPECT_EQ(std::string(GetParam().state), State());
        TearDownSubjects();
    });
}

const Names kDeleted = {"=> delete"};
const Names kChildren = {"Child", "Child"};

template <typename T>
std::vector<T> Seq(std::initializer_list<std::vector<T> > parts)
{
    std::vector<T> joined;
    for (const std::vector<T>& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// A loop, a ping-pong, a restart from a finish or an abort, and a continue
// from a pause, which run with the clock to their end: `children` are the
// completions of the subject's children on the way, `forwardEnd` and
// `reverseEnd` its state at the end of each direction.
std::vector<SlotRow> Restarts(const char* subject, const Names& children, const char* forwardEnd,
                              const char* reverseEnd)
{
    const Names forward = Seq({{"=> StartForward"}, kStartForward, children, kCompleteForward});
    const Names reverse = Seq({{"=> StartReverse"}, kStartReverse, children, kCompleteReverse});
    const Names continued = Seq({{"=> ContinueForward", "PlayingForward", "Playing"}, children, kCompleteForward});
    return {
        {subject, "play", "Completed", "StartForward", forward, forwardEnd},
        {subject, "play", "CompletedForward", "StartReverse", reverse, reverseEnd},
        {subject, "finish", "Completed", "StartForward", forward, forwardEnd},
        {subject, "pause", "Paused", "ContinueForward", continued, forwardEnd},
        {subject, "abort", "Aborted", "StartForward", forward, forwardEnd},
    };
}

// Each of these went wrong before: a loop or a continue that never ran with the
// clock, a stopped timeline that played on, a completion reported twice, a
// start that recursed, or a group or a tween touched after a slot deleted it.
const std::vector<SlotRow> kInterrupting = Seq({
    Restarts("timeline", {}, "stopped at 100, opacity 1.00", "stopped at 0, opacity 0.00"),
    Restarts("serial", kChildren, "stopped at 100, opacity 1.00", "stopped at 0, opacity 0.00"),
    Restarts("parallel", kChildren, "stopped at 100, opacity 1.00", "stopped at 0, opacity 0.00"),
    {
        // A pause or an abort inside the start stops it before a frame is written.
        {"timeline", "start", "Started", "Pause", {"=> Pause", "PausedForward", "Paused"}, "stopped at 0, opacity 0.50"},
        {"timeline", "start", "Playing", "Abort", {"=> Abort", "Aborted"}, "stopped at 0, opacity 0.50"},
        {"serial", "start", "Started", "Pause", {"=> Pause", "PausedForward", "Paused"}, "stopped at 0, opacity 0.50"},
        {"serial", "start", "Playing", "Abort", {"=> Abort", "Aborted"}, "stopped at 0, opacity 0.50"},
        {"parallel", "start", "Started", "Pause", {"=> Pause", "PausedForward", "Paused"},
         "stopped at 0, opacity 0.50"},
        {"parallel", "start", "Playing", "Abort", {"=> Abort", "Aborted"}, "stopped at 0, opacity 0.50"},
        // A range of no length looped from its completion completes with the
        // frames instead of recursing inside its start.
        {"timeline of 0 ms", "start", "Completed", "StartForward, always",
         Seq({{"=> StartForward, always"}, kStartForward, kCompleteForward, {"=> StartForward, always"}, kStartForward,
              kCompleteForward, {"=> StartForward, always"}, kStartForward}),
         "playing at 0, opacity 0.00", 1},
        // The serial group deleted inside its start went on to start its first child.
        {"serial", "start", "Playing", "delete", kDeleted, "deleted"},
        {"serial", "start", "Started", "delete", kDeleted, "deleted"},
        // The tween deleted by a listener while the second one is still to hear.
        {"tween", "start", "Begin", "delete", kDeleted, "deleted"},
        {"tween", "start", "Animate", "delete", kDeleted, "deleted"},
        {"tween", "play", "Animate", "delete", kDeleted, "deleted"},
        {"tween", "play", "End", "delete", kDeleted, "deleted"},
        // Stopped inside its start, the tween is not registered with the clock.
        {"tween", "start", "Begin", "Pause", {"=> Pause"}, "paused at 0", 0},
        {"tween", "start", "Begin", "Terminate", {"=> Terminate", "Animate", "End"}, "ended at 100", 0},
        // Deleted, or started again, as a Terminate reports where the paused
        // tween stands: nothing more of the Terminate.
        {"tween", "terminate paused", "Animate", "delete", kDeleted, "deleted"},
        {"tween", "terminate paused", "Animate", "Reset, Start",
         {"=> Reset, Start", "Begin", "Animate", "Animate", "Animate", "Animate", "Animate", "Animate", "Animate",
          "Animate", "End"},
         "ended at 112"},
        // A node's custom value that deletes the timeline applying it, or stops
        // it: the rest of the frame's values are not written.
        {"custom", "start", "Custom", "delete", kDeleted, "deleted"},
        {"custom", "play", "Custom", "delete", kDeleted, "deleted"},
        {"custom", "start", "Custom", "Abort", {"=> Abort", "Aborted"}, "stopped at 0, opacity 0.50"},
        {"custom", "play", "Custom", "Pause", {"=> Pause", "PausedForward", "Paused"}, "stopped at 16, opacity 0.00"},
    }});
INSTANTIATE_TEST_SUITE_P(Interrupting, TimelineSlotCalls, testing::ValuesIn(kInterrupting));

// A continue that turns the start round, a Finish from the completion's own
// PausedForwardEvent, and a continue from CompletedEvent at the end.
std::vector<SlotRow> Promises(const char* subject, const char* turnedEnd)
{
    return {
        {subject, "start", "StartedForward", "ContinueReverse",
         Seq({{"=> ContinueReverse", "Started"}, kCompleteReverse}), turnedEnd},
        {subject, "play", "PausedForward", "Finish", Seq({{"=> Finish"}, kCompleteForward}),
         "stopped at 100, opacity 1.00"},
        {subject, "play", "Completed", "ContinueForward",
         Seq({{"=> ContinueForward", "PlayingForward", "Playing"}, kCompleteForward}), "stopped at 100, opacity 1.00"},
    };
}

const Names kShortened = {"Child", "PausedForward", "Paused", "CompletedForward", "Completed"};
const Names kShortenedReverse = {"Child", "PausedReverse", "Paused", "CompletedReverse", "Completed"};

// Each of these broke a promise before: a completion outside the clock's frame
// came again with the next frame; a Finish from the completion's paused signal
// swallowed the completion; a continue at the end left the serial group
// playing for ever; the serial group read past its list or called a child a
// slot of its start signals removed or deleted; a child looping itself inside
// a serial group was driven twice.
const std::vector<SlotRow> kPromises = Seq({
    Promises("timeline", "stopped at 0, opacity 0.00"),
    Promises("serial", "stopped at 0, opacity 0.50"),
    Promises("parallel", "stopped at 0, opacity 0.50"),
    {
        {"timeline", "start", "StartedForward", "SeekToEnd", Seq({{"=> SeekToEnd"}, kCompleteForward}),
         "stopped at 100, opacity 1.00"},
        {"serial", "start", "Started", "remove last child", Seq({{"=> remove last child"}, kShortened}),
         "stopped at 50, opacity 0.50"},
        {"serial", "start", "PlayingForward", "delete last child",
         Seq({{"=> delete last child", "Playing", "StartedForward", "Started"}, kShortened}),
         "stopped at 50, opacity 0.50"},
        {"serial", "start reverse", "StartedReverse", "delete last child",
         Seq({{"=> delete last child", "Started"}, kShortenedReverse}), "stopped at 0, opacity 0.00"},
        {"serial", "start reverse", "Playing", "remove last child",
         Seq({{"=> remove last child", "StartedReverse", "Started"}, kShortenedReverse}), "stopped at 0, opacity 0.00"},
        {"serial", "play", "Child", "remove all children", Seq({{"=> remove all children"}, kCompleteForward}),
         "stopped at 0, opacity 0.50"},
        {"parallel", "play", "Child", "remove all children", Seq({{"=> remove all children"}, kCompleteForward}),
         "stopped at 0, opacity 1.00"},
        {"serial, first child heard", "play", "FirstCompleted", "StartForward first child",
         Seq({{"=> StartForward first child", "FirstStarted", "Child", "FirstCompleted", "Child", "Child"},
              kCompleteForward}),
         "stopped at 100, opacity 1.00; first child stopped"},
    }});
INSTANTIATE_TEST_SUITE_P(Promises, TimelineSlotCalls, testing::ValuesIn(kPromises));

// A group paused from a slot of its child's signals, or of its own
// ChildTimelineCompletedEvent, goes no further with that frame: it names no
// completion, starts and feeds no child, and leaves none playing.
const SlotRow kPausedFromAChild[] = {
    {"serial, first child heard", "start", "FirstStarted", "Pause", {"=> Pause", "PausedForward", "Paused"},
     "stopped at 0, opacity 0.50; first child stopped"},
    {"serial, first child heard", "play", "FirstCompleted", "Pause", {"=> Pause", "PausedForward", "Paused"},
     "stopped at 50, opacity 0.50; first child stopped"},
    {"parallel, first child heard", "play", "FirstStarted", "Pause", {"=> Pause", "PausedForward", "Paused"},
     "stopped at 16, opacity 0.50; first child stopped"},
    // The child paused with the group is continued with it, from the next frame.
    {"parallel, first child heard", "play", "FirstStarted", "Pause, ContinueForward",
     Seq({{"=> Pause, ContinueForward", "PausedForward", "Paused", "PlayingForward", "Playing", "Child",
           "FirstCompleted", "Child"},
          kCompleteForward}),
     "stopped at 100, opacity 1.00; first child stopped"},
    {"parallel, first child heard", "play", "FirstCompleted", "Pause", {"=> Pause", "PausedForward", "Paused"},
     "stopped at 100, opacity 1.00; first child stopped"},
    {"serial", "play", "Child", "Pause", {"=> Pause", "PausedForward", "Paused"}, "stopped at 50, opacity 0.50"},
    {"parallel", "play", "Child", "Pause", {"=> Pause", "PausedForward", "Paused"}, "stopped at 100, opacity 1.00"},
};
INSTANTIATE_TEST_SUITE_P(PausedFromAChild, TimelineSlotCalls, testing::ValuesIn(kPausedFromAChild));

// These held before and keep holding: deletion from every kind of signal, and
// a tween restarted or ended from its own callbacks.
const SlotRow kHolding[] = {
    {"timeline", "start", "Playing", "delete", kDeleted, "deleted"},
    {"timeline", "start", "Started", "delete", kDeleted, "deleted"},
    {"timeline", "pause", "Paused", "delete", kDeleted, "deleted"},
    {"timeline", "abort", "Aborted", "delete", kDeleted, "deleted"},
    {"timeline", "play", "Completed", "delete", kDeleted, "deleted"},
    {"timeline", "finish", "CompletedForward", "delete", kDeleted, "deleted"},
    {"serial", "pause", "Paused", "delete", kDeleted, "deleted"},
    {"serial", "play", "Child", "delete", kDeleted, "deleted"},
    {"serial", "play", "Completed", "delete", kDeleted, "deleted"},
    {"serial", "finish", "Completed", "delete", kDeleted, "deleted"},
    {"parallel", "start", "Playing", "delete", kDeleted, "deleted"},
    {"parallel", "start", "Started", "delete", kDeleted, "deleted"},
    {"parallel", "abort", "Aborted", "delete", kDeleted, "deleted"},
    {"parallel", "play", "Child", "delete", kDeleted, "deleted"},
    {"parallel", "play", "Completed", "delete", kDeleted, "deleted"},
    {"parallel", "finish", "Completed", "delete", kDeleted, "deleted"},
    {"tween", "play", "End", "Reset, Start",
     {"=> Reset, Start", "Begin", "Animate", "Animate", "Animate", "Animate", "Animate", "Animate", "Animate",
      "Animate", "End"},
     "ended at 112"},
    {"tween", "play", "Animate", "Terminate", {"=> Terminate", "Animate", "End"}, "ended at 100"},
    {"tween", "play", "Animate", "Pause", {"=> Pause"}, "paused at 16"},
    // The node deleted from its own custom value: the timeline plays on.
    {"custom", "play", "Custom", "delete node", Seq({{"=> delete node"}, kCompleteForward}),
     "stopped at 100, opacity 1.00"},
};
INSTANTIATE_TEST_SUITE_P(Holding, TimelineSlotCalls, testing::ValuesIn(kHolding));
}  // namespace
