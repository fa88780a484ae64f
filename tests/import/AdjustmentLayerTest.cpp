// Adjustment layers: the layers below one draw into an offscreen target that
// feeds its effect, and an output node shows the picture where it stands.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ViewTemplateTestSupport.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetTextureFramebuffer.h"
#include "asset/VuSystemAssetHelper.h"
#include "import/VuAEFilterUtilities.h"
#include "renderer/VuEffect.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuOffscreenRenderTarget.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "import/VuViewTemplateFactory.h"
#include "support/VuTestLogCapture.h"
#include "view/VuSceneView.h"

namespace {

// Refusals are checked against this tag as well as the text, so an error logged by some other step
// of the setup would not pass for the one under test.
const char* const TAG = "CVUAEFilterUtilities::ProcessAdjustmentLayerEffects";

// Fixture with a hand-built parent, `main`, and a separate node list, `items`. The code under test
// is given the list and the camera and reaches the parent through the nodes, so a test has to keep
// tree and list in step; Add() does both. Effects need a composition and a source list too, which
// is why those are members.
class AdjustmentLayers : public testing::Test {
 protected:
  // The composition is copied out of a temporary layout, so nothing refers to that layout once the
  // constructor body runs. Its 960 x 540 matches the size given to `main` below.
  AdjustmentLayers() : composition(viewtest::Composition("Main", 960, 540, 2000).activecomp()) {
    main->SetSceneManager(&manager);
    main->SetName(CVUString("Main"));
    main->SetSize(glm::vec3(960, 540, 0), false);
    camera->SetName(CVUString("Comp Camera"));
    camera->SetPosition(10, 20, -300);
    // Not zero on purpose: the first test expects a zero rotation on the camera added to Main,
    // which shows that the rotation is not taken over.
    camera->SetRotation(30, 0, 0);
    camera->SetUpVector(glm::vec3(0, -1, 0));
    camera->SetFOV(40);
    target->SetName(CVUString("Target"));
    camera->SetTarget(target.get());
  }
  // The body runs before the members are destroyed, so the tree goes while the scene manager and
  // the engine environment still exist.
  ~AdjustmentLayers() override { delete main; }

  // A plain layer, or an adjustment layer with a tint (or `effect` false:
  // none), appended to Main and to the node list.
  CVUSceneNode* Add(const std::string& name, bool adjustment = false, bool effect = true) {
    CVUSceneNode* node = adjustment ? new CVUAdjustmentLayerSceneNode() : new CVUSceneNode();
    node->SetSceneManager(&manager);
    node->SetName(CVUString(name.c_str()));
    main->AddChild(node);
    // `effect` counts for adjustment layers alone; a plain node gets a tint by an explicit call to
    // Tint().
    if (effect && adjustment) Tint(node);
    // The list holds a bare pointer to a node that was handed to `main`, so the list must be
    // emptied before `main` is deleted and the list used again.
    VU_NODE_LIST_ITEM item;
    item.m_pNode = node;
    items.push_back(item);
    return node;
  }

  // Gives the node exactly one effect by the importer's own path: a layer message with one effect
  // and one parameter goes through AddEffectsToNode(). The ASSERT returns from this helper only;
  // the calling test runs on with the failure recorded.
  void Tint(CVUSceneNode* node) {
    aefilter::AELayer layer;
    aefilter::AEEffectParam* param = layer.add_effect()->add_param();
    param->set_name("Tint_Amount to Tint");
    param->set_fvalue1(100);
    AddEffectsToNode(&composition, layer, node, &sources);
    ASSERT_EQ(1u, node->GetEffectCount());
  }

  // Names in child order. Comparing the whole list checks at once which nodes were added, where
  // they stand and that no others appeared.
  std::vector<std::string> Children() const {
    std::vector<std::string> names;
    for (unsigned int i = 0; i < main->GetChildCount(); ++i) names.push_back(main->GetChild(i)->GetName().GetData());
    return names;
  }

  // Leaves `items` as it is, so a test that processes a second batch has to clear the list first
  // or the earlier nodes are handed in again.
  void Process() { CVUAEFilterUtilities::ProcessAdjustmentLayerEffects(&items, camera.get()); }

