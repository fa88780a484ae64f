// Compositions imported as scene roots: the shared template asset, the view
// class, the generated camera and the screen render target.

#include <gtest/gtest.h>

#include "ViewTemplateTestSupport.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetViewTemplate.h"
#include "import/VuAESceneFilter.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestLogCapture.h"
#include "view/VuSceneView.h"

namespace {

// Writes small layouts through the fixture's engine, publishes them, and imports them by asset
// name to check the view that comes back. WriteLayout takes the bare name, Import takes it with
// the .layout ending, and Publish comes between the two. Failures show up as a null view together
// with a log line, so a log capture has to exist before the import it watches.
typedef CVUSceneManager M;

class CompositionImport : public testing::Test {
 protected:
  // The importer hands back a raw pointer that the caller owns; wrapping it here deletes the view
  // at the end of each test, before the fixture's manager and engine go.
  std::unique_ptr<CVUSceneView> Import(const std::string& name,
                                       M::MISSING_CLASS_HANDLING_MODE mode = M::VU_MISSING_CLASS_FAIL) {
    return std::unique_ptr<CVUSceneView>(
        CVUAESceneFilter::ImportCompositionAsSceneRoot(&manager, CVUString(name.c_str()), mode));
  }

  // Declared before the manager, so it is destroyed after it. The surface size given here is the
  // viewport size that the screen target test expects.
  viewtest::ViewEngine env{640, 480};
  CVUSceneManager manager;
};

TEST_F(CompositionImport, TheSameNameDecodesOnceAndBuildsTwoViews) {
  env.WriteLayout("Screen", viewtest::Composition("Screen"));
  env.Publish();
  std::unique_ptr<CVUSceneView> first = Import("Screen.layout");
  ASSERT_NE(nullptr, first);
  CVUSharedPtr<CVUAsset> registered = env.Assets()->GetAsset("Screen.layout");
  ASSERT_TRUE(registered);
  // With the file gone, the second import can succeed only from the asset that the first one
  // registered.
  std::filesystem::remove(env.LayoutPath("Screen"));
  std::unique_ptr<CVUSceneView> second = Import("Screen.layout");
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first.get(), second.get());
  // Both views point at the very same template object, so a change to it through one view would
  // show in the other.
  EXPECT_EQ(registered.Get(), first->GetViewTemplate().Get());
  EXPECT_EQ(registered.Get(), second->GetViewTemplate().Get());
}

TEST_F(CompositionImport, AnUnknownClassFailsOrFallsBackToThePlainView) {
  aefilter::AELayout layout = viewtest::Composition("X");
  layout.mutable_activecomp()->set_classname("Nope");
  env.WriteLayout("X", layout);
  env.Publish();
  // The message carries the template name without its .layout ending.
  const std::string line = "Failed to create root composition. Class Name: Nope, Template Name: X";
  {
    // The same line is logged in both modes, so each import gets its own capture and its own count
    // of one; the inner scope ends this capture before the next begins.
    CVUTestLogCapture log;
    EXPECT_EQ(nullptr, Import("X.layout", M::VU_MISSING_CLASS_FAIL));
    EXPECT_EQ(1, log.Count(line));
  }
  CVUTestLogCapture log;
  // The fallback still logs the failure, then returns an initialised plain view instead of null.
  std::unique_ptr<CVUSceneView> view = Import("X.layout", M::VU_MISSING_CLASS_USE_SCENE_VIEW);
  EXPECT_EQ(1, log.Count(line));
  ASSERT_NE(nullptr, view);
  EXPECT_STREQ("CVUSceneView", view->GetRuntimeTypeInfo().GetName().GetData());
  EXPECT_TRUE(view->IsInitialized());
}

TEST_F(CompositionImport, ACameraLessCompositionGetsAGeneratedCameraFirst) {
  env.WriteLayout("Phone", viewtest::Composition("Phone", 750, 1334, 2000));
  env.Publish();
  std::unique_ptr<CVUSceneView> view = Import("Phone.layout");
  ASSERT_NE(nullptr, view);
  ASSERT_GE(view->GetChildCount(), 1u);
  CVUPerspectiveCameraSceneNode* camera = VuDynamicCast<CVUPerspectiveCameraSceneNode>(view->GetChild(0u));
  ASSERT_NE(nullptr, camera);
  EXPECT_STREQ("_GeneratedCamera", camera->GetName().GetData());
  EXPECT_EQ(camera, view->GetDrawChild(0u));
  // The field of view fits the composition's height at the camera distance: 2 * atan(667 / 2000)
  // is about 36.887 degrees, where 667 is half of 1334.
  EXPECT_NEAR(36.887f, camera->GetFOV(), 1e-3f);
  // Half the width, half the height, and the camera distance of 2000 taken backwards along z.
  EXPECT_EQ(glm::vec3(375, 667, -2000), camera->GetPosition());
  EXPECT_EQ(&manager, camera->GetSceneManager());
}

