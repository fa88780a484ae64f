// The virtual mouse: centring, key movement with its acceleration, presses
// and releases at the cursor, trackpad swipes, redraw requests, and nothing
// injected once the tool is off.
#include <gtest/gtest.h>

#include <vector>

#include "debug/VuVirtualMouseWidget.h"
#include "event/VuEventDispatcher.h"
#include "event/VuKeyEvent.h"
#include "event/VuTrackpadEvent.h"
#include "framework/AppTestSupport.h"
#include "framework/VuAppContext.h"
#include "utility/VuStdLib.h"

namespace
{
VU_UINT64 g_uNow = 1000000;
VU_UINT64 Now()
{
    return g_uNow;
}

CVUKeyEvent Key(VU_KEY_CODE code, VU_EVENT_TYPE type, VU_INT32 location = VU_KEY_LOCATION_STANDARD)
{
    CVUKeyEvent event(type);
    event.SetKeyCode(code);
    event.SetKeyLocation(location);
    return event;
}

CVUTrackpadEvent Trackpad(VU_EVENT_TYPE type, float x, float y)
{
    CVUTrackpadEvent event(type);
    event.SetPosition(glm::vec2(x, y));
    return event;
}

// An initialised application on a null surface of the given size, with the
// widget turned on and the pointer input that reaches the application's
// dispatcher recorded.
class VirtualMouse : public testing::Test
{
protected:
    explicit VirtualMouse(int width = 200, int height = 768)
        : fixture(width, height), recorder(CVUEventDispatcher::GetDefaultDispatcher())
    {
        VuSetTimeSource(&Now);
        mouse.OnPanelItemClicked();
    }
    ~VirtualMouse() override { VuSetTimeSource(nullptr); }

    // The pointer events delivered since the last call.
    std::vector<EventRecorder::Record> Delivered()
    {
        CVUEventDispatcher::GetDefaultDispatcher()->ProcessAllEvents();
        std::vector<EventRecorder::Record> out = recorder.records;
        recorder.records.clear();
        return out;
    }

    // The events delivered since the last call are two clicks of pointer 0 at
    // the cursor's start (100, 384).
    void ExpectTwoClicksAtTheStart()
    {
        const std::vector<EventRecorder::Record> events = Delivered();
        const VU_EVENT_TYPE kinds[] = {VU_ACTION_DOWN, VU_ACTION_UP, VU_ACTION_DOWN, VU_ACTION_UP};
        ASSERT_EQ(4u, events.size());
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(kinds[i], events[i].type);
            EXPECT_EQ(100, events[i].x);
            EXPECT_EQ(384, events[i].y);
            EXPECT_EQ(0u, events[i].pointerId);
        }
    }

    // One frame 16 ms after the last.
    void Frame()
    {
        g_uNow += 16000;
        fixture.app->Update(false, true);
    }

    InitializedApp fixture;
    EventRecorder recorder;
    CVUVirtualMouseWidget mouse;
};

class VirtualMouseTrackpad : public VirtualMouse
{
protected:
    VirtualMouseTrackpad() : VirtualMouse(1000, 500) {}
};
}  // namespace

TEST(VirtualMouseWidget, TurningItOnCentresTheCursor)
{
    InitializedApp fixture(1024, 768);
    CVUVirtualMouseWidget mouse;
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, mouse.GetState());
    mouse.OnPanelItemClicked();
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, mouse.GetState());
    EXPECT_EQ(glm::vec2(512.0f, 384.0f), mouse.GetCursorPosition());
    mouse.OnPanelItemClicked();
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, mouse.GetState());
}

TEST_F(VirtualMouse, HoldingRightAcceleratesToTenPixelsAStepAndStopsAtTheEdge)
{
    ASSERT_EQ(100.0f, mouse.GetCursorPosition().x);
    EXPECT_TRUE(mouse.OnHandleKeyInputs(Key(VU_KEY_RIGHT_ARROW, VU_KEY_DOWN)));
    EXPECT_EQ(101.0f, mouse.GetCursorPosition().x);
    EXPECT_EQ(CVUTimer::TIMER_RUNNING, mouse.GetMovementTimer().GetState());
    // A repeated key down while moving changes nothing.
    EXPECT_TRUE(mouse.OnHandleKeyInputs(Key(VU_KEY_RIGHT_ARROW, VU_KEY_DOWN)));
    EXPECT_EQ(101.0f, mouse.GetCursorPosition().x);

    const float expected[] = {103, 106, 110, 115, 121, 128, 136, 145, 155, 165, 175, 185, 195, 200, 200};
    for (float x : expected)
    {
        mouse.OnTimerExpired();
        EXPECT_EQ(x, mouse.GetCursorPosition().x);
        EXPECT_EQ(384.0f, mouse.GetCursorPosition().y);
    }

    // Every step injected one move at the truncated cursor.
    const std::vector<EventRecorder::Record> moves = Delivered();
    ASSERT_EQ(16u, moves.size());
    EXPECT_EQ(VU_ACTION_MOVE, moves[0].type);
    EXPECT_EQ(101, moves[0].x);
    EXPECT_EQ(384, moves[0].y);
    EXPECT_EQ(103, moves[1].x);
    EXPECT_EQ(200, moves.back().x);

    EXPECT_TRUE(mouse.OnHandleKeyInputs(Key(VU_KEY_RIGHT_ARROW, VU_KEY_UP)));
    EXPECT_EQ(CVUTimer::TIMER_STOPPED, mouse.GetMovementTimer().GetState());
    EXPECT_EQ(glm::vec2(0.0f, 0.0f), mouse.GetVelocity());
}

