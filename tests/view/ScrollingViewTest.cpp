#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "event/VuActionEvent.h"
#include "event/VuKeyEvent.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "support/VuTestLogCapture.h"
#include "view/VuScrollingView.h"

using namespace viewtest;

namespace
{
struct Recorder : CVUSignalHandler
{
    std::vector<std::string> events;
    void Pressed() { events.push_back("pressed"); }
    void Released() { events.push_back("released"); }
    void Horizontal(bool overflow) { events.push_back(std::string("horizontal ") + (overflow ? "true" : "false")); }
    void Vertical(bool overflow) { events.push_back(std::string("vertical ") + (overflow ? "true" : "false")); }
};

class ScrollingView : public SceneViewFixture
{
protected:
    struct Content
    {
        float x, y, width, height;
    };

    // A 400 x 300 scrolling view named "Scroller" with the properties (in
    // order) and plain content nodes of the given boxes.
    std::unique_ptr<CVUScrollingView> View(const std::vector<std::pair<std::string, std::string> >& properties,
                                           const std::vector<Content>& contents)
    {
        aefilter::AELayout layout = Composition("Scroller", 400, 300, 1000);
        for (const auto& p : properties) AddProperty(&layout, p.first, p.second);
        std::unique_ptr<CVUScrollingView> view = Build<CVUScrollingView>(Template("Scroller", layout));
        view->SetSceneManager(&manager);
        view->SetName(CVUString("Scroller"));
        for (const Content& c : contents)
        {
            CVUSceneNode* node = new CVUSceneNode();
            node->SetSceneManager(&manager);
            node->SetSize(glm::vec3(c.width, c.height, 0), false);
            node->SetPosition(c.x, c.y, 0);
            view->AddChild(node);
        }
        return view;
    }

    bool Pointer(CVUScrollingView* view, VU_EVENT_TYPE type, float x, float y)
    {
        CVUActionEvent event(type);
        event.SetPointerId(0);
        event.SetLocalPosition(glm::vec3(x, y, 0));
        m_Time += 16;
        event.SetTimestamp(m_Time);
        return view->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    }

    // Down at the first point, moves in steps of 10 units to the second, up.
    void Drag(CVUScrollingView* view, glm::vec2 from, glm::vec2 to, bool release = true)
    {
        Pointer(view, VU_ACTION_DOWN, from.x, from.y);
        const glm::vec2 step = (to - from) / 10.0f;
        for (int i = 1; i <= 10; ++i)
        {
            glm::vec2 p = from + step * static_cast<float>(i);
            Pointer(view, VU_ACTION_MOVE, p.x, p.y);
        }
        if (release) Pointer(view, VU_ACTION_UP, to.x, to.y);
    }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) Frame(16);
    }

    // The content node's new height, and the view told of the changed boxes
    // as a frame's update tells it.
    void ResizeContent(CVUScrollingView* view, float height)
    {
        CVUSceneNode* content = view->GetChild(1);
        content->SetSize(glm::vec3(content->GetSize().x, height, 0), false);
        view->BoundingBoxesUpdated();
    }

    // The camera's height above where it stands at the content's start.
    float Scrolled(const CVUScrollingView* view) const { return view->GetCamera()->GetPosition().y - m_fTop; }

    // A view scrolling vertically only, with an overpull of 60, over content
    // 900 high; its camera's place at the content's start is noted.
    std::unique_ptr<CVUScrollingView> PullableView()
    {
        std::unique_ptr<CVUScrollingView> view =
            View({{"horizontal-scroll", "false"}, {"overpull", "60"}}, {{0, 0, 400, 900}});
        EXPECT_TRUE(view->Init());
        m_fTop = view->GetCamera()->GetPosition().y;
        return view;
    }

    // Scrolled to the end, then dragged up by 50 and held: the scroll starts
    // after 20, then the content is pulled 30 past its end.
    void PullPastTheEnd(CVUScrollingView* view)
    {
        view->ScrollToVerticalPosition(1.0f, 0, nullptr);
        Drag(view, glm::vec2(200, 250), glm::vec2(200, 200), false);
    }

    // A pullable view flung toward the end, or pulled past the end and
    // released at rest; three frames on.
    std::unique_ptr<CVUScrollingView> MovingView(bool fling)
    {
        std::unique_ptr<CVUScrollingView> view = PullableView();
        if (fling)
        {
            Drag(view.get(), glm::vec2(200, 250), glm::vec2(200, 50));
        }
        else
        {
            PullPastTheEnd(view.get());
            m_Time += 200;
            Pointer(view.get(), VU_ACTION_UP, 200, 200);
        }
        Run(3);
        return view;
    }

    float m_fTop = 0.0f;

    VU_UINT64 m_Time = 1000;
};
}  // namespace

