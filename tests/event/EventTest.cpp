/*
 * Checks events as plain values, with no dispatcher involved: the table that gives a kind its name
 * and flags, the base event's dispatch state, and the fields of the action, key, focus and
 * trackpad events. An event takes its flags from its kind's row, so the table tests cover the data
 * that the retyping tests rely on. Clones are read back through a cast to the derived class, which
 * shows that the copy keeps its class as well as its fields. The last test checks that a
 * constructor stops the process when given a kind from another class.
 */
#include <gtest/gtest.h>

#include "event/VuActionEvent.h"
#include "event/VuEvent.h"
#include "event/VuFocusEvent.h"
#include "event/VuKeyEvent.h"
#include "event/VuTrackpadEvent.h"

#include <memory>

// Samples rows by literal number, so renumbering a kind fails here even if the table and the enum
// were changed together.
TEST(EventTable, RowsAndFlags)
{
    struct Row
    {
        int kind;
        const char* name;
        bool capture, bubble, third;
    };
    const Row rows[] = {
        {0, "VU_ACTION_NONE", false, false, false},   {2, "VU_ACTION_DOWN", true, true, true},
        {9, "VU_ACTION_ENTER", false, false, false},  {11, "VU_ACTION_PICK", false, false, false},
        {13, "VU_ACTION_SUPPRESSED_MOVE", true, true, true}, {16, "VU_KEY_INPUT", true, true, true},
        {17, "VU_SIGNAL_EMIT", false, false, false},  {25, "VU_GPU_INVALIDATE_HANDLE", false, false, false},
        {26, "VU_FOCUS_IN", true, true, false},       {27, "VU_FOCUS_OUT", true, true, false},
        {30, "VU_TRACKPAD_UP", true, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.kind, (int)g_EventsSpec[row.kind].type);
        EXPECT_STREQ(row.name, g_EventsSpec[row.kind].name);
        // Building an event from the number checks the flags as the constructor delivers them, not
        // just as the table stores them.
        CVUEvent event((VU_EVENT_TYPE)row.kind);
        EXPECT_EQ(row.capture, event.GetCaptures());
        EXPECT_EQ(row.bubble, event.GetBubbles());
        EXPECT_EQ(row.third, event.GetThirdFlag());
        EXPECT_EQ(row.name, event.GetName().ToStdString());
    }
    // A row is found by using the kind as an index, so row i has to hold kind i. A row inserted
    // out of order would give the kinds after it the wrong name and flags.
    for (int i = 0; i < VU_EVENT_SPEC_COUNT; ++i)
    {
        EXPECT_EQ(i, (int)g_EventsSpec[i].type);
    }
}

TEST(EventTable, KindsWithoutARow)
{
    // 31 follows directly on 30, the highest row sampled above, while 1000 is far outside, so the
    // lookup cannot simply index with the kind. Such kinds get fixed defaults: third and bubble
    // on, capture off.
    for (int kind : {31, 32, 33, 1000})
    {
        CVUEvent event((VU_EVENT_TYPE)kind);
        EXPECT_TRUE(event.GetThirdFlag());
        EXPECT_TRUE(event.GetBubbles());
        EXPECT_FALSE(event.GetCaptures());
        EXPECT_EQ("<UNKNOWN>", event.GetName().ToStdString());
    }
    // Comparing addresses shows that the name is a shared string returned by reference, not one
    // built for the call.
    EXPECT_EQ(&CVUEvent::GetName((VU_EVENT_TYPE)31), &CVUEvent::GetName((VU_EVENT_TYPE)33));
}