  // The surface is twice the 960 x 540 of Main in both directions, which gives the pixel ratio of
  // 2 expected below. Declared first, it is destroyed last.
  viewtest::ViewEngine env{1920, 1080};
  CVUSceneManager manager;
  aefilter::AEComposition composition;
  VU_SCENE_SOURCE_LIST sources;
  VU_NODE_LIST items;
  // A raw pointer because one test deletes it and builds another; whichever tree is current at the
  // end is deleted by the destructor.
  CVUSceneNode* main = new CVUSceneNode();
  std::unique_ptr<CVUPerspectiveCameraSceneNode> camera{new CVUPerspectiveCameraSceneNode()};
  std::unique_ptr<CVUSceneNode> target{new CVUSceneNode()};
};

// The plain case, with layers on both sides of A. The added camera goes to the front and the
// output directly behind A, so the children are 0 camera, 1 to 3 the layers below, 4 A, 5 output
// and 6 L4.
TEST_F(AdjustmentLayers, LayersBelowRenderIntoTheTargetThatFeedsTheEffect) {
  Add("L0");
  Add("L1");
  Add("L2");
  CVUSceneNode* a = Add("A", true);
  CVUSceneNode* l4 = Add("L4");
  Process();

  EXPECT_EQ((std::vector<std::string>{"Main_AL Camera", "L0", "L1", "L2", "A", "Main_AL Output", "L4"}), Children());
  CVUSharedPtr<CVURenderTarget> rt = a->GetRenderTarget();
  // Fatal, since the checks that follow dereference the target.
  ASSERT_NE(nullptr, rt.Get());
  EXPECT_EQ(CVURenderTarget::VU_RENDER_TARGET_COLOR, rt->GetTargetType());
  EXPECT_EQ(960, rt->GetViewport().GetWidth());
  EXPECT_EQ(540, rt->GetViewport().GetHeight());
  // Indices 0 to 4 are the camera, L0, L1, L2 and A. The output at 5 is left out of the loop, and
  // L4 is checked after it for having no target.
  for (unsigned int i = 0; i <= 4; ++i) {
    EXPECT_EQ(rt.Get(), main->GetChild(i)->GetRenderTarget().Get()) << i;
    EXPECT_TRUE(main->GetChild(i)->GetUseLocalTransformAndAlpha()) << i;
  }
  EXPECT_EQ(nullptr, l4->GetRenderTarget().Get());
  EXPECT_FALSE(l4->GetUseLocalTransformAndAlpha());

  // The ratios follow the 1920 x 1080 surface over the 960 x 540 reference.
  EXPECT_FLOAT_EQ(2.0f, rt->GetDeviceHorizontalPixelRatio());
  EXPECT_FLOAT_EQ(2.0f, rt->GetDeviceVerticalPixelRatio());
  // The diagonal ratio is the length of the other two taken together: sqrt(2 * 2 + 2 * 2) =
  // sqrt(8), about 2.83.
  EXPECT_FLOAT_EQ(std::sqrt(8.0f), rt->GetDeviceDiagonalPixelRatio());
  EXPECT_EQ(CVUColor::Transparent, rt->GetClearColor());

  // This one texture links the parts: the layers below are drawn into it, the effect reads it and
  // the output node shows it. The pointer comparisons prove that it is shared and not a second
  // texture of the same size.
  const CVUSharedPtr<CVUAssetTextureBase> colour = rt->GetFramebufferAsset()->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
  ASSERT_NE(nullptr, colour.Get());
  CVUSharedPtr<CVUEffect> effect = a->GetEffect(0);
  EXPECT_EQ(colour.Get(), effect->GetMaterial(1)->GetTexture(0).Get());
  EXPECT_EQ(rt.Get(), effect->GetRenderTarget(0).Get());
  EXPECT_EQ(CVURenderSystem::VU_BLEND_CONSTANT_ALPHA, a->GetMaterial(0)->GetBlendMode());
  // Masked so that one bit is tested and other special types on the node do not matter. The output
  // node must carry the same bit.
  EXPECT_EQ(32u, a->GetSpecialTypes() & 32u);

  CVUSceneNode* output = main->GetChild(5u);
  EXPECT_EQ(32u, output->GetSpecialTypes() & 32u);
  ASSERT_NE(nullptr, output->GetMaterial(0).Get());
  EXPECT_EQ(colour.Get(), output->GetMaterial(0)->GetTexture(0).Get());
  // Compares program objects, not names, so it relies on the helper handing out the same object on
  // each call.
  EXPECT_EQ(CVUSystemAssetHelper::GetAssetProgramEffectFlipCopy().Get(),
            output->GetMaterial(0)->GetShaderProgram().Get());
  ASSERT_NE(nullptr, output->GetMesh().Get());

  // The camera copies the lens, position, target and up vector only.
  const CVUPerspectiveCameraSceneNode* alCamera =
      static_cast<const CVUPerspectiveCameraSceneNode*>(main->GetChild(0u));
  // The cast above is unchecked and relies on child 0 being the added camera, as the name list at
  // the top of the test expects.
  EXPECT_EQ(glm::vec3(10, 20, -300), alCamera->GetPosition());
  EXPECT_EQ(target.get(), alCamera->GetTarget());
  EXPECT_EQ(glm::vec3(0, -1, 0), alCamera->GetUpVector());
  EXPECT_FLOAT_EQ(camera->GetFOV(), alCamera->GetFOV());
  // The source camera was set to 30 degrees about x, so zero here means the rotation was left out.
  EXPECT_EQ(glm::vec3(0, 0, 0), alCamera->GetRotation());
  // The viewport has the size of Main, not of the 1920 x 1080 surface; the surface enters through
  // the pixel ratios alone.
  EXPECT_EQ(CVUViewport(0, 0, 960, 540), alCamera->GetViewport());
}

// Checks the settings on the target and not drawn pixels: the clear attribute must be on and the
// colour transparent, so what an earlier frame left in the picture does not show through.
TEST_F(AdjustmentLayers, ARootAdjustmentLayersPictureIsClearedToTransparentWheneverItIsPushed) {
  Add("L0");
  CVUSceneNode* a = Add("A", true);
  Process();
  CVUSharedPtr<CVURenderTarget> rt = a->GetRenderTarget();
  ASSERT_NE(nullptr, rt.Get());
  EXPECT_EQ(CVURenderTarget::VU_RENDER_TARGET_COLOR, rt->GetTargetType());
  EXPECT_TRUE(rt->GetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR));
  EXPECT_EQ(CVUColor::Transparent, rt->GetClearColor());
}

