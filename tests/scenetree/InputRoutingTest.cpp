/*
 * Sends pointer and focus events through a scene manager and checks which nodes hear them, in
 * which phase and in what order. The base fixture builds a manager, a dispatcher and one staged
 * scene; nodes passed to Listen report to two recorders that share one text log. A log line reads
 * node, kind, phase, as in "B VU_ACTION_UP 2", where 1 is capture, 2 is at target and 3 is bubble.
 * Tests drive input with Send or a direct dispatch, move the timers with Step, and read the log
 * with Take, which also empties it, so a comparison covers just what came since the previous Take.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "event/VuActionEvent.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAppLifeCycleBridgeLocator.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventHandler.h"
#include "event/VuFocusEvent.h"
#include "framework/VuFramework.h"
#include "support/VuTestFrameworkScope.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuOrthographicCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "thread/VuTime.h"
#include "utility/VuAABB.h"

#include "EventRecorder.h"

namespace
{
// Serves both as the viewport height and as the base for flipping y, so the two must stay equal:
// 425 from the top is 600 - 425 = 175 from the bottom.
const VU_INT32 SURFACE_HEIGHT = 600;

// The kinds that Listen subscribes to. A kind missing here, such as the focus events, leaves no
// line in the log even when it is delivered.
const VU_EVENT_TYPE RECORDED[] = {VU_ACTION_MOVE,  VU_ACTION_DOWN,  VU_ACTION_DELAYED_DOWN, VU_ACTION_UP,
                                  VU_ACTION_CLICK, VU_ACTION_OUT,   VU_ACTION_IN,           VU_ACTION_ENTER,
                                  VU_ACTION_LEAVE, VU_ACTION_LONG_PRESS};

// A staged scene "Scene" holding nodes with flat rectangles, no camera: the
// pick ray stays in surface pixels, measured from the bottom left.
class InputRouting : public testing::Test
{
protected:
    // Members are built in declaration order, so the framework exists before the manager and
    // dispatcher, and the log before the two recorders that receive its address.
    InputRouting()
        : framework(),
          manager(new CVUSceneManager()),
          dispatcher(new CVUEventDispatcher()),
          capture(&log, false),
          bubble(&log, true)
    {
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        clock = framework->GetTime();
        // With no parent, Node neither attaches nor listens, and a width of 0 gives no mesh. That
        // is why AddScene and Listen(scene) follow separately.
        scene = Node("Scene", nullptr, 0, 0, 0, 0);
        scene->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(
            CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 800, SURFACE_HEIGHT))));
        manager->AddScene("Scene", scene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
        Listen(manager->GetLogicalRoot());
        Listen(scene);
    }
    ~InputRouting() override
    {
        // The scene leaves the manager before it is deleted, and the manager goes after it. Events
        // still queued are then processed while the dispatcher is still the default one.
        manager->RemoveScene(scene);
        delete scene;
        delete manager;
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
    }

    // One frame of the stepped clock: its timers advance by ms.
    void Step(VU_UINT64 ms) { clock->UpdateTime(ms); }

    void Listen(CVUSceneNode* node)
    {
        // Both recorders go on the same node, one per phase. A delivery at the target still gives
        // a single line, which the expected lists below rely on.
        for (VU_EVENT_TYPE kind : RECORDED)
        {
            node->AddEventListener(kind, &capture, CVUEventTarget::EVENT_PHASE_CAPTURE);
            node->AddEventListener(kind, &bubble, CVUEventTarget::EVENT_PHASE_BUBBLE);
        }
    }

    // A listened node whose mesh is the flat rectangle (x, y)-(x+w, y+h).
    CVUSceneNode* Node(const char* name, CVUSceneNode* parent, float x, float y, float w, float h)
    {
        // The fixture itself deletes just the scene; nodes made here are handed to their parent
        // through AddChild and returned as plain pointers.
        CVUSceneNode* node = new CVUSceneNode();
        node->SetName(name);
        node->SetSceneManager(manager);
        // A width of 0 means a node without mesh or position, so x, y and h are ignored for it.
        // The focus tests use this for nodes that are never picked.
        if (w > 0.0f)
        {
            CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
            CVUAABB box;
            box.SetCorners(glm::vec3(0.0f), glm::vec3(w, h, 0.0f));
            mesh->SetAxisAlignedBoundingBox(box);
            node->SetMesh(mesh);
            node->SetPosition(x, y, 0.0f);
        }
        if (parent != nullptr)
        {
            // The position is relative to the parent: B at (50, 50) inside A at (100, 100) lands
            // at (150, 150) on screen.
            parent->AddChild(node);
            Listen(node);
        }
        return node;
    }

    // A pointer event at (x, y from the top), as the host makes it.
    bool Send(VU_EVENT_TYPE kind, VU_INT32 x, VU_INT32 y, VU_UINT8 pointer = 0)
    {
        // Both y values are filled in, because the node rectangles are laid out from the bottom
        // while the caller counts from the top. The return value is the manager's answer on
        // whether the event was handled.
        CVUActionEvent event(kind);
        event.SetX(x);
        event.SetY(y);
        event.SetYFromBottom(SURFACE_HEIGHT - y);
        event.SetPointerId(pointer);
        return manager->HandleEvent(dispatcher, &event);
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // Swapping empties the log but keeps the same vector object, so the address held by the
        // recorders stays valid.
        taken.swap(log);
        return taken;
    }

    // The framework (and its clock) of this case only; it goes last.
    CVUTestFrameworkScope framework;
    // Owned by the fixture and deleted in its destructor body, before the framework member is
    // destroyed.
    CVUSceneManager* manager;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    // Borrowed from the framework, so it is not deleted here.
    CVUTime* clock;
    // Written by both recorders, which makes the order of lines the true order of delivery across
    // phases.
    std::vector<std::string> log;
    CVURecorder capture;
    CVURecorder bubble;
    CVUSceneNode* scene;
};

}  // namespace

typedef std::vector<std::string> Log;

// The lines that contain `what`, such as " 2" for the at-target deliveries.
Log Only(const Log& log, const std::string& what)
{
    Log out;
    for (const std::string& line : log)
    {
        // Lines of the move itself are dropped even when they match, so a hover test sees the
        // transitions alone. Passing "_" therefore keeps everything except moves, as the kind
        // names contain an underscore.
        if (line.find(what) != std::string::npos && line.find("VU_ACTION_MOVE") == std::string::npos)
        {
            out.push_back(line);
        }
    }
    return out;
}

// The scene holds A, (100, 100)-(300, 300) in pixels from the bottom left,
// and A holds B, (150, 150)-(200, 200) on screen.
class TwoLevels : public InputRouting
{
protected:
    // The base constructor has already staged the scene, so A can be attached to it, and B to A,
    // right away.
    TwoLevels()
    {
        a = Node("A", scene, 100, 100, 200, 200);
        b = Node("B", a, 50, 50, 50, 50);
    }
    CVUSceneNode* a;
    CVUSceneNode* b;
};

// Surface y is measured from the top: B's centre (175, 175 from the bottom).
const VU_INT32 BX = 175, BY = SURFACE_HEIGHT - 175;
// A point inside A but outside B: (120, 120) from the bottom, while B starts at 150 on both axes.
const VU_INT32 AX = 120, AY = SURFACE_HEIGHT - 120;

TEST_F(TwoLevels, TapDeliversInEnterDownThenDelayedDownUpClickOutLeave)
{
    // The recorders handle nothing by default, so the down is reported as unhandled although seven
    // deliveries were made.
    EXPECT_FALSE(Send(VU_ACTION_DOWN, BX, BY));
    // In captures and bubbles; enter is delivered at its target only.
    EXPECT_EQ((Log{"LogicalRoot VU_ACTION_IN 1", "Scene VU_ACTION_IN 1", "A VU_ACTION_IN 1", "B VU_ACTION_IN 2",
                   "A VU_ACTION_IN 3", "Scene VU_ACTION_IN 3", "LogicalRoot VU_ACTION_IN 3", "B VU_ACTION_ENTER 2", "A VU_ACTION_ENTER 2", "Scene VU_ACTION_ENTER 2",
                   "LogicalRoot VU_ACTION_ENTER 2", "LogicalRoot VU_ACTION_DOWN 1", "Scene VU_ACTION_DOWN 1",
                   "A VU_ACTION_DOWN 1", "B VU_ACTION_DOWN 2", "A VU_ACTION_DOWN 3", "Scene VU_ACTION_DOWN 3",
                   "LogicalRoot VU_ACTION_DOWN 3"}),
              Only(Take(), "_"));
    // 50 ms is less than the 115 ms after which a delayed down fires, so nothing may be logged
    // yet.
    Step(50);
    EXPECT_TRUE(Take().empty());
    // An early up on the same node does not lose the delayed down: it is delivered first, ahead of
    // the up and the click.
    Send(VU_ACTION_UP, BX, BY);
    EXPECT_EQ((Log{"B VU_ACTION_DELAYED_DOWN 2", "B VU_ACTION_UP 2", "B VU_ACTION_CLICK 2", "B VU_ACTION_OUT 2",
                   "B VU_ACTION_LEAVE 2", "A VU_ACTION_LEAVE 2", "Scene VU_ACTION_LEAVE 2",
                   "LogicalRoot VU_ACTION_LEAVE 2"}),
              Only(Take(), " 2"));
    // These steps pass the due times of both the delayed down and the long press, proving that the
    // up ended both timers.
    Step(200);
    Step(2000);
    EXPECT_TRUE(Take().empty()) << "nothing after the up";
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1, 0));
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 0));
}

TEST_F(TwoLevels, DownIsDeliveredInThreePhasesAlongTheAncestors)
{
    // Dispatching straight to B skips picking and hover tracking, so no in or enter lines surround
    // the seven deliveries.
    CVUActionEvent down(VU_ACTION_DOWN);
    down.SetX(BX);
    down.SetY(BY);
    down.SetYFromBottom(175);
    EXPECT_FALSE(manager->DispatchEvent(dispatcher, &down, b));
    EXPECT_EQ((Log{"LogicalRoot VU_ACTION_DOWN 1", "Scene VU_ACTION_DOWN 1", "A VU_ACTION_DOWN 1",
                   "B VU_ACTION_DOWN 2", "A VU_ACTION_DOWN 3", "Scene VU_ACTION_DOWN 3",
                   "LogicalRoot VU_ACTION_DOWN 3"}),
              Take());
}

TEST_F(TwoLevels, HoverTransitionsBetweenChildAndParent)
{
    // The first move only puts the hover on B; its lines are thrown away so that the next
    // comparison holds the transition alone.
    Send(VU_ACTION_MOVE, BX, BY);
    Take();
    Send(VU_ACTION_MOVE, AX, AY);
    // A gets an in but no enter, because it was already entered as an ancestor of B.
    EXPECT_EQ((Log{"B VU_ACTION_OUT 2", "B VU_ACTION_LEAVE 2", "A VU_ACTION_IN 2"}), Only(Take(), " 2"));
    Send(VU_ACTION_MOVE, AX + 1, AY);
    EXPECT_TRUE(Only(Take(), "_").empty()) << "a move within one node sends nothing";
    Send(VU_ACTION_MOVE, BX, BY);
    // The way back mirrors this: A gets an out but no leave, since the pointer is still within its
    // subtree.
    EXPECT_EQ((Log{"A VU_ACTION_OUT 2", "B VU_ACTION_IN 2", "B VU_ACTION_ENTER 2"}), Only(Take(), " 2"));
}

TEST_F(TwoLevels, LaterSiblingInDrawOrderIsPickedAndNotInteractiveNodesPassThrough)
{
    CVUSceneNode* c = Node("C", a, 50, 50, 50, 50);  // over B, drawn after it
    Send(VU_ACTION_DOWN, BX, BY, 10);
    // Index 3 is the target, after the capture lines of LogicalRoot, Scene and A at 0 to 2. This
    // holds because pointer 10 causes no in or enter lines ahead of the down.
    EXPECT_EQ("C VU_ACTION_DOWN 2", Take()[3]);
    c->SetProperty("interactive", "off");
    c->Init();
    Send(VU_ACTION_DOWN, BX, BY, 10);
    EXPECT_EQ("B VU_ACTION_DOWN 2", Take()[3]);
    a->SetProperty("interactive", "off");
    a->Init();
    // This point lies on A and not on its children, so with A out of the running the down has no
    // target and nothing is logged.
    Send(VU_ACTION_DOWN, AX, AY, 10);
    EXPECT_TRUE(Take().empty()) << "A itself is never the target";
    Send(VU_ACTION_DOWN, BX, BY, 10);
    EXPECT_EQ("B VU_ACTION_DOWN 2", Take()[3]) << "but its descendant is";
}

TEST_F(TwoLevels, NearlyTransparentNodesAreNotHit)
{
    // Runs along z through the centre of B, so opacity and visibility alone decide the results
    // below.
    const CVURay ray(glm::vec3(175.0f, 175.0f, 0.0f), glm::vec3(175.0f, 175.0f, 1.0f));
    // The cut-off for being hit lies between 0.03 and 0.04, and it applies to the box test and the
    // mesh test alike.
    b->SetOpacity(0.03f);
    EXPECT_FALSE(b->IsBoundingBoxHit(ray));
    EXPECT_FALSE(b->IsMeshHit(ray));
    b->SetOpacity(0.04f);
    EXPECT_TRUE(b->IsBoundingBoxHit(ray));
    EXPECT_TRUE(b->IsMeshHit(ray));
    b->Hide();
    EXPECT_FALSE(b->IsBoundingBoxHit(ray));
    manager->GetLogicalRoot()->Hide();
    EXPECT_TRUE(manager->GetLogicalRoot()->IsBoundingBoxHit(ray)) << "a root is always hit";
}

TEST_F(TwoLevels, PointerTenIsDeliveredButNeverPressedOrClicked)
{
    Send(VU_ACTION_DOWN, BX, BY, 10);
    // Unlike pointer 0, pointer 10 leaves the pressed slot empty after a down, so the up has
    // nothing to turn into a click.
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 10));
    Send(VU_ACTION_UP, BX, BY, 10);
    const Log got = Take();
    // One event gives seven lines: three ancestors in capture, the target, and three ancestors in
    // bubble. Down and up make 14, leaving no room for hover, delayed down or click lines.
    EXPECT_EQ(7u * 2u, got.size()) << "down and up in three phases, nothing synthesised";
    for (const std::string& line : got)
    {
        EXPECT_EQ(std::string::npos, line.find("CLICK"));
    }
}

TEST_F(TwoLevels, LeavingThePressedNodeForfeitsTheClick)
{
    Send(VU_ACTION_DOWN, BX, BY);
    // The press is lost as soon as the pointer goes from B to A. Returning to B before the up does
    // not restore it.
    Send(VU_ACTION_MOVE, AX, AY);
    Send(VU_ACTION_MOVE, BX, BY);
    Send(VU_ACTION_UP, BX, BY);
    for (const std::string& line : Take())
    {
        EXPECT_EQ(std::string::npos, line.find("CLICK")) << line;
    }
}

TEST_F(TwoLevels, DownDuringInputDisablingClockUpdateIsDropped)
{
    // A clock listener that asks for input to be disabled while it takes part in the frame
    // updates.
    struct Blocker : CVUTime::UpdateListener
    {
        bool OnFrameTimeUpdated(VU_UINT64) override { return true; }
        bool GetDisablesInput() const override { return true; }
    } blocker;
    clock->RegisterTimeUpdateListener(&blocker);
    // The clock has to run an update with the listener registered before the down is sent; the
    // second step does the same after its removal.
    Step(16);
    EXPECT_FALSE(Send(VU_ACTION_DOWN, BX, BY));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1, 0));
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 0));
    // The blocker is a local object, so it must be unregistered before the test returns.
    clock->UnregisterTimeUpdateListener(&blocker);
    Step(16);
    Send(VU_ACTION_DOWN, BX, BY);
    // The same down now sets the pressed slot, which shows that the earlier one was dropped
    // because of the listener and not its position.
    EXPECT_EQ(b, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 0));
}

TEST_F(TwoLevels, StopAtRootCapturePhaseHidesTheEventFromEveryOtherNode)
{
    // Handling and stopping are separate settings of the recorder. Here the event is both handled,
    // which gives the true result, and stopped at the root's capture phase.
    capture.m_bHandle = true;
    capture.m_stopAt = "LogicalRoot VU_ACTION_UP 1";
    CVUActionEvent up(VU_ACTION_UP);
    EXPECT_TRUE(manager->DispatchEvent(dispatcher, &up, b));
    EXPECT_EQ((Log{"LogicalRoot VU_ACTION_UP 1"}), Take());
}

TEST_F(TwoLevels, StoppedUpSilencesClickOutAndLeaveButClearsPressAndHover)
{
    Send(VU_ACTION_DOWN, BX, BY);
    Take();
    // Stops the up at its target, so neither its bubble phase nor the click, out and leave that
    // normally follow may be logged.
    capture.m_stopAt = "B VU_ACTION_UP 2";
    Send(VU_ACTION_UP, BX, BY);
    // Checking the last line leaves room for a delayed down and the capture lines ahead of it, yet
    // fails if anything comes after the up at B.
    EXPECT_EQ("B VU_ACTION_UP 2", Take().back());
    // Stopping the event silences the listeners but not the bookkeeping: both slots of pointer 0
    // are still cleared.
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1, 0));
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 0));
}

TEST_F(TwoLevels, GlobalClickListenerSeesEveryClick)
{
    std::vector<std::string> clicks;
    // Has its own log, so its lines do not mix with those of the node recorders.
    CVURecorder global(&clicks, true);
    ASSERT_TRUE(manager->AddGlobalEventListener(VU_ACTION_CLICK, &global, CVUEventTarget::EVENT_PHASE_BUBBLE));
    Send(VU_ACTION_DOWN, BX, BY);
    Send(VU_ACTION_UP, BX, BY);
    Send(VU_ACTION_DOWN, AX, AY);
    Send(VU_ACTION_UP, AX, AY);
    // The targets are B and then A, yet both clicks are seen at LogicalRoot in the bubble phase,
    // one line each.
    EXPECT_EQ((Log{"LogicalRoot VU_ACTION_CLICK 3", "LogicalRoot VU_ACTION_CLICK 3"}), clicks);
    // The recorder and its vector are locals, so the manager must let go of them before the test
    // ends.
    EXPECT_TRUE(manager->RemoveGlobalEventListener(VU_ACTION_CLICK, &global, CVUEventTarget::EVENT_PHASE_BUBBLE));
}

TEST_F(TwoLevels, EventCaptureRootConfinesPickingAndTakesMisses)
{
    // Lies outside A, so the down at (520, 520) from the bottom would hit it if picking were not
    // confined to A.
    CVUSceneNode* other = Node("Other", scene, 500, 500, 50, 50);
    manager->SetEventCaptureRootNode(a);
    Send(VU_ACTION_DOWN, 520, SURFACE_HEIGHT - 520, 10);
    // A miss goes to the capture root; its ancestors below the tree's root are silent.
    EXPECT_EQ((Log{"LogicalRoot VU_ACTION_DOWN 1", "A VU_ACTION_DOWN 2", "LogicalRoot VU_ACTION_DOWN 3"}), Take());
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1, 10)) << other->GetName().GetData();
}

TEST_F(TwoLevels, RemovingASceneSendsOutAndLeaveFirst)
{
    Send(VU_ACTION_DOWN, BX, BY);
    Take();
    // The lines still reach Scene and LogicalRoot, so the hover is ended while the scene is
    // attached to the root.
    manager->RemoveScene(scene);
    Log atTarget;
    // Compares the end of the line with the at-target phase; unlike Only, this would also let
    // moves through.
    for (const std::string& line : Take())
        if (line.substr(line.size() - 2) == " 2") atTarget.push_back(line);
    EXPECT_EQ((Log{"B VU_ACTION_OUT 2", "B VU_ACTION_LEAVE 2", "A VU_ACTION_LEAVE 2", "Scene VU_ACTION_LEAVE 2",
                   "LogicalRoot VU_ACTION_LEAVE 2"}),
              atTarget);
    // Puts the scene back so that the fixture's destructor can remove it as usual.
    manager->AddScene("Scene", scene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
}

TEST_F(TwoLevels, GoingToTheBackgroundCancelsEveryPointer)
{
    Send(VU_ACTION_DOWN, BX, BY);
    // Pointer 3 merely hovers over B, without a press, so the test covers both a pressed and a
    // hovering pointer.
    Send(VU_ACTION_MOVE, BX, BY, 3);
    Take();
    CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge()->OnBackgroundEntered();
    Log atTarget;
    for (const std::string& line : Take())
        if (line.substr(line.size() - 2) == " 2") atTarget.push_back(line);
    // Five lines per pointer: the out at B, then a leave for B, A, Scene and LogicalRoot. No up or
    // click is made up for the pressed pointer 0.
    EXPECT_EQ((Log{"B VU_ACTION_OUT 2", "B VU_ACTION_LEAVE 2", "A VU_ACTION_LEAVE 2", "Scene VU_ACTION_LEAVE 2",
                   "LogicalRoot VU_ACTION_LEAVE 2", "B VU_ACTION_OUT 2", "B VU_ACTION_LEAVE 2",
                   "A VU_ACTION_LEAVE 2", "Scene VU_ACTION_LEAVE 2", "LogicalRoot VU_ACTION_LEAVE 2"}),
              atTarget)
        << "pointers 0 and 3";
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1, 0));
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 0));
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1, 3));
}

TEST_F(TwoLevels, DestroyedHoveredNodeLeavesNoSlot)
{
    Send(VU_ACTION_DOWN, BX, BY);
    // B is deleted while it is hovered and pressed and still has a delayed down pending; both
    // slots must be empty straight afterwards.
    delete b;
    b = nullptr;
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1, 0));
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 0));
    Step(200);  // the delayed down finds its node gone
    // Nothing is expected of this up. The step and the up only have to run through without
    // reaching the deleted node.
    Send(VU_ACTION_UP, BX, BY);
}

TEST_F(TwoLevels, StopCapturePointerClearsTheSlotWhoeverHoldsIt)
{
    a->StartCapturePointerEvents(2);
    // B never captured pointer 2, yet its call ends the capture held by A and also clears the
    // matching type bit on A.
    b->StopCapturePointerEvents(2);
    EXPECT_EQ(nullptr, manager->GetPointerCaptureNode(2));
    EXPECT_EQ(0u, a->GetSpecialTypes() & VU_SPECIAL_EVENT_TARGET_POINTER_CAPTURE);
}

// ---- Long press and delayed down ------------------------------------------------


TEST_F(TwoLevels, HeldStillGivesDelayedDownThenLongPress)
{
    Send(VU_ACTION_DOWN, BX, BY);
    Take();
    // Pins the delayed down to 115 ms: silent at 114, delivered one millisecond later.
    Step(114);
    EXPECT_TRUE(Take().empty());
    Step(1);
    EXPECT_EQ((Log{"B VU_ACTION_DELAYED_DOWN 2"}), Only(Take(), " 2"));
    // The total is now 115 + 880 = 995 ms, still too early for the long press; the next step
    // brings it to 1005 ms.
    Step(880);
    EXPECT_TRUE(Take().empty());
    Step(10);
    EXPECT_EQ((Log{"B VU_ACTION_LONG_PRESS 2"}), Only(Take(), " 2"));
}

TEST_F(TwoLevels, HandledLongPressMeansNoClick)
{
    capture.m_handleKinds.insert(VU_ACTION_LONG_PRESS);
    Send(VU_ACTION_DOWN, BX, BY);
    // A single step past both due times is enough to fire the delayed down and the long press.
    Step(1000);
    Send(VU_ACTION_UP, BX, BY);
    EXPECT_TRUE(Only(Take(), "CLICK").empty());
}

TEST_F(TwoLevels, LongPressToleratesTenPixelsButNotEleven)
{
    Send(VU_ACTION_DOWN, BX, BY);
    // Moving 10 on both axes is a diagonal of about 14 pixels and still gives a long press, so the
    // limit applies per axis and not to the distance.
    Send(VU_ACTION_MOVE, BX + 10, BY - 10);
    Step(1000);
    EXPECT_EQ(1u, Only(Take(), "LONG_PRESS 2").size());
    Send(VU_ACTION_UP, BX + 10, BY - 10);
    // Both points stay inside B, at 186 across or 164 from the bottom, so it is the movement and
    // not leaving the node that cancels the long press.
    const VU_INT32 moves[][2] = {{11, 0}, {0, 11}};
    for (const auto& move : moves)
    {
        Send(VU_ACTION_DOWN, BX, BY);
        Send(VU_ACTION_MOVE, BX + move[0], BY + move[1]);
        // Going back to the starting point does not bring the long press back.
        Send(VU_ACTION_MOVE, BX, BY);
        Step(1000);
        Step(1000);
        EXPECT_TRUE(Only(Take(), "LONG_PRESS").empty());
        Send(VU_ACTION_UP, BX, BY);
    }
}

TEST_F(TwoLevels, DownOnOneNodeUpOnAnotherSendsNoDelayedDown)
{
    Send(VU_ACTION_DOWN, BX, BY);
    // An up on the pressed node delivers a pending delayed down early; an up on another node drops
    // it, and the step shows that it does not fire later either.
    Send(VU_ACTION_UP, AX, AY);
    Step(200);
    EXPECT_TRUE(Only(Take(), "DELAYED").empty());
}

TEST_F(TwoLevels, SecondDownRestartsBothTimers)
{
    Send(VU_ACTION_DOWN, BX, BY);
    Step(100);
    Send(VU_ACTION_DOWN, AX, AY);
    Take();
    // 200 ms after the first down its timer would be due. Silence here, and a delivery to A at 100
    // + 15 = 115 ms after the second down, prove the restart.
    Step(100);
    EXPECT_TRUE(Take().empty());
    Step(15);
    EXPECT_EQ((Log{"A VU_ACTION_DELAYED_DOWN 2"}), Only(Take(), " 2"));
}

TEST_F(TwoLevels, CancelAllActionsSendsOutAndLeaveButKeepsTheDelayedDown)
{
    Send(VU_ACTION_DOWN, BX, BY);
    Take();
    manager->CancelAllActions();
    EXPECT_EQ((Log{"B VU_ACTION_OUT 2", "B VU_ACTION_LEAVE 2", "A VU_ACTION_LEAVE 2", "Scene VU_ACTION_LEAVE 2",
                   "LogicalRoot VU_ACTION_LEAVE 2"}),
              Only(Take(), " 2"));
    // Cancelling does not touch the timers. The delayed down still reaches B because it does not
    // depend on the pressed node, whereas the long press does.
    Step(115);
    EXPECT_EQ((Log{"B VU_ACTION_DELAYED_DOWN 2"}), Only(Take(), " 2"));
    Step(1000);
    EXPECT_TRUE(Take().empty()) << "the long press finds no pressed node";
}

// ---- Node event processing --------------------------------------------------------

namespace
{
// Counts the focus hooks and signals of a node, in order.
class CVUFocusTraceNode : public CVUSceneNode
{
public:
    explicit CVUFocusTraceNode(Log* log) : m_pLog(log)
    {
        // Direct connections run the slots during the signal itself, so signals and hooks end up
        // in one list in their real order.
        DescendantsGainedFocus.Connect(*this, &CVUFocusTraceNode::OnGainedSignal, VU_CONNECTION_DIRECT);
        DescendantsLostFocus.Connect(*this, &CVUFocusTraceNode::OnLostSignal, VU_CONNECTION_DIRECT);
    }
    // These overrides only record and do not call the base class, so the list shows what the event
    // processing calls by itself.
    void FocusGainedInDescendants() override { m_pLog->push_back("FocusGainedInDescendants"); }
    void OnFocusGainedInDescendants() override { m_pLog->push_back("OnFocusGainedInDescendants"); }
    void FocusLostInDescendants() override { m_pLog->push_back("FocusLostInDescendants"); }
    void OnFocusLostInDescendants() override { m_pLog->push_back("OnFocusLostInDescendants"); }
    void FocusChangedInDescendants() override { m_pLog->push_back("FocusChangedInDescendants"); }
    void OnFocusChangedInDescendants() override { m_pLog->push_back("OnFocusChangedInDescendants"); }
    void OnGainedSignal() { m_pLog->push_back("DescendantsGainedFocus"); }
    void OnLostSignal() { m_pLog->push_back("DescendantsLostFocus"); }

private:
    Log* m_pLog;
};
}  // namespace

TEST_F(InputRouting, FocusEventsTellAncestorsWhetherFocusEnteredLeftOrMovedWithin)
{
    Log hooks;
    // Built by hand because Node creates plain scene nodes; it therefore has no recorders, only
    // its own trace.
    CVUFocusTraceNode* list = new CVUFocusTraceNode(&hooks);
    list->SetSceneManager(manager);
    scene->AddChild(list);
    CVUSceneNode* inside = Node("inside", list, 0, 0, 0, 0);
    CVUSceneNode* outside = Node("outside", scene, 0, 0, 0, 0);
    // The related node is the other end of the focus change. Inside the list, a focus in means a
    // move within and a focus out means nothing; outside it, or with no related node, focus has
    // entered or left.
    const struct
    {
        VU_EVENT_TYPE kind;
        CVUSceneNode* related;
        Log expected;
    } cases[] = {
        {VU_FOCUS_IN, inside, {"FocusChangedInDescendants", "OnFocusChangedInDescendants"}},
        {VU_FOCUS_IN, outside, {"DescendantsGainedFocus", "FocusGainedInDescendants", "OnFocusGainedInDescendants"}},
        {VU_FOCUS_IN, nullptr, {"DescendantsGainedFocus", "FocusGainedInDescendants", "OnFocusGainedInDescendants"}},
        {VU_FOCUS_OUT, outside, {"DescendantsLostFocus", "FocusLostInDescendants", "OnFocusLostInDescendants"}},
        {VU_FOCUS_OUT, inside, {}},
    };
    for (const auto& c : cases)
    {
        CVUFocusEvent event(c.kind);
        if (c.related != nullptr)
        {
            event.SetRelatedNode(c.related->GetSceneNodeProxy());
        }
        // ProcessEvent is called directly, without a dispatch that would walk the phases, so the
        // phase is set by hand.
        event.SetPhase(VU_EVENT_PHASE_CAPTURE);
        list->ProcessEvent(dispatcher, &event);
        EXPECT_EQ(c.expected, hooks) << c.kind;
        hooks.clear();
        // Only the capture phase, which visits ancestors, fires them.
        event.SetPhase(VU_EVENT_PHASE_BUBBLE);
        list->ProcessEvent(dispatcher, &event);
        EXPECT_TRUE(hooks.empty());
    }
}

TEST_F(InputRouting, FilteredPhaseStillCopiesTheLocalHitPoint)
{
    CVUSceneNode* node = Node("node", scene, 10, 10, 100, 100);
    CVUActionEvent enter(VU_ACTION_ENTER);  // enter neither captures nor bubbles
    ASSERT_FALSE(enter.GetBubbles());
    enter.SetRay(CVURay(glm::vec3(40.0f, 30.0f, -1.0f), glm::vec3(40.0f, 30.0f, 1.0f)));
    enter.SetPhase(VU_EVENT_PHASE_AT_TARGET);
    enter.SetCurrentTarget(node);
    node->ProcessEvent(dispatcher, &enter);
    // The ray meets the node's plane at (40, 30); less the node's position (10, 10) this gives
    // (30, 20, 0).
    EXPECT_EQ(glm::vec3(30.0f, 20.0f, 0.0f), enter.GetLocalPosition());
    Take();
    // Cleared so that the last check proves the value was written again in the bubble phase, and
    // not left over from the first call.
    enter.SetLocalPosition(glm::vec3(0.0f));
    enter.SetPhase(VU_EVENT_PHASE_BUBBLE);
    EXPECT_FALSE(node->ProcessEvent(dispatcher, &enter));
    EXPECT_TRUE(Take().empty()) << "no listener called";
    EXPECT_EQ(glm::vec3(30.0f, 20.0f, 0.0f), enter.GetLocalPosition());
}

TEST_F(TwoLevels, DynamicCameraScrollsWithUnhandledMovesAndFarUpsAreHandled)
{
    CVUOrthographicCameraSceneNode* camera = new CVUOrthographicCameraSceneNode();
    camera->SetSceneManager(manager);
    scene->AddChild(camera);
    manager->GetCameraController()->SetDynamicCamera(camera);
    manager->GetCameraController()->SetDynamicCameraRange(1000.0f);
    Send(VU_ACTION_DOWN, 700, 300);  // on nothing
    // True although no node handled it: with a dynamic camera set, the manager uses the move
    // itself.
    EXPECT_TRUE(Send(VU_ACTION_MOVE, 700, 280)) << "an unhandled move scrolls";
    capture.m_handleKinds.insert(VU_ACTION_MOVE);
    EXPECT_TRUE(Send(VU_ACTION_MOVE, BX, BY)) << "a handled move is the node's";
    capture.m_handleKinds.clear();
    EXPECT_TRUE(Send(VU_ACTION_MOVE, 700, 280));
    // The distance counts from the last move and not from the down: 280 - 264 = 16.
    EXPECT_TRUE(Send(VU_ACTION_UP, 700, 264)) << "16 pixels from the last y";
    Send(VU_ACTION_DOWN, 700, 300);
    // With no move in between, the down gives the last y: 300 - 285 = 15, just under the limit.
    EXPECT_FALSE(Send(VU_ACTION_UP, 700, 285)) << "15 pixels is no drag";
    // The camera is part of the scene, so the controller drops it before teardown deletes the
    // scene.
    manager->GetCameraController()->SetDynamicCamera(nullptr);
}
