// Layers of a composition imported as nodes: sources, node classes, parent
// links, transforms, meshes, masks, text layers and embedded compositions.

#include <gtest/gtest.h>

#include "ViewTemplateTestSupport.h"
#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetViewTemplate.h"
#include "asset/VuSystemAssetHelper.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuBitmapUtilities.h"
#include "framework/VuFramework.h"
#include "graphics/VuTextEngine.h"
#include "import/VuAEFilterUtilities.h"
#include "import/VuAESceneFilter.h"
#include "import/VuViewTemplateFactory.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuImageSceneNode.h"
#include "scenetree/VuNPatchSceneNode.h"
#include "scenetree/VuSpriteSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestLogCapture.h"
#include "view/VuSceneView.h"

namespace {

using viewtest::AddSource;

// The defaults give a solid of 100 by 40, and the quad check on the layer Plain in the node class
// test counts on exactly that size.
aefilter::AESource* AddSolid(aefilter::AELayout* layout, int uid, double r, double g, double b, int width = 100,
                             int height = 40) {
  return viewtest::AddSolid(layout, uid, r, g, b, width, height);
}

// Layers start at position (0, 0), so a test that cares about the transform fills it in
// afterwards. A parentID of -1 stands for no parent, and such a layer becomes a direct child of
// the view.
aefilter::AELayer* AddLayer(aefilter::AELayout* layout, const std::string& name, int id, int sourceID,
                            int parentID = -1) {
  return viewtest::AddPlacedLayer(layout, name, id, sourceID, 0, 0, parentID);
}

// The source records of the layout.
VU_SCENE_SOURCE_LIST Load(const aefilter::AELayout& layout) {
  // Only the sources are read here and no nodes are built, so a test can look at records and
  // assets apart from the layers that use them.
  VU_SCENE_SOURCE_LIST sources;
  CVUAEFilterUtilities::LoadSources(layout, sources);
  return sources;
}

// The far corner of the node's quad.
glm::vec2 QuadSize(const CVUSceneNode* node) {
  // The corner equals the width and height only because the quads start at the local origin. The
  // mesh pointer is followed unchecked, so the node must have a mesh.
  return glm::vec2(node->GetMesh()->GetAxisAlignedBoundingBox().GetBottomRight());
}

// Appends a pair without looking for the key, so two calls with one key leave both pairs in the
// layer. The node class test uses this to show that the later value wins.
void AddProperty(aefilter::AELayer* layer, const std::string& key, const std::string& value) {
  aefilter::AEKeyPair* pair = layer->add_properties();
  pair->set_key(key);
  pair->set_value(value);
}

// Cameras go into a list of their own in the active composition, not among the layers, yet their
// IDs and the layers' IDs are read together when a two-node camera looks for its target.
aefilter::AECamera* AddCamera(aefilter::AELayout* layout, const std::string& name, int id) {
  aefilter::AECamera* camera = layout->mutable_activecomp()->add_camera();
  camera->set_name(name);
  camera->set_id(id);
  camera->set_fov(40);
  layouttest::FillTransform(camera->mutable_transform(), 0, 0);
  return camera;
}

aefilter::AETextInfo* MakeText(aefilter::AELayer* layer, const std::string& font, const std::string& text) {
  return viewtest::MakeText(layer, font, text);
}

// Each test gets a fresh fixture, so layouts and images written by one test are set up again by
// the next one that needs them. Views are locals of the test bodies and so are destroyed before
// the manager they were built with.
class LayerImport : public testing::Test {
 protected:
  // Builds the view of a composition written under `name`.
  std::unique_ptr<CVUSceneView> Build(const std::string& name, const aefilter::AELayout& layout) {
    // Both files are written before Publish, and the template is asked for only after it. The
    // timeline is empty because these tests look at the structure of the tree and not at
    // animation.
    env.WriteLayout(name, layout);
    env.WriteTimeline(name, aefilter::AETimeline());
    env.Publish();
    std::unique_ptr<CVUSceneView> view(new CVUSceneView());
    // The name gets the ending that composition sources use as well: "Tree" is asked for as
    // "Tree.layout".
    view->BuildFromTemplate(&manager, CVUViewTemplateFactory::CreateAsset(CVUString((name + ".layout").c_str())));
    return view;
  }

  // A plain 32 x 32 PNG under drawable/default/ of the assets folder.
  void WriteImage(const std::string& name) {
    // The flag keeps a test that writes several images from adding the PNG decoder to the same
    // loader twice.
    if (!m_pngDecoder) {
      CVUFramework::GetInstance()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
      m_pngDecoder = true;
    }
    // Two levels above the layout folder lies the base of the assets folder. The font test puts
    // its file straight into that base.
    const std::filesystem::path dir = env.LayoutDir().parent_path().parent_path() / "drawable" / "default";
    std::filesystem::create_directories(dir);
    CVUBitmap bitmap;
    bitmap.Create(32, 32);
    bitmap.Fill(CVUColor(glm::vec4(0, 1, 0, 1)));
    // A failed ASSERT returns from this helper only, and the calling test runs on with the failure
    // recorded. It also needs the function to return void.
    ASSERT_TRUE(CVUBitmapUtilities::SavePNG(&bitmap, CVUString((dir / name).string().c_str())));
  }