// Two passes over one parent. The first has nothing behind A, and the output still goes at the
// end. Before the second pass the children are camera, L0, A, output, L3, B, L5; afterwards the
// same camera and output are in use, and the output has moved from index 3 to 5, behind B.
TEST_F(AdjustmentLayers, ALastAdjustmentLayerIsRedirectedAndASecondReusesTheTarget) {
  Add("L0");
  CVUSceneNode* a = Add("A", true);
  Process();
  EXPECT_EQ((std::vector<std::string>{"Main_AL Camera", "L0", "A", "Main_AL Output"}), Children());
  EXPECT_TRUE(a->GetUseLocalTransformAndAlpha());

  // The second pass gets the new nodes alone; the nodes of the first stay in the tree but not in
  // the list.
  items.clear();
  Add("L3");
  CVUSceneNode* b = Add("B", true);
  Add("L5");
  Process();
  EXPECT_EQ((std::vector<std::string>{"Main_AL Camera", "L0", "A", "L3", "B", "Main_AL Output", "L5"}), Children());
  // Both adjustment layers share one target, so B works on the picture that A already drew into.
  EXPECT_EQ(a->GetRenderTarget().Get(), b->GetRenderTarget().Get());
  // Index 3 is L3 in the new order. It was added after the target existed and is not redirected
  // when the target is reused.
  EXPECT_EQ(nullptr, main->GetChild(3u)->GetRenderTarget().Get());  // L3 keeps its own
}

