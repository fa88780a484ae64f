#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "framework/VuFramework.h"
#include "signal/VuSignalHandler.h"
#include "support/VuTestFrameworkScope.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"
#include "view/VuAnimationToggleController.h"

namespace
{
typedef CVUAnimationToggleController Controller;

// One opacity track of 1000 ms; every timeline of these tests plays it.
CVUSharedPtr<CVUTimelineBackingStore> Store()
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    CVUTimelineTrack* track = store->AddTrack(0, CVUTimelineTrack::ATTRIBUTE_OPACITY, CVUString("layer"));
    CVUTimelineKeyTime::KEYTIME_SETUP setup;
    setup.value = CVUVariant(0.0f);
    setup.duration = 0;
    track->AddKeytime(&setup);
    setup.value = CVUVariant(1.0f);
    setup.duration = 1000;
    track->AddKeytime(&setup);
    store->Finalize();
    return store;
}

// A timeline that counts its deletions.
class CountedTimeline : public CVUTimeline
{
public:
    CountedTimeline(const CVUSharedPtr<CVUTimelineBackingStore>& store, int* deletions)
        : CVUTimeline(store, 0, 1000), m_pDeletions(deletions)
    {
    }
    ~CountedTimeline() override { ++*m_pDeletions; }

private:
    int* m_pDeletions;
};

// "S:ON", "S:OFF" for StateChanged, "E:ON", "E:OFF" for AnimationEnded.
class Recorder : public CVUSignalHandler
{
public:
    void Listen(Controller& controller)
    {
        controller.StateChanged.Connect(*this, &Recorder::OnState);
        controller.AnimationEnded.Connect(*this, &Recorder::OnEnded);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(m_events);
        return taken;
    }

private:
    void OnState(Controller::STATE s) { m_events.push_back(s == Controller::ON ? "S:ON" : "S:OFF"); }
    void OnEnded(Controller::STATE s) { m_events.push_back(s == Controller::ON ? "E:ON" : "E:OFF"); }
    std::vector<std::string> m_events;
};

typedef std::vector<std::string> Events;

// "-" without a timeline, else the play state and the position in ms.
std::string Describe(const CVUAbstractTimeline* t)
{
    if (t == nullptr)
    {
        return "-";
    }
    std::string state = "stop";
    if (t->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING)
    {
        state = t->GetDirection() == CVUAbstractTimeline::DIRECTION_FORWARD ? "fwd" : "rev";
    }
    return state + "@" + std::to_string(t->GetCurrentTime());
}

class AnimationToggleController : public testing::Test
{
protected:
    AnimationToggleController() : clock(framework->GetTime()), store(Store()) {}

    void Frame(VU_UINT64 ms) { clock->UpdateTime(ms); }

    CVUTestFrameworkScope framework;
    CVUTime* clock;
    CVUSharedPtr<CVUTimelineBackingStore> store;
    Recorder recorder;
};

// A controller over an ON and an OFF timeline of 1000 ms each, recorded.
class ToggleBetweenTwoTimelines : public AnimationToggleController
{
protected:
    ToggleBetweenTwoTimelines() : on(store, 0, 1000), off(store, 0, 1000)
    {
        controller.SetTimelines(&on, &off, Controller::CALLER_OWNS);
        recorder.Listen(controller);
    }

    CVUTimeline on;
    CVUTimeline off;
    Controller controller;
};
}  // namespace