TEST_F(CompositionImport, TheScreenTargetHasTheSurfaceSizeAndTheBackgroundColour) {
  aefilter::AELayout coloured = viewtest::Composition("Coloured");
  viewtest::SetBackground(&coloured, 0.25, 0.5, 0.75, 1);
  env.WriteLayout("Coloured", coloured);
  env.WriteLayout("Plain", viewtest::Composition("Plain"));
  env.Publish();

  std::unique_ptr<CVUSceneView> view = Import("Coloured.layout");
  ASSERT_NE(nullptr, view);
  CVUSharedPtr<CVURenderTarget> target = view->GetRenderTarget();
  ASSERT_TRUE(target);
  EXPECT_EQ(CVURenderTarget::VU_RENDER_TARGET_SCREEN, target->GetTargetType());
  // The viewport follows the engine's 640 by 480 surface.
  EXPECT_EQ(640, target->GetViewport().GetWidth());
  EXPECT_EQ(480, target->GetViewport().GetHeight());
  ASSERT_TRUE(target->GetFramebufferAsset());
  EXPECT_STREQ("FrameBufferAsset[Coloured.layout]", target->GetFramebufferAsset()->GetName().GetData());
  EXPECT_FLOAT_EQ(0.25f, target->GetClearColor().GetRed());
  EXPECT_FLOAT_EQ(0.75f, target->GetClearColor().GetBlue());

  std::unique_ptr<CVUSceneView> plain = Import("Plain.layout");
  // A freshly made target supplies the default clear colour, so the test holds whatever that
  // default is.
  const CVUColor reference = CVUScreenRenderTarget().GetClearColor();
  EXPECT_EQ(reference.GetRed(), plain->GetRenderTarget()->GetClearColor().GetRed());
  EXPECT_EQ(reference.GetAlpha(), plain->GetRenderTarget()->GetClearColor().GetAlpha());
}

TEST_F(CompositionImport, WithoutASurfaceTheViewHasNoScreenTarget) {
  env.WriteLayout("Screen", viewtest::Composition("Screen"));
  env.Publish();
  // The surface has to go before the import, since the target is made while the view is imported.
  // Its absence costs one error and the target, not the view.
  CVUAppContext::GetInstance()->SetSurface(nullptr);
  CVUTestLogCapture log;
  std::unique_ptr<CVUSceneView> view = Import("Screen.layout");
  ASSERT_NE(nullptr, view);
  EXPECT_FALSE(view->GetRenderTarget());
  int filterErrors = 0;
  for (const CVUTestLogCapture::Line& line : log.Lines()) {
    // Only errors under the importer's own tag count, each adding 1, so lines from elsewhere
    // cannot upset the total.
    filterErrors += line.tag == "CVUAESceneFilter" && line.severity == VU_LOG_SEVERITY_ERROR;
  }
  EXPECT_EQ(1, filterErrors);
}

TEST_F(CompositionImport, MissingOrUnreadableTemplatesGiveNull) {
  env.Publish();
  CVUTestLogCapture log;
  EXPECT_EQ(nullptr, Import("Missing.layout"));
  EXPECT_EQ(1, log.Count("Failed to load and add AE view template asset [Missing.layout] to asset management."));

  // Registered once, then its file became unreadable and the asset unloaded.
  env.WriteLayout("Fleeting", viewtest::Composition("Fleeting"));
  env.Publish();
  std::unique_ptr<CVUSceneView> holder = Import("Fleeting.layout");
  ASSERT_NE(nullptr, holder);
  std::filesystem::remove(env.LayoutPath("Fleeting"));
  // Removing the file is not enough, since a loaded asset still serves later imports, as the first
  // test shows. Unloading it as well forces a read that must fail although the name is registered.
  env.Assets()->GetAsset("Fleeting.layout")->Unload();
  log.Clear();
  EXPECT_EQ(nullptr, Import("Fleeting.layout"));
  EXPECT_EQ(1, log.Count("Failed to load and add AE view template asset [Fleeting.layout] to asset management."));

  log.Clear();
  // A name that climbs out of the layout directory ends in the same null and the same line as a
  // missing one.
  EXPECT_EQ(nullptr, Import("../Screen.layout"));
  EXPECT_EQ(1, log.Count("Failed to load and add AE view template asset [../Screen.layout] to asset management."));
}

TEST_F(CompositionImport, LoadSceneReportsAFailedImportAndKeepsGoing) {
  env.Publish();
  CVUTestLogCapture log;
  // LoadScene passes the importer's null on to its caller and adds a line of its own, which names
  // the template with its ending.
  EXPECT_EQ(nullptr, manager.LoadScene("Nowhere.layout", M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                       M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL));
  EXPECT_EQ(1, log.Count("Failed to import the composition. Template Name: Nowhere.layout"));
}

}  // namespace