// A is the last child and is given a screen target before processing. The 640 x 480 size and the
// three different ratios match neither Main nor the computed ratio of 2, so each value found on
// the new target must come from this one.
TEST_F(AdjustmentLayers, TheLastChildsTargetDecidesTheNewTarget) {
  // A screen target: a target of its viewport with its ratios and clear colour.
  CVUSharedPtr<CVURenderTarget> screen(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 640, 480)));
  screen->SetDeviceHorizontalPixelRatio(1.5f);
  screen->SetDeviceVerticalPixelRatio(2.5f);
  screen->SetDeviceDiagonalPixelRatio(3.5f);
  screen->SetClearColor(CVUColor(glm::vec4(0.25f, 0.5f, 0.75f, 1)));
  CVUSceneNode* l0 = Add("L0");
  CVUSceneNode* a = Add("A", true);
  a->SetRenderTarget(screen);
  (void)l0;
  Process();
  CVUSharedPtr<CVURenderTarget> rt = a->GetRenderTarget();
  // The screen target is a model to copy from: a separate target has to be made, because a layer's
  // effect needs a picture to read.
  ASSERT_NE(screen.Get(), rt.Get());
  EXPECT_EQ(CVUViewport(0, 0, 640, 480), rt->GetViewport());
  EXPECT_FLOAT_EQ(1.5f, rt->GetDeviceHorizontalPixelRatio());
  EXPECT_FLOAT_EQ(2.5f, rt->GetDeviceVerticalPixelRatio());
  EXPECT_FLOAT_EQ(3.5f, rt->GetDeviceDiagonalPixelRatio());
  // The colour comes from the screen target here, where the tests without a preset target expect
  // transparent.
  EXPECT_EQ(screen->GetClearColor(), rt->GetClearColor());
  EXPECT_TRUE(rt->GetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR));
}

// When the last child already draws offscreen, that target is taken as it is. The children stay
// unchanged, and the effect is pointed at the existing 100 x 50 target.
TEST_F(AdjustmentLayers, AnOffscreenLastTargetIsUsedWithoutCameraOrOutput) {
  CVUSharedPtr<CVURenderTarget> offscreen(
      CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, 100, 50));
  Add("L0");
  CVUSceneNode* a = Add("A", true);
  a->SetRenderTarget(offscreen);
  Process();
  EXPECT_EQ((std::vector<std::string>{"L0", "A"}), Children());
  EXPECT_EQ(offscreen.Get(), a->GetRenderTarget().Get());
  EXPECT_EQ(offscreen.Get(), a->GetEffect(0)->GetRenderTarget(0).Get());
}