namespace
{
// The view's own camera: generated, named after the view, drawn first.
TEST_F(ScrollingView, BuildsItsOwnCameraBehindTheContent)
{
    std::unique_ptr<CVUScrollingView> view = View({}, {{0, 0, 400, 900}});
    ASSERT_TRUE(view->Init());
    CVUPerspectiveCameraSceneNode* camera = view->GetCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(CVUString("Scroller_ScrollingCamera"), camera->GetName());
    EXPECT_EQ(camera, view->GetChild(0));
    EXPECT_EQ(camera, view->GetDrawChild(0));
    EXPECT_EQ(camera, view->FindActiveCamera());
    EXPECT_TRUE(view->GetClipping());

    // A child added later is still drawn in front of the camera.
    CVUSceneNode* late = new CVUSceneNode();
    late->SetSceneManager(&manager);
    view->AddChild(late);
    EXPECT_EQ(camera, view->GetDrawChild(0));
}

using ScrollingViewDeathTest = ScrollingView;

TEST_F(ScrollingViewDeathTest, ATemplateCameraStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::unique_ptr<CVUScrollingView> view = View({}, {});
            CVUPerspectiveCameraSceneNode* camera =
                CVUPerspectiveCameraSceneNode::BuildDefaultCamera(CVUString("Provided"), 1000, 400, 300);
            camera->SetSceneManager(&manager);
            view->AddChild(camera);
            view->Init();
        },
        "Assertion failed: Camera \\(Provided\\) found in scrolling view. You MUST NOT provide a camera, one will "
        "be generated");
}

TEST_F(ScrollingView, RegionCoversTheViewAndTheContent)
{
    std::unique_ptr<CVUScrollingView> view = View({}, {{50, 20, 100, 100}, {-100, -50, 100, 50}, {300, 200, 300, 400}});
    ASSERT_TRUE(view->Init());
    const CVUAABB& region = view->GetScrollableRegion();
    EXPECT_EQ(glm::vec3(-100, -50, 0), region.GetTopLeft());
    EXPECT_FLOAT_EQ(700.0f, region.GetWidth());
    EXPECT_FLOAT_EQ(650.0f, region.GetHeight());
    EXPECT_TRUE(view->HasHorizontalOverflow());
    EXPECT_TRUE(view->HasVerticalOverflow());

    std::unique_ptr<CVUScrollingView> small = View({}, {{10, 10, 100, 100}});
    ASSERT_TRUE(small->Init());
    EXPECT_EQ(glm::vec3(0, 0, 0), small->GetScrollableRegion().GetTopLeft());
    EXPECT_FLOAT_EQ(400.0f, small->GetScrollableRegion().GetWidth());
    EXPECT_FALSE(small->HasHorizontalOverflow());
    EXPECT_FALSE(small->HasVerticalOverflow());
}

