// Calls made from the keyboard receiver's callback while the focus moves from
// the view that owns the keyboard to one that does not: the keyboard hides
// and tells its receiver, which (as a text edit does) may clear the focus it
// thinks it holds, delete its view, or move the focus on. The move is
// complete before that, and the focus events agree with where the focus ends.
// Each row runs in a process of its own.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FocusTestScene.h"
#include "support/VuTestKeyboardReceiver.h"
#include "support/VuTestOwnProcess.h"

namespace focusslots
{
typedef std::vector<std::string> Log;

struct FocusRow
{
    const char* call;
    Log events;  // the focus events of the move from a to b, as delivered
    const char* focused;
};

std::ostream& operator<<(std::ostream& out, const FocusRow& row) { return out << row.call; }

class FocusSlotCalls : public FocusTestScene, public testing::WithParamInterface<FocusRow>
{
protected:
    // The receiver of view a: its hidden keyboard makes the row's call.
    class Receiver : public RecordingReceiver
    {
    public:
        bool OnKeyboardHidden() override
        {
            const std::string call = test->GetParam().call;
            if (call == "ClearFocus while a has it")
            {
                if (test->manager->GetViewWithFocus() == test->a)
                    test->manager->ClearFocus();
            }
            else if (call == "delete a")
            {
                delete test->a;
                test->a = nullptr;
            }
            else if (call == "RequestFocus(c)")
            {
                test->Focus(test->c);
            }
            return true;
        }
        FocusSlotCalls* test = nullptr;
    };

    CVUSceneView* a = nullptr;
    CVUSceneView* c = nullptr;
};

TEST_P(FocusSlotCalls, TheMoveIsCompleteBeforeTheReceiverHears)
{
    VuRunInOwnProcess([this] {
        a = View("a", 0.0f, 0.0f, 100.0f, 100.0f);
        CVUSceneView* b = View("b", 200.0f, 0.0f, 100.0f, 100.0f);
        c = View("c", 400.0f, 0.0f, 100.0f, 100.0f);
        ASSERT_TRUE(Focus(a));
        dispatcher->ProcessAllEvents();
        recorder.Take();
        Receiver receiver;
        MakeCurrent(&receiver);
        receiver.test = this;
        ASSERT_TRUE(Focus(b));
        dispatcher->ProcessAllEvents();
        const Log events = recorder.Take();
        EXPECT_EQ(GetParam().events, events);
        EXPECT_STREQ(GetParam().focused, Focused());
        // The child's expectations print where the death test does not show them.
        if (HasFailure())
            std::fprintf(stderr, "events %s, focus on %s\n", testing::PrintToString(events).c_str(), Focused());
        MakeCurrent(nullptr);
    });
}

const FocusRow kRows[] = {
    {"ClearFocus while a has it", {"a VU_FOCUS_OUT", "b VU_FOCUS_IN"}, "b"},
    {"delete a", {"b VU_FOCUS_IN"}, "b"},
    {"RequestFocus(c)", {"a VU_FOCUS_OUT", "b VU_FOCUS_IN", "b VU_FOCUS_OUT", "c VU_FOCUS_IN"}, "c"},
};

INSTANTIATE_TEST_SUITE_P(Rows, FocusSlotCalls, testing::ValuesIn(kRows));
}  // namespace focusslots