// Each node lacks one of the two conditions: NoEffect is an adjustment layer without effects,
// Plain has an effect but is no adjustment layer, and L0 has neither. Passing them over is normal,
// so nothing may be logged.
TEST_F(AdjustmentLayers, NodesThatAreNotAdjustmentLayersWithEffectsAreLeftAlone) {
  Add("L0");
  Add("NoEffect", true, false);
  CVUSceneNode* plain = Add("Plain");
  Tint(plain);
  // Started after the nodes are built, so that the lines captured come from processing alone.
  CVUTestLogCapture log;
  Process();
  EXPECT_EQ((std::vector<std::string>{"L0", "NoEffect", "Plain"}), Children());
  EXPECT_EQ(nullptr, plain->GetRenderTarget().Get());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AdjustmentLayers, UnusableAdjustmentLayersAreSkippedWithOneErrorLine) {
  // Without a parent.
  {
    // Held by a unique_ptr because no parent takes it over.
    std::unique_ptr<CVUAdjustmentLayerSceneNode> orphan(new CVUAdjustmentLayerSceneNode());
    orphan->SetSceneManager(&manager);
    orphan->SetName(CVUString("Orphan"));
    Tint(orphan.get());
    // A list of its own with the orphan in it; the fixture's `items` and `main` play no part in
    // this case.
    VU_NODE_LIST list(1);
    list[0].m_pNode = orphan.get();
    CVUTestLogCapture log;
    CVUAEFilterUtilities::ProcessAdjustmentLayerEffects(&list, camera.get());
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(TAG, lines[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_ERROR, lines[0].severity);
    EXPECT_EQ("Adjustment Layer effects must be within a composition", lines[0].text);
    EXPECT_EQ(nullptr, orphan->GetRenderTarget().Get());
  }
  // A zero reference size and a composition of zero height.
  for (bool flatParent : {false, true}) {
    SCOPED_TRACE(flatParent);
    // Each round needs a parent of a different size, so the tree is rebuilt. The nodes of the old
    // tree go out of use here, and `items` is cleared below before anything reads it again.
    delete main;
    main = new CVUSceneNode();
    main->SetSceneManager(&manager);
    main->SetName(CVUString("Main"));
    // 960 x 540 in the first round, where the effect is at fault, and 960 x 0 in the second, where
    // the parent is.
    main->SetSize(glm::vec3(960, flatParent ? 0 : 540, 0), false);
    items.clear();
    Add("L0");
    // Built by hand because Add() would either tint the layer or leave it out of reach of the
    // special effect below; the list item is therefore appended by hand as well.
    CVUAdjustmentLayerSceneNode* a = new CVUAdjustmentLayerSceneNode();
    a->SetSceneManager(&manager);
    a->SetName(CVUString("A"));
    main->AddChild(a);
    if (flatParent) {
      Tint(a);
    } else {
      // An effect configured by hand with no reference size.
      CVUEffect::EFFECT_CONFIG config;
      config.m_uPassCount = 1;
      config.m_uWidth = 4;
      config.m_uHeight = 4;
      config.m_programNames.push_back(CVUString("PROGRAM_3D_EFFECT_FLIP_COPY"));
      CVUSharedPtr<CVUEffect> effect(new CVUEffect());
      // If the effect did not end up on the node, the layer would count as one without effects and
      // be passed over silently, and the check for one error line would fail.
      ASSERT_TRUE(effect->SetEffect(a, config));
    }
    VU_NODE_LIST_ITEM item;
    item.m_pNode = a;
    items.push_back(item);
    CVUTestLogCapture log;
    Process();
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(TAG, lines[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_ERROR, lines[0].severity);
    // The text differs between the rounds, so only the layer's name in brackets is looked for.
    EXPECT_NE(std::string::npos, lines[0].text.find("[A]"));
    // No camera or output was added, so a layer is refused before the tree is touched.
    EXPECT_EQ((std::vector<std::string>{"L0", "A"}), Children());
    EXPECT_EQ(nullptr, a->GetRenderTarget().Get());
  }
}

}  // namespace

namespace {

// A built view's children by name.
std::vector<std::string> ChildNames(const CVUSceneNode* node) {
  std::vector<std::string> names;
  for (unsigned int i = 0; i < node->GetChildCount(); ++i) names.push_back(node->GetChild(i)->GetName().GetData());
  return names;
}

// A 64 x 64 composition with L0 (layer 2, from the solid 100) below A (layer 3, from source 101).
// Nothing on layer A itself marks it as an adjustment layer; the type of its source does. The
// camera is optional so that the same tree can be built with and without one.
aefilter::AELayout AdjustedComposition(const std::string& name, bool withCamera) {
  aefilter::AELayout layout = viewtest::Composition(name, 64, 64);
  viewtest::AddSolid(&layout, 100, 1, 1, 1, 32, 32);
  viewtest::AddSource(&layout, 101, aefilter::AE_ADJUSTMENT_SRC, "", 64, 64);
  if (withCamera) {
    aefilter::AECamera* camera = layout.mutable_activecomp()->add_camera();
    camera->set_name("Cam");
    camera->set_id(1);
    camera->set_fov(40);
    layouttest::FillTransform(camera->mutable_transform(), 0, 0);
  }
  viewtest::AddPlacedLayer(&layout, "L0", 2, 100, 0, 0);
  aefilter::AELayer* a = viewtest::AddPlacedLayer(&layout, "A", 3, 101, 0, 0);
  // The same tint that the fixture's Tint() gives, here as part of the layout so that it passes
  // through the whole import.
  aefilter::AEEffectParam* param = a->add_effect()->add_param();
  param->set_name("Tint_Amount to Tint");
  param->set_fvalue1(100);
  return layout;
}

// Writes that composition with an empty timeline where the engine looks.
void PublishAdjusted(viewtest::ViewEngine& env, const std::string& name, bool withCamera) {
  env.WriteLayout(name, AdjustedComposition(name, withCamera));
  env.WriteTimeline(name, aefilter::AETimeline());
  env.Publish();
}

// Builds from files instead of by hand, through BuildFromTemplate(). Each round has its own
// composition name, so the second does not meet the files of the first.
TEST_F(AdjustmentLayers, TheTreeBuildSetsUpAdjustmentLayersWithTheCompositionsOrAGeneratedCamera) {
  for (bool withCamera : {false, true}) {
    SCOPED_TRACE(withCamera);
    const std::string name = withCamera ? "Filmed" : "Plain";
    PublishAdjusted(env, name, withCamera);
    std::unique_ptr<CVUSceneView> view(new CVUSceneView());
    view->SetName(CVUString(name.c_str()));  // the names of the added nodes follow the view's
    view->BuildFromTemplate(&manager, CVUViewTemplateFactory::CreateAsset(CVUString((name + ".layout").c_str())));
    std::vector<std::string> expected = {name + "_AL Camera", "L0", "A", name + "_AL Output"};
    // The composition's own camera stays in the tree, behind the added one and before the layers.
    if (withCamera) expected.insert(expected.begin() + 1, "Cam");
    EXPECT_EQ(expected, ChildNames(view.get()));
    // Building the tree alone makes no screen camera; the next test gets one by loading the same
    // kind of composition with LoadScene().
    EXPECT_EQ(nullptr, view->GetNode(CVUString((name + "_GeneratedCamera").c_str())));
  }
}

TEST_F(AdjustmentLayers, ALoadedSceneDrawsWhatFollowsTheAdjustmentLayerWithAFittedScreenCamera) {
  typedef CVUSceneManager M;
  for (bool withCamera : {false, true}) {
    SCOPED_TRACE(withCamera);
    const std::string name = withCamera ? "LoadedFilmed" : "Loaded";
    PublishAdjusted(env, name, withCamera);
    std::unique_ptr<CVUSceneView> view(manager.LoadScene((name + ".layout").c_str(), M::VU_SCALE_FILL,
                                                         M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_CENTER,
                                                         M::VU_MISSING_CLASS_FAIL));
    // Fatal, because the view's name is read next.
    ASSERT_NE(nullptr, view);
    // The adjustment layer's camera and the layers below it draw into its
    // picture; the draw list gives that camera up after the layer, so the
    // screen camera comes next and draws the output and what follows.
    // The added nodes are named after the view (a loaded view has no name).
    const std::string prefix = view->GetName().GetData();
    // Same tree as in the test above with the generated camera added between A and the output,
    // which is the point where drawing goes from the picture back to the screen.
    std::vector<std::string> expected = {prefix + "_AL Camera", "L0", "A", prefix + "_GeneratedCamera",
                                         prefix + "_AL Output"};
    if (withCamera) expected.insert(expected.begin() + 1, "Cam");
    EXPECT_EQ(expected, ChildNames(view.get()));

    // The 64 x 64 composition filled onto the 1920 x 1080 surface: the
    // screen camera is fitted, the picture's camera keeps the composition's
    // framing.
    const CVUPerspectiveCameraSceneNode* screen = static_cast<const CVUPerspectiveCameraSceneNode*>(
        view->GetNode(CVUString((prefix + "_GeneratedCamera").c_str())));
    const CVUPerspectiveCameraSceneNode* picture = static_cast<const CVUPerspectiveCameraSceneNode*>(
        view->GetNode(CVUString((prefix + "_AL Camera").c_str())));
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, picture);
    // A camera without a target draws to the screen; the picture's camera must have one.
    EXPECT_FALSE(screen->GetRenderTarget());
    EXPECT_TRUE(picture->GetRenderTarget());
    // The screen camera has the surface's shape, 1920 / 1080 = about 1.778, while the picture's
    // camera keeps 64 / 64 = 1. Were the two mixed up, both checks would fail.
    EXPECT_NEAR(1920.0f / 1080.0f, screen->GetAspectRatio(), 1e-4f);
    EXPECT_FLOAT_EQ(1.0f, picture->GetAspectRatio());
    EXPECT_EQ(CVUViewport(0, 0, 64, 64), picture->GetViewport());
  }
}

}  // namespace