  // Reads the draw list, which is kept apart from the logical children: a node nested deep in the
  // tree still appears here directly under the root.
  static std::vector<std::string> DrawNames(const CVUSceneNode* root) {
    std::vector<std::string> names;
    for (unsigned int i = 0; i < root->GetDrawChildCount(); ++i) names.push_back(root->GetDrawChild(i)->GetName().GetData());
    return names;
  }

  // Members are destroyed in reverse order, so the engine, declared first, outlives the scene
  // manager. Keep it ahead of anything that needs a running framework.
  viewtest::ViewEngine env{64, 64};
  CVUSceneManager manager;
  bool m_pngDecoder = false;
};

TEST_F(LayerImport, SourcesAreRecordedInOrderWithTheWorkingRecordsQuirks) {
  aefilter::AELayout layout = viewtest::Composition("Sources");
  AddSource(&layout, 7, aefilter::AE_MASK_SRC, "nomask");               // two records, the first with id 0
  AddSource(&layout, 8, aefilter::AE_IMAGE_SRC, "");                    // no record
  AddSource(&layout, 9, aefilter::AE_SRC_NONE);                         // no record
  // Only the first sprite sets a frame rate and only the second sets a frame count. A rate of 24
  // in the second record can therefore only come from the first.
  aefilter::AESource* first = AddSource(&layout, 10, aefilter::AE_SPRITE_SRC, "nosprite", 8, 8);
  first->set_fps(24);
  aefilter::AESource* second = AddSource(&layout, 11, aefilter::AE_SPRITE_SRC, "nosprite", 8, 8);
  second->set_numberofframes(12);
  AddSolid(&layout, 12, 1, 0.5, 0);
  AddSource(&layout, 13, aefilter::AE_NULL_SRC);
  AddSolid(&layout, 14, 1, 0.5, 0);
  env.Publish();

  CVUTestLogCapture log;
  const VU_SCENE_SOURCE_LIST sources = Load(layout);
  // Source 7 gives two records, 8 and 9 give none, and 10 to 14 give one each, which makes seven.
  // Positions in the list therefore do not match positions in the layout.
  ASSERT_EQ(7u, sources.size());
  EXPECT_EQ(0, sources[0].m_uSourceID);
  EXPECT_EQ(7, sources[0].m_uMaskSourceID);
  EXPECT_EQ(7, sources[1].m_uSourceID);
  EXPECT_EQ(10, sources[2].m_uSourceID);
  EXPECT_EQ(24, sources[2].m_nFPS);
  EXPECT_EQ(24, sources[3].m_nFPS);  // carried over from the previous sprite
  EXPECT_EQ(12, sources[3].m_nFrameCount);
  // Both sprites name the same file. The comparison folds the count to 1 or 0, so one report is
  // enough and a second one does no harm.
  EXPECT_EQ(1, log.Count("Failed to create AE texture asset [nosprite]") >= 1 ? 1 : 0);
  EXPECT_FALSE(sources[3].m_pAsset);

  // Solids share one texture named by colour; the null source carries it too.
  ASSERT_TRUE(sources[4].m_pAsset);
  // The name spells red, green, blue and alpha as hex bytes: 1 becomes FF, 0.5 is 127.5 of 255 and
  // rounds up to 80, 0 becomes 00, and the opaque alpha is FF.
  EXPECT_STREQ("#FF8000FF", sources[4].m_pAsset->GetName().GetData());
  EXPECT_EQ(sources[4].m_pAsset.Get(), sources[5].m_pAsset.Get());
  // The null source stands between two solids of one colour, so the texture it carries is the one
  // left from solid 12 before it.
  EXPECT_EQ(13, sources[5].m_uSourceID);
  EXPECT_EQ(sources[4].m_pAsset.Get(), sources[6].m_pAsset.Get());
  EXPECT_EQ(sources[4].m_pAsset.Get(), env.Assets()->GetAsset("#FF8000FF").Get());
}

TEST_F(LayerImport, AHalfTransparentSolidsTextureHoldsItsColourPremultiplied) {
  aefilter::AELayout layout = viewtest::Composition("Glass");
  // The alpha is set on the source that AddSolid returns, since the helper itself takes only the
  // three colour channels.
  AddSolid(&layout, 1, 1, 0.5, 0)->mutable_color()->set_alpha(0.5);
  env.Publish();
  const VU_SCENE_SOURCE_LIST sources = Load(layout);
  ASSERT_EQ(1u, sources.size());
  CVUSharedPtr<CVUAssetTexture> texture = sources[0].m_pAsset.DynamicCast<CVUAssetTexture>();
  ASSERT_TRUE(texture);
  CVUSharedPtr<CVUBitmap> bitmap = texture->GetBitmap();
  ASSERT_TRUE(bitmap);
  // The renderer blends texels as premultiplied: red 1 and green 0.5 at alpha 0.5.
  const unsigned int texel = bitmap->GetPixelPacked(0, 0);
  // Red is 1 x 0.5 x 255 = 127.5, green is 0.5 x 0.5 x 255 = 63.75, and alpha is 127.5.
  // Unmultiplied, red would read 255 and green 128, far beyond the tolerance of 1 that absorbs the
  // rounding.
  const int expected[4] = {128, 64, 0, 128};
  // Channel 0 is the lowest byte of the packed texel, so red sits in bits 0 to 7 and alpha in bits
  // 24 to 31.
  for (int channel = 0; channel < 4; ++channel)
    EXPECT_NEAR(expected[channel], static_cast<int>((texel >> (8 * channel)) & 0xFFu), 1) << "channel " << channel;
}

TEST_F(LayerImport, ImageNinePatchAndSpriteSourcesGiveTheirKindsContent) {
  WriteImage("pic.png");
  aefilter::AELayout layout = viewtest::Composition("Images");
  AddSource(&layout, 1, aefilter::AE_IMAGE_SRC, "pic.png", 30, 20);
  AddSource(&layout, 2, aefilter::AE_IMAGE_SRC, "pic.png", 30, 20);
  AddSource(&layout, 3, aefilter::AE_IMAGE_NPATCH_SRC, "pic.png", 50, 10);  // a plain bitmap
  aefilter::AESource* sprite = AddSource(&layout, 4, aefilter::AE_SPRITE_SRC, "pic.png", 8, 8);
  sprite->set_numberofframes(12);
  sprite->set_fps(24);
  sprite->set_loops(2);
  aefilter::AESource* negative = AddSource(&layout, 5, aefilter::AE_SPRITE_SRC, "pic.png", 8, 8);
  negative->set_numberofframes(-3);
  AddLayer(&layout, "Image", 1, 1);
  AddLayer(&layout, "Patch", 2, 3);
  AddLayer(&layout, "Sprite", 3, 4);
  AddLayer(&layout, "Empty", 4, 5);
  // The capture spans both Load and Build, so the counts below hold for the two passes over the
  // layout together.
  CVUTestLogCapture log;
  env.Publish();
  const VU_SCENE_SOURCE_LIST sources = Load(layout);
  ASSERT_EQ(5u, sources.size());
  ASSERT_TRUE(sources[0].m_pAsset);
  // Two sources that name one file share one asset, so the picture is not held twice.
  EXPECT_EQ(sources[0].m_pAsset.Get(), sources[1].m_pAsset.Get());
  std::unique_ptr<CVUSceneView> view = Build("Images", layout);

  ASSERT_EQ(4u, view->GetChildCount());
  CVUSceneNode* image = view->GetChild(0u);
  ASSERT_NE(nullptr, VuDynamicCast<CVUImageSceneNode>(image));
  ASSERT_TRUE(image->GetMesh());
  // The file is 32 x 32 while the source declares 30 x 20, so the quad follows the declared size
  // and not the bitmap.
  EXPECT_EQ(glm::vec2(30, 20), QuadSize(image));
  // Load ran before Build and its records still hold the asset. The equal pointers show that the
  // build found the registered texture instead of making another.
  EXPECT_EQ(sources[0].m_pAsset.Get(), image->GetMaterial(0)->GetTexture(0).Get());

  CVUSceneNode* patch = view->GetChild(1u);
  ASSERT_NE(nullptr, VuDynamicCast<CVUNPatchSceneNode>(patch));
  EXPECT_EQ(1, log.Count("Failed to init N-Patch asset. A checkerboard pattern will be created as a placeholder."));
  // The search is case-sensitive: the placeholder message counted above says "N-Patch" with a
  // capital P, so it does not match "N-patch" here.
  for (const std::string& text : log.Texts(VU_LOG_SEVERITY_ERROR)) EXPECT_EQ(std::string::npos, text.find("N-patch")) << text;
  // The bitmap has no usable patch data, so the node draws the shared checkerboard, stretched over
  // the declared 50 x 10.
  EXPECT_EQ(CVUSystemAssetHelper::GetAssetCheckerboardTexture().Get(), patch->GetMaterial(0)->GetTexture(0).Get());
  EXPECT_EQ(glm::vec2(50, 10), QuadSize(patch));

  auto* animated = VuDynamicCast<CVUSpriteSceneNode>(view->GetChild(2u));
  ASSERT_NE(nullptr, animated);
  // Nothing here starts playback, so the import itself must have made the sprite's first animation
  // the current one.
  ASSERT_NE(nullptr, animated->GetCurrentAnimation());
  EXPECT_EQ(animated->GetSpriteAnimation(0), animated->GetCurrentAnimation());
  const std::vector<VU_UINT32>& frames = animated->GetCurrentAnimation()->GetFrameSequence();
  // Twelve frames run from 0 to 11. The two loops set on the source do not lengthen the sequence,
  // or it would hold 24 entries.
  ASSERT_EQ(12u, frames.size());
  EXPECT_EQ(0u, frames.front());
  EXPECT_EQ(11u, frames.back());

  auto* empty = VuDynamicCast<CVUSpriteSceneNode>(view->GetChild(3u));
  ASSERT_NE(nullptr, empty);  // a negative count is an empty sequence, not an endless one
  ASSERT_NE(nullptr, empty->GetSpriteAnimation(0));
  EXPECT_TRUE(empty->GetSpriteAnimation(0)->GetFrameSequence().empty());
}

TEST_F(LayerImport, FontSourcesRegisterOnceByNameAndAFailedFileIsReported) {
  const std::filesystem::path base = env.LayoutDir().parent_path().parent_path();
  // This overload of copy_file throws when the source is missing, so the test fails on a system
  // without the DejaVu font at this path.
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", base / "Sans.ttf");
  CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
  // The name is registered before the layout is loaded. The layout then points it at a file that
  // does not exist, so any attempt to read it again would show up as a failure in the log.
  ASSERT_NE(-1, engine->AddFont(CVUString((base / "Sans.ttf").string().c_str()), CVUString("Known")));
  aefilter::AELayout layout = viewtest::Composition("Fonts");
  AddSource(&layout, 1, aefilter::AE_FONT_SRC, "Known")->set_file_name("gone.ttf");  // not read again
  AddSource(&layout, 2, aefilter::AE_FONT_SRC, "Broken")->set_file_name("gone.ttf");
  AddSource(&layout, 3, aefilter::AE_FONT_SRC, "Shipped")->set_file_name("Sans.ttf");
  AddSolid(&layout, 4, 0, 0, 0);
  env.Publish();
  CVUTestLogCapture log;
  const VU_SCENE_SOURCE_LIST sources = Load(layout);
  // Font sources register with the text engine and leave no record, so only the solid is in the
  // list.
  ASSERT_EQ(1u, sources.size());
  EXPECT_EQ(4, sources[0].m_uSourceID);
  EXPECT_FALSE(log.Contains("Loading font [Known] has failed."));
  EXPECT_TRUE(log.Contains("Loading font [Broken] has failed."));
  EXPECT_NE(-1, engine->GetFontId(CVUString("Shipped")));
  EXPECT_EQ(-1, engine->GetFontId(CVUString("Broken")));
}

// A font whose file is not in the assets folder is said once in a run: its
// failed load as errors and its texts' fallback as a warning; a later layout
// or text that names it says nothing more, at any severity.
TEST_F(LayerImport, AMissingFontIsSaidOnceARun) {
  // The reports are held back for the whole run and not for each layout, so this test needs a font
  // name that no other test has used up.
  aefilter::AELayout layout = viewtest::Composition("LostFont");
  AddSource(&layout, 1, aefilter::AE_FONT_SRC, "LostFontOnce")->set_file_name("lost-font-once.ttf");
  MakeText(AddLayer(&layout, "Label", 2, 0), "LostFontOnce", "Hi");
  MakeText(AddLayer(&layout, "Other", 3, 0), "LostFontOnce", "Ho");
  CVUTestLogCapture log;
  // Each round writes the layout under a new name, so it is imported anew and not taken from an
  // earlier one. That makes three font sources and six texts that could each have spoken up.
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<CVUSceneView> view = Build("LostFont" + std::to_string(i), layout);
    ASSERT_EQ(2u, view->GetChildCount()) << i;
  }
  struct Said {
    std::string start;
    VU_LOG_SEVERITY severity;
  };
  for (const Said& row : {Said{"Cannot load font from ", VU_LOG_SEVERITY_ERROR},
                          Said{"Loading font [LostFontOnce] has failed.", VU_LOG_SEVERITY_ERROR},
                          Said{"Missing font LostFontOnce. Falling back to default.", VU_LOG_SEVERITY_WARNING}}) {
    SCOPED_TRACE(row.start);
    std::vector<VU_LOG_SEVERITY> severities;
    // A row whose start ends in a space would match a failed load of any font file, so such a line
    // must also name this test's file.
    for (const CVUTestLogCapture::Line& line : log.Lines())
      if (line.text.compare(0, row.start.size(), row.start) == 0 &&
          (row.start.back() != ' ' || line.text.find("lost-font-once.ttf") != std::string::npos))
        severities.push_back(line.severity);
    // Comparing the whole list checks the number and the severity at once: a repeat at any
    // severity would make it longer than one entry.
    EXPECT_EQ(std::vector<VU_LOG_SEVERITY>{row.severity}, severities);
  }
}