// Content reaching into negative coordinates starts scrolled so that the
// view shows its own rectangle: the camera stands where it would without it.
TEST_F(ScrollingView, NegativeContentStartsShowingTheViewsOwnRectangle)
{
    std::unique_ptr<CVUScrollingView> plain = View({}, {{0, 0, 400, 600}});
    ASSERT_TRUE(plain->Init());
    std::unique_ptr<CVUScrollingView> reaching = View({}, {{0, 0, 400, 600}, {-100, -60, 50, 50}});
    ASSERT_TRUE(reaching->Init());
    const glm::vec3 expected = plain->GetCamera()->GetPosition();
    const glm::vec3 actual = reaching->GetCamera()->GetPosition();
    EXPECT_NEAR(expected.x, actual.x, 1e-3f);
    EXPECT_NEAR(expected.y, actual.y, 1e-3f);
    EXPECT_NEAR(1.0f, reaching->GetHorizontalPosition(), 1e-5f);
    EXPECT_NEAR(60.0f / 360.0f, reaching->GetVerticalPosition(), 1e-5f);
}

TEST_F(ScrollingView, PropertiesAreReadInOrderAndBadValuesWarn)
{
    const struct
    {
        std::vector<std::pair<std::string, std::string> > properties;
        bool horizontal;
        bool vertical;
        float horizontalOverpull;
        float verticalOverpull;
        CVUScrollingView::OVERPULL_RULE horizontalRule;
        CVUScrollingView::OVERPULL_RULE verticalRule;
        std::vector<std::string> warnings;
    } rows[] = {
        {{}, true, true, 0, 0, CVUScrollingView::OVERPULL_RULE_IF_OVERFLOWING,
         CVUScrollingView::OVERPULL_RULE_IF_OVERFLOWING, {}},
        {{{"scroll", "false"}, {"vertical-scroll", "true"}}, false, true, 0, 0,
         CVUScrollingView::OVERPULL_RULE_IF_OVERFLOWING, CVUScrollingView::OVERPULL_RULE_IF_OVERFLOWING, {}},
        {{{"overpull", "abc"}}, true, true, 0, 0, CVUScrollingView::OVERPULL_RULE_IF_OVERFLOWING,
         CVUScrollingView::OVERPULL_RULE_IF_OVERFLOWING, {"Non-numeric value for overpull (abc) - Defaulting to 0.0"}},
        {{{"overpull", "20"}, {"vertical-overpull", "35"}, {"overpull-rule", "always"},
          {"horizontal-overpull-rule", "if-overflowing"}},
         true, true, 20, 35, CVUScrollingView::OVERPULL_RULE_IF_OVERFLOWING, CVUScrollingView::OVERPULL_RULE_ALWAYS,
         {}},
        {{{"overpull-rule", "Always"}, {"scroll", "TRUE"}, {"horizontal-scroll", "no"}}, true, true, 0, 0,
         CVUScrollingView::OVERPULL_RULE_IF_OVERFLOWING, CVUScrollingView::OVERPULL_RULE_IF_OVERFLOWING,
         {"Unrecognized setting for overpull rule (Always) - Defaulting to 'if-overflowing'",
          "Unrecognized setting for scroll (TRUE) - Defaulting to 'true'",
          "Unrecognized setting for scroll (no) - Defaulting to 'true'"}},
        {{{"horizontal-overpull", "12.5"}, {"horizontal-scroll", "false"}, {"vertical-overpull", "x1"}}, false, true,
         12.5f, 0, CVUScrollingView::OVERPULL_RULE_IF_OVERFLOWING, CVUScrollingView::OVERPULL_RULE_IF_OVERFLOWING,
         {"Non-numeric value for overpull (x1) - Defaulting to 0.0"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(row.properties));
        std::unique_ptr<CVUScrollingView> view = View(row.properties, {{0, 0, 400, 900}});
        CVUTestLogCapture log;
        ASSERT_TRUE(view->Init());
        std::vector<std::string> warnings;
        for (const CVUTestLogCapture::Line& line : log.Lines())
        {
            if (line.tag == "CVUScrollingView" && line.severity == VU_LOG_SEVERITY_WARNING)
                warnings.push_back(line.text);
        }
        EXPECT_EQ(row.warnings, warnings);
        EXPECT_EQ(row.horizontal, view->IsHorizontalScrollingEnabled());
        EXPECT_EQ(row.vertical, view->IsVerticalScrollingEnabled());
        EXPECT_FLOAT_EQ(row.horizontalOverpull, view->GetHorizontalOverpullDistance());
        EXPECT_FLOAT_EQ(row.verticalOverpull, view->GetVerticalOverpullDistance());
        EXPECT_EQ(row.horizontalRule, view->GetHorizontalOverpullRule());
        EXPECT_EQ(row.verticalRule, view->GetVerticalOverpullRule());
    }
}

TEST_F(ScrollingView, ADragMovesTheCameraAgainstTheContent)
{
    std::unique_ptr<CVUScrollingView> view = View({{"scroll", "false"}, {"vertical-scroll", "true"}},
                                                  {{0, 0, 800, 900}});
    ASSERT_TRUE(view->Init());
    FloatRecorder recorder;
    view->VerticalPositionChanged.Connect(recorder, &FloatRecorder::Take);
    const std::vector<float>& positions = recorder.values;
    const glm::vec3 start = view->GetCamera()->GetPosition();

    Drag(view.get(), glm::vec2(200, 250), glm::vec2(100, 50), false);
    EXPECT_EQ(view.get(), manager.GetPointerCaptureNode(0)) << "a scrolling drag captures the pointer";
    const glm::vec3 moved = view->GetCamera()->GetPosition();
    EXPECT_FLOAT_EQ(start.x, moved.x) << "horizontal scrolling is off";
    EXPECT_GT(moved.y, start.y);
    EXPECT_NEAR(start.y + 200.0f - 15.0f - 5.0f, moved.y, 25.0f);
    EXPECT_NEAR((moved.y - start.y) / 600.0f, view->GetVerticalPosition(), 1e-4f);
    ASSERT_FALSE(positions.empty());
    EXPECT_NEAR(view->GetVerticalPosition(), positions.back(), 1e-6f);
    Pointer(view.get(), VU_ACTION_UP, 100, 50);
    EXPECT_EQ(nullptr, manager.GetPointerCaptureNode(0));
}

TEST_F(ScrollingView, AShortDragDoesNotScrollButPressesAndReleases)
{
    std::unique_ptr<CVUScrollingView> view = View({}, {{0, 0, 800, 900}});
    ASSERT_TRUE(view->Init());
    Recorder recorder;
    view->Pressed.Connect(recorder, &Recorder::Pressed);
    view->Released.Connect(recorder, &Recorder::Released);
    const glm::vec3 start = view->GetCamera()->GetPosition();
    EXPECT_TRUE(Pointer(view.get(), VU_ACTION_DOWN, 200, 200));
    EXPECT_TRUE(Pointer(view.get(), VU_ACTION_MOVE, 185, 185));
    EXPECT_TRUE(Pointer(view.get(), VU_ACTION_UP, 185, 185));
    EXPECT_EQ(start, view->GetCamera()->GetPosition());
    EXPECT_EQ(std::vector<std::string>({"pressed", "released"}), recorder.events);
    CVUKeyEvent key(VU_KEY_DOWN);
    EXPECT_FALSE(view->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &key)) << "only pointer events";
}

