// A timeline track named after an effect uniform animates that uniform on the
// layer it targets.

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "renderer/VuEffect.h"

namespace {

using viewtest::AddFloatTrack;
using viewtest::AddMarker;
using viewtest::Composition;

class EffectTrack : public viewtest::SceneViewFixture {};

// A 40 x 30 solid layer "Blurred" (id 2) with a horizontal blur of 5.
aefilter::AELayout BlurredLayout() {
  aefilter::AELayout layout = Composition("Blurry", 64, 64, 200);
  viewtest::AddSolid(&layout, 1, 1, 1, 1, 40, 30);
  aefilter::AELayer* layer = viewtest::AddPlacedLayer(&layout, "Blurred", 2, 1, 4, 4);
  viewtest::AddEffect(layer, {{"Fast Blur_Blurriness", 5, 0, 0}, {"Fast Blur_Blur Dimensions", 2, 0, 0}});
  return layout;
}

TEST_F(EffectTrack, ACustomTrackNamedAfterAUniformDrivesItThroughTheMarker) {
  aefilter::AETimeline timeline;
  aefilter::AETrack* track = AddFloatTrack(&timeline, aefilter::CUSTOM, 2, "Blurred", {{0, 0}, {1, 20}});
  track->set_trackname("Fast Blur_Blurriness");
  // A track of another name on the same layer leaves the blur alone.
  AddFloatTrack(&timeline, aefilter::CUSTOM, 2, "Blurred", {{0, 7}, {1, 7}})->set_trackname("Fast Blur_Other");
  AddMarker(&timeline, "In", 0, 1);
  std::unique_ptr<CVUSceneView> view = Build(Template("Blurry", BlurredLayout(), &timeline));
  CVUSceneNode* layer = view->GetNode(CVUString("Blurred"));
  ASSERT_NE(nullptr, layer);
  ASSERT_EQ(1u, layer->GetEffectCount());
  CVUSharedPtr<CVUEffect> effect = layer->GetEffect(0);
  const CVUEffect::EFFECT_CONFIG& config = effect->GetConfig();
  ASSERT_STREQ("Fast Blur_Blurriness", config.m_uniforms[0].m_name.GetData());
  EXPECT_FLOAT_EQ(5.0f, effect->GetUniformValue(0)->GetAsFloat());

  ASSERT_TRUE(view->Init());
  // Init stands the nodes at the start of "In".
  EXPECT_FLOAT_EQ(0.0f, effect->GetUniformValue(0)->GetAsFloat());
  ASSERT_NE(nullptr, view->GetInTimeline());
  view->GetInTimeline()->StartForward();
  Frame(500);
  EXPECT_NEAR(10.0f, effect->GetUniformValue(0)->GetAsFloat(), 1e-3f);
  EXPECT_TRUE(effect->GetNeedsUpdate());
  Frame(1000);
  EXPECT_NEAR(20.0f, effect->GetUniformValue(0)->GetAsFloat(), 1e-3f);
  // The texel steps are no track's.
  EXPECT_FLOAT_EQ(1.0f / 40, effect->GetUniformValue(1)->GetAsFloat());
}

}  // namespace
