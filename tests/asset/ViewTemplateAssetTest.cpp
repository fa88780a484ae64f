// View-template and timeline-source assets and their two decoders.

#include <gtest/gtest.h>

#include "../import/ViewTemplateTestSupport.h"
#include "asset/VuAssetDecoderTemplate.h"
#include "asset/VuAssetDecoderTimelineSource.h"
#include "asset/VuAssetTimelineSource.h"
#include "asset/VuAssetViewTemplate.h"
#include "asset/VuImageAssetLoadParams.h"
#include "import/VuViewTemplate.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestLogCapture.h"
#include "view/VuSceneView.h"

namespace {

using viewtest::AddFloatTrack;
using viewtest::AddMarker;

// Tests reach the decoders in two ways: Decode() goes through the framework's loader, while the
// decoder member is called directly where a refusal or a warning of its own is checked.
class ViewTemplateAsset : public testing::Test {
 protected:
  // Writes a layout and, unless told otherwise, the timeline file that goes with it under the same
  // name. Other tests rely on the values here: the view built from it measures 200 x 100, and the
  // marker "In" becomes the name under which the view finds its timeline.
  void WriteScreen(const std::string& name, bool withTimeline = true) {
    env.WriteLayout(name, viewtest::Composition(name, 200, 100));
    if (withTimeline) {
      aefilter::AETimeline timeline;
      AddFloatTrack(&timeline, aefilter::OPACITY, 1, "Layer", {{0, 0}, {1, 1}});
      AddMarker(&timeline, "In", 0, 1);
      env.WriteTimeline(name, timeline);
    }
  }
  // Through the loader, which marks the decoded asset loaded.
  CVUSharedPtr<CVUAssetViewTemplate> Decode(const std::string& name) {
    return CVUFramework::GetInstance()
        ->GetAssetLoader()
        ->LoadFromPath(CVUAssetViewTemplate::GetClassTypeInfo(), CVUString(env.LayoutPath(name).c_str()), nullptr)
        .DynamicCast<CVUAssetViewTemplate>();
  }

  viewtest::ViewEngine env;
  CVUAssetDecoderTemplate decoder;
};

TEST_F(ViewTemplateAsset, GetTemplateDecodesOnceOnFirstUse) {
  WriteScreen("Screen");
  // Creating the asset only records the path; nothing is read until GetTemplate() is called.
  CVUSharedPtr<CVUAssetViewTemplate> asset(
      new CVUAssetViewTemplate(CVUString(env.LayoutPath("Screen").c_str()), CVUAsset::PATH_TYPE_FILE));
  EXPECT_FALSE(asset->IsLoaded());
  CVUSharedPtr<CVUViewTemplate> first = asset->GetTemplate();
  ASSERT_TRUE(first);
  EXPECT_TRUE(asset->IsLoaded());
  // Gone from disk: a second call must not read it again.
  std::filesystem::remove(env.LayoutPath("Screen"));
  EXPECT_EQ(first.Get(), asset->GetTemplate().Get());
  EXPECT_EQ(asset->GetApproximateSize().first, first->GetApproximateSize());
}

// The decoder registers the timeline with the asset manager under its file path. A second decode
// of the same layout must find that entry and attach it, so the pointers are compared and not the
// contents.
TEST_F(ViewTemplateAsset, TheCompanionTimelineIsRegisteredOnceAndShared) {
  WriteScreen("Screen");
  const CVUString timelinePath(env.TimelinePath("Screen").c_str());
  CVUTestLogCapture log;
  CVUSharedPtr<CVUAssetViewTemplate> first = Decode("Screen");
  ASSERT_TRUE(first);
  CVUSharedPtr<CVUAsset> registered = env.Assets()->GetAsset(timelinePath);
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered.Get(), first->GetTemplate()->GetTimelineSource(0).Get());
  // The first decode has nothing to reuse, so the message must be absent here and appear exactly
  // once after the second decode.
  EXPECT_EQ(0, log.Count("Reusing existing timeline source [" + std::string(timelinePath.GetData()) + "]"));

  CVUSharedPtr<CVUAssetViewTemplate> second = Decode("Screen");
  ASSERT_TRUE(second);
  EXPECT_EQ(registered.Get(), second->GetTemplate()->GetTimelineSource(0).Get());
  // Filtering by severity first checks two things at once: that the message came once, and that it
  // came as a debug line.
  const std::vector<std::string> debug = log.Texts(VU_LOG_SEVERITY_DEBUG);
  EXPECT_EQ(1, std::count(debug.begin(), debug.end(),
                          "Reusing existing timeline source [" + std::string(timelinePath.GetData()) + "]"));
}