// Content no larger than the view cannot be dragged under the default rule,
// whatever the overpull; with "always" and an overpull it is pulled and
// snaps back.
TEST_F(ScrollingView, ContentThatFitsMovesOnlyWithOverpullAlways)
{
    std::unique_ptr<CVUScrollingView> fixed = View({{"overpull", "20"}}, {{0, 0, 300, 200}});
    ASSERT_TRUE(fixed->Init());
    const glm::vec3 start = fixed->GetCamera()->GetPosition();
    Drag(fixed.get(), glm::vec2(100, 100), glm::vec2(100, 250));
    EXPECT_EQ(start, fixed->GetCamera()->GetPosition());
    EXPECT_EQ(nullptr, manager.GetPointerCaptureNode(0));

    std::unique_ptr<CVUScrollingView> pulled = View({{"overpull-rule", "always"}, {"overpull", "20"}}, {{0, 0, 300, 200}});
    ASSERT_TRUE(pulled->Init());
    const glm::vec3 rest = pulled->GetCamera()->GetPosition();
    Drag(pulled.get(), glm::vec2(100, 100), glm::vec2(100, 250), false);
    const glm::vec3 during = pulled->GetCamera()->GetPosition();
    EXPECT_LT(during.y, rest.y) << "pulled down: the camera shows space above the content";
    EXPECT_GE(during.y, rest.y - 20.0f - 1e-3f) << "never past the overpull distance";
    Pointer(pulled.get(), VU_ACTION_UP, 100, 250);
    Run(40);
    EXPECT_NEAR(rest.y, pulled->GetCamera()->GetPosition().y, 1e-3f) << "snapped back";
    EXPECT_NEAR(rest.x, pulled->GetCamera()->GetPosition().x, 1e-3f);
}

