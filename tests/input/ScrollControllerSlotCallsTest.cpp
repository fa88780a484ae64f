// Calls that the owner of a scroll controller makes from inside its reports,
// driven by the frame clock: each call takes effect, what the interrupted move
// still had to do is dropped, and nothing of a deleted controller is touched.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/VuScrollController.h"
#include "support/VuTestFrameworkScope.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"
#include "thread/VuTime.h"

namespace
{
typedef std::vector<std::string> Events;

// A call made once from the first report of one kind.
struct SlotRow
{
    const char* scenario;
    const char* report;
    const char* call;
    // The reports from the call on, repeats of one report counted once.
    Events after;
    // "deleted", or where the data starts and whether it still scrolls.
    const char* state;
};

std::ostream& operator<<(std::ostream& out, const SlotRow& row)
{
    return VuPrintSlotRow(out, {row.scenario}, row.call, row.report);
}

class ScrollControllerSlotCalls : public testing::TestWithParam<SlotRow>,
                                  public CVUScrollController::ScrollListener,
                                  public CVUScrollController::OutOfRangeListener
{
protected:
    ~ScrollControllerSlotCalls() override { delete controller; }

    void OnScrollStarted(CVUScrollController*) override { Reached("OnScrollStarted"); }
    void OnScrollEnded(CVUScrollController*) override { Reached("OnScrollEnded"); }
    void OnScrollAuto(CVUScrollController*) override { Reached("OnScrollAuto"); }
    void OnScrolled(CVUScrollController*, VU_SCROLLED_INFO) override { Reached("OnScrolled"); }
    void OnOutOfRangeAtStartBegan(CVUScrollController*, float, float) override
    {
        Reached("OnOutOfRangeAtStartBegan");
    }
    void OnOutOfRangeAtStart(CVUScrollController*, float, float) override { Reached("OnOutOfRangeAtStart"); }
    void OnOutOfRangeAtStartDirectionChanged(CVUScrollController*, float, float) override
    {
        Reached("OnOutOfRangeAtStartDirectionChanged");
    }
    void OnOutOfRangeAtStartSnapBack(CVUScrollController*, float) override { Reached("OnOutOfRangeAtStartSnapBack"); }
    void OnOutOfRangeAtStartFinished(CVUScrollController*) override { Reached("OnOutOfRangeAtStartFinished"); }
    void OnOutOfRangeAtEndBegan(CVUScrollController*, float, float) override { Reached("OnOutOfRangeAtEndBegan"); }
    void OnOutOfRangeAtEnd(CVUScrollController*, float, float) override { Reached("OnOutOfRangeAtEnd"); }
    void OnOutOfRangeAtEndDirectionChanged(CVUScrollController*, float, float) override
    {
        Reached("OnOutOfRangeAtEndDirectionChanged");
    }
    void OnOutOfRangeAtEndSnapBack(CVUScrollController*, float) override { Reached("OnOutOfRangeAtEndSnapBack"); }
    void OnOutOfRangeAtEndFinished(CVUScrollController*) override { Reached("OnOutOfRangeAtEndFinished"); }

    void Reached(const std::string& report)
    {
        if (events.empty() || events.back() != report) events.push_back(report);
        if (!armed || fired || report != GetParam().report) return;
        fired = true;
        const std::string call = GetParam().call;
        events.push_back("=> " + call);
        if (call == "delete")
        {
            delete controller;
            controller = nullptr;
        }
        else if (call == "StopScrolling")
            controller->StopScrolling();
        else if (call == "MoveToPercentageAnimate(0.5, 500)")
            controller->MoveToPercentageAnimate(0.5f, 500, nullptr);
        else
            ADD_FAILURE() << "unknown call " << call;
    }

    // A 300-unit window over 1000 units of data, with 50 units of overpull.
    void Run(const std::string& scenario)
    {
        controller = new CVUScrollController();
        controller->SetMagnetRules(true, 0.0f, 300.0f, 50.0f, 50.0f);
        controller->SetDataRange(0.0f, 1000.0f);
        controller->SetScrollListener(this);
        controller->SetOutOfRangeListener(this);
        // The sigmoid's first step comes with the start, the line's with the
        // first frame.
        if (scenario == "animated move")
            controller->MoveByAnimate(-500.0f, 500, nullptr);
        else if (scenario == "linear move")
            controller->MoveByAnimate(-500.0f, 500, &CVUTimeInterpolators::Linear);
        else if (scenario == "drag past the start")
            Drag({100.0f, 130.0f, 160.0f});
        else if (scenario == "drag past the start and back")
            Drag({100.0f, 130.0f, 160.0f, 140.0f, 60.0f});
        else if (scenario == "drag past the end")
        {
            controller->SetDataRange(-700.0f, 1000.0f);
            Drag({300.0f, 270.0f, 240.0f});
        }
        else if (scenario == "drag past the end and back")
        {
            controller->SetDataRange(-700.0f, 1000.0f);
            Drag({300.0f, 270.0f, 240.0f, 260.0f, 340.0f});
        }
        else if (scenario == "snap-back stopped")
        {
            // Released past the start, stopped one frame into its snap-back:
            // the stop completes it with one report of the rest.
            armed = false;
            Drag({100.0f, 130.0f, 160.0f});
            framework->GetTime()->UpdateTime(50);
            armed = true;
            controller->StopScrolling();
        }
        else
            ADD_FAILURE() << "unknown scenario " << scenario;
        for (int i = 0; i < 30; ++i) framework->GetTime()->UpdateTime(50);
    }

    // A drag through the positions, 16 ms apart, released at the last.
    void Drag(const std::vector<float>& positions)
    {
        VU_UINT64 time = 1000;
        controller->GestureStart(positions[0], time);
        for (size_t i = 1; i < positions.size() && controller != nullptr; ++i)
            controller->GestureMove(positions[i], time += 16);
        if (controller != nullptr) controller->GestureEnd(positions.back(), time + 16);
    }

    std::string State() const
    {
        if (controller == nullptr) return "deleted";
        char text[64];
        std::snprintf(text, sizeof(text), "start %g%s", controller->GetDataStart(),
                      controller->IsScrolling() ? ", scrolling" : "");
        return text;
    }

    CVUTestFrameworkScope framework;
    CVUScrollController* controller = nullptr;
    Events events;
    bool armed = true;
    bool fired = false;
};

TEST_P(ScrollControllerSlotCalls, TakeEffectAndDropWhatWasLeftOfTheMove)
{
    VuRunInOwnProcess([this] {
        Run(GetParam().scenario);
        ASSERT_TRUE(fired);
        EXPECT_EQ(GetParam().after, VuEventsAfterCall(events));
        EXPECT_EQ(std::string(GetParam().state), State());
    });
}

// Each of these went wrong before: a write to the deleted controller, or a
// move that went on past the call that replaced or stopped it.
const SlotRow kInterrupting[] = {
    {"animated move", "OnScrolled", "delete", {"=> delete"}, "deleted"},
    {"linear move", "OnScrolled", "delete", {"=> delete"}, "deleted"},
    {"drag past the start", "OnOutOfRangeAtStartBegan", "delete", {"=> delete"}, "deleted"},
    {"drag past the start", "OnScrollAuto", "delete", {"=> delete"}, "deleted"},
    // Every overpull report, and the snap-back's.
    {"drag past the start", "OnOutOfRangeAtStart", "delete", {"=> delete"}, "deleted"},
    {"drag past the start and back", "OnOutOfRangeAtStartDirectionChanged", "delete", {"=> delete"}, "deleted"},
    {"drag past the start and back", "OnOutOfRangeAtStartFinished", "delete", {"=> delete"}, "deleted"},
    {"drag past the start", "OnOutOfRangeAtStartSnapBack", "delete", {"=> delete"}, "deleted"},
    {"drag past the end", "OnOutOfRangeAtEndBegan", "delete", {"=> delete"}, "deleted"},
    {"drag past the end", "OnOutOfRangeAtEnd", "delete", {"=> delete"}, "deleted"},
    {"drag past the end and back", "OnOutOfRangeAtEndDirectionChanged", "delete", {"=> delete"}, "deleted"},
    {"drag past the end and back", "OnOutOfRangeAtEndFinished", "delete", {"=> delete"}, "deleted"},
    {"drag past the end", "OnOutOfRangeAtEndSnapBack", "delete", {"=> delete"}, "deleted"},
    // The stop's report of the rest of a snap-back comes once the snap-back is
    // over: a second stop from it finds nothing left to complete, and a new
    // move from it runs.
    {"snap-back stopped", "OnScrolled", "StopScrolling", {"=> StopScrolling", "OnScrollEnded"}, "start 0"},
    {"snap-back stopped",
     "OnScrolled",
     "MoveToPercentageAnimate(0.5, 500)",
     {"=> MoveToPercentageAnimate(0.5, 500)", "OnScrollAuto", "OnScrolled", "OnScrollEnded"},
     "start -350"},
    // Another move from the first step: it ends where it was asked to.
    {"animated move",
     "OnScrolled",
     "MoveToPercentageAnimate(0.5, 500)",
     {"=> MoveToPercentageAnimate(0.5, 500)", "OnScrollAuto", "OnScrolled", "OnScrollEnded"},
     "start -350"},
    // Stopped as it starts: the move does not run.
    {"animated move", "OnScrollStarted", "StopScrolling", {"=> StopScrolling", "OnScrollEnded"}, "start 0"},
};
INSTANTIATE_TEST_SUITE_P(Interrupting, ScrollControllerSlotCalls, testing::ValuesIn(kInterrupting));

// These held before and keep holding.
const SlotRow kHolding[] = {
    {"linear move", "OnScrolled", "StopScrolling", {"=> StopScrolling", "OnScrollEnded"}, "start -50"},
};
INSTANTIATE_TEST_SUITE_P(Holding, ScrollControllerSlotCalls, testing::ValuesIn(kHolding));
}  // namespace