TEST_F(LayerImport, ARegistrationRefusedForAnotherKindOnThePathIsReportedAndTheImportGoesOn) {
  WriteImage("pic.png");
  env.Publish();
  const std::string path = (env.LayoutDir().parent_path().parent_path() / "drawable" / "default" / "pic.png").string();
  // A view template takes the picture's path under a different name. A lookup of "pic.png" by name
  // therefore finds nothing, and the clash shows only when the new texture is registered.
  CVUSharedPtr<CVUAssetViewTemplate> squatter = CVUViewTemplateFactory::CreateAssetFromPath(CVUString(path.c_str()));
  squatter->SetName(CVUString("other"));
  ASSERT_TRUE(env.Assets()->AddAsset(CVUSharedPtr<CVUAsset>(squatter)));
  aefilter::AELayout layout = viewtest::Composition("Refused");
  AddSource(&layout, 1, aefilter::AE_IMAGE_SRC, "pic.png", 4, 4);
  AddSolid(&layout, 2, 0, 0, 1);
  CVUTestLogCapture log;
  const VU_SCENE_SOURCE_LIST sources = Load(layout);
  // The refused source keeps its record with a null asset, so layers can still refer to its ID,
  // and the solid after it is loaded as usual.
  ASSERT_EQ(2u, sources.size());
  EXPECT_FALSE(sources[0].m_pAsset);
  EXPECT_TRUE(sources[1].m_pAsset);
  bool reported = false;
  for (const CVUTestLogCapture::Line& line : log.Lines()) {
    // The lines are walked by hand because the severity of this one message matters, which a plain
    // text search does not tell.
    if (line.text == "Failed to add AE texture asset [pic.png] to asset management") {
      reported = true;
      EXPECT_EQ(VU_LOG_SEVERITY_ERROR, line.severity);
    }
  }
  EXPECT_TRUE(reported);
}