TEST_F(VirtualMouse, ReleasingOneAxisKeepsTheOtherMoving)
{
    mouse.OnHandleKeyInputs(Key(VU_KEY_RIGHT_ARROW, VU_KEY_DOWN));
    mouse.OnHandleKeyInputs(Key(VU_KEY_DOWN_ARROW, VU_KEY_DOWN));
    // Each axis keeps its own speed: x had already grown to 2.
    EXPECT_EQ(glm::vec2(103.0f, 385.0f), mouse.GetCursorPosition());
    mouse.OnHandleKeyInputs(Key(VU_KEY_RIGHT_ARROW, VU_KEY_UP));
    EXPECT_EQ(CVUTimer::TIMER_RUNNING, mouse.GetMovementTimer().GetState());
    mouse.OnTimerExpired();
    EXPECT_EQ(glm::vec2(103.0f, 387.0f), mouse.GetCursorPosition());
    mouse.OnHandleKeyInputs(Key(VU_KEY_DOWN_ARROW, VU_KEY_UP));
    EXPECT_EQ(CVUTimer::TIMER_STOPPED, mouse.GetMovementTimer().GetState());
}

TEST_F(VirtualMouse, ConfirmKeysPressAndReleaseAtTheCursor)
{
    EXPECT_TRUE(mouse.OnHandleKeyInputs(Key(VU_KEY_ENTER, VU_KEY_DOWN)));
    EXPECT_TRUE(mouse.OnHandleKeyInputs(Key(VU_KEY_ENTER, VU_KEY_UP)));
    EXPECT_TRUE(mouse.OnHandleKeyInputs(Key(VU_KEY_CONFIRM, VU_KEY_DOWN, VU_KEY_LOCATION_NUMPAD)));
    EXPECT_TRUE(mouse.OnHandleKeyInputs(Key(VU_KEY_CONFIRM, VU_KEY_UP)));
    // Text input with the code of Enter, and other keys, are not the widget's.
    EXPECT_FALSE(mouse.OnHandleKeyInputs(Key(VU_KEY_ENTER, VU_KEY_INPUT)));
    EXPECT_FALSE(mouse.OnHandleKeyInputs(Key(VU_KEY_ESCAPE, VU_KEY_DOWN)));
    // A joystick key is swallowed without effect.
    EXPECT_TRUE(mouse.OnHandleKeyInputs(Key(VU_KEY_ENTER, VU_KEY_DOWN, VU_KEY_LOCATION_JOYSTICK)));
    EXPECT_TRUE(mouse.OnHandleKeyInputs(Key(VU_KEY_RIGHT_ARROW, VU_KEY_DOWN, VU_KEY_LOCATION_JOYSTICK)));
    EXPECT_EQ(100.0f, mouse.GetCursorPosition().x);

    ExpectTwoClicksAtTheStart();

    // Off: no key is taken.
    mouse.OnPanelItemClicked();
    EXPECT_FALSE(mouse.OnHandleKeyInputs(Key(VU_KEY_ENTER, VU_KEY_DOWN)));
    EXPECT_TRUE(Delivered().empty());
}

