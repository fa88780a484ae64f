// One layout decoded on two threads at once: both may miss the registered
// companion timeline, and the one whose registration is refused attaches the
// registered source, so every view built from either template shares one
// backing store.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "../import/ViewTemplateTestSupport.h"
#include "asset/VuAssetTimelineSource.h"
#include "asset/VuAssetViewTemplate.h"
#include "import/VuViewTemplate.h"

namespace {

TEST(ViewTemplateConcurrency, TwoDecodesOfOneLayoutShareOneTimelineSource) {
  viewtest::ViewEngine env;
  aefilter::AETimeline timeline;
  viewtest::AddFloatTrack(&timeline, aefilter::OPACITY, 1, "Layer", {{0, 0}, {1, 1}});
  env.WriteLayout("Shared", viewtest::Composition("Shared"));
  env.WriteTimeline("Shared", timeline);
  const CVUString layoutPath(env.LayoutPath("Shared").c_str());
  const CVUString timelinePath(env.TimelinePath("Shared").c_str());
  CVUAssetLoader* loader = CVUFramework::GetInstance()->GetAssetLoader();

  for (int round = 0; round < 20; ++round) {
    CVUSharedPtr<CVUAssetViewTemplate> decoded[2];
    std::atomic<int> ready(0);
    auto decode = [&](int i) {
      ++ready;
      while (ready.load() < 2) {
      }
      decoded[i] = loader->LoadFromPath(CVUAssetViewTemplate::GetClassTypeInfo(), layoutPath, nullptr)
                       .DynamicCast<CVUAssetViewTemplate>();
    };
    std::thread first(decode, 0);
    std::thread second(decode, 1);
    first.join();
    second.join();

    ASSERT_TRUE(decoded[0]) << round;
    ASSERT_TRUE(decoded[1]) << round;
    CVUSharedPtr<CVUAssetTimelineSource> a = decoded[0]->GetTemplate()->GetTimelineSource(0);
    CVUSharedPtr<CVUAssetTimelineSource> b = decoded[1]->GetTemplate()->GetTimelineSource(0);
    ASSERT_TRUE(a) << round;
    EXPECT_EQ(a.Get(), b.Get()) << round;
    EXPECT_EQ(a.Get(), env.Assets()->GetAsset(timelinePath).Get()) << round;

    // The next round starts with nothing registered.
    env.Assets()->RemoveAsset(CVUSharedPtr<CVUAsset>(a));
  }
}

}  // namespace