TEST_F(LayerImport, NamesLeavingTheAssetsFolderAreRefused) {
  WriteImage("x.png");  // a decoder for the names, and a picture they must not reach
  // The names cover a climb to the parent, an absolute path, and a climb that goes down again into
  // drawable/default, where the picture was really written.
  for (const char* name : {"../x.png", "/tmp/x.png", "../drawable/default/x.png"}) {
    aefilter::AELayout layout = viewtest::Composition("Escape");
    AddSource(&layout, 1, aefilter::AE_IMAGE_SRC, name, 4, 4);
    CVUTestLogCapture log;
    const VU_SCENE_SOURCE_LIST sources = Load(layout);
    ASSERT_EQ(1u, sources.size()) << name;
    EXPECT_FALSE(sources[0].m_pAsset) << name;
    EXPECT_TRUE(log.Contains(std::string("Refusing the asset name [") + name + "]: it leaves the assets folder"))
        << name;
  }
  aefilter::AELayout layout = viewtest::Composition("Font");
  AddSource(&layout, 1, aefilter::AE_FONT_SRC, "Escaped")->set_file_name("../x.ttf");
  CVUTestLogCapture log;
  const VU_SCENE_SOURCE_LIST sources = Load(layout);
  // Font sources leave no record even when they load, so the refusal shows in the two log lines
  // and not in this empty list.
  EXPECT_TRUE(sources.empty());
  EXPECT_TRUE(log.Contains("Refusing the asset name [../x.ttf]: it leaves the assets folder"));
  EXPECT_TRUE(log.Contains("Loading font [Escaped] has failed."));
}

