/*
 * Exercises the scroll bar view on a small template whose timelines are written by the test. The
 * bar has no layout code to check: setting a size or position seeks a timeline, and the tests read
 * the result from the thumb node's x or from a timeline's progress. Pointer events are passed
 * straight to HandleEvent, and what they cause is collected as text lines shared by listeners and
 * signals, so order can be compared as well as content. The layer nodes must be in place before
 * Init, which binds the timelines to them. The remaining tests cover auto-hide and missing
 * template parts.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "event/VuActionEvent.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestWalkRows.h"
#include "view/VuScrollBarView.h"

using namespace viewtest;

namespace
{
// A 200 x 20 bar. "ScrollStart" (0-1 s) moves the thumb (layer 5) from x 0 to
// x 200 (or keeps it still); "ScrollShow" (2-3 s) fades the track (layer 6)
// in and "ScrollHide" (3-4 s) out; "ThumbSize" (4-5 s) fades layer 7 in.
aefilter::AETimeline BarTimeline(bool thumbMoves, bool withShowHide)
{
    aefilter::AETimeline timeline;
    // The two keys make x follow the fraction of "ScrollStart" directly: a fraction of 0.5 puts
    // the thumb at x 100. With thumbMoves false both keys are 0 and the travel has no length.
    AddFloatTrack(&timeline, aefilter::SEP_POSITION_X, 5, "Thumb", {{0, 0}, {1, thumbMoves ? 200.0f : 0.0f}});
    AddFloatTrack(&timeline, aefilter::OPACITY, 6, "Track", {{2, 0}, {3, 1}, {4, 0}});
    AddFloatTrack(&timeline, aefilter::OPACITY, 7, "Size", {{4, 0}, {5, 1}});
    AddMarker(&timeline, "ScrollStart", 0, 1, 28);
    // Without the markers the opacity keys of the track layer are still there, but the view has no
    // show or hide timeline to play them with.
    if (withShowHide)
    {
        AddMarker(&timeline, "ScrollShow", 2, 1, 29);
        AddMarker(&timeline, "ScrollHide", 3, 1, 30);
    }
    AddMarker(&timeline, "ThumbSize", 4, 1, 31);
    return timeline;
}

// Can be both a listener and a signal target. Several recorders write to one log, so the calls of
// all of them appear in the order they happened; lines from signals say "signal" instead of the
// recorder's name.
class Recorder : public CVUScrollBarView::Listener, public CVUSignalHandler
{
public:
    explicit Recorder(std::vector<std::string>* log, const char* name) : m_pLog(log), m_Name(name) {}
    void OnPositionChanged(CVUScrollBarView*, float position) override
    {
        m_pLog->push_back(m_Name + " position " + std::to_string(position));
    }
    void OnDragStarted(CVUScrollBarView*) override { m_pLog->push_back(m_Name + " started"); }
    void OnDragEnded(CVUScrollBarView*) override { m_pLog->push_back(m_Name + " ended"); }
    void Started() { m_pLog->push_back("signal started"); }
    void Position(float position) { m_pLog->push_back("signal position " + std::to_string(position)); }
    void Ended() { m_pLog->push_back("signal ended"); }

private:
    std::vector<std::string>* m_pLog;
    std::string m_Name;
};

class ScrollBar : public SceneViewFixture
{
protected:
    // Returns the bar built but not initialised, so that a test can see the result of Init itself.
    // Leaving out the thumb node takes away something the bar requires, and Init then fails.
    std::unique_ptr<CVUScrollBarView> Bar(bool thumbMoves = true, bool withThumb = true, bool withShowHide = true)
    {
        aefilter::AETimeline timeline = BarTimeline(thumbMoves, withShowHide);
        std::unique_ptr<CVUScrollBarView> view =
            Build<CVUScrollBarView>(Template("Bar", Composition("Bar", 200, 20), &timeline));
        view->SetSceneManager(&manager);
        if (withThumb) AddLayerNode(view.get(), &manager, "Thumb", 5);
        AddLayerNode(view.get(), &manager, "Track", 6);
        AddLayerNode(view.get(), &manager, "Size", 7);
        return view;
    }

    float ThumbX(CVUScrollBarView* bar) { return bar->GetNode(CVUString("Thumb"))->GetPosition().x; }

    // Skips hit testing and event routing by calling HandleEvent directly, which is why x may lie
    // outside the bar. The fixed y of 10 is the middle of the 20 high bar, and pointer id 0 is the
    // one the capture checks ask about.
    static bool Pointer(CVUScrollBarView* bar, VU_EVENT_TYPE type, float x)
    {
        CVUActionEvent event(type);
        event.SetPointerId(0);
        event.SetLocalPosition(glm::vec3(x, 10, 0));
        return bar->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    }
};

// The thumb's centre travels from half a thumb after the track's start to
// half a thumb before its end; sizes and positions outside 0..1 (and
// not-a-number) are clamped before the seek, which would refuse them.
TEST_F(ScrollBar, ThumbPositionAndSizePoseScrollStart)
{
    std::unique_ptr<CVUScrollBarView> bar = Bar();
    ASSERT_TRUE(bar->Init());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The expected fraction is size / 2 + position * (1 - size) after clamping. For size 0.25 and
    // position 1 that is 0.125 + 0.75 = 0.875. A size of 1.5 becomes 1 and leaves no travel, so
    // position 0.3 still gives 0.5. Not-a-number counts as 0, and so does an infinite position: it
    // goes to the start, while 2 goes to the end.
    const struct
    {
        float size;
        float position;
        float scrollStart;
    } rows[] = {
        {0.25f, 0.5f, 0.5f}, {0.25f, 1.0f, 0.875f}, {0.25f, 0.0f, 0.125f}, {0.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, 1.0f},  {0.25f, -1.0f, 0.125f}, {0.25f, 2.0f, 0.875f}, {0.25f, nan, 0.125f},
        {0.25f, inf, 0.125f}, {nan, 1.0f, 1.0f},     {1.5f, 0.3f, 0.5f},    {-1.0f, 0.5f, 0.5f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "size " << row.size << " position " << row.position);
        // Size before position, because setting the size moves the thumb back to the start of its
        // travel and would undo a position set earlier.
        bar->SetThumbSize(row.size);
        bar->SetThumbPosition(row.position);
        EXPECT_NEAR(row.scrollStart * 200.0f, ThumbX(bar.get()), 1e-3f);
        EXPECT_GE(bar->GetThumbSize(), 0.0f);
        EXPECT_LE(bar->GetThumbSize(), 1.0f);
        EXPECT_GE(bar->GetThumbPosition(), 0.0f);
        EXPECT_LE(bar->GetThumbPosition(), 1.0f);
    }
}

TEST_F(ScrollBar, SetThumbSizeLeavesTheThumbAtTheStartOfItsTravelAndPosesThumbSize)
{
    std::unique_ptr<CVUScrollBarView> bar = Bar();
    ASSERT_TRUE(bar->Init());
    bar->SetThumbPosition(1.0f);
    // No size has been set yet, so the thumb counts as having no length and position 1 reaches the
    // very end of the track, x 200.
    EXPECT_NEAR(200.0f, ThumbX(bar.get()), 1e-3f);
    bar->SetThumbSize(0.5f);
    // Half of a 0.5 thumb is 0.25 of the track, which is x 50. The earlier position of 1 is not
    // carried over to the new size; that would have given x 150.
    EXPECT_NEAR(50.0f, ThumbX(bar.get()), 1e-3f);
    EXPECT_NEAR(0.5f, bar->GetTimeline(CVUMarkerData::MARKER_THUMB_SIZE)->GetTimeAsPercentage(), 1e-3f);
}

TEST_F(ScrollBar, DragMapsThePointerOntoTheTrackAndReportsInOrder)
{
    std::unique_ptr<CVUScrollBarView> bar = Bar();
    ASSERT_TRUE(bar->Init());
    bar->SetThumbSize(0.5f);  // travel from x 50 to x 150
    std::vector<std::string> log;
    Recorder first(&log, "first");
    Recorder second(&log, "second");
    bar->AddListener(&first);
    // A null listener between two real ones must neither stop the calls to the second nor leave a
    // trace in the log.
    bar->AddListener(nullptr);
    bar->AddListener(&second);
    bar->DragStarted.Connect(first, &Recorder::Started);
    bar->PositionChanged.Connect(first, &Recorder::Position);
    bar->DragEnded.Connect(first, &Recorder::Ended);

    EXPECT_FALSE(Pointer(bar.get(), VU_ACTION_MOVE, 100)) << "a move without a drag is not handled";
    EXPECT_TRUE(log.empty());

    // A press does two things: it starts the drag and it moves the thumb to the pointer. That is
    // why the log below has a position right after the started lines, before any move.
    EXPECT_TRUE(Pointer(bar.get(), VU_ACTION_DOWN, 100));
    EXPECT_EQ(bar.get(), manager.GetPointerCaptureNode(0));
    // The position is (x - 50) / 100, clamped to 0..1. The three moves therefore give 0 for -40, 1
    // for 400 and 0.75 for 125.
    EXPECT_TRUE(Pointer(bar.get(), VU_ACTION_MOVE, -40));   // before the start
    EXPECT_TRUE(Pointer(bar.get(), VU_ACTION_MOVE, 400));   // past the end
    EXPECT_TRUE(Pointer(bar.get(), VU_ACTION_MOVE, 125));
    EXPECT_NEAR(125.0f, ThumbX(bar.get()), 1e-3f) << "the thumb's centre follows the pointer";
    EXPECT_TRUE(Pointer(bar.get(), VU_ACTION_UP, 125));
    EXPECT_EQ(nullptr, manager.GetPointerCaptureNode(0));
    // The drag is already over, so this second release is handled but reports nothing: the
    // expected log holds one set of ended lines.
    EXPECT_TRUE(Pointer(bar.get(), VU_ACTION_UP, 125)) << "an up is always handled";

    // For each event the listeners are called first, in the order they were added, and the signal
    // follows.
    const std::vector<std::string> expected = {
        "first started",           "second started",           "signal started",
        "first position 0.500000", "second position 0.500000", "signal position 0.500000",
        "first position 0.000000", "second position 0.000000", "signal position 0.000000",
        "first position 1.000000", "second position 1.000000", "signal position 1.000000",
        "first position 0.750000", "second position 0.750000", "signal position 0.750000",
        "first ended",             "second ended",             "signal ended",
    };
    EXPECT_EQ(expected, log);

    log.clear();
    // Takes the recorder off the listener list only. Its signal connections are separate, so the
    // "signal" lines stay in the log while the "first" lines disappear.
    bar->RemoveListener(&first);
    EXPECT_TRUE(Pointer(bar.get(), VU_ACTION_DOWN, 50));
    EXPECT_TRUE(Pointer(bar.get(), VU_ACTION_UP, 50));
    EXPECT_EQ(std::vector<std::string>({"second started", "signal started", "second position 0.000000",
                                        "signal position 0.000000", "second ended", "signal ended"}),
              log);
}

// The bar's walks over its listeners, through the one table of changes made
// from a listener's call; a press starts the drag (the walk of OnDragStarted)
// and a release ends it.
class ScrollBarListenersWalk : public ScrollBar, public testing::WithParamInterface<VuTestWalkRow>
{
};

TEST_P(ScrollBarListenersWalk, EveryListenerListedAtItsTurnHearsOnce)
{
    // Adapts the bar to the shared walk test: a member number stands for one listener, and
    // Register and Unregister may be called from inside a listener's call, while the bar is still
    // going through its list.
    class BarWalk : public VuTestWalk
    {
    public:
        explicit BarWalk(CVUScrollBarView* bar) : m_pBar(bar)
        {
            // The members are filled in before any of them is registered. The bar is given their
            // addresses, so they have to stay in this array.
            for (int i = 0; i < 4; ++i)
                m_members[i] = Member(this, i);
        }
        void Register(int m) override { m_pBar->AddListener(&m_members[m]); }
        void Unregister(int m) override { m_pBar->RemoveListener(&m_members[m]); }
        void Walk() override
        {
            // The release belongs to the walk: without it the drag would still be going on and the
            // next press would not start from a clean state.
            Pointer(m_pBar, VU_ACTION_DOWN, 100);
            Pointer(m_pBar, VU_ACTION_UP, 100);
        }

    private:
        class Member : public CVUScrollBarView::Listener
        {
        public:
            Member() = default;
            Member(VuTestWalk* walk, int member) : m_pWalk(walk), m_Member(member) {}
            // Left empty, like OnDragEnded. A press also reports a position and the release
            // reports an end, and counting those would make a member seem to be reached more than
            // once in a walk.
            void OnPositionChanged(CVUScrollBarView*, float) override {}
            void OnDragStarted(CVUScrollBarView*) override { m_pWalk->Reached(m_Member); }
            void OnDragEnded(CVUScrollBarView*) override {}

        private:
            VuTestWalk* m_pWalk = nullptr;
            int m_Member = 0;
        };
        CVUScrollBarView* m_pBar;
        Member m_members[4];
    };
    std::unique_ptr<CVUScrollBarView> bar = Bar();
    ASSERT_TRUE(bar->Init());
    BarWalk walk(bar.get());
    VuTestRunWalkRow(walk, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, ScrollBarListenersWalk, testing::ValuesIn(VuTestWalkRows()), VuSlotRowName());

TEST_F(ScrollBar, RemovingANullListenerIsAnError)
{
    std::unique_ptr<CVUScrollBarView> bar = Bar();
    ASSERT_TRUE(bar->Init());
    CVUTestLogCapture log;
    bar->RemoveListener(nullptr);
    // Fatal, because the checks below read the first line of the log.
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ("CVUScrollBarView::RemoveListener", log.Lines()[0].tag);
    EXPECT_EQ("No listener specified.", log.Lines()[0].text);
    EXPECT_EQ(VU_LOG_SEVERITY_ERROR, log.Lines()[0].severity);
}

// A template whose ScrollStart does not move the thumb gives a zero range:
// every pointer maps to 0 instead of a not-a-number position.
TEST_F(ScrollBar, AStillThumbMapsEveryPointerToTheStart)
{
    std::unique_ptr<CVUScrollBarView> bar = Bar(false);
    ASSERT_TRUE(bar->Init());
    FloatRecorder recorder;
    bar->PositionChanged.Connect(recorder, &FloatRecorder::Take);
    const std::vector<float>& positions = recorder.values;
    for (float x : {-10.0f, 0.0f, 100.0f, 500.0f})
    {
        // The negative x comes first and is sent as the press, so the other three are moves within
        // a running drag.
        EXPECT_TRUE(Pointer(bar.get(), x < 0 ? VU_ACTION_DOWN : VU_ACTION_MOVE, x));
    }
    // Four events give four reports, although the position never changes from 0. The bar does not
    // hold back a report because the value is the same.
    EXPECT_EQ(std::vector<float>({0, 0, 0, 0}), positions);
    EXPECT_FALSE(std::isnan(ThumbX(bar.get())));
}

TEST_F(ScrollBar, WithoutTheThumbTheBarIsInertAndSilent)
{
    std::unique_ptr<CVUScrollBarView> bar = Bar(true, false);
    CVUTestLogCapture log;
    // The failure is told by the return value alone; the next line checks that nothing is logged.
    EXPECT_FALSE(bar->Init());
    EXPECT_TRUE(log.Lines().empty());
    // The setters are accepted but have no effect on a bar without a thumb: the values read back
    // are 0, and a press is refused.
    bar->SetThumbPosition(0.5f);
    bar->SetThumbSize(0.5f);
    bar->SetAutoHideTimeout(10);
    EXPECT_EQ(0.0f, bar->GetThumbPosition());
    EXPECT_EQ(0.0f, bar->GetThumbSize());
    EXPECT_EQ(0u, bar->GetAutoHideTimeout());
    EXPECT_FALSE(Pointer(bar.get(), VU_ACTION_DOWN, 10));
}

TEST_F(ScrollBar, AutoHideNeedsShowAndHideTimelines)
{
    std::unique_ptr<CVUScrollBarView> bar = Bar(true, true, false);
    ASSERT_TRUE(bar->Init());
    // With the show and hide timelines missing the value is not stored, and the timeout still
    // reads 0.
    bar->SetAutoHideTimeout(10);
    EXPECT_EQ(0u, bar->GetAutoHideTimeout());
}

// With a timeout of 0 the bar starts hiding on the frame after each change;
// a change while hiding turns back into showing from the hide's fraction, and
// a second one only restarts the timer.
TEST_F(ScrollBar, AutoHideShowsOnChangeAndHidesAfterTheTimeout)
{
    std::unique_ptr<CVUScrollBarView> bar = Bar();
    ASSERT_TRUE(bar->Init());
    CVUAbstractTimeline* show = bar->GetTimeline(CVUMarkerData::MARKER_SCROLL_SHOW);
    CVUAbstractTimeline* hide = bar->GetTimeline(CVUMarkerData::MARKER_SCROLL_HIDE);
    // 0 is a real timeout here, yet it is also what a bar that cannot hide reports. The getter
    // cannot tell the two apart, so the proof that auto-hide is on is the show timeline playing
    // after the next change.
    bar->SetAutoHideTimeout(0);
    EXPECT_EQ(0u, bar->GetAutoHideTimeout());

    bar->SetThumbPosition(0.2f);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, show->GetStatus());
    EXPECT_NE(CVUAbstractTimeline::STATUS_PLAYING, hide->GetStatus());
    Frame(16);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, hide->GetStatus()) << "the timer fired on the next frame";

    // The hide lasts one second, so this step leaves it partly done. The bounds are wide because
    // the test needs just some fraction strictly between the ends, which it then compares with the
    // show timeline.
    Frame(250);  // a quarter into the hide
    const float hiddenFraction = hide->GetTimeAsPercentage();
    EXPECT_GT(hiddenFraction, 0.0f);
    EXPECT_LT(hiddenFraction, 1.0f);
    // A change during the hide stops it and plays the show from the same fraction: a hide that was
    // 0.25 through gives a show that begins at 0.25, not at 0.
    bar->SetThumbPosition(0.4f);
    EXPECT_NE(CVUAbstractTimeline::STATUS_PLAYING, hide->GetStatus());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, show->GetStatus());
    EXPECT_NEAR(hiddenFraction, show->GetTimeAsPercentage(), 1e-3f);

    bar->SetThumbPosition(0.5f);  // the timer is running: only restarted
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, show->GetStatus());
    // No frame has run since the last change, so an equal fraction means the show was left alone.
    // Starting it again would have put it back to another point.
    EXPECT_NEAR(hiddenFraction, show->GetTimeAsPercentage(), 1e-3f);
    EXPECT_NEAR(0.5f, bar->GetThumbPosition(), 1e-6f);
}

TEST_F(ScrollBar, RequiresTheThumbAndScrollStart)
{
    // Never built or initialised: the requirements belong to the class and can be asked for before
    // there is a template.
    CVUScrollBarView bar;
    unsigned int count = 0;
    const CVUSceneView::ASSET_REQUIREMENT* requirements = bar.GetAssetRequirements(&count);
    ASSERT_EQ(2u, count);
    // The kind tells which field counts: the entry of kind 0 names a node, and the entry of kind 1
    // gives a marker id.
    EXPECT_EQ(0u, requirements[0].kind);
    EXPECT_STREQ("Thumb", requirements[0].nodeName);
    EXPECT_EQ(1u, requirements[1].kind);
    EXPECT_EQ(CVUMarkerData::MARKER_SCROLL_START, requirements[1].markerID);
}
}  // namespace
