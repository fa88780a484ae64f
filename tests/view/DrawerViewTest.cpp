/*
 * Slides a drawer view in and out of its parent with synthetic pointer events and simulated
 * frames, and checks its position, state and signals. Make places and initialises the drawer, then
 * connects the recorder; Send aims one event at the drawer; Frame lets a motion run on. In the
 * comments, C, O and H are the closed, open and hidden positions along the drawer's axis. From
 * rest, a drag takes a press, a move that starts it and a further move that shifts the drawer, so
 * the tests send events in that order.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "event/VuActionEvent.h"
#include "renderer/VuMesh.h"
#include "support/VuTestLogCapture.h"
#include "view/VuDrawerView.h"

using namespace viewtest;

namespace
{
typedef CVUDrawerView Drawer;

// Keeps state, opened and closed signals in one log, so their relative order can be checked. Drag
// fractions go to a list of their own and do not clutter that log.
class Recorder : public CVUSignalHandler
{
public:
    void Listen(Drawer& drawer)
    {
        drawer.DrawerDragged.Connect(*this, &Recorder::Dragged);
        drawer.DrawerOpened.Connect(*this, &Recorder::Opened);
        drawer.DrawerClosed.Connect(*this, &Recorder::Closed);
        drawer.DrawerStateChanged.Connect(*this, &Recorder::State);
    }
    void Dragged(float f)
    {
        fractions.push_back(f);
    }
    void Opened() { log.push_back("Opened"); }
    void Closed() { log.push_back("Closed"); }
    // The state is logged as its enum number, so "State2" is OPEN and "State8" is CLOSING in the
    // expected logs.
    void State(Drawer::DrawerState s) { log.push_back("State" + std::to_string(static_cast<int>(s))); }
    std::vector<std::string> Take()
    {
        // Swapping empties the log, so the next Take returns just what was emitted since this one.
        // The fractions are not cleared.
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
    std::vector<float> fractions;
};

typedef std::vector<std::string> Log;

class DrawerView : public SceneViewFixture
{
protected:
    // An 800 x 600 parent view with a 300 x 200 drawer anchored at its centre.
    Drawer* Make(float x, float y, bool withParent = true)
    {
        // The raw pointer is held either by the parent or, without one, by own; giving it to both
        // would delete it twice. It dangles once its holder is reset, until the next Make.
        drawer = Build<Drawer>(Template("Drawer", Composition("Drawer", 300, 200))).release();
        drawer->SetSceneManager(&manager);
        // The anchor is half of 300 x 200, so the position is the drawer's centre and its edges
        // lie 150 and 100 away.
        drawer->SetAnchorPoint(150.0f, 100.0f, 0.0f);
        drawer->SetPosition(x, y, 0.0f);
        if (withParent)
        {
            parent = Build(Template("Parent", Composition("Parent", 800, 600)));
            parent->SetSceneManager(&manager);
            parent->AddChild(drawer);
        }
        else
        {
            own.reset(drawer);
        }
        // Position and parent must be set by now, since direction and travel follow from them. The
        // recorder connects afterwards, so signals from Init are not logged.
        EXPECT_TRUE(drawer->Init());
        recorder.Listen(*drawer);
        return drawer;
    }

    // A pointer event at b on the drawer's axis whose ray goes through the
    // middle of the drawer's mesh.
    bool Send(VU_EVENT_TYPE type, int b, bool horizontal = true, VU_EVENT_PHASE phase = VU_EVENT_PHASE_BUBBLE,
              bool* stopped = nullptr)
    {
        CVUActionEvent event(type);
        if (horizontal)
            event.SetX(b);
        else
            event.SetY(b);
        // Brings the transform up to date with the last move, so that the ray meets the drawer
        // where it is now. The hit therefore does not depend on b, which serves as the drag
        // coordinate alone.
        drawer->Update(false);
        const CVUAABB& box = drawer->GetMesh()->GetAxisAlignedBoundingBox();
        const glm::vec3 centre = box.GetCentroid();
        const glm::vec4 world = drawer->GetWorldTransform() * glm::vec4(centre, 1.0f);
        const glm::vec3 point(world);
        event.SetRay(CVURay(point + glm::vec3(0.0f, 0.0f, 1000.0f), point));
        event.SetPhase(phase);
        const bool handled = drawer->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
        if (stopped != nullptr) *stopped = event.GetStopPropagation();
        return handled;
    }

    float X() const { return drawer->GetPosition().x; }

    std::unique_ptr<CVUSceneView> parent;
    std::unique_ptr<Drawer> own;
    Drawer* drawer = nullptr;
    Recorder recorder;
};
}  // namespace

TEST_F(DrawerView, PlacementDecidesDirectionAndTravel)
{
    // Travel is the drawer's size along its axis, and hidden lies 1 beyond closed. At x = 950 the
    // left edge is 800, just outside the parent; open is 950 - 300 = 650, where the drawer spans
    // 500 to 800.
    const struct
    {
        float x, y;
        bool withParent;
        Drawer::DrawerOpenDirection direction;
        float closed, open, hidden;
    } rows[] = {
        {950, 300, true, Drawer::OPEN_LEFT, 950, 650, 951},
        {-150, 300, true, Drawer::OPEN_RIGHT, -150, 150, -151},
        {400, 700, true, Drawer::OPEN_UP, 700, 500, 701},
        {400, -100, true, Drawer::OPEN_DOWN, -100, 100, -101},
        {400, 300, true, Drawer::OPEN_UP, 0, 0, 0},    // inside: no travel
        {400, 300, false, Drawer::OPEN_UP, 300, 100, 0},  // no parent view: up by its height
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        Make(row.x, row.y, row.withParent);
        EXPECT_EQ(row.direction, drawer->GetDrawerOpenDirection());
        EXPECT_FLOAT_EQ(row.closed, drawer->GetClosedPosition());
        EXPECT_FLOAT_EQ(row.open, drawer->GetOpenPosition());
        EXPECT_FLOAT_EQ(row.hidden, drawer->GetHiddenPosition());
        parent.reset();
        own.reset();
    }
}

TEST_F(DrawerView, SmallMovesDoNotStartADrag)
{
    Make(-150, 300);
    EXPECT_TRUE(Send(VU_ACTION_DOWN, 100));
    EXPECT_FALSE(Send(VU_ACTION_MOVE, 105));
    EXPECT_FALSE(Send(VU_ACTION_MOVE, 95));
    EXPECT_EQ(Drawer::CLOSED, drawer->GetDrawerState());
    // A distance of 5 either way is still no drag, but 6 is. The move that starts the drag also
    // becomes its origin: the next one, at 156, shifts the drawer by 156 - 106 = 50, not 56.
    EXPECT_TRUE(Send(VU_ACTION_MOVE, 106));
    EXPECT_EQ(Drawer::OPENING, drawer->GetDrawerState());
    EXPECT_FLOAT_EQ(-150.0f, X());  // not moved yet
    EXPECT_TRUE(Send(VU_ACTION_MOVE, 156));
    EXPECT_FLOAT_EQ(-100.0f, X());
}

// With C = 0 and O = 400: where the pointer lets go decides the way on, by the
// 25 % rule, and the duration.
TEST_F(DrawerView, ReleaseSettlesByTheQuarterRule)
{
    // Less than 25 % of the travel returns the drawer in the full 500: 80 of 400 is 20 %. From 25
    // % on it continues, taking 500 times the share left: at 200, 200 / 400 gives 250; from open
    // at 300, 300 / 400 gives 375. At 400 nothing is left, so it opens at once.
    const struct
    {
        bool fromOpen;
        float releasedAt;
        Drawer::DrawerState settling;
        unsigned int duration;
        Drawer::DrawerState final;
        const char* signal;
    } rows[] = {
        {false, 80, Drawer::CLOSING, 500, Drawer::CLOSED, "Closed"},
        {false, 200, Drawer::OPENING, 250, Drawer::OPEN, "Opened"},
        {true, 320, Drawer::OPENING, 500, Drawer::OPEN, "Opened"},
        {true, 300, Drawer::CLOSING, 375, Drawer::CLOSED, "Closed"},
        {false, 400, Drawer::OPEN, 0, Drawer::OPEN, "Opened"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.releasedAt);
        Make(-150, 300);
        // The current position becomes C and the given distance is added for O. This has to happen
        // while the drawer is CLOSED, as the direction is refused in other states.
        drawer->SetPositionX(0.0f);
        drawer->SetDrawerOpenDirection(Drawer::OPEN_RIGHT, 400.0f);
        if (row.fromOpen)
        {
            drawer->Open();
            Frame(500);
            ASSERT_EQ(Drawer::OPEN, drawer->GetDrawerState());
        }
        const float from = row.fromOpen ? 400.0f : 0.0f;
        ASSERT_TRUE(Send(VU_ACTION_DOWN, 1000));
        ASSERT_TRUE(Send(VU_ACTION_MOVE, 990));  // the drag starts here
        // Travel counts from 990, where the drag started. Released at 300 from open, the pointer
        // goes to 990 + (300 - 400) = 890.
        ASSERT_TRUE(Send(VU_ACTION_MOVE, 990 + static_cast<int>(row.releasedAt - from)));
        ASSERT_FLOAT_EQ(row.releasedAt, X());
        // Drops the signals of the opening and the drag, so the last entry below comes from the
        // release.
        recorder.Take();
        EXPECT_TRUE(Send(VU_ACTION_LEAVE, 0));
        EXPECT_EQ(row.settling, drawer->GetDrawerState());
        if (row.duration > 0)
        {
            // Stopping one short of the duration and then adding 1 pins the exact length of the
            // motion.
            Frame(row.duration - 1);
            EXPECT_EQ(row.settling, drawer->GetDrawerState());
            Frame(1);
        }
        EXPECT_EQ(row.final, drawer->GetDrawerState());
        EXPECT_FLOAT_EQ(row.final == Drawer::OPEN ? 400.0f : 0.0f, X());
        Log log = recorder.Take();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(row.signal, log.back());
        parent.reset();
    }
}

TEST_F(DrawerView, DragsPastTheOpenPosition)
{
    // OPEN_RIGHT: pinned at O.
    Make(-150, 300);
    Send(VU_ACTION_DOWN, 0);
    Send(VU_ACTION_MOVE, 10);
    // The travel of 990 would put the drawer at -150 + 990 = 840, beyond O = 150.
    Send(VU_ACTION_MOVE, 1000);
    EXPECT_FLOAT_EQ(150.0f, X());
    Send(VU_ACTION_MOVE, -500);  // back past C: stays at its last place
    EXPECT_FLOAT_EQ(150.0f, X());
    parent.reset();

    // OPEN_LEFT: keeps its last position within the travel.
    Make(950, 300);
    Send(VU_ACTION_DOWN, 1000);
    Send(VU_ACTION_MOVE, 990);
    Send(VU_ACTION_MOVE, 790);
    EXPECT_FLOAT_EQ(750.0f, X());
    // This would give 950 - 990 = -40, past O = 650. Unlike OPEN_RIGHT, the drawer is not moved to
    // O but stays at 750.
    Send(VU_ACTION_MOVE, 0);
    EXPECT_FLOAT_EQ(750.0f, X());
}

// A press on a moving drawer stops it where it is and keeps the press from
// the nodes inside; the next move places it by the pointer's travel.
TEST_F(DrawerView, PressStopsAMovingDrawer)
{
    Make(-150, 300);
    drawer->Open();
    Frame(100);
    const float stoppedAt = X();
    ASSERT_GT(stoppedAt, -150.0f);
    bool stopped = false;
    // The capture phase comes before the nodes inside see the event, so stopping propagation here
    // withholds the press from them.
    EXPECT_TRUE(Send(VU_ACTION_DOWN, 500, true, VU_EVENT_PHASE_CAPTURE, &stopped));
    EXPECT_TRUE(stopped);
    // Together with the first 100 this would have completed the 500 of the opening, so an
    // unchanged position shows that the motion was cancelled.
    Frame(400);
    EXPECT_FLOAT_EQ(stoppedAt, X());
    EXPECT_EQ(Drawer::OPENING, drawer->GetDrawerState());
    EXPECT_TRUE(Send(VU_ACTION_MOVE, 540));
    // The origin is the press at 500, not the first move, and the base is C, not the place where
    // it stopped: -150 + 40 = -110.
    EXPECT_FLOAT_EQ(-110.0f, X());  // C plus the travel since the press
}

TEST_F(DrawerView, HidingAndShowing)
{
    Make(-150, 300);
    drawer->HideDrawer();
    Frame(500);
    EXPECT_FALSE(drawer->IsVisible());
    EXPECT_FLOAT_EQ(-151.0f, X());
    EXPECT_FALSE(Send(VU_ACTION_DOWN, 0));  // ignored while hidden

    drawer->Open();  // remembered, no motion
    EXPECT_EQ(Drawer::HIDDEN_OPEN, drawer->GetDrawerState());
    drawer->Close();
    recorder.Take();
    drawer->ShowDrawer();  // from HIDDEN_CLOSED: OPEN, then CLOSING
    EXPECT_TRUE(drawer->IsVisible());
    // Both states are emitted within ShowDrawer, before a frame runs. Passing through OPEN lets
    // the drawer slide from H back to C as an ordinary closing.
    EXPECT_EQ(Log({"State2", "State8"}), recorder.Take());
    Frame(500);
    EXPECT_EQ(Log({"State1", "Closed"}), recorder.Take());
    EXPECT_FLOAT_EQ(-150.0f, X());

    // Open while hidden makes the next show slide it open.
    drawer->HideDrawer();
    Frame(500);
    drawer->Open();
    drawer->ShowDrawer();
    Frame(500);
    EXPECT_EQ(Drawer::OPEN, drawer->GetDrawerState());
    EXPECT_FLOAT_EQ(150.0f, X());

    // HideDrawer while closing moves on to H and hides.
    drawer->Close();
    Frame(100);
    drawer->HideDrawer();
    // The state changes at once, while the view becomes invisible only when the motion to H has
    // ended.
    EXPECT_EQ(Drawer::HIDDEN_CLOSED, drawer->GetDrawerState());
    Frame(500);
    EXPECT_FALSE(drawer->IsVisible());
    EXPECT_FLOAT_EQ(-151.0f, X());

    // The direction cannot change outside CLOSED; the state emits also unchanged.
    CVUTestLogCapture log;
    drawer->SetDrawerOpenDirection(Drawer::OPEN_LEFT, 10.0f);
    EXPECT_EQ(Drawer::OPEN_RIGHT, drawer->GetDrawerOpenDirection());
    EXPECT_EQ(1, log.Count("Cannot set the drawer open direction when the drawer is not closed since calculation "
                           "are based on the closed position"));
    recorder.Take();
    drawer->SetDrawerState(Drawer::HIDDEN_CLOSED);
    EXPECT_EQ(Log({"State16"}), recorder.Take());
}

// A drawer inside its parent has no travel: a drag reports 0 and a release
// settles at once.
TEST_F(DrawerView, NoTravelSettlesAtOnce)
{
    Make(400, 300);
    ASSERT_TRUE(Send(VU_ACTION_DOWN, 100, false));
    ASSERT_TRUE(Send(VU_ACTION_MOVE, 120, false));
    ASSERT_TRUE(Send(VU_ACTION_MOVE, 140, false));
    // The move to 120 only starts the drag and reports nothing; the one to 140 reports the single
    // fraction.
    ASSERT_EQ(1u, recorder.fractions.size());
    EXPECT_EQ(0.0f, recorder.fractions[0]);
    EXPECT_TRUE(Send(VU_ACTION_LEAVE, 140, false));
    EXPECT_EQ(Drawer::OPEN, drawer->GetDrawerState());
    EXPECT_EQ("Opened", recorder.Take().back());
    // With C equal to O, a fraction or duration taken as a share of the travel would be 0 / 0, and
    // the resulting NaN would spread into the position.
    EXPECT_FALSE(std::isnan(drawer->GetPosition().y));
}
