// Layer effects: Fast Blur and Tint become one multi-pass effect on the
// layer's node, read back through the effect's configuration.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "ViewTemplateTestSupport.h"
#include "import/VuAEFilterUtilities.h"
#include "renderer/VuEffect.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestLogCapture.h"

namespace {

// Passes hand-built layers to AddEffectsToNode and reads passes, uniforms, sizes and camera back
// from the effect it leaves on the node; nothing is drawn. Blur parameters choose one or two blur
// passes, and a tint either gets a pass of its own or is merged into the closing copy after a
// blur. The effect's size comes from the node's mesh, failing that from the layer's source, and
// failing that from the composition. Nodes made by the fixture live until it is torn down, so
// effect and configuration pointers stay usable throughout a test.
typedef viewtest::EffectParam Param;
using viewtest::AddEffect;

// The arguments come in the opposite order to the parameters they fill. A parameter's key is the
// effect's name, an underscore and the parameter's own name; a scalar sits in the first of the
// three numbers.
std::vector<Param> Blur(float dimensions, float blurriness) {
  return {{"Fast Blur_Blurriness", blurriness, 0, 0}, {"Fast Blur_Blur Dimensions", dimensions, 0, 0}};
}

// White maps to red here, unlike the default of white, so a test can tell a value that was read
// from one that was left alone.
std::vector<Param> Tint(float amount) {
  return {{"Tint_Map Black To", 0, 0, 0}, {"Tint_Map White To", 1, 0, 0}, {"Tint_Amount to Tint", amount, 0, 0}};
}

// Copies the names into standard strings, so whole pass lists compare by content and print
// readably on failure.
std::vector<std::string> Names(const CVUEffect::EFFECT_CONFIG& config) {
  std::vector<std::string> names;
  for (const CVUString& n : config.m_programNames) names.push_back(n.GetData());
  return names;
}

std::vector<std::string> UniformNames(const CVUEffect::EFFECT_CONFIG& config) {
  std::vector<std::string> names;
  for (const EffectUniform& u : config.m_uniforms) names.push_back(u.m_name.GetData());
  return names;
}

// The pass lists expected below end in one of the two copies: TINT_COPY when a blur and a tint are
// combined, COPY otherwise.
const char* const H = "PROGRAM_3D_EFFECT_BLUR_H";
const char* const V = "PROGRAM_3D_EFFECT_BLUR_V";
const char* const COPY = "PROGRAM_3D_EFFECT_FLIP_COPY";
const char* const TINT = "PROGRAM_3D_EFFECT_TINT";
const char* const TINT_COPY = "PROGRAM_3D_EFFECT_TINT_FLIP_COPY";

class LayerEffects : public testing::Test {
 protected:
  // The composition's 1920 by 1080 is the reference and fallback size for nodes without a mesh,
  // and its distance of 2000 places the effect's camera.
  LayerEffects() : composition(viewtest::Composition("Effects", 1920, 1080, 2000).activecomp()) {}
  ~LayerEffects() override {
    // The nodes have no parent to delete them, so the fixture does. This body runs before the
    // members are destroyed, while the engine still exists.
    for (CVUSceneNode* node : m_nodes) delete node;
  }

  // A node whose mesh is scaled by (sx, sy), or without a mesh.
  CVUSceneNode* Node(bool mesh = true, float sx = 120.7f, float sy = 80.2f) {
    CVUSceneNode* node = new CVUSceneNode();
    if (mesh) {
      CVUSharedPtr<CVUMesh> m(new CVUMesh());
      // The scale in the mesh's transform is what the importer reads as the layer's size. The
      // default 120.7 by 80.2 is fractional on purpose: it shows whether sizes are cut or rounded.
      m->SetTransform(glm::scale(glm::mat4(1.0f), glm::vec3(sx, sy, 1.0f)));
      node->SetMesh(m);
    }
    m_nodes.push_back(node);
    return node;
  }

  // The node's only effect, or null.
  static const CVUEffect* EffectOf(CVUSceneNode* node) {
    // Two effects give null just as none does, so a non-null result also proves that everything
    // was merged into one effect.
    if (node->GetEffectCount() != 1) return nullptr;
    return node->GetEffect(0).Get();
  }