// Enter's release is injected only for the press that Enter injected and that
// is still held. When the panel opens over the tool, the application goes to
// the background or the tool is turned off, Enter's release will not come to
// the tool: its press is cancelled in the scene instead of released (a release
// would click what lies under the cursor), and the release, should it come
// later, injects nothing. An Enter held as the tool was turned on pressed
// nothing of the tool's.
TEST_F(VirtualMouse, EnterReleasesOnlyThePressItHolds)
{
    enum Step
    {
        ENTER_DOWN,
        ENTER_UP,
        CONFIRM_DOWN,
        CONFIRM_UP,
        INPUT_CANCELLED,
        TURNED_OFF_OR_ON,
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<VU_EVENT_TYPE> injected;
    };
    const Case cases[] = {
        {"input cancelled twice while Enter is held", {ENTER_DOWN, INPUT_CANCELLED, INPUT_CANCELLED, ENTER_UP},
         {VU_ACTION_DOWN}},
        {"turned off and on while Enter is held", {ENTER_DOWN, TURNED_OFF_OR_ON, TURNED_OFF_OR_ON, ENTER_UP},
         {VU_ACTION_DOWN}},
        {"Enter held as the tool is turned on", {TURNED_OFF_OR_ON, ENTER_DOWN, TURNED_OFF_OR_ON, ENTER_UP}, {}},
        {"a press after a cancelled one", {ENTER_DOWN, INPUT_CANCELLED, CONFIRM_DOWN, CONFIRM_UP, INPUT_CANCELLED},
         {VU_ACTION_DOWN, VU_ACTION_DOWN, VU_ACTION_UP}},
        {"Enter repeated while held", {ENTER_DOWN, ENTER_DOWN, ENTER_DOWN, ENTER_UP}, {VU_ACTION_DOWN, VU_ACTION_UP}},
        {"both keys held", {ENTER_DOWN, CONFIRM_DOWN, CONFIRM_UP, ENTER_UP}, {VU_ACTION_DOWN, VU_ACTION_UP}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CVUVirtualMouseWidget tool;
        tool.OnPanelItemClicked();
        for (Step step : c.steps)
        {
            switch (step)
            {
            case ENTER_DOWN: tool.OnHandleKeyInputs(Key(VU_KEY_ENTER, VU_KEY_DOWN)); break;
            case ENTER_UP: tool.OnHandleKeyInputs(Key(VU_KEY_ENTER, VU_KEY_UP)); break;
            case CONFIRM_DOWN: tool.OnHandleKeyInputs(Key(VU_KEY_CONFIRM, VU_KEY_DOWN)); break;
            case CONFIRM_UP: tool.OnHandleKeyInputs(Key(VU_KEY_CONFIRM, VU_KEY_UP)); break;
            case INPUT_CANCELLED: tool.OnInputCancelled(); break;
            case TURNED_OFF_OR_ON: tool.OnPanelItemClicked(); break;
            }
        }
        std::vector<VU_EVENT_TYPE> injected;
        for (const EventRecorder::Record& event : Delivered())
        {
            injected.push_back(event.type);
            EXPECT_EQ(100, event.x);
            EXPECT_EQ(384, event.y);
            EXPECT_EQ(0u, event.pointerId);
        }
        EXPECT_EQ(c.injected, injected);
    }
}

TEST_F(VirtualMouse, RedrawIsAskedOnceAfterAMove)
{
    EXPECT_FALSE(mouse.OnUpdate(nullptr));
    mouse.OnHandleKeyInputs(Key(VU_KEY_UP_ARROW, VU_KEY_DOWN));
    EXPECT_TRUE(mouse.OnUpdate(nullptr));
    EXPECT_FALSE(mouse.OnUpdate(nullptr));
}

TEST_F(VirtualMouse, TurningItOffWhileAKeyIsHeldStopsTheMovement)
{
    mouse.OnHandleKeyInputs(Key(VU_KEY_RIGHT_ARROW, VU_KEY_DOWN));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_GT(mouse.GetCursorPosition().x, 101.0f);  // the frame clock drives the steps
    EXPECT_GT(Delivered().size(), 1u);

    mouse.OnPanelItemClicked();
    EXPECT_FALSE(mouse.IsMoving());
    EXPECT_EQ(CVUTimer::TIMER_STOPPED, mouse.GetMovementTimer().GetState());
    const float x = mouse.GetCursorPosition().x;
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(x, mouse.GetCursorPosition().x);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(VirtualMouseTrackpad, SwipesMoveTheCursorByTheScaledDistance)
{
    ASSERT_EQ(glm::vec2(500.0f, 250.0f), mouse.GetCursorPosition());
    CVUTrackpadEvent down = Trackpad(VU_TRACKPAD_DOWN, 0.1f, 0.2f);
    CVUTrackpadEvent move = Trackpad(VU_TRACKPAD_MOVE, 0.3f, 0.2f);
    CVUTrackpadEvent up = Trackpad(VU_TRACKPAD_UP, 0.9f, 0.9f);
    const CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    EXPECT_TRUE(mouse.OnPreFilterEvent(dispatcher, &down, nullptr));
    EXPECT_TRUE(mouse.OnPreFilterEvent(dispatcher, &move, nullptr));
    EXPECT_FLOAT_EQ(600.0f, mouse.GetCursorPosition().x);
    EXPECT_FLOAT_EQ(250.0f, mouse.GetCursorPosition().y);
    EXPECT_TRUE(mouse.OnPreFilterEvent(dispatcher, &up, nullptr));
    EXPECT_FLOAT_EQ(600.0f, mouse.GetCursorPosition().x);

    const std::vector<EventRecorder::Record> moves = Delivered();
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ(VU_ACTION_MOVE, moves[0].type);
    EXPECT_EQ(600, moves[0].x);
    EXPECT_TRUE(mouse.OnUpdate(nullptr));

    CVUKeyEvent key(VU_KEY_DOWN);
    EXPECT_FALSE(mouse.OnPreFilterEvent(dispatcher, &key, nullptr));
}
