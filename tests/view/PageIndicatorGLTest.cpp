// A page indicator drawn on llvmpipe (the shared 64 x 64 context): three
// 16 x 16 dots in a row from (8, 24) on a black screen, each a white 8 x 8
// square at opacity 0.3 that its "Highlight" timeline raises to 1.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetLoader.h"
#include "event/VuEventDispatcher.h"
#include "renderer/VuGL.h"
#include "support/VuTestGLContext.h"
#include "thread/VuThread.h"
#include "view/VuPageIndicatorView.h"

namespace {

TEST(PageIndicatorGL, TheCurrentDotReadsBrighterAfterItsHighlight) {
  ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
  viewtest::ViewEngine env(64, 64, CVUTestEngine::VU_BACK_END_GL);
  CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
  CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
  CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
  {
    aefilter::AELayout screen = viewtest::Composition("Screen", 64, 64, 200);
    viewtest::SetBackground(&screen, 0, 0, 0, 1);
    CVUSceneManager manager;
    std::unique_ptr<CVUSceneView> view(viewtest::StageScreen(env, manager, screen));
    ASSERT_NE(nullptr, view);

    // The packed indicator and its embedded dot come from the tests' layouts.
    CVUAssetLocator locator;
    locator.SetBase(CVUString(VU_TEST_VIEW_ASSETS_DIR "/"));
    CVUAssetLoader::SetAssetLocator(locator);
    CVUSharedPtr<CVUAssetViewTemplate> asset = CVUViewTemplateFactory::CreateAssetFromPath(
        CVUString(VU_TEST_VIEW_ASSETS_DIR "/layout/default/PageIndicator.layout"));
    ASSERT_TRUE(asset->Load());
    CVUPageIndicatorView* indicator = new CVUPageIndicatorView();
    ASSERT_TRUE(indicator->BuildFromTemplate(&manager, asset));
    indicator->SetPosition(8.0f, 24.0f, 0.0f);
    view->AddChild(indicator);
    ASSERT_TRUE(indicator->Init());
    indicator->SetPageCount(3);
    indicator->SetCurrentPage(1);

    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    for (int i = 0; i < 20; ++i) {
      dispatcher->ProcessAllEvents();
      clock->UpdateTime(16);
      env.Engine().RunFrame();
      manager.Update(true);
      manager.Draw();
    }
    // Read-back rows count from the bottom: surface row y is read at 63 - y.
    auto red = [](int x, int y) {
      unsigned char rgba[4] = {0, 0, 0, 0};
      VuGLReadPixels(x, 63 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      return static_cast<int>(rgba[0]);
    };
    // The dots' centres, and a point between two dots.
    const int dim0 = red(16, 32), bright = red(32, 32), dim2 = red(48, 32);
    EXPECT_GT(bright, 240);
    EXPECT_NEAR(77, dim0, 12);
    EXPECT_NEAR(77, dim2, 12);
    EXPECT_EQ(0, red(24, 32)) << "the gap between two dots";

    manager.RemoveScene(view.get());
    view.reset();
    dispatcher->ProcessAllEvents();
  }
  CVUEventDispatcher::RemoveDefaultDispatcher();
  CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
}

}  // namespace