TEST_F(ViewTemplateAsset, ALayoutWithoutItsTimelineStillDecodes) {
  WriteScreen("Lonely", false);
  CVUTestLogCapture log;
  CVUSharedPtr<CVUAssetViewTemplate> asset = Decode("Lonely");
  ASSERT_TRUE(asset);
  // The template is usable although its first timeline slot is empty.
  EXPECT_FALSE(asset->GetTemplate()->GetTimelineSource(0));
  const std::string timelinePath = env.TimelinePath("Lonely");
  const std::vector<std::string> errors = log.Texts(VU_LOG_SEVERITY_ERROR);
  // Guards the index below: with fewer than two errors, size() - 2 would wrap around to a huge
  // unsigned value. The last two entries come in order, first the store that failed to load, then
  // the source that was not found.
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ("Timeline backing store [" + timelinePath + "] could not be loaded.", errors[errors.size() - 2]);
  EXPECT_EQ("Timeline source [" + timelinePath + "] could not be found.", errors.back());
  EXPECT_EQ(1, log.Count("Timeline source [" + timelinePath + "] could not be found."));
}

// The cut is made at the last dot of the whole string. "Main" has none, so the extension is
// appended; in "/a/b.c/Main" the last dot is in the folder name, so everything after "/a/b" is
// replaced.
TEST_F(ViewTemplateAsset, TimelinePathReplacesTheLastExtension) {
  const struct {
    const char* layout;
    const char* timeline;
  } rows[] = {
      {"/a/b/Main.layout", "/a/b/Main.timeline"},
      {"Main", "Main.timeline"},
      {"/a/b.c/Main", "/a/b.timeline"},
  };
  for (const auto& row : rows) {
    EXPECT_STREQ(row.timeline, CVUAssetDecoderTemplate::GetTimelinePath(row.layout).GetData()) << row.layout;
  }
}

// Takes the refusals in turn: bytes in memory, parameters of a foreign type, then files that are
// missing or malformed. The last part shows that foreign parameters set on the asset itself only
// cause a warning.
TEST_F(ViewTemplateAsset, MemoryParametersAndUnreadableFilesAreRefused) {
  CVUAssetDecoderTimelineSource timelineDecoder;
  const unsigned char bytes[] = {0x89, 'P', 'N', 'G'};
  CVUTestLogCapture log;
  EXPECT_FALSE(decoder.DecodeAsset(bytes, sizeof(bytes), nullptr));
  EXPECT_FALSE(timelineDecoder.DecodeAsset(bytes, sizeof(bytes), nullptr));
  EXPECT_EQ(1, log.Count("Decoding a template asset from memory is not supported"));
  EXPECT_EQ(1, log.Count("Decoding a timeline backing store from memory is not supported"));
  EXPECT_FALSE(decoder.IsFormatSupported(bytes, sizeof(bytes)));
  EXPECT_FALSE(timelineDecoder.IsFormatSupported(bytes, sizeof(bytes)));
  CVUImageAssetLoadParams params;
  EXPECT_FALSE(decoder.SupportsParams(&params));
  EXPECT_FALSE(timelineDecoder.SupportsParams(&params));
  EXPECT_TRUE(decoder.SupportsParams(nullptr));

  // Each message is counted from an empty log, so the errors of the memory calls above cannot blur
  // the counts.
  log.Clear();
  const std::string missing = env.LayoutPath("Missing");
  EXPECT_FALSE(Decode("Missing"));
  EXPECT_EQ(1, log.Count("Could not import the composition template [" + missing + "]"));
  const std::string broken = env.TimelinePath("Broken");
  layouttest::WriteFile(broken, "\x05\x00\x00\x00zz");
  // The decoder is called with a path here, without the loader, so the one message counted is its
  // own.
  EXPECT_FALSE(timelineDecoder.DecodeAsset(CVUString(broken.c_str()), nullptr));
  EXPECT_EQ(1, log.Count("Timeline backing store [" + broken + "] could not be loaded."));

  WriteScreen("Screen");
  CVUSharedPtr<CVUAssetViewTemplate> withParams(
      new CVUAssetViewTemplate(CVUString(env.LayoutPath("Screen").c_str()), CVUAsset::PATH_TYPE_FILE));
  withParams->SetLoadParameters(new CVUImageAssetLoadParams());
  log.Clear();
  // Called directly on an asset, the decoder does not turn the parameters down as SupportsParams()
  // does: it ignores them, warns once and decodes the layout.
  EXPECT_TRUE(decoder.DecodeAsset(CVUSharedPtr<CVUAsset>(withParams)));
  EXPECT_EQ(std::vector<std::string>{"Asset parameters are not used when decoding composition templates."},
            log.Texts(VU_LOG_SEVERITY_WARNING));
}

