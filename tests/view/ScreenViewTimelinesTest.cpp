// A screen's root view built from a layout and timeline written at run time:
// the controller plays the view's In and Out timelines, or the timelines
// named "AnimationIn" and "AnimationOut" when the view has neither.

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "screen/VuAbstractScreenViewController.h"
#include "screen/VuScreenView.h"
#include "thread/VuThread.h"

namespace {

using viewtest::AddMarker;
using viewtest::Composition;

// Builds its root from the template it is given.
class TemplateScreen : public CVUAbstractScreenViewController {
 public:
  TemplateScreen(CVUSceneManager* manager, std::unique_ptr<CVUScreenView> view)
      : CVUAbstractScreenViewController(manager, nullptr), m_view(std::move(view)) {}
  // Works once per screen, because release hands the view to the caller and leaves m_view null.
  // Init runs before that, as it builds the timelines that the controller later looks up on the
  // root.
  CVUSceneView* BuildView() override {
    m_view->Init();
    return m_view.release();
  }
  void OnStageScreen() override {}
  void OnUnstageScreen() override {}

 private:
  std::unique_ptr<CVUScreenView> m_view;
};

class ScreenViewTimelines : public viewtest::SceneViewFixture {
 protected:
  // Registers a dispatcher for the current thread, so that events queued during a test wait until
  // the test processes them.
  void SetUp() override {
    dispatcher = CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher());
    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
  }
  void TearDown() override {
    // Several passes, so that events queued while others are being handled are also delivered
    // before the dispatcher is removed.
    for (int i = 0; i < 3; ++i) dispatcher->ProcessAllEvents();
    CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
    dispatcher.Reset();
  }

  // A screen whose layout's timeline has the given markers over a fade.
  std::unique_ptr<TemplateScreen> ScreenWith(const std::string& name, const std::vector<std::string>& markers) {
    aefilter::AETimeline timeline;
    viewtest::AddFloatTrack(&timeline, aefilter::OPACITY, 5, "Faded", {{0, 0}, {0.5f, 1}, {1, 0}});
    float start = 0;
    // Lays the markers end to end, 0.25 s each: for "In" and "Out" that is 0 to 0.25 s and 0.25 to
    // 0.5 s. Four markers exactly fill the one-second track.
    for (const std::string& marker : markers) {
      AddMarker(&timeline, marker, start, 0.25f);
      start += 0.25f;
    }
    std::unique_ptr<CVUScreenView> view = Build<CVUScreenView>(Template(name, Composition(name), &timeline));
    return std::unique_ptr<TemplateScreen>(new TemplateScreen(&manager, std::move(view)));
  }

  CVUSharedPtr<CVUEventDispatcher> dispatcher;
};

}  // namespace

TEST_F(ScreenViewTimelines, TheControllerPicksInAndOutOrTheNamedAnimations) {
  struct Case {
    std::vector<std::string> markers;
    const char* in;
    const char* out;
  } cases[] = {
      {{"In", "Out", "AnimationIn", "AnimationOut"}, "In", "Out"},
      {{"AnimationIn", "AnimationOut"}, "AnimationIn", "AnimationOut"},
      {{"Other"}, nullptr, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    std::unique_ptr<TemplateScreen> screen = ScreenWith("Screen" + std::to_string(n++), c.markers);
    screen->Init();
    CVUSceneView* root = screen->GetSceneRoot();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(c.in ? root->GetTimeline(CVUString(c.in)) : nullptr, screen->GetInTimeline());
    EXPECT_EQ(c.out ? root->GetTimeline(CVUString(c.out)) : nullptr, screen->GetOutTimeline());
  }
}

TEST_F(ScreenViewTimelines, TheInAnimationOfALoadedLayoutEndsBeforeLoadAnimationComplete) {
  // Declared before the screen, so it is destroyed after it and outlives the signal it is
  // connected to.
  struct Watcher : public CVUSignalHandler {
    int loaded = 0;
    void OnLoaded(CVUAbstractScreenViewController*) { ++loaded; }
  } watcher;
  std::unique_ptr<TemplateScreen> screen = ScreenWith("Screen", {"In", "Out"});
  screen->LoadAnimationComplete.Connect(watcher, &Watcher::OnLoaded);
  screen->Init();
  screen->StartLoadAnimations();
  CVUAbstractTimeline* in = screen->GetInTimeline();
  ASSERT_NE(nullptr, in);
  EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, in->GetStatus());
  int frames = 0;
  // At 50 ms a frame the 250 ms "In" needs about five turns. The limit of 100 stops the loop if
  // the timeline never ends.
  while (in->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING && frames < 100) {
    dispatcher->ProcessAllEvents();
    Frame(50);
    ++frames;
    // Must hold even on the frame in which the timeline stops. The completion is delivered through
    // the dispatcher, so it arrives with the ProcessAllEvents after the loop and not from within
    // Frame.
    EXPECT_EQ(0, watcher.loaded);
  }
  dispatcher->ProcessAllEvents();
  EXPECT_EQ(1, watcher.loaded);
}