// Which timeline plays how before a toggle, and what the toggle makes of it.
// The timeline that plays has stood 400 ms in its direction (forward at 400,
// reverse at 600); a toggle never moves a timeline, so continuing keeps that
// position while a restart jumps to its direction's start.
TEST_F(AnimationToggleController, ToggleTurnsTheRunningAnimationAround)
{
    enum Playing
    {
        NONE,
        ON_FWD,
        ON_REV,
        OFF_FWD,
        OFF_REV
    };
    struct Row
    {
        const char* name;
        bool withOff;
        Controller::STATE from;
        Playing playing;
        std::string on;   // the ON timeline after the toggle
        std::string off;  // the OFF timeline after the toggle
    };
    const Row rows[] = {
        // Toward ON from OFF.
        {"both, ON reverse: continue forward", true, Controller::OFF, ON_REV, "fwd@600", "stop@1000"},
        {"both, ON forward: already showing", true, Controller::OFF, ON_FWD, "fwd@400", "stop@1000"},
        {"both, OFF forward: continue in reverse", true, Controller::OFF, OFF_FWD, "stop@0", "rev@400"},
        {"both, OFF reverse: already showing", true, Controller::OFF, OFF_REV, "stop@0", "rev@600"},
        {"both, idle: ON from its start", true, Controller::OFF, NONE, "fwd@0", "stop@1000"},
        {"ON only, ON reverse: continue forward", false, Controller::OFF, ON_REV, "fwd@600", "-"},
        {"ON only, ON forward: nothing", false, Controller::OFF, ON_FWD, "fwd@400", "-"},
        {"ON only, idle: ON from its start", false, Controller::OFF, NONE, "fwd@0", "-"},
        // Toward OFF from ON.
        {"both, ON forward: continue in reverse", true, Controller::ON, ON_FWD, "rev@400", "stop@0"},
        {"both, ON reverse: already hiding", true, Controller::ON, ON_REV, "rev@600", "stop@0"},
        {"both, OFF forward: already hiding", true, Controller::ON, OFF_FWD, "stop@1000", "fwd@400"},
        {"both, OFF reverse: continue forward", true, Controller::ON, OFF_REV, "stop@1000", "fwd@600"},
        {"both, idle: OFF from its start", true, Controller::ON, NONE, "stop@1000", "fwd@0"},
        {"ON only, ON forward: continue in reverse", false, Controller::ON, ON_FWD, "rev@400", "-"},
        {"ON only, ON reverse: nothing", false, Controller::ON, ON_REV, "rev@600", "-"},
        {"ON only, idle: ON in reverse from its end", false, Controller::ON, NONE, "rev@1000", "-"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CVUTimeline on(store, 0, 1000);
        CVUTimeline off(store, 0, 1000);
        Controller controller;
        controller.SetTimelines(&on, row.withOff ? &off : nullptr, Controller::CALLER_OWNS);
        controller.ResetToState(row.from);
        switch (row.playing)
        {
        case ON_FWD: on.StartForward(); break;
        case ON_REV: on.StartReverse(); break;
        case OFF_FWD: off.StartForward(); break;
        case OFF_REV: off.StartReverse(); break;
        case NONE: break;
        }
        if (row.playing != NONE)
        {
            Frame(400);
        }
        recorder.Listen(controller);
        controller.Toggle();
        EXPECT_EQ(row.from == Controller::ON ? Controller::OFF : Controller::ON, controller.GetState());
        EXPECT_EQ(row.on, Describe(&on));
        EXPECT_EQ(row.off, Describe(row.withOff ? &off : nullptr));
        // Only the state change, at once.
        EXPECT_EQ(Events({row.from == Controller::ON ? "S:OFF" : "S:ON"}), recorder.Take());
    }
}

TEST_F(ToggleBetweenTwoTimelines, OffBeforeOnFinishedReversesAndReportsOnlyOff)
{
    controller.ToggleOn();
    Frame(300);
    controller.ToggleOff();
    EXPECT_EQ(Events({"S:ON", "S:OFF"}), recorder.Take());
    EXPECT_EQ("rev@300", Describe(&on));
    EXPECT_EQ("stop@1000", Describe(&off));  // never started

    Frame(200);
    EXPECT_EQ(Events(), recorder.Take());
    Frame(200);
    EXPECT_EQ(Events({"E:OFF"}), recorder.Take());
    EXPECT_EQ("stop@0", Describe(&on));
    Frame(1000);
    EXPECT_EQ(Events(), recorder.Take());
}

TEST_F(ToggleBetweenTwoTimelines, FinishedAnimationsReportTheStateReached)
{
    controller.ToggleOn();
    Frame(1000);
    EXPECT_EQ(Events({"S:ON", "E:ON"}), recorder.Take());
    controller.ToggleOn();  // already ON: nothing at all
    Frame(1000);
    EXPECT_EQ(Events(), recorder.Take());
    EXPECT_EQ("stop@1000", Describe(&on));

    controller.ToggleToState(Controller::OFF);  // the OFF timeline hides
    EXPECT_EQ("fwd@0", Describe(&off));
    off.Finish();  // finished early by its owner still counts
    EXPECT_EQ(Events({"S:OFF", "E:OFF"}), recorder.Take());
}

TEST_F(AnimationToggleController, WithoutTimelinesEveryToggleEndsAtOnce)
{
    Controller controller;
    recorder.Listen(controller);
    controller.Toggle();
    controller.Toggle();
    controller.ToggleOff();  // unchanged
    controller.ToggleToState(Controller::ON);
    EXPECT_EQ(Events({"S:ON", "E:ON", "S:OFF", "E:OFF", "S:ON", "E:ON"}), recorder.Take());
    controller.ResetToState(Controller::OFF);  // silent
    EXPECT_EQ(Controller::OFF, controller.GetState());
    EXPECT_EQ(Events(), recorder.Take());
}

TEST_F(AnimationToggleController, NewTimelinesArePosedInTheCurrentState)
{
    CVUTimeline on(store, 0, 1000);
    CVUTimeline off(store, 0, 1000);
    Controller controller;
    controller.ResetToState(Controller::ON);
    controller.SetTimelines(&on, &off, Controller::CALLER_OWNS);
    EXPECT_EQ("stop@1000", Describe(&on));
    EXPECT_EQ("stop@0", Describe(&off));

    controller.ResetToState(Controller::OFF);
    EXPECT_EQ("stop@0", Describe(&on));
    EXPECT_EQ("stop@1000", Describe(&off));
}

// Posing seeks the timelines to their ends, which reach an end of each timeline:
// that is no animation ending, so nothing is reported.
TEST_F(AnimationToggleController, PosingTimelinesReportsNothing)
{
    CVUTimeline on(store, 0, 1000);
    CVUTimeline off(store, 0, 1000);
    Controller controller;
    recorder.Listen(controller);
    controller.SetTimelines(&on, &off, Controller::CALLER_OWNS);
    controller.ResetToState(Controller::ON);
    controller.ResetToState(Controller::OFF);
    controller.SetTimelines(&on, &off, Controller::CALLER_OWNS);
    EXPECT_EQ(Events(), recorder.Take());
    EXPECT_EQ("stop@1000", Describe(&off));
    // The timelines still report the animations that do end.
    controller.ToggleOn();
    Frame(1000);
    EXPECT_EQ(Events({"S:ON", "E:ON"}), recorder.Take());
}

TEST_F(AnimationToggleController, OffWithoutOnIsLoggedAndNeverPlayed)
{
    CVUTimeline off(store, 0, 1000);
    Controller controller;
    {
        CVUTestLogCapture log;
        controller.SetTimelines(nullptr, &off, Controller::CALLER_OWNS);
        ASSERT_EQ(1u, log.Lines().size());
        EXPECT_EQ("CVUAnimationToggleController", log.Lines()[0].tag);
        EXPECT_EQ(VU_LOG_SEVERITY_INFO, log.Lines()[0].severity);
        EXPECT_EQ("OFF timeline will be ignored because ON timeline does not exist", log.Lines()[0].text);
    }
    EXPECT_EQ("stop@1000", Describe(&off));  // still seeked to the OFF state
    recorder.Listen(controller);
    controller.ToggleOn();
    controller.ToggleOff();
    EXPECT_EQ("stop@1000", Describe(&off));
    EXPECT_EQ(Events({"S:ON", "E:ON", "S:OFF", "E:OFF"}), recorder.Take());
}

TEST_F(AnimationToggleController, OwnershipDecidesWhoDeletes)
{
    int deletions = 0;
    CountedTimeline* on = new CountedTimeline(store, &deletions);
    CountedTimeline* off = new CountedTimeline(store, &deletions);
    {
        Controller controller;
        controller.SetTimelines(on, off, Controller::CONTROLLER_OWNS);
        CountedTimeline* next = new CountedTimeline(store, &deletions);
        controller.SetTimelines(next, nullptr, Controller::CONTROLLER_OWNS);
        EXPECT_EQ(2, deletions);  // the replaced pair
    }
    EXPECT_EQ(3, deletions);  // the last one with the controller

    // One timeline given as both ON and OFF is deleted once.
    deletions = 0;
    CountedTimeline* both = new CountedTimeline(store, &deletions);
    {
        Controller controller;
        controller.SetTimelines(both, both, Controller::CONTROLLER_OWNS);
    }
    EXPECT_EQ(1, deletions);

    // The caller's timelines are never deleted.
    deletions = 0;
    {
        CountedTimeline mine(store, &deletions);
        {
            Controller controller;
            controller.SetTimelines(&mine, &mine, Controller::CALLER_OWNS);
            controller.SetTimelines(nullptr, nullptr, Controller::CALLER_OWNS);
            controller.SetTimelines(&mine, nullptr, Controller::CALLER_OWNS);
        }
        EXPECT_EQ(0, deletions);
    }
    EXPECT_EQ(1, deletions);
}

// Posing seeks a timeline to its end, which completes it; a pose is no
// animation, so it reports nothing, while played animations still report.
TEST_F(ToggleBetweenTwoTimelines, PosesReportNoEndedAnimation)
{
    recorder.Take();
    controller.ResetToState(Controller::ON);
    controller.ResetToState(Controller::OFF);
    controller.ResetToState(Controller::ON);
    EXPECT_EQ(Events(), recorder.Take());
    EXPECT_EQ("stop@1000", Describe(&on));
    controller.ToggleOff();
    Frame(1000);
    EXPECT_EQ(Events({"S:OFF", "E:OFF"}), recorder.Take());
}

// Timelines taken away from the controller, by RemoveTimelines or by new
// timelines, no longer report to it when they are played by someone else.
TEST_F(ToggleBetweenTwoTimelines, RemovedTimelinesNoLongerDriveTheController)
{
    recorder.Take();
    controller.RemoveTimelines();
    on.StartForward();
    Frame(1000);
    off.StartForward();
    Frame(1000);
    EXPECT_EQ(Events(), recorder.Take());

    CVUTimeline next(store, 0, 1000);
    controller.SetTimelines(&on, &off, Controller::CALLER_OWNS);
    controller.SetTimelines(&next, nullptr, Controller::CALLER_OWNS);
    on.StartForward();
    Frame(1000);
    off.StartReverse();
    Frame(1000);
    EXPECT_EQ(Events(), recorder.Take());
    // The new timeline still reports.
    controller.ToggleOn();
    Frame(1000);
    EXPECT_EQ(Events({"S:ON", "E:ON"}), recorder.Take());
}