TEST_F(LayerImport, ParentLinksBuildTheLogicalTreeAndAFlatDrawOrder) {
  aefilter::AELayout layout = viewtest::Composition("Tree");
  AddSolid(&layout, 100, 0, 0, 1);
  AddLayer(&layout, "A", 1, 100);
  AddLayer(&layout, "B", 2, 100, 3);  // listed before its parent
  AddLayer(&layout, "C", 3, 100, 1);
  AddLayer(&layout, "D", 4, 100, 1);
  std::unique_ptr<CVUSceneView> view = Build("Tree", layout);

  // Drawing follows the order in which the layers are listed and ignores parent links: B comes
  // before C although C is its parent.
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D"}), DrawNames(view.get()));
  ASSERT_EQ(1u, view->GetChildCount());
  CVUSceneNode* a = view->GetChild(0u);
  // Children hang in listing order too, so C comes before D, while B was linked to C although C
  // was not yet read when B came up.
  ASSERT_EQ(2u, a->GetChildCount());
  EXPECT_STREQ("C", a->GetChild(0u)->GetName().GetData());
  EXPECT_STREQ("B", a->GetChild(0u)->GetChild(0u)->GetName().GetData());
  EXPECT_STREQ("D", a->GetChild(1u)->GetName().GetData());
}

TEST_F(LayerImport, MissingOrSelfParentsRemoveTheNodeWithEverythingAttachedBeneathIt) {
  aefilter::AELayout layout = viewtest::Composition("Orphans");
  AddSolid(&layout, 100, 0, 0, 1);
  AddLayer(&layout, "Child", 1, 100, 2);    // attached under Lost before Lost goes
  AddLayer(&layout, "Lost", 2, 100, 42);
  // Its parent ID is its own ID, which would make a loop in the tree, so it is dropped like a
  // layer whose parent does not exist.
  AddLayer(&layout, "Self", 3, 100, 3);
  AddLayer(&layout, "Kept", 4, 100);
  AddLayer(&layout, "Twin", 4, 100);
  AddLayer(&layout, "UnderTwin", 5, 100, 4);
  std::unique_ptr<CVUSceneView> view = Build("Orphans", layout);

  // Lost names parent 42, which no layer has, and takes Child with it. Removed nodes must leave
  // the draw list as well as the tree.
  EXPECT_EQ((std::vector<std::string>{"Kept", "Twin", "UnderTwin"}), DrawNames(view.get()));
  ASSERT_EQ(2u, view->GetChildCount());
  ASSERT_EQ(1u, view->GetChild(0u)->GetChildCount());  // the first node of ID 4 takes the child
  EXPECT_STREQ("UnderTwin", view->GetChild(0u)->GetChild(0u)->GetName().GetData());
}