// The overflow a content or size change reports is measured against the one
// last reported, or against the one found at Init: content that overflowed
// from the start and still does reports nothing, and content that then fits
// reports it.
TEST_F(ScrollingView, OverflowSignalsFireOnlyOnChangeHorizontalFirst)
{
    struct Step
    {
        bool resizeView;  // else the content
        float width, height;
    };
    const struct
    {
        const char* name;
        Content content;
        std::vector<Step> steps;
        std::vector<std::string> events;
    } rows[] = {
        {"fits, grows past both edges, grows taller, then narrower",
         {0, 0, 100, 100},
         {{false, 500, 400}, {false, 500, 450}, {false, 300, 450}},
         {"horizontal true", "vertical true", "horizontal false"}},
        {"overflows from the start and grows", {0, 0, 500, 400}, {{false, 600, 450}}, {}},
        {"overflows from the start, then fits", {0, 0, 500, 400}, {{false, 300, 200}},
         {"horizontal false", "vertical false"}},
        {"overflows across from the start and grows taller", {0, 0, 500, 200}, {{false, 500, 400}},
         {"vertical true"}},
        {"overflows downwards from the start, then fits", {0, 0, 300, 400}, {{false, 200, 250}},
         {"vertical false"}},
        {"overflows from the start, the view smaller", {0, 0, 500, 400}, {{true, 350, 250}}, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CVUScrollingView> view = View({}, {row.content});
        ASSERT_TRUE(view->Init());
        Recorder recorder;
        view->HorizontalOverflowChanged.Connect(recorder, &Recorder::Horizontal);
        view->VerticalOverflowChanged.Connect(recorder, &Recorder::Vertical);
        for (const Step& step : row.steps)
        {
            if (step.resizeView)
            {
                view->SetSize(glm::vec3(step.width, step.height, 0), true);
                continue;
            }
            view->GetChild(1)->SetSize(glm::vec3(step.width, step.height, 0), false);
            view->BoundingBoxesUpdated();
        }
        EXPECT_EQ(row.events, recorder.events);
    }
}

// Content that shrinks while the view is scrolled to its end leaves the view
// at the new end, never scrolled past it: the camera shows the content's
// last part, and content that now fits is shown from its start.
TEST_F(ScrollingView, ContentThatShrinksLeavesTheViewWithinItsEnd)
{
    std::unique_ptr<CVUScrollingView> view = View({{"horizontal-scroll", "false"}}, {{0, 0, 400, 900}});
    ASSERT_TRUE(view->Init());
    const float top = view->GetCamera()->GetPosition().y;
    view->ScrollToVerticalPosition(1.0f, 0, nullptr);
    ASSERT_NEAR(top + 600.0f, view->GetCamera()->GetPosition().y, 1e-3f);

    CVUSceneNode* content = view->GetChild(1);
    content->SetSize(glm::vec3(400, 500, 0), false);
    view->BoundingBoxesUpdated();
    EXPECT_NEAR(top + 200.0f, view->GetCamera()->GetPosition().y, 1e-3f) << "scrolled past the shorter content";
    EXPECT_NEAR(1.0f, view->GetVerticalPosition(), 1e-4f);
    Run(40);
    EXPECT_NEAR(top + 200.0f, view->GetCamera()->GetPosition().y, 1e-3f);

    content->SetSize(glm::vec3(400, 250, 0), false);
    view->BoundingBoxesUpdated();
    EXPECT_NEAR(top, view->GetCamera()->GetPosition().y, 1e-3f) << "content that fits shows from its start";
    EXPECT_FALSE(view->HasVerticalOverflow());
}

// A view resized by the application, then brought up to date by the frame's
// update that follows, scrolls over its new extent: grown past its content
// it no longer scrolls (the content shows from its start), shrunk below the
// content that fitted it scrolls to the content's end and no further. Its
// overflow is reported against its new size, once, at the resize.
TEST_F(ScrollingView, AResizedViewScrollsOverItsNewExtent)
{
    const struct
    {
        const char* name;
        float contentHeight;
        float viewHeight;  // the new one; the view starts 300 high
        float range;
        bool overflow;
        float scrolledAtTheEnd;
        std::vector<std::string> events;
    } rows[] = {
        {"grown past its content", 900, 1000, 1000, false, 0, {"vertical false"}},
        {"shrunk below the content that fitted", 200, 100, 200, true, 100, {"vertical true"}},
        {"shrunk, the content still longer", 900, 250, 900, true, 650, {}},
        {"shrunk, the content still fits", 200, 250, 250, false, 0, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CVUScrollingView> view =
            View({{"horizontal-scroll", "false"}}, {{0, 0, 400, row.contentHeight}});
        ASSERT_TRUE(view->Init());
        view->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
        ASSERT_TRUE(manager.AddScene("Scroller", view.get(), 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
        manager.Update(true);
        Recorder recorder;
        view->VerticalOverflowChanged.Connect(recorder, &Recorder::Vertical);

        view->SetSize(glm::vec3(400, row.viewHeight, 0), true);
        EXPECT_EQ(row.overflow, view->HasVerticalOverflow()) << "at the resize";
        manager.Update(false);
        CVUScrollController* controller = view->GetVerticalController();
        float start = 0.0f;
        float range = 0.0f;
        controller->GetDataRange(&start, &range);
        EXPECT_FLOAT_EQ(row.range, range);
        EXPECT_EQ(row.overflow, view->HasVerticalOverflow());
        EXPECT_EQ(row.events, recorder.events);
        view->ScrollToVerticalPosition(1.0f, 0, nullptr);
        manager.Update(false);
        EXPECT_NEAR(row.scrolledAtTheEnd, -controller->GetDataStart(), 1e-3f);
        EXPECT_TRUE(manager.RemoveScene("Scroller"));
    }
}

// A drag pulled past the end keeps its content under the pointer while the
// content grows and shrinks beneath it, whether the pull then lies within the
// overpull distance, or within the range, or far past the shorter content's
// end; the content follows the pointer from where it is. After the release
// the view comes back within its range by its animation, whether the pointer
// rested or still moved gently back; at rest, a shrink moves it at once.
TEST_F(ScrollingView, ADragKeepsItsPullWhileTheContentChangesUnderIt)
{
    const struct
    {
        const char* name;
        bool restBeforeRelease;
    } rows[] = {{"rests, then releases", true}, {"releases while moving gently back", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CVUScrollingView> view = PullableView();
        PullPastTheEnd(view.get());
        ASSERT_EQ(view.get(), manager.GetPointerCaptureNode(0));
        ASSERT_NEAR(630.0f, Scrolled(view.get()), 1e-3f);

        ResizeContent(view.get(), 1000);
        EXPECT_NEAR(630.0f, Scrolled(view.get()), 1e-3f) << "the content jumped from under the pointer";
        Pointer(view.get(), VU_ACTION_MOVE, 200, 190);
        EXPECT_NEAR(640.0f, Scrolled(view.get()), 1e-3f) << "the drag goes on one to one";

        // 800 high: the content ends 140 short of the view's bottom, past the
        // overpull distance of 60.
        ResizeContent(view.get(), 800);
        EXPECT_NEAR(640.0f, Scrolled(view.get()), 1e-3f) << "the content jumped from under the pointer";
        Pointer(view.get(), VU_ACTION_MOVE, 200, 200);
        EXPECT_NEAR(630.0f, Scrolled(view.get()), 1e-3f) << "the drag back goes on one to one";
        Pointer(view.get(), VU_ACTION_MOVE, 200, 180);
        EXPECT_NEAR(630.0f, Scrolled(view.get()), 1e-3f) << "pulled further, the content stays where it is";
        Run(5);
        EXPECT_NEAR(630.0f, Scrolled(view.get()), 1e-3f) << "moved while the pointer held it";

        if (row.restBeforeRelease)
        {
            m_Time += 200;
            Pointer(view.get(), VU_ACTION_UP, 200, 180);
        }
        else
        {
            // 3 units a move: a fling of about 90 units, short of the range.
            for (int y = 183; y <= 201; y += 3) Pointer(view.get(), VU_ACTION_MOVE, 200, static_cast<float>(y));
            Pointer(view.get(), VU_ACTION_UP, 200, 204);
        }
        EXPECT_EQ(nullptr, manager.GetPointerCaptureNode(0));
        const float released = Scrolled(view.get());
        EXPECT_GT(released, 520.0f) << "back within the range in one step";
        Run(1);
        const float moving = Scrolled(view.get());
        EXPECT_LT(moving, released);
        EXPECT_GT(moving, 500.0f + 1.0f) << "back within the range in one frame";
        Run(80);
        EXPECT_NEAR(500.0f, Scrolled(view.get()), 1e-3f) << "not back within the range";
        EXPECT_NEAR(1.0f, view->GetVerticalPosition(), 1e-4f);
        EXPECT_FALSE(view->GetVerticalController()->IsScrolling());

        // At rest, content that shrinks moves the view to its new end at once.
        ResizeContent(view.get(), 700);
        EXPECT_NEAR(400.0f, Scrolled(view.get()), 1e-3f);
    }
}

// A fling or a snap-back that is running when the content changes goes on
// without a jump and ends within the new range: a fling toward the end of
// content that grows, and a snap-back from past the end of content that
// grows, run their course; a fling overtaken by a shrink, and a snap-back
// whose end moved away, head for the new end from where they are.
TEST_F(ScrollingView, AFlingOrASnapBackGoesOnThroughAChangeOfTheContent)
{
    const struct
    {
        const char* name;
        bool fling;
        float height;
        float end;  // where the camera comes to rest
    } rows[] = {
        {"fling, content grows", true, 1400, 600},
        {"fling, content shrinks behind it", true, 450, 150},
        {"snap-back, content shrinks", false, 700, 400},
        {"snap-back, content grows", false, 1000, 600},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CVUScrollingView> view = MovingView(row.fling);
        CVUScrollController* controller = view->GetVerticalController();
        ASSERT_TRUE(controller->IsScrolling());
        const float before = Scrolled(view.get());

        ResizeContent(view.get(), row.height);
        EXPECT_NEAR(before, Scrolled(view.get()), 1e-3f) << "jumped at the change";
        EXPECT_TRUE(controller->IsScrolling());
        Run(1);
        EXPECT_GT(std::fabs(Scrolled(view.get()) - before), 0.5f) << "stopped at the change";
        for (int i = 0; i < 100 && controller->IsScrolling(); ++i)
        {
            const float last = Scrolled(view.get());
            Run(1);
            EXPECT_LT(std::fabs(Scrolled(view.get()) - last), 40.0f) << "jumped after the change";
        }
        EXPECT_FALSE(controller->IsScrolling());
        EXPECT_NEAR(row.end, Scrolled(view.get()), 1e-3f);
    }
}

// A view resized while it flings or snaps back stops where it is, within its
// new range, and its scroll ends there; a new overpull distance lets the
// motion run its course to the end of the content.
TEST_F(ScrollingView, AFlingOrASnapBackEndsItsScrollThroughAResizeOrANewOverpull)
{
    const struct
    {
        const char* name;
        bool fling;
        bool resize;  // else a new overpull distance
    } rows[] = {
        {"fling, resized", true, true},
        {"snap-back, resized", false, true},
        {"fling, new overpull", true, false},
        {"snap-back, new overpull", false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CVUScrollingView> view = MovingView(row.fling);
        CVUScrollController* controller = view->GetVerticalController();
        ASSERT_TRUE(controller->IsScrolling());
        // How far the content is scrolled.
        const auto scrolled = [controller] { return -controller->GetDataStart(); };
        const float before = scrolled();

        if (row.resize)
        {
            view->SetSize(glm::vec3(400, 250, 0), true);
        }
        else
        {
            view->SetVerticalOverpullDistance(20);
        }
        EXPECT_EQ(!row.resize, controller->IsScrolling());
        for (int i = 0; i < 100 && controller->IsScrolling(); ++i) Run(1);
        Run(5);
        EXPECT_FALSE(controller->IsScrolling());
        if (row.resize)
        {
            EXPECT_NEAR(before, scrolled(), 1e-3f) << "moved at the change";
            EXPECT_LE(scrolled(), 650.0f);
        }
        else
        {
            EXPECT_NEAR(600.0f, scrolled(), 1e-3f) << "not at the end of the content";
        }
    }
}

// A focused view inside a child larger than the view is revealed by bringing
// the child's near edge into view; content exactly as long as the view (here
// with overpull, so it may still scroll) gives no division by zero.
TEST_F(ScrollingView, RevealBringsTheHoldingChildIntoView)
{
    std::unique_ptr<CVUScrollingView> view = View({}, {{0, 0, 400, 300}, {0, 600, 400, 500}});
    ASSERT_TRUE(view->Init());
    CVUSceneNode* big = view->GetChild(2);
    CVUSceneNode* inner = new CVUSceneNode();
    inner->SetSceneManager(&manager);
    inner->SetSize(glm::vec3(10, 10, 0), false);
    inner->SetPosition(0, 400, 0);
    big->AddChild(inner);
    const glm::vec3 start = view->GetCamera()->GetPosition();
    view->RevealItem(inner, 0, nullptr);
    // The big child's top (600) comes to the view's top: 600 / (1100 - 300).
    EXPECT_NEAR(600.0f / 800.0f, view->GetVerticalPosition(), 1e-4f);
    EXPECT_NEAR(start.y + 600.0f, view->GetCamera()->GetPosition().y, 1e-3f);
    view->RevealItem(view->GetChild(1), 0, nullptr);
    EXPECT_NEAR(0.0f, view->GetVerticalPosition(), 1e-4f);

    std::unique_ptr<CVUScrollingView> exact = View({{"overpull-rule", "always"}, {"overpull", "30"}},
                                                   {{0, 0, 400, 300}});
    ASSERT_TRUE(exact->Init());
    const glm::vec3 before = exact->GetCamera()->GetPosition();
    exact->GetVerticalController()->MoveBy(-20.0f, 0.0f, true);  // pulled past the end
    exact->RevealItem(exact->GetChild(1), 0, nullptr);
    const glm::vec3 after = exact->GetCamera()->GetPosition();
    EXPECT_FALSE(std::isnan(after.x) || std::isnan(after.y) || std::isinf(after.x) || std::isinf(after.y));
    EXPECT_FALSE(std::isnan(exact->GetVerticalPosition()));
    EXPECT_NEAR(before.x, after.x, 1e-3f);
}
}  // namespace