  viewtest::ViewEngine env{64, 64};
  aefilter::AEComposition composition;
  // Empty unless a test adds a record, so a source lookup finds nothing by default.
  VU_SCENE_SOURCE_LIST sources;
  std::vector<CVUSceneNode*> m_nodes;
};

TEST_F(LayerEffects, BlurOnAScaledMeshTakesTheMeshSizeAndItsTexelSteps) {
  aefilter::AELayer layer;
  AddEffect(&layer, Blur(2, 10));
  CVUSceneNode* node = Node();
  AddEffectsToNode(&composition, layer, node, &sources);
  const CVUEffect* effect = EffectOf(node);
  ASSERT_NE(nullptr, effect);
  const CVUEffect::EFFECT_CONFIG& config = effect->GetConfig();
  EXPECT_EQ((std::vector<std::string>{H, COPY}), Names(config));
  EXPECT_EQ(2u, config.m_uPassCount);
  // Sizes are cut to whole numbers: 120.7 becomes 120, where rounding would give 121.
  EXPECT_EQ(120u, config.m_uWidth);
  EXPECT_EQ(80u, config.m_uHeight);
  EXPECT_EQ(120u, config.m_uReferenceWidth);
  EXPECT_EQ(80u, config.m_uReferenceHeight);
  ASSERT_EQ(3u, config.m_uniforms.size());
  // The two uniforms named NoAE come from no layer parameter: they are the texel steps worked out
  // from the size, and their ids tell them apart.
  EXPECT_EQ((std::vector<std::string>{"Fast Blur_Blurriness", "NoAE", "NoAE"}), UniformNames(config));
  EXPECT_EQ(IVUUniformBufferObject::VU_UNIFORM_FLOAT, config.m_uniforms[0].m_eType);
  EXPECT_FLOAT_EQ(10.0f, config.m_uniforms[0].m_value.GetAsFloat());
  // The step is one over the cut reference size, 1 / 120 and not 1 / 120.7.
  EXPECT_FLOAT_EQ(1.0f / 120.0f, config.m_uniforms[1].m_value.GetAsFloat());
  EXPECT_FLOAT_EQ(1.0f / 80.0f, config.m_uniforms[2].m_value.GetAsFloat());
  // The id is made from the parameter's name without its effect prefix, while the uniform's name
  // keeps the prefix.
  EXPECT_EQ(CVUUniformBufferId::Generate("Blurriness"), config.m_uniforms[0].m_id);
  EXPECT_EQ(CVUUniformBufferId::Generate("widthstep"), config.m_uniforms[1].m_id);
  EXPECT_EQ(CVUUniformBufferId::Generate("heightstep"), config.m_uniforms[2].m_id);
  for (const EffectUniform& u : config.m_uniforms) EXPECT_EQ(1u, u.m_uCount);
  ASSERT_NE(nullptr, config.m_pCamera);
  EXPECT_STREQ("AE Effects", config.m_pCamera->GetName().GetData());
  EXPECT_FALSE(config.m_bIsTextLayer);
}

TEST_F(LayerEffects, BlurDimensionsChooseThePasses) {
  struct Case {
    float dimensions;
    bool tint;
    std::vector<std::string> passes;
  };
  // The value is cut to an integer first, so 2.9 counts as 2 and blurs horizontally; 3 blurs
  // vertically. The other values tried, 0, 1, 4 and -1, run both passes, vertical first. A tint
  // changes only the last pass.
  const std::vector<Case> cases = {
      {2.9f, false, {H, COPY}},         {3, false, {V, COPY}},          {0, false, {V, H, COPY}},
      {1, false, {V, H, COPY}},         {4, false, {V, H, COPY}},       {-1, false, {V, H, COPY}},
      {2, true, {H, TINT_COPY}},        {3, true, {V, TINT_COPY}},      {1, true, {V, H, TINT_COPY}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dimensions);
    aefilter::AELayer layer;
    AddEffect(&layer, Blur(c.dimensions, 1));
    if (c.tint) AddEffect(&layer, Tint(100));
    CVUSceneNode* node = Node();
    AddEffectsToNode(&composition, layer, node, &sources);
    const CVUEffect* effect = EffectOf(node);
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(c.passes, Names(effect->GetConfig()));
    EXPECT_EQ(c.passes.size(), effect->GetConfig().m_uPassCount);
  }
}

TEST_F(LayerEffects, BlurAndTintMakeOneEffectWithBlurUniformsFirstInEitherOrder) {
  // The order of the effects in the layer must not matter: blur uniforms take places 0 to 2 and
  // tint uniforms 3 to 5 either way, which the indices below rely on.
  for (bool tintFirst : {false, true}) {
    SCOPED_TRACE(tintFirst);
    aefilter::AELayer layer;
    if (tintFirst) AddEffect(&layer, Tint(50));
    AddEffect(&layer, Blur(2, 4));
    if (!tintFirst) AddEffect(&layer, Tint(50));
    CVUSceneNode* node = Node();
    AddEffectsToNode(&composition, layer, node, &sources);
    const CVUEffect* effect = EffectOf(node);
    ASSERT_NE(nullptr, effect);
    const CVUEffect::EFFECT_CONFIG& config = effect->GetConfig();
    EXPECT_EQ(TINT_COPY, Names(config).back());
    EXPECT_EQ((std::vector<std::string>{"Fast Blur_Blurriness", "NoAE", "NoAE", "Tint_Map Black To",
                                        "Tint_Map White To", "Tint_Amount to Tint"}),
              UniformNames(config));
    EXPECT_EQ(glm::vec3(1, 0, 0), config.m_uniforms[4].m_value.GetAsFloatVector());
    EXPECT_FLOAT_EQ(50.0f, config.m_uniforms[5].m_value.GetAsFloat());
  }
}

TEST_F(LayerEffects, TintAloneUsesItsDefaultsAndKeepsTheAmountUnscaled) {
  aefilter::AELayer layer;
  // The prefix alone makes this a tint, and since no known parameter follows, all three uniforms
  // keep their defaults: black to black, white to white, amount 0.
  AddEffect(&layer, {{"Tint_Something", 0, 0, 0}});
  CVUSceneNode* node = Node();
  AddEffectsToNode(&composition, layer, node, &sources);
  const CVUEffect* effect = EffectOf(node);
  ASSERT_NE(nullptr, effect);
  const CVUEffect::EFFECT_CONFIG& config = effect->GetConfig();
  // Without a blur the tint needs its own pass, followed by the plain copy.
  EXPECT_EQ((std::vector<std::string>{TINT, COPY}), Names(config));
  ASSERT_EQ(3u, config.m_uniforms.size());
  EXPECT_EQ(IVUUniformBufferObject::VU_UNIFORM_VEC3, config.m_uniforms[0].m_eType);
  EXPECT_EQ(glm::vec3(0, 0, 0), config.m_uniforms[0].m_value.GetAsFloatVector());
  EXPECT_EQ(glm::vec3(1, 1, 1), config.m_uniforms[1].m_value.GetAsFloatVector());
  EXPECT_FLOAT_EQ(0.0f, config.m_uniforms[2].m_value.GetAsFloat());

  aefilter::AELayer fifty;
  AddEffect(&fifty, Tint(50));
  CVUSceneNode* second = Node();
  AddEffectsToNode(&composition, fifty, second, &sources);
  ASSERT_NE(nullptr, EffectOf(second));
  // The amount is passed on as 50, not as the fraction 0.5.
  EXPECT_FLOAT_EQ(50.0f, EffectOf(second)->GetConfig().m_uniforms[2].m_value.GetAsFloat());
}

TEST_F(LayerEffects, KindsAndParametersAreMatchedAsTheImporterReadsThem) {
  // The later of two blurs counts.
  aefilter::AELayer twoBlurs;
  AddEffect(&twoBlurs, Blur(2, 3));
  // This blur replaces both the direction and the blurriness of the one before: the result is
  // vertical with 7, not horizontal with 3.
  AddEffect(&twoBlurs, Blur(3, 7));
  CVUSceneNode* a = Node();
  AddEffectsToNode(&composition, twoBlurs, a, &sources);
  ASSERT_NE(nullptr, EffectOf(a));
  EXPECT_EQ((std::vector<std::string>{V, COPY}), Names(EffectOf(a)->GetConfig()));
  EXPECT_FLOAT_EQ(7.0f, EffectOf(a)->GetConfig().m_uniforms[0].m_value.GetAsFloat());

  // A first parameter merely beginning with "Fast Blur" makes a blur; a
  // name differing in case is ignored; "Repeat Edge Pixels" changes nothing.
  aefilter::AELayer loose;
  AddEffect(&loose, {{"Fast Blurry", 0, 0, 0},
                     {"fast blur_Blurriness", 9, 0, 0},
                     {"Fast Blur_Repeat Edge Pixels", 1, 0, 0},
                     {"Fast Blur_Blur Dimensions", 2, 0, 0}});
  CVUSceneNode* b = Node();
  AddEffectsToNode(&composition, loose, b, &sources);
  ASSERT_NE(nullptr, EffectOf(b));
  EXPECT_EQ((std::vector<std::string>{H, COPY}), Names(EffectOf(b)->GetConfig()));
  // Blurriness stays at its default of 0, because the 9 was given under a lower-case name.
  EXPECT_FLOAT_EQ(0.0f, EffectOf(b)->GetConfig().m_uniforms[0].m_value.GetAsFloat());
  EXPECT_EQ(3u, EffectOf(b)->GetConfig().m_uniforms.size());
}

TEST_F(LayerEffects, LayersWithoutAUsableEffectGetNoneAndNothingIsLogged) {
  // The first layer is left without any effect, the plainest of the four cases.
  std::vector<aefilter::AELayer> layers(4);
  AddEffect(&layers[1], {{"Glow_Radius", 3, 0, 0}});
  AddEffect(&layers[2], {{"Fast Blur_Blurriness", 3, 0, 0}});   // no dimensions
  AddEffect(&layers[3], {});                                     // no parameters
  // An empty effect beside a blur that lacks its dimensions still adds up to nothing.
  AddEffect(&layers[3], {{"Fast Blur_Blurriness", 3, 0, 0}});
  CVUTestLogCapture log;
  for (const aefilter::AELayer& layer : layers) {
    CVUSceneNode* node = Node();
    AddEffectsToNode(&composition, layer, node, &sources);
    EXPECT_EQ(0u, node->GetEffectCount());
  }
  // An unknown or incomplete effect is passed over silently, unlike one of zero size, which logs a
  // warning.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LayerEffects, AnEffectWithoutParametersIsSkippedAndTheOthersStillCount) {
  aefilter::AELayer layer;
  AddEffect(&layer, Tint(20));
  AddEffect(&layer, {});
  CVUSceneNode* node = Node();
  AddEffectsToNode(&composition, layer, node, &sources);
  ASSERT_NE(nullptr, EffectOf(node));
  EXPECT_EQ((std::vector<std::string>{TINT, COPY}), Names(EffectOf(node)->GetConfig()));
}

TEST_F(LayerEffects, ADoubledBlurDimensionsConfiguresOnceByTheFirst) {
  aefilter::AELayer layer;
  // Within one effect the first value wins, so 2 gives a horizontal blur; between two separate
  // blurs the later one wins.
  AddEffect(&layer, {{"Fast Blur_Blur Dimensions", 2, 0, 0}, {"Fast Blur_Blur Dimensions", 3, 0, 0}});
  CVUSceneNode* node = Node();
  AddEffectsToNode(&composition, layer, node, &sources);
  ASSERT_NE(nullptr, EffectOf(node));
  EXPECT_EQ((std::vector<std::string>{H, COPY}), Names(EffectOf(node)->GetConfig()));
  // Three uniforms, not six: the repeated parameter does not add a second set.
  EXPECT_EQ(3u, EffectOf(node)->GetConfig().m_uniforms.size());
}

TEST_F(LayerEffects, NodesWithoutAMeshTakeTheSourceSizeAndTheCompositionReference) {
  VU_SCENE_SOURCE_MAP record;
  record.m_uSourceID = 42;
  record.m_fWidth = 300.9f;
  record.m_fHeight = 200.0f;
  sources.push_back(record);
  struct Case {
    long long sourceID;
    unsigned width, height;
  };
  // Source 42 has a record, so its 300.9 is cut to 300; source 43 has none, so the composition's
  // size is used.
  for (const Case& c : {Case{42, 300, 200}, Case{43, 1920, 1080}}) {
    aefilter::AELayer layer;
    layer.set_sourceid(c.sourceID);
    AddEffect(&layer, Blur(2, 1));
    CVUSceneNode* node = Node(false);
    AddEffectsToNode(&composition, layer, node, &sources);
    ASSERT_NE(nullptr, EffectOf(node));
    const CVUEffect::EFFECT_CONFIG& config = EffectOf(node)->GetConfig();
    EXPECT_EQ(c.width, config.m_uWidth);
    EXPECT_EQ(c.height, config.m_uHeight);
    EXPECT_EQ(1920u, config.m_uReferenceWidth);
    EXPECT_EQ(1080u, config.m_uReferenceHeight);
    // The step follows the reference size, which is the composition's even when the source gave
    // the effect's size: 1 / 1920 for source 42 too, not 1 / 300.
    EXPECT_FLOAT_EQ(1.0f / 1920.0f, config.m_uniforms[1].m_value.GetAsFloat());
  }
}

TEST_F(LayerEffects, TheCameraFramesTheEffectSizeAndTextLayersAreMarked) {
  aefilter::AELayer layer;
  // Having text info is what marks the layer as text; the effect itself is an ordinary tint.
  layer.mutable_textinfo()->set_text("x");
  AddEffect(&layer, Tint(10));
  CVUSceneNode* node = Node(true, 200, 100);
  AddEffectsToNode(&composition, layer, node, &sources);
  ASSERT_NE(nullptr, EffectOf(node));
  const CVUEffect::EFFECT_CONFIG& config = EffectOf(node)->GetConfig();
  EXPECT_TRUE(config.m_bIsTextLayer);
  // Built from the composition's distance and the mesh's 200 by 100, not the composition's 1920 by
  // 1080, so equal positions show which size the camera frames.
  std::unique_ptr<CVUPerspectiveCameraSceneNode> expected(
      CVUPerspectiveCameraSceneNode::BuildDefaultCamera(CVUString("AE Effects"), 2000, 200, 100));
  ASSERT_NE(nullptr, config.m_pCamera);
  EXPECT_EQ(expected->GetPosition(), config.m_pCamera->GetPosition());
  // The camera belongs to no scene tree; it is reached through the configuration.
  EXPECT_EQ(nullptr, config.m_pCamera->GetParent());
}

TEST_F(LayerEffects, ZeroSizedEffectsAreSkippedWithAWarning) {
  aefilter::AEComposition flat = viewtest::Composition("Flat", 1920, 0, 2000).activecomp();
  struct Case {
    const aefilter::AEComposition* comp;
    bool mesh;
    float sx, sy;
  };
  // A width of 0.5 is cut to 0, a mirrored mesh gives a negative width, and without mesh or source
  // the flat composition's height of 0 is taken. One bad side is enough to drop the effect.
  const std::vector<Case> cases = {
      {&composition, true, 0.5f, 80}, {&composition, true, -120, 80}, {&flat, false, 0, 0}};
  for (const Case& c : cases) {
    aefilter::AELayer layer;
    AddEffect(&layer, Blur(2, 1));
    CVUSceneNode* node = Node(c.mesh, c.sx, c.sy);
    // Started after the node is made and renewed for each case, so the single line expected below
    // can come only from adding the effect.
    CVUTestLogCapture log;
    AddEffectsToNode(c.comp, layer, node, &sources);
    EXPECT_EQ(0u, node->GetEffectCount());
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("VuAEFilterUtilities", lines[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_WARNING, lines[0].severity);
    EXPECT_EQ("Failed to init effect asset.", lines[0].text);
  }
}

}  // namespace