TEST(Event, NewEventAndSetType)
{
    CVUEvent event(VU_ACTION_DOWN);
    EXPECT_EQ(0, event.GetPhase());
    EXPECT_EQ(nullptr, event.GetTarget());
    EXPECT_EQ(nullptr, event.GetCurrentTarget());
    EXPECT_FALSE(event.GetStopPropagation());
    EXPECT_FALSE(event.IsHandled());
    EXPECT_EQ(0u, event.GetTimestamp());
    // Retyping reloads the flags: the third flag was true for VU_ACTION_DOWN and is false in the
    // focus row.
    event.SetType(VU_FOCUS_IN);
    EXPECT_TRUE(event.GetCaptures());
    EXPECT_FALSE(event.GetThirdFlag());
    // Going back to VU_ACTION_DOWN turns capture on again. A new event of a kind without a row has
    // capture off, so finding it still on below proves that SetType kept the old flags instead of
    // applying the defaults.
    event.SetType(VU_ACTION_DOWN);
    event.SetType(VU_TASK);  // no row: flags stay
    EXPECT_EQ(VU_TASK, event.GetType());
    EXPECT_TRUE(event.GetThirdFlag());
    EXPECT_TRUE(event.GetCaptures());
}

TEST(Event, CopyStartsUndispatchedAssignmentCopiesEverything)
{
    CVUEvent event(VU_ACTION_MOVE);
    // The address is just stored and compared, so no real target is needed. It must not be
    // dereferenced.
    CVUEventTarget* target = reinterpret_cast<CVUEventTarget*>(0x10);
    event.SetTarget(target);
    event.SetCurrentTarget(target);
    event.SetPhase(VU_EVENT_PHASE_BUBBLE);
    event.SetStopPropagation(true);
    event.SetHandled(true);
    event.SetTimestamp(1234);
    // The copy constructor drops the target, the current target and the phase, which belong to one
    // dispatch. The stop and handled marks and the timestamp carry over.
    CVUEvent copy(event);
    EXPECT_EQ(nullptr, copy.GetTarget());
    EXPECT_EQ(nullptr, copy.GetCurrentTarget());
    EXPECT_EQ(0, copy.GetPhase());
    EXPECT_TRUE(copy.GetStopPropagation());
    EXPECT_TRUE(copy.IsHandled());
    EXPECT_EQ(1234u, copy.GetTimestamp());
    // Starts as a different kind so that the type check below shows assignment replacing the kind
    // too.
    CVUEvent assigned(VU_KEY_UP);
    assigned = event;
    EXPECT_EQ(target, assigned.GetTarget());
    EXPECT_EQ(VU_EVENT_PHASE_BUBBLE, assigned.GetPhase());
    EXPECT_EQ(VU_ACTION_MOVE, assigned.GetType());
}

TEST(Event, ClassRanges)
{
    // VU_ACTION_NONE is kind 0 and lies outside the action range despite its name.
    EXPECT_FALSE(CVUEvent(VU_ACTION_NONE).IsActionEvent());
    EXPECT_TRUE(CVUEvent(VU_ACTION_PICK).IsActionEvent());
    EXPECT_TRUE(CVUEvent(VU_KEY_INPUT).IsKeyEvent());
    EXPECT_TRUE(CVUEvent(VU_FOCUS_OUT).IsFocusEvent());
    EXPECT_TRUE(CVUEvent(VU_TRACKPAD_MOVE).IsTrackpadEvent());
    EXPECT_FALSE(CVUEvent(VU_SIGNAL_EMIT).IsTrackpadEvent());
}