TEST_F(LayerImport, NodeClassesFollowTheSourceKindAndFallBackOnBadClassNames) {
  aefilter::AELayout layout = viewtest::Composition("Classes");
  AddSolid(&layout, 100, 0, 0, 1);
  AddSource(&layout, 101, aefilter::AE_IMAGE_SRC, "missing", 30, 20);
  AddLayer(&layout, "Plain", 1, 100);
  AddLayer(&layout, "Image", 2, 101);
  // This class can be created but is not an image node, so it is a different failure from the
  // unknown name on the next layer. Each has its own message and its own fallback.
  AddLayer(&layout, "Wrong", 3, 101)->set_classname("CVUSceneView");
  AddLayer(&layout, "Title", 4, 100)->set_classname("Nope");
  AddLayer(&layout, "NoSource", 5, 999);
  aefilter::AELayer* props = AddLayer(&layout, "Props", 6, 999);
  AddProperty(props, "k", "1");
  AddProperty(props, "k", "2");
  CVUTestLogCapture log;
  std::unique_ptr<CVUSceneView> view = Build("Classes", layout);

  // No layer is lost: a bad class name, a missing file or an unknown source changes what the node
  // holds but not whether it exists.
  ASSERT_EQ(6u, view->GetChildCount());
  CVUSceneNode* plain = view->GetChild(0u);
  EXPECT_EQ(nullptr, VuDynamicCast<CVUImageSceneNode>(plain));
  ASSERT_TRUE(plain->GetMesh());
  EXPECT_EQ(glm::vec2(100, 40), QuadSize(plain));
  ASSERT_TRUE(plain->GetMaterial(0));
  EXPECT_TRUE(plain->GetMaterial(0)->GetTexture(0));

  CVUSceneNode* image = view->GetChild(1u);
  EXPECT_NE(nullptr, VuDynamicCast<CVUImageSceneNode>(image));
  EXPECT_TRUE(log.Contains("Failed to create AE texture asset [missing]"));
  ASSERT_TRUE(image->GetMesh());
  // Without a texture the image node still has a mesh, but its quad shrinks to nothing instead of
  // taking the declared 30 x 20.
  EXPECT_EQ(glm::vec2(0, 0), QuadSize(image));

  EXPECT_NE(nullptr, VuDynamicCast<CVUImageSceneNode>(view->GetChild(2u)));
  EXPECT_TRUE(log.Contains(
      "Image scene node is not derived from CVUImageSceneNode : Class: CVUSceneView, Node Name: Wrong"));
  EXPECT_TRUE(log.Contains("Failed to create scene node : Class: Nope, Node Name: Title"));
  EXPECT_STREQ("Title", view->GetChild(3u)->GetName().GetData());
  // Source 999 does not exist, so the node is built without a mesh and serves only as a place in
  // the tree.
  EXPECT_FALSE(view->GetChild(4u)->GetMesh());
  EXPECT_STREQ("2", view->GetChild(5u)->GetProperties().at(CVUString("k")).GetData());
  for (const CVUTestLogCapture::Line& line : log.Lines()) EXPECT_NE(VU_LOG_SEVERITY_FATAL, line.severity) << line.text;
}

TEST_F(LayerImport, TransformsOpacityAndVisibilityComeFromTheLayer) {
  aefilter::AELayout layout = viewtest::Composition("Transforms");
  AddSolid(&layout, 100, 0, 0, 1);
  aefilter::AELayer* moved = AddLayer(&layout, "Moved", 1, 100);
  layouttest::FillVector(moved->mutable_transform()->mutable_position(), 10, 20, 0);
  aefilter::AELayer* anchored = AddLayer(&layout, "Anchored", 2, 100);
  layouttest::FillVector(anchored->mutable_transform()->mutable_position(), 50, 50, 0);
  layouttest::FillVector(anchored->mutable_transform()->mutable_anchorpoint(), 50, 50, 0);
  anchored->mutable_transform()->set_opacity(0.5f);
  aefilter::AELayer* child = AddLayer(&layout, "Child", 3, 100, 2);
  child->mutable_transform()->set_opacity(0.5f);
  child->set_ishidden(true);
  std::unique_ptr<CVUSceneView> view = Build("Transforms", layout);

  CVUSceneNode* a = view->GetChild(0u);
  const glm::vec4 origin = a->GetLocalTransform() * glm::vec4(0, 0, 0, 1);
  EXPECT_FLOAT_EQ(10, origin.x);
  EXPECT_FLOAT_EQ(20, origin.y);
  // The local origin lands at position minus anchor point, here 50 - 50 = 0 on both axes. With the
  // anchor ignored it would land at (50, 50).
  const glm::vec4 corner = view->GetChild(1u)->GetLocalTransform() * glm::vec4(0, 0, 0, 1);
  EXPECT_NEAR(0, corner.x, 1e-4);
  EXPECT_NEAR(0, corner.y, 1e-4);
  CVUSceneNode* c = view->GetChild(1u)->GetChild(0u);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_FALSE(c->IsVisible());
  // Hiding a layer only clears its visibility, and the mesh is built all the same, so the node can
  // be shown later.
  EXPECT_TRUE(c->GetMesh());
  // The parent's 0.5 times the child's own 0.5 gives 0.25; being hidden does not pull the product
  // to zero.
  EXPECT_FLOAT_EQ(0.25f, c->GetCompositeOpacity());
}

TEST_F(LayerImport, CamerasTargetTheirNextLayerOnlyWithTwoNodeCameraTrue) {
  aefilter::AELayout layout = viewtest::Composition("Cams", 1920, 1080);
  AddSolid(&layout, 100, 0, 0, 1);
  aefilter::AEKeyPair* on = AddCamera(&layout, "A", 4)->add_properties();
  on->set_key("two-node-camera");
  on->set_value("true");
  // Camera B has ID 9 and a layer with ID 10 exists, so only the spelling "True" keeps it from
  // getting a target: the value is compared with its case.
  aefilter::AEKeyPair* off = AddCamera(&layout, "B", 9)->add_properties();
  off->set_key("two-node-camera");
  off->set_value("True");
  AddLayer(&layout, "L5", 5, 100);
  AddLayer(&layout, "L10", 10, 100);
  std::unique_ptr<CVUSceneView> view = Build("Cams", layout);

  ASSERT_EQ(4u, view->GetChildCount());
  auto* a = VuDynamicCast<CVUPerspectiveCameraSceneNode>(view->GetChild(0u));
  auto* b = VuDynamicCast<CVUPerspectiveCameraSceneNode>(view->GetChild(1u));
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  // The target is the layer whose ID is one above the camera's, here 4 + 1 = 5. Cameras come first
  // among the children, so L5 is child 2.
  EXPECT_EQ(view->GetChild(2u), a->GetTarget());
  EXPECT_EQ(nullptr, b->GetTarget());
  EXPECT_FLOAT_EQ(1920.0f / 1080.0f, a->GetAspectRatio());
  EXPECT_FLOAT_EQ(0.1f, b->GetNearPlane());
  EXPECT_FLOAT_EQ(20000.0f, b->GetFarPlane());
  // In a composition y grows downwards, so the camera's up direction is negative y.
  EXPECT_EQ(glm::vec3(0, -1, 0), a->GetUpVector());
}