TEST_F(ViewTemplateAsset, ATimelineSourceNamedApartFromItsPathLoadsAndReloads) {
  aefilter::AETimeline timeline;
  AddFloatTrack(&timeline, aefilter::OPACITY, 1, "Layer", {{0, 0}, {1, 1}});
  env.WriteTimeline("Source", timeline);
  CVUSharedPtr<CVUAssetTimelineSource> source(
      new CVUAssetTimelineSource(CVUString(env.TimelinePath("Source").c_str()), CVUAsset::PATH_TYPE_FILE));
  // The name now differs from the file path, so both the first load and the one after Unload()
  // succeed only if they go by the path.
  source->SetName("AnotherName");
  ASSERT_TRUE(source->GetTimelineBackingStore());
  EXPECT_EQ(1u, source->GetTimelineBackingStore()->GetTrackCount());
  source->Unload();
  EXPECT_FALSE(source->IsLoaded());
  ASSERT_TRUE(source->GetTimelineBackingStore());
  // An empty handle takes the place of the loaded store, and the size must then drop to zero
  // instead of keeping the old figure.
  source->SetTimelineBackingStore(CVUSharedPtr<CVUTimelineBackingStore>());
  EXPECT_EQ(0u, source->GetApproximateSize().first);
}

TEST_F(ViewTemplateAsset, BuildViewNeedsATemplateAndSurvivesAnUnload) {
  // Declared before the views, so it is destroyed after them.
  CVUSceneManager manager;
  CVUSharedPtr<CVUAssetViewTemplate> missing(
      new CVUAssetViewTemplate(CVUString(env.LayoutPath("Missing").c_str()), CVUAsset::PATH_TYPE_FILE));
  {
    CVUTestLogCapture log;
    EXPECT_EQ(nullptr, missing->BuildView(&manager));
    const std::vector<std::string> errors = log.Texts(VU_LOG_SEVERITY_ERROR);
    // One failure is reported by three layers, from the inside out: the decoder that could not
    // import, the asset that could not load, and the view builder left without a template.
    ASSERT_EQ(3u, errors.size());
    EXPECT_EQ("Could not import the composition template [" + env.LayoutPath("Missing") + "]", errors[0]);
    EXPECT_EQ("Failed to load asset: " + env.LayoutPath("Missing"), errors[1]);
    EXPECT_EQ("Unable to create view due to an invalid view template", errors[2]);
  }

  WriteScreen("Screen");
  CVUSharedPtr<CVUAssetViewTemplate> asset(
      new CVUAssetViewTemplate(CVUString(env.LayoutPath("Screen").c_str()), CVUAsset::PATH_TYPE_FILE));
  // BuildView() returns a plain pointer that the caller has to delete, hence the unique_ptr.
  std::unique_ptr<CVUSceneView> view(asset->BuildView(&manager));
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(glm::vec3(200, 100, 0.1f), view->GetSize());
  // Kept as a bare address that is compared later and not dereferenced, so it does not keep the
  // template alive.
  const CVUViewTemplate* before = asset->GetTemplate().Get();
  asset->Unload();
  // The view was built before the unload and must still have its timeline, while the next
  // BuildView() decodes the layout again into a new template.
  EXPECT_NE(nullptr, view->GetTimeline("In"));
  std::unique_ptr<CVUSceneView> again(asset->BuildView(&manager));
  ASSERT_NE(nullptr, again);
  EXPECT_NE(before, asset->GetTemplate().Get());
}

TEST_F(ViewTemplateAsset, DestroyingTheManagerRemovesViewTemplatesFirst) {
  WriteScreen("Screen");
  CVUSharedPtr<CVUAssetViewTemplate> asset = Decode("Screen");
  CVUSharedPtr<CVUAssetTimelineSource> source = asset->GetTemplate()->GetTimelineSource(0);
  ASSERT_TRUE(source);
  // A second manager, apart from the one in env, so that it can be deleted in the middle of the
  // test.
  CVUAssetManager* manager = new CVUAssetManager();
  asset->SetName("Screen.layout");
  ASSERT_TRUE(manager->AddAsset(asset));
  delete manager;
  // The test's own handle keeps the asset alive past its manager, so the ID can still be read and
  // must have been reset.
  EXPECT_EQ(CVUAsset::INVALID_ID, asset->GetID());
}

}  // namespace
