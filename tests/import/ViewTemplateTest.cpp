// View templates read from layout files: what they copy out of the
// composition, the timelines they build, and the lookup of template assets by
// name.

#include <gtest/gtest.h>

#include "ViewTemplateTestSupport.h"
#include "animation/VuTimeline.h"
#include "asset/VuAssetTimelineSource.h"
#include "asset/VuAssetViewTemplate.h"
#include "import/VuAEViewTemplate.h"
#include "import/VuViewTemplate.h"
#include "import/VuViewTemplateFactory.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestLogCapture.h"

namespace {

using viewtest::AddFloatTrack;
using viewtest::AddMarker;
using viewtest::AddProperty;

// The helpers write a message to a file and hand its path to the code under test, so what the
// tests check has been through the file format. The test framework makes a new fixture, and with
// it a new env, for each test.
class ViewTemplate : public testing::Test {
 protected:
  std::unique_ptr<CVUAEViewTemplate> Import(const std::string& name, const aefilter::AELayout& layout) {
    env.WriteLayout(name, layout);
    // The import goes by path, without the asset lookup, so no Publish is needed first. The caller
    // owns the template, and a failed import arrives as a null pointer.
    return std::unique_ptr<CVUAEViewTemplate>(
        CVUAEViewTemplate::ImportCompositionTemplateFromPath(CVUString(env.LayoutPath(name).c_str())));
  }
  CVUSharedPtr<CVUAssetTimelineSource> Source(const std::string& name, const aefilter::AETimeline& timeline) {
    env.WriteTimeline(name, timeline);
    // The source gets the path of the file just written, not the message itself.
    return CVUSharedPtr<CVUAssetTimelineSource>(
        new CVUAssetTimelineSource(CVUString(env.TimelinePath(name).c_str()), CVUAsset::PATH_TYPE_FILE));
  }