TEST_F(LayerImport, MasksFindTheirMaskSourceByMaskID) {
  aefilter::AELayout layout = viewtest::Composition("Masks");
  AddSolid(&layout, 100, 0, 0, 1);
  AddSource(&layout, 5, aefilter::AE_MASK_SRC, "nomask");
  aefilter::AELayer* layer = AddLayer(&layout, "Masked", 1, 100);
  for (int id : {5, 100}) {  // 100 is a solid's id only: no image
    aefilter::AEMask* mask = layer->add_mask();
    mask->set_is_closed(true);
    mask->set_mask_source_id(id);
  }
  AddLayer(&layout, "Bare", 2, 100);
  std::unique_ptr<CVUSceneView> view = Build("Masks", layout);

  // Both masks are kept although neither finds a picture: a missing image does not remove the mask
  // itself.
  EXPECT_EQ(2u, view->GetChild(0u)->GetMaskCount());
  EXPECT_EQ(0u, view->GetChild(1u)->GetMaskCount());
}

TEST_F(LayerImport, TextLayersTakeFontJustificationAndMarkupSetting) {
  aefilter::AELayout layout = viewtest::Composition("Text");
  MakeText(AddLayer(&layout, "Label", 1, 0), "NoSuchFont", "Hi")->set_justification(aefilter::AE_TEXT_UNSUPPORTED);
  aefilter::AELayer* html = AddLayer(&layout, "Html", 2, 0);
  MakeText(html, "NoSuchFont", "Hi");
  // The value is written in capitals and reported in small letters below, so it is lowered before
  // it is compared. That differs from the two-node-camera value, where case counts.
  AddProperty(html, "markup-parser", "HTML");
  CVUTestLogCapture log;
  std::unique_ptr<CVUSceneView> view = Build("Text", layout);

  ASSERT_EQ(2u, view->GetChildCount());
  auto* label = VuDynamicCast<CVUAtlasTextSceneNode>(view->GetChild(0u));
  ASSERT_NE(nullptr, label);
  // A justification that the importer does not support falls back to centred text.
  EXPECT_EQ(CVUTextSceneNode::X_JUSTIFY_CENTER, label->GetXJustify());
  EXPECT_EQ(1, log.Count("Missing font NoSuchFont. Falling back to default."));
  EXPECT_EQ(1, log.Count("Unknown markup-parser value [html] -- markup parsing will be disabled."));
}

TEST_F(LayerImport, TextLayoutTypeStylesAndMarkupFollowTheLayer) {
  aefilter::AELayout layout = viewtest::Composition("Styles");
  aefilter::AETextInfo* point = MakeText(AddLayer(&layout, "Point", 1, 0), "NoSuchFont", "a\\{color:red}b\\{end}c");
  // Multiline is set on the point text on purpose: only box text may take it over, and the check
  // below expects it to be off here.
  point->set_multiline(true);
  point->set_isallcaps(true);
  point->set_leading(30);
  aefilter::AETextInfo* box = MakeText(AddLayer(&layout, "Box", 2, 0), "NoSuchFont", "a\\{color:red}b\\{end}c");
  box->set_ispointtext(false);
  box->set_multiline(true);
  aefilter::AELayer* plain = AddLayer(&layout, "Plain", 3, 0);
  MakeText(plain, "NoSuchFont", "a\\{color:red}b\\{end}c");
  AddProperty(plain, "markup-parser", "none");
  std::unique_ptr<CVUSceneView> view = Build("Styles", layout);

  auto* p = VuDynamicCast<CVUTextSceneNode>(view->GetChild(0u));
  auto* b = VuDynamicCast<CVUTextSceneNode>(view->GetChild(1u));
  auto* n = VuDynamicCast<CVUTextSceneNode>(view->GetChild(2u));
  ASSERT_TRUE(p && b && n);
  EXPECT_TRUE(p->IsPointType());
  EXPECT_FALSE(p->GetMultiline());
  EXPECT_TRUE(b->IsBoxType());
  EXPECT_TRUE(b->GetMultiline());
  EXPECT_EQ(40, b->GetBoxWidth());
  EXPECT_EQ(0, b->GetBoxHeight());  // no boundsHeight
  // The markup turns into styles and its tags are taken out, leaving only the letters a, b and c.
  EXPECT_STREQ("abc", p->GetText().GetData());
  EXPECT_GT(p->GetTextStyles().size(), 1u);  // the red range is a style of its own
  // All caps, leading and the fallback font come from the layer and must reach every style,
  // including the one that the markup added for the red range.
  for (size_t i = 0; i < p->GetTextStyles().size(); ++i) {
    EXPECT_TRUE(p->IsAllCaps(static_cast<unsigned int>(i)));
    EXPECT_EQ(30, p->GetLeading(static_cast<unsigned int>(i)));
    EXPECT_EQ(0, p->GetFontID(static_cast<unsigned int>(i)));
  }
  // With the parser set to "none" the tags are ordinary characters and stay in the text as
  // written.
  EXPECT_STREQ("a\\{color:red}b\\{end}c", n->GetText().GetData());
}

