// Calls that the owner of a scroll controller makes from inside its reports,
// driven by the frame clock: each call takes effect, what the interrupted move
// still had to do is dropped, and nothing of a deleted controller is touched.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "event/VuEventDispatcher.h"
#include "input/VuScrollController.h"
#include "support/VuTestFrameworkScope.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"
#include "thread/VuThread.h"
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
    // A deleted controller's animation is deleted through the dispatcher.
    ScrollControllerSlotCalls() : dispatcher(new CVUEventDispatcher())
    {
        CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    }
    ~ScrollControllerSlotCalls() override
    {
        delete controller;
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
        CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
    }

    void OnScrollStarted(CVUScrollController*) override { Reached("OnScrollStarted"); }
    void OnScrollEnded(CVUScrollController*) override { Reached("OnScrollEnded"); }
    void OnScrollAuto(CVUScrollController*) override { Reached("OnScrollAuto"); }
    void OnScrolled(CVUScrollController*, VU_SCROLLED_INFO) override { Reached("OnScrolled"); }
    void OnOutOfRangeAtStartBegan(CVUScrollController*, float, float) override
    {
        Reached("OnOutOfRangeAtStartBegan");
    }
    void OnOutOfRangeAtStart(CVUScrollController*, float, float) override { Reached("OnOutOfRangeAtStart"); }
    void OnOutOfRangeAtStartSnapBack(CVUScrollController*, float) override { Reached("OnOutOfRangeAtStartSnapBack"); }

    void Reached(const std::string& report)
    {
        if (events.empty() || events.back() != report) events.push_back(report);
        if (fired || report != GetParam().report) return;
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
        {
            const float positions[] = {100.0f, 130.0f, 160.0f};
            VU_UINT64 time = 1000;
            controller->GestureStart(positions[0], time);
            for (int i = 1; i < 3 && controller != nullptr; ++i) controller->GestureMove(positions[i], time += 16);
            if (controller != nullptr) controller->GestureEnd(160.0f, time + 16);
        }
        else
            ADD_FAILURE() << "unknown scenario " << scenario;
        for (int i = 0; i < 30; ++i) framework->GetTime()->UpdateTime(50);
        dispatcher->ProcessAllEvents();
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
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    CVUScrollController* controller = nullptr;
    Events events;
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