  viewtest::ViewEngine env;
};

TEST_F(ViewTemplate, CopiesClassNamePropertiesAndChildTemplatesFromTheComposition) {
  aefilter::AELayout layout = viewtest::Composition("Screen", 100, 50, 1500);
  // Two properties share one name, and the lookup returns the first of them.
  AddProperty(&layout, "layout", "First");
  AddProperty(&layout, "layout", "Second");
  // The explicit lengths, 12 and 11, keep the zero byte and the text after it in the strings. The
  // template cuts both at the zero, so the property is found as "clip" with the value "yes".
  AddProperty(&layout, std::string("clip\0ignored", 12), std::string("yes\0ignored", 11));
  // Repeated child template names are kept, so the list has two entries.
  layout.mutable_activecomp()->add_childtemplates("Item");
  layout.mutable_activecomp()->add_childtemplates("Item");
  std::unique_ptr<CVUAEViewTemplate> plain = Import("Plain", layout);
  ASSERT_NE(nullptr, plain);

  EXPECT_TRUE(plain->GetViewClassName().IsEmpty());
  CVUString value;
  EXPECT_TRUE(plain->GetProperty("layout", &value));
  EXPECT_STREQ("First", value.GetData());
  EXPECT_TRUE(plain->GetProperty("clip", &value));
  EXPECT_STREQ("yes", value.GetData());
  // Without a place to store the value the lookup returns false, even for a property that exists.
  EXPECT_FALSE(plain->GetProperty("layout", nullptr));
  EXPECT_FALSE(plain->GetProperty("missing", &value));
  EXPECT_EQ(2u, plain->GetChildTemplateNames().size());
  EXPECT_STREQ("Screen", plain->GetName().GetData());
  float w = 0, h = 0;
  plain->GetSize(w, h);
  EXPECT_FLOAT_EQ(100, w);
  EXPECT_FLOAT_EQ(50, h);
  EXPECT_FLOAT_EQ(1500, plain->GetDefaultCameraDistance());

  // The color starts at a known value, so the check can tell that a composition without a
  // background leaves the output as it was.
  CVUColor color(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_FALSE(plain->GetBackgroundColor(&color));
  EXPECT_FLOAT_EQ(0.5f, color.GetRed());

  layout.mutable_activecomp()->set_classname("CVUSceneView");
  // The blue part lies above the range on purpose: 2.0 is read back as 1.0, while 0.25 passes
  // unchanged.
  viewtest::SetBackground(&layout, 0.25, 0.5, 2.0, 1);
  std::unique_ptr<CVUAEViewTemplate> named = Import("Named", layout);
  EXPECT_STREQ("CVUSceneView", named->GetViewClassName().GetData());
  EXPECT_TRUE(named->GetBackgroundColor(&color));
  EXPECT_FLOAT_EQ(0.25f, color.GetRed());
  EXPECT_FLOAT_EQ(1.0f, color.GetBlue());

  // The estimate must cover at least the memory the message itself takes.
  EXPECT_GE(named->GetApproximateSize(), layout.SpaceUsedLong());
}

TEST_F(ViewTemplate, BaseCameraDistanceIsHalfTheFrustum) {
  // Minimal fills in the required methods with empty results and leaves GetDefaultCameraDistance
  // alone, so the call below reaches the base class. A new pure virtual method in CVUViewTemplate
  // needs an override here too, or this test no longer compiles.
  class Minimal : public CVUViewTemplate {
   public:
    void SetTimelineSource(unsigned int, CVUSharedPtr<CVUAssetTimelineSource>) override {}
    CVUSharedPtr<CVUAssetTimelineSource> GetTimelineSource(unsigned int) override { return {}; }
    CVUTimeline* BuildTimeline(CVUSceneNode*) override { return nullptr; }
    CVUTimeline* BuildTimeline(CVUSceneNode*, const CVUString&) override { return nullptr; }
    CVUTimeline* BuildTimeline(CVUSceneNode*, CVUMarkerData::MARKER_ID) override { return nullptr; }
    CVUTimeline* BuildTimeline(CVUSceneNode*, int, int) override { return nullptr; }
    CVUTimeline* BuildTimeline(CVUSceneNode*, unsigned int) override { return nullptr; }
    CVUTimeline* BuildTimeline(CVUSceneNode*, unsigned int, const CVUString&) override { return nullptr; }
    CVUTimeline* BuildTimeline(CVUSceneNode*, unsigned int, CVUMarkerData::MARKER_ID) override { return nullptr; }
    CVUTimeline* BuildTimeline(CVUSceneNode*, unsigned int, int, int) override { return nullptr; }
    void GetSize(float&, float&) const override {}
    float GetHeight() const override { return 0; }
    float GetWidth() const override { return 0; }
    CVUString GetName() const override { return CVUString(); }
    const CVUString& GetViewClassName() const override { return m_name; }
    bool GetBackgroundColor(CVUColor*) const override { return false; }
    bool GetProperty(const CVUString&, CVUString*) const override { return false; }
    const PropertyMap& GetProperties() const override { return m_properties; }
    const NameList& GetChildTemplateNames() const override { return m_names; }
    VU_UINT32 GetApproximateSize() const override { return 0; }
    bool BuildTree(CVUSceneNode*) override { return true; }

   private:
    // Three getters return references, so they need members that live as long as the object.
    CVUString m_name;
    PropertyMap m_properties;
    NameList m_names;
  };
  Minimal minimal;
  EXPECT_FLOAT_EQ(10000.0f, minimal.GetDefaultCameraDistance());
}

TEST_F(ViewTemplate, BuildsTimelinesFromSourceZeroOnly) {
  std::unique_ptr<CVUAEViewTemplate> screen = Import("Screen", viewtest::Composition("Screen"));
  aefilter::AETimeline timeline;
  // The last key at 2 seconds makes the whole timeline 2000 ms long. "In" covers 500 to 1000 ms,
  // and the marker with id 21 starts at 1000 ms.
  AddFloatTrack(&timeline, aefilter::OPACITY, 1, "Layer", {{0, 0}, {2, 1}});
  AddMarker(&timeline, "In", 0.5f, 0.5f);
  AddMarker(&timeline, "Focus", 1.0f, 0.25f, 21);
  CVUSceneNode node;

  // A template without a timeline source is a normal case: each way of asking gives null and
  // nothing is logged.
  CVUTestLogCapture log;
  EXPECT_EQ(nullptr, screen->BuildTimeline(&node));
  EXPECT_EQ(nullptr, screen->BuildTimeline(&node, CVUString("In")));
  EXPECT_EQ(nullptr, screen->BuildTimeline(&node, CVUMarkerData::MARKER_FOCUS_IN));
  EXPECT_EQ(nullptr, screen->BuildTimeline(&node, 0, 10));
  EXPECT_TRUE(log.Lines().empty());

  CVUSharedPtr<CVUAssetTimelineSource> first = Source("Screen", timeline);
  CVUSharedPtr<CVUAssetTimelineSource> second = Source("Other", aefilter::AETimeline());
  screen->SetTimelineSource(0, first);
  // A slot that already has a source keeps it, so this second call changes nothing and the
  // timelines below come from the first file.
  screen->SetTimelineSource(0, second);
  EXPECT_EQ(first.Get(), screen->GetTimelineSource(0).Get());
  EXPECT_FALSE(screen->GetTimelineSource(1));

  std::unique_ptr<CVUTimeline> whole(screen->BuildTimeline(&node));
  ASSERT_NE(nullptr, whole);
  EXPECT_EQ(2000u, whole->GetTotalTime());
  // A timeline built for a marker starts where the marker starts and lasts as long as the marker
  // does, here 500 ms from 500 ms.
  std::unique_ptr<CVUTimeline> in(screen->BuildTimeline(&node, CVUString("In")));
  ASSERT_NE(nullptr, in);
  EXPECT_EQ(500u, in->GetStartTime());
  EXPECT_EQ(500u, in->GetTotalTime());
  std::unique_ptr<CVUTimeline> focus(screen->BuildTimeline(&node, CVUMarkerData::MARKER_FOCUS_IN));
  ASSERT_NE(nullptr, focus);
  EXPECT_EQ(1000u, focus->GetStartTime());
  // The two numbers are start and end in milliseconds, not start and length, so 1000 and 1500 give
  // 500 ms.
  std::unique_ptr<CVUTimeline> range(screen->BuildTimeline(&node, 1000, 1500));
  ASSERT_NE(nullptr, range);
  EXPECT_EQ(1000u, range->GetStartTime());
  EXPECT_EQ(500u, range->GetTotalTime());
  EXPECT_EQ(nullptr, screen->BuildTimeline(&node, CVUString("Out")));
  // The unsigned literal selects the overload that takes a source index. Slot 1 was not filled,
  // which gives null without a log line, just like the unknown marker name above.
  EXPECT_EQ(nullptr, screen->BuildTimeline(&node, 1u));
  EXPECT_TRUE(log.Lines().empty());

  // A negative start and an end before the start are the caller's errors: each gives null and logs
  // one error. The log was empty until here, so the count of two belongs to these calls.
  EXPECT_EQ(nullptr, screen->BuildTimeline(&node, -1, 10));
  EXPECT_EQ(nullptr, screen->BuildTimeline(&node, 10, 5));
  EXPECT_EQ(2u, log.Texts(VU_LOG_SEVERITY_ERROR).size());
}

TEST_F(ViewTemplate, ASourceWhoseFileIsGoneBuildsNoTimeline) {
  std::unique_ptr<CVUAEViewTemplate> screen = Import("Screen", viewtest::Composition("Screen"));
  // Setting the source does not need the file; its absence shows only in the null results when a
  // timeline is built.
  screen->SetTimelineSource(0, CVUSharedPtr<CVUAssetTimelineSource>(new CVUAssetTimelineSource(
                                   CVUString(env.TimelinePath("Gone").c_str()), CVUAsset::PATH_TYPE_FILE)));
  CVUSceneNode node;
  CVUTestLogCapture log;
  EXPECT_EQ(nullptr, screen->BuildTimeline(&node));
  EXPECT_EQ(nullptr, screen->BuildTimeline(&node, CVUString("In")));
}

TEST_F(ViewTemplate, GetViewTemplateLoadsRegistersAndReportsByName) {
  env.Publish();
  CVUTestLogCapture log;
  // No file for "Foo" has been written yet, so this lookup must fail. Only the first and last log
  // lines are compared, which leaves room for others between them.
  EXPECT_FALSE(CVUViewTemplate::GetViewTemplate("Foo"));
  const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(VU_LOG_SEVERITY_INFO, lines.front().severity);
  EXPECT_EQ("Could not find [Foo] AE view template asset. Loading [Foo.layout]...", lines.front().text);
  EXPECT_EQ("CVUViewTemplate", lines.front().tag);
  EXPECT_EQ(VU_LOG_SEVERITY_ERROR, lines.back().severity);
  EXPECT_EQ("Failed to load and add AE view template asset [Foo.layout] to asset management.", lines.back().text);
  // The size cannot report a failure, so a template that is not found counts as (0, 0).
  EXPECT_EQ(glm::vec2(0, 0), CVUViewTemplate::GetViewTemplateSize("Foo"));

  env.WriteLayout("Foo", viewtest::Composition("Foo", 320, 240));
  env.Publish();
  log.Clear();
  // The earlier failure is not remembered: once the file is there, the same name loads.
  CVUSharedPtr<CVUAssetViewTemplate> loaded = CVUViewTemplate::GetViewTemplate("Foo");
  ASSERT_TRUE(loaded);
  EXPECT_STREQ("Foo.layout", loaded->GetName().GetData());
  // The asset is registered under the file name with its extension, although callers ask for it
  // without one.
  EXPECT_EQ(loaded.Get(), env.Assets()->GetAsset("Foo.layout").Get());

  log.Clear();
  // The same object and an empty log show that the second lookup found the registered asset and
  // did not load the file again.
  EXPECT_EQ(loaded.Get(), CVUViewTemplate::GetViewTemplate("Foo").Get());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(glm::vec2(320, 240), CVUViewTemplate::GetViewTemplateSize("Foo"));
}

TEST_F(ViewTemplate, NamesLeavingTheAssetsFolderAreRefusedByTheLocatorBeforeAnyLookup) {
  env.WriteLayout("Foo", viewtest::Composition("Foo"));
  env.Publish();
  const std::string outside = env.LayoutPath("Foo");
  // The lookup appends ".layout" itself, so the extension is taken off here. The resulting name
  // leads to a file that does exist, which shows that the refusal depends on the name and not on a
  // missing file.
  const std::string base = outside.substr(0, outside.size() - std::string(".layout").size());
  // The second name begins inside the folder and climbs out later, so checking only its start
  // would not be enough.
  for (const std::string& name : {std::string("../x"), std::string("a/../../x"), base}) {
    CVUTestLogCapture log;
    EXPECT_FALSE(CVUViewTemplate::GetViewTemplate(CVUString(name.c_str()))) << name;
    // This call takes the name with its extension and meets the same refusal, which is the third
    // error; the first two come from GetViewTemplate, one for the refusal and one for the failed
    // load.
    EXPECT_EQ(nullptr, CVUAEViewTemplate::ImportCompositionTemplate(CVUString((name + ".layout").c_str())));
    const std::vector<std::string> errors = log.Texts(VU_LOG_SEVERITY_ERROR);
    const std::string refused = "Refusing the asset name [" + name + ".layout]: it leaves the assets folder";
    ASSERT_EQ(3u, errors.size()) << name;
    EXPECT_EQ(refused, errors[0]);
    EXPECT_EQ("Could not find [" + name + "] AE view template and failed to open AE view template asset [" + name +
                  ".layout].",
              errors[1]);
    // Refused again, never searched for (nor reported as missing).
    EXPECT_EQ(refused, errors[2]);
  }
  // A refused name must not leave an asset registered either.
  EXPECT_FALSE(env.Assets()->GetAsset(CVUString((base + ".layout").c_str())));
}

TEST_F(ViewTemplate, FactoryNamesAssetsByNameOrByFileName) {
  // Creating an asset only names it: it is not loaded yet, so no file of this name is needed.
  CVUSharedPtr<CVUAssetViewTemplate> byName = CVUViewTemplateFactory::CreateAsset("Screen.layout");
  EXPECT_STREQ("Screen.layout", byName->GetName().GetData());
  EXPECT_FALSE(byName->IsLoaded());
  // The name is the part after the last slash, while the path is kept whole.
  CVUSharedPtr<CVUAssetViewTemplate> byPath = CVUViewTemplateFactory::CreateAssetFromPath("/data/ui/Main.layout");
  EXPECT_STREQ("Main.layout", byPath->GetName().GetData());
  EXPECT_STREQ("/data/ui/Main.layout", byPath->GetPath().GetData());
  // The factory does not register what it creates, so the asset manager does not find it by name.
  EXPECT_FALSE(env.Assets()->GetAsset("Main.layout"));
}

}  // namespace