TEST_F(LayerImport, ACompositionWithItsOwnCameraGetsNoGeneratedOne) {
  aefilter::AELayout layout = viewtest::Composition("WithCam");
  AddCamera(&layout, "Cam", 1);
  env.WriteLayout("WithCam", layout);
  env.WriteTimeline("WithCam", aefilter::AETimeline());
  env.Publish();
  // Build makes no camera of its own, as the single child in the tree test shows, so this check
  // has to go through the import of a scene root. The caller owns the returned view.
  std::unique_ptr<CVUSceneView> view(CVUAESceneFilter::ImportCompositionAsSceneRoot(
      &manager, CVUString("WithCam.layout"), CVUSceneManager::VU_MISSING_CLASS_FAIL));
  ASSERT_NE(nullptr, view);
  // A generated camera would appear here as a second child.
  ASSERT_EQ(1u, view->GetChildCount());
  EXPECT_STREQ("Cam", view->GetChild(0u)->GetName().GetData());
}

TEST_F(LayerImport, EmbeddedCompositionsBuildTheirOwnSubtreesAndCyclesStop) {
  aefilter::AELayout inner = viewtest::Composition("Inner");
  AddSolid(&inner, 100, 1, 0, 0, 16, 16);
  AddCamera(&inner, "InnerCam", 1);
  AddLayer(&inner, "Red", 2, 100);
  AddSource(&inner, 200, aefilter::AE_COMP_SRC, "Outer.layout");
  AddLayer(&inner, "Back", 3, 200);
  // Inner must be on disk before Build reads Outer, which refers to it by file name; Build writes
  // Outer itself.
  env.WriteLayout("Inner", inner);

  aefilter::AELayout outer = viewtest::Composition("Outer");
  AddSource(&outer, 300, aefilter::AE_COMP_SRC, "Inner.layout");
  AddLayer(&outer, "Embedded", 1, 300);
  CVUTestLogCapture log;
  std::unique_ptr<CVUSceneView> view = Build("Outer", outer);

  ASSERT_EQ(1u, view->GetChildCount());
  auto* embedded = VuDynamicCast<CVUSceneView>(view->GetChild(0u));
  ASSERT_NE(nullptr, embedded);
  ASSERT_EQ(3u, embedded->GetChildCount());
  EXPECT_NE(nullptr, VuDynamicCast<CVUPerspectiveCameraSceneNode>(embedded->GetChild(0u)));
  EXPECT_STREQ("Red", embedded->GetChild(1u)->GetName().GetData());
  // Outer > Inner > Outer: the innermost view stays without its subtree.
  auto* back = VuDynamicCast<CVUSceneView>(embedded->GetChild(2u));
  ASSERT_NE(nullptr, back);
  // The top view is built straight from its template and does not count in the chain of embedded
  // compositions. Outer is therefore built once more under Back, and only the second Inner is
  // refused.
  EXPECT_EQ(1u, back->GetChildCount());
  auto* innermost = back->GetChild(0u);
  EXPECT_EQ(0u, innermost->GetChildCount());
  EXPECT_EQ(1, log.Count("Embedded composition cycle: [Inner.layout > Outer.layout > Inner.layout]"));
}

// An embedded composition whose layout cannot be read, or one that would repeat
// a composition being built, leaves its view empty: initialising the whole tree
// reports it and goes on instead of stopping the process.
TEST_F(LayerImport, UnreadableOrCyclicEmbeddedCompositionsInitialiseAsEmptyViews) {
  // The file exists but does not parse, which is a different case from a layout that is not there.
  layouttest::WriteFile(env.LayoutPath("Broken"), std::string("not a layout at all"));
  aefilter::AELayout loop = viewtest::Composition("Loop");
  AddSource(&loop, 400, aefilter::AE_COMP_SRC, "Loop.layout");
  AddLayer(&loop, "Again", 1, 400);
  env.WriteLayout("Loop", loop);
  env.WriteTimeline("Loop", aefilter::AETimeline());

  aefilter::AELayout outer = viewtest::Composition("Holder");
  AddSource(&outer, 300, aefilter::AE_COMP_SRC, "Broken.layout");
  AddLayer(&outer, "Embedded", 1, 300);
  AddSource(&outer, 301, aefilter::AE_COMP_SRC, "Loop.layout");
  AddLayer(&outer, "Looping", 2, 301);
  CVUTestLogCapture log;
  std::unique_ptr<CVUSceneView> view = Build("Holder", outer);
  ASSERT_EQ(2u, view->GetChildCount());
  // Init walks the whole tree, including the views left empty, and must still succeed.
  EXPECT_TRUE(view->Init());
  EXPECT_EQ(1, log.Count("View [Embedded] has no composition and stays empty"));
  // The empty view is Again and not Looping: Looping receives the composition Loop, and the layer
  // inside it would repeat that composition and is stopped.
  EXPECT_EQ(1, log.Count("View [Again] has no composition and stays empty"));
  EXPECT_EQ(1, log.Count("Embedded composition cycle: [Loop.layout > Loop.layout]"));
}

}  // namespace
