/*
 * Drives an activity indicator through showing, looping and hiding, using a timeline whose markers
 * cut one opacity track into "In", "Out" and "Loop". Tests choose which markers exist, build the
 * view with the fixture, call Init and then start and stop it. Frame advances the clock, while
 * emissions that were queued, such as the restart of the loop, take effect only when the
 * dispatcher runs; Step does both. The Signals recorder collects shown and hidden notices in
 * order, and each Take empties it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "event/VuEventDispatcher.h"
#include "support/VuTestLogCapture.h"
#include "view/VuActivityIndicatorView.h"

using namespace viewtest;

namespace
{
// Opacity of layer 5 over 1500 ms: "In" 0-500, "Out" 500-1000, "Loop" 1000-1500.
aefilter::AETimeline IndicatorTimeline(bool in, bool out, bool loop = true)
{
    aefilter::AETimeline timeline;
    // Keys are pairs of seconds and opacity; the markers below give a start and a duration, also
    // in seconds.
    AddFloatTrack(&timeline, aefilter::OPACITY, 5, "Layer5", {{0, 0}, {0.5f, 1}, {1, 0}, {1.5f, 1}});
    if (in) AddMarker(&timeline, "In", 0, 0.5f);
    if (out) AddMarker(&timeline, "Out", 0.5f, 0.5f);
    if (loop) AddMarker(&timeline, "Loop", 1.0f, 0.5f);
    return timeline;
}

class Signals : public CVUSignalHandler
{
public:
    void Listen(CVUActivityIndicatorView& view)
    {
        view.IndicatorShown.Connect(*this, &Signals::OnShown);
        view.IndicatorHidden.Connect(*this, &Signals::OnHidden);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // Swapping leaves the recorder empty, so the next check sees only what came after this
        // one.
        taken.swap(events);
        return taken;
    }
    void OnShown() { events.push_back("Shown"); }
    void OnHidden() { events.push_back("Hidden"); }
    std::vector<std::string> events;
};

typedef std::vector<std::string> Events;

class ActivityIndicator : public SceneViewFixture
{
protected:
    ActivityIndicator() : dispatcher(new CVUEventDispatcher()) { CVUEventDispatcher::SetDefaultDispatcher(dispatcher); }
    // Runs after the test body, so the views held there are gone before the default dispatcher is
    // removed.
    ~ActivityIndicator() override { CVUEventDispatcher::RemoveDefaultDispatcher(); }

    std::unique_ptr<CVUActivityIndicatorView> Indicator(const aefilter::AETimeline& timeline)
    {
        std::unique_ptr<CVUActivityIndicatorView> view =
            Build<CVUActivityIndicatorView>(Template("Indicator", Composition("Indicator"), &timeline));
        view->SetSceneManager(&manager);
        // The node stands for layer 5, the one the opacity track animates.
        AddLayerNode(view.get(), &manager, "Layer5", 5);
        return view;
    }

    // One application frame: the clock, then the queued emissions.
    void Step(VU_UINT64 ms)
    {
        Frame(ms);
        dispatcher->ProcessAllEvents();
    }

    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    Signals signals;
};
}  // namespace

TEST_F(ActivityIndicator, WithoutLoopInitFails)
{
    std::unique_ptr<CVUActivityIndicatorView> view = Indicator(IndicatorTimeline(true, true, false));
    // Has to exist before Init so that it catches the error logged there.
    CVUTestLogCapture log;
    EXPECT_FALSE(view->Init());
    bool found = false;
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        if (line.tag == "CVUActivityIndicatorView" && line.text == "Missing marker 'Loop'" &&
            line.severity == VU_LOG_SEVERITY_ERROR)
        {
            found = true;
        }
    }
    EXPECT_TRUE(found);
    view->StartNow();  // nothing to loop: ignored
    view->Stop();
}

TEST_F(ActivityIndicator, WithoutInAndOutShowAndHideAtOnce)
{
    std::unique_ptr<CVUActivityIndicatorView> view = Indicator(IndicatorTimeline(false, false));
    ASSERT_TRUE(view->Init());
    EXPECT_FALSE(view->IsVisible());
    signals.Listen(*view);

    view->StartNow();
    // With no "In" to play, the view is visible and the signal delivered before StartNow returns;
    // no frame is needed.
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(Events({"Shown"}), signals.Take());

    view->Stop();
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(Events({"Hidden"}), signals.Take());
    view->Stop();  // the second does nothing
    EXPECT_EQ(Events(), signals.Take());
}

TEST_F(ActivityIndicator, InOnlyHidesByPlayingInBackwards)
{
    std::unique_ptr<CVUActivityIndicatorView> view = Indicator(IndicatorTimeline(true, false));
    ASSERT_TRUE(view->Init());
    signals.Listen(*view);
    view->StartNow();
    // The view is visible as soon as "In" starts, but Shown is reported only when its 500 ms are
    // over.
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(Events(), signals.Take());
    Step(500);
    EXPECT_EQ(Events({"Shown"}), signals.Take());

    // With no "Out", hiding runs "In" in reverse. The view stays visible through the first 250 ms
    // and hides when the start is reached.
    view->Stop();
    CVUAbstractTimeline* in = view->GetInTimeline();
    ASSERT_NE(nullptr, in);
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, in->GetStatus());
    EXPECT_EQ(CVUAbstractTimeline::DIRECTION_REVERSE, in->GetDirection());
    Step(250);
    EXPECT_TRUE(view->IsVisible());
    Step(250);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(Events({"Hidden"}), signals.Take());
}

TEST_F(ActivityIndicator, OutOnlyIsIgnored)
{
    std::unique_ptr<CVUActivityIndicatorView> view = Indicator(IndicatorTimeline(false, true));
    CVUTestLogCapture log;
    ASSERT_TRUE(view->Init());
    EXPECT_TRUE(log.Contains("OFF timeline will be ignored because ON timeline does not exist"));
    signals.Listen(*view);
    view->StartNow();
    view->Stop();
    // Both signals arrive without a frame, so neither start nor stop waited for an animation,
    // although the "Out" marker exists.
    EXPECT_EQ(Events({"Shown", "Hidden"}), signals.Take());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, view->GetOutTimeline()->GetStatus());
}

// Each pass of Loop (500 ms, opacity 0 to 1) starts again one frame after it
// ended, until the indicator hides.
TEST_F(ActivityIndicator, LoopRepeatsWhileShown)
{
    std::unique_ptr<CVUActivityIndicatorView> view = Indicator(IndicatorTimeline(false, false));
    ASSERT_TRUE(view->Init());
    CVUSceneNode* spinner = view->GetNode(CVUString("Layer5"));
    ASSERT_NE(nullptr, spinner);
    view->StartNow();
    EXPECT_FLOAT_EQ(0.0f, spinner->GetLocalOpacity());
    for (int pass = 0; pass < 3; ++pass)
    {
        SCOPED_TRACE(pass);
        // Frame is used instead of Step so that the final opacity of 1 can be seen before the
        // queued restart sets it back to 0.
        Frame(250);
        EXPECT_NEAR(0.5f, spinner->GetLocalOpacity(), 1e-3f);
        Frame(250);  // the pass ends at its last frame
        EXPECT_FLOAT_EQ(1.0f, spinner->GetLocalOpacity());
        dispatcher->ProcessAllEvents();  // the queued restart
        EXPECT_FLOAT_EQ(0.0f, spinner->GetLocalOpacity());
    }
    Step(250);
    view->Stop();
    // Long enough to finish the pass if the loop were still running; the opacity must stay at the
    // 0.5 reached before the stop.
    Step(500);
    dispatcher->ProcessAllEvents();
    EXPECT_NEAR(0.5f, spinner->GetLocalOpacity(), 1e-3f);  // paused where it stood
    EXPECT_FALSE(view->IsVisible());
}

TEST_F(ActivityIndicator, StopDuringTheStartDelayShowsNothing)
{
    std::unique_ptr<CVUActivityIndicatorView> view = Indicator(IndicatorTimeline(true, true));
    ASSERT_TRUE(view->Init());
    signals.Listen(*view);
    view->SetStartDelay(500);
    view->Start();
    Step(200);
    view->Stop();
    // Another 1000 ms go by, well past the 500 ms delay, so a start that was still pending would
    // show up.
    for (int i = 0; i < 5; ++i)
    {
        Step(200);
    }
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(Events(), signals.Take());

    // Without the stop, the delay ends in a show.
    view->Start();
    // 400 ms is still within the delay and 600 ms is past it. The 500 ms step after that lets "In"
    // finish, and only then is Shown reported.
    Step(400);
    EXPECT_FALSE(view->IsVisible());
    Step(200);
    EXPECT_TRUE(view->IsVisible());
    Step(500);
    EXPECT_EQ(Events({"Shown"}), signals.Take());
}