TEST(InputEvents, ActionEventFieldsAndClone)
{
    CVUActionEvent event(VU_ACTION_WHEEL);
    EXPECT_EQ(0, event.GetX());
    EXPECT_EQ(0, event.GetWheelDelta());
    EXPECT_EQ(0, event.GetButton());
    EXPECT_FALSE(event.IsHover());
    EXPECT_EQ(0, event.GetPointerId());
    event.SetX(10);
    event.SetY(20);
    // The two y values are stored separately: 20 and 1314 both come back as set, neither derived
    // from the other.
    event.SetYFromBottom(1314);
    // The z value doubles as the wheel delta, so the -3 set here is read back through
    // GetWheelDelta.
    event.SetZ(-3);
    event.SetButton(3);
    event.SetHover(true);
    event.SetPointerId(1);
    event.SetTimestamp(77);
    event.SetLocalPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    // Clone returns a heap object that the caller owns; the unique_ptr frees it.
    std::unique_ptr<CVUEvent> clone(event.Clone());
    CVUActionEvent* copy = dynamic_cast<CVUActionEvent*>(clone.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(10, copy->GetX());
    EXPECT_EQ(20, copy->GetY());
    EXPECT_EQ(1314, copy->GetYFromBottom());
    EXPECT_EQ(-3, copy->GetWheelDelta());
    EXPECT_EQ(3, copy->GetButton());
    EXPECT_TRUE(copy->IsHover());
    EXPECT_EQ(1, copy->GetPointerId());
    EXPECT_EQ(77u, copy->GetTimestamp());
    EXPECT_EQ(2.0f, copy->GetLocalPosition().y);
}

TEST(InputEvents, KeyEventDefaultsAndAssignment)
{
    CVUKeyEvent event(VU_KEY_DOWN);
    EXPECT_EQ(VU_KEY_DEFAULT, event.GetKeyCode());
    // Key codes are pinned by number as well as by name, so reordering the enum fails here.
    EXPECT_EQ(112, (int)event.GetKeyCode());
    EXPECT_EQ(0, event.GetCharacterCode());
    EXPECT_FALSE(event.IsShift());
    EXPECT_EQ(0, event.GetKeyLocation());
    EXPECT_EQ(85, (int)VU_KEY_CONFIRM);
    EXPECT_EQ(158, (int)VU_KEY_PLAY_PAUSE);
    EXPECT_EQ(53, (int)VU_KEY_TEXT);
    event.SetKeyCode(VU_KEY_TAB);
    event.SetShift(true);
    event.SetKeyLocation(VU_KEY_LOCATION_JOYSTICK);
    CVUKeyEvent other(VU_KEY_UP);
    // Assignment brings the kind along with the key fields: a key-up event becomes a key-down one.
    other = event;
    EXPECT_EQ(VU_KEY_DOWN, other.GetType());
    EXPECT_EQ(VU_KEY_TAB, other.GetKeyCode());
    EXPECT_TRUE(other.IsShift());
    EXPECT_EQ(5, other.GetKeyLocation());
    std::unique_ptr<CVUEvent> clone(event.Clone());
    EXPECT_EQ(VU_KEY_TAB, dynamic_cast<CVUKeyEvent&>(*clone).GetKeyCode());
}

TEST(InputEvents, FocusEventSharesItsProxies)
{
    CVUSharedPtr<CVUSceneNodeProxy> node(new CVUSceneNodeProxy());
    CVUFocusEvent event(VU_FOCUS_IN);
    EXPECT_TRUE(event.GetNode().IsNull());
    event.SetNode(node);
    std::unique_ptr<CVUEvent> clone(event.Clone());
    // The clone points at the same proxy, so the proxy itself is not duplicated.
    EXPECT_EQ(node.Get(), dynamic_cast<CVUFocusEvent&>(*clone).GetNode().Get());
    EXPECT_TRUE(event.GetNode()->GetNode() == nullptr);
}

TEST(InputEvents, TrackpadEventPositionAndVelocity)
{
    CVUTrackpadEvent event(VU_TRACKPAD_MOVE);
    event.SetPosition(glm::vec2(0.5f, 0.25f));
    event.SetVelocity(glm::vec2(-1.0f, 2.0f));
    std::unique_ptr<CVUEvent> clone(event.Clone());
    CVUTrackpadEvent& copy = dynamic_cast<CVUTrackpadEvent&>(*clone);
    EXPECT_EQ(0.25f, copy.GetPosition().y);
    EXPECT_EQ(-1.0f, copy.GetVelocity().x);
}

TEST(InputEventsDeathTest, WrongKindIsFatal)
{
    // The statement runs in a child process, so the abort does not end the test run. The text is a
    // regular expression searched for in the child's error output.
    EXPECT_DEATH({ CVUActionEvent e(VU_KEY_DOWN); }, "F/CVUActionEvent::CVUActionEvent: Assertion failed: Event not an action event.");
    EXPECT_DEATH({ CVUKeyEvent e(VU_ACTION_DOWN); }, "F/CVUKeyEvent::CVUKeyEvent: Assertion failed: Event not a key event.");
    EXPECT_DEATH({ CVUFocusEvent e(VU_KEY_DOWN); }, "F/CVUFocusEvent::CVUFocusEvent: Assertion failed: Event not a focus event.");
}
