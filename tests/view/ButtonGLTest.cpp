// A push button drawn on llvmpipe: its Press timeline turns its solid from
// grey to white, and the release plays it back.

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "event/VuActionEvent.h"
#include "renderer/VuGL.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestGLContext.h"
#include "utility/VuColor.h"
#include "view/VuPushButtonView.h"

namespace {

typedef CVUSceneManager M;

// The red channel at the centre stands for the solid's opacity over black: 0.5 gives about 128 and
// 1 gives 255, with a tolerance of 2 for rounding.
TEST(ButtonGL, PressTurnsTheSolidWhiteAndReleaseBackToGrey) {
  ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
  viewtest::ViewEngine env(64, 64, CVUTestEngine::VU_BACK_END_GL);
  aefilter::AELayout screen = viewtest::Composition("Screen", 64, 64, 200);
  viewtest::SetBackground(&screen, 0, 0, 0, 1);
  env.WriteLayout("Screen", screen);
  env.WriteTimeline("Screen", aefilter::AETimeline());
  // The button's solid (layer 1) goes from half to full opacity over Press.
  aefilter::AETimeline press;
  viewtest::AddFloatTrack(&press, aefilter::OPACITY, 1, "Solid", {{0, 0.5f}, {0.5f, 1}});
  // The marker spans the same 0 to 0.5 as the two keys, so playing Press runs the whole fade.
  viewtest::AddMarker(&press, "Press", 0, 0.5f, 18);
  env.WriteLayout("Push", viewtest::Composition("Push", 64, 64, 200));
  env.WriteTimeline("Push", press);
  env.Publish();

  CVUSceneManager manager;
  CVUSceneView* view = manager.LoadScene("Screen.layout", M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                         M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL);
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(manager.AddScene("Screen", view, 0, M::VU_LAYER_OPAQUE, nullptr));

  CVUSharedPtr<CVUAssetViewTemplate> asset =
      CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("Push").c_str()));
  ASSERT_TRUE(asset->Load());
  CVUPushButtonView* button = new CVUPushButtonView();
  ASSERT_TRUE(button->BuildFromTemplate(&manager, asset));
  CVUSceneNode* solid = CVUSceneNodeUtility::CreateSolid(&manager, CVUColor(1.0f, 1.0f, 1.0f, 1.0f), 64, 64);
  // The ID matches layer 1 of the opacity track, which ties the fade to this node. The opacity of
  // 0.5 equals the first key, so the button is grey before any press.
  solid->SetID(1);
  solid->SetOpacity(0.5f);
  button->AddChild(solid);
  view->AddChild(button);
  ASSERT_TRUE(button->Init());

  CVUTime* clock = CVUFramework::GetInstance()->GetTime();
  // Each call moves the clock by 600 ms, longer than Press, so the pixel is read after the
  // animation has ended. The pixel must be read after Draw.
  auto centre = [&]() {
    clock->UpdateTime(600);
    env.Engine().RunFrame();
    manager.Update(true);
    manager.Draw();
    unsigned char rgba[4] = {0, 0, 0, 0};
    VuGLReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return static_cast<int>(rgba[0]);
  };
  EXPECT_NEAR(128, centre(), 2);
  CVUActionEvent down(VU_ACTION_DOWN);
  button->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &down);
  EXPECT_NEAR(255, centre(), 2);
  CVUActionEvent up(VU_ACTION_UP);
  button->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &up);
  // The template has no Release marker, so the release runs Press backwards and ends on its first
  // key, 0.5.
  EXPECT_NEAR(128, centre(), 2);
}

}  // namespace
