/*
 * Checks how CVUBifThumbnails picks a container's image for a playback time and shows it through a
 * texture given to an image view. Init shows the first picture and hands the view its texture;
 * Update takes a time in milliseconds and changes the texture's bitmap only when another image is
 * due. The containers hold pictures of different colours, so one pixel tells which is shown. The
 * last index and the "Updating buffer" log line tell whether an Update did any work.
 */
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerViewTestSupport.h"
#include "asset/VuAssetBif.h"
#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetViewTemplate.h"
#include "asset/VuBif.h"
#include "graphics/VuBitmap.h"
#include "import/VuViewTemplateFactory.h"
#include "player/VuBifThumbnails.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestLogCapture.h"
#include "view/VuImageView.h"

using namespace playertest;
using namespace viewtest;

namespace
{
// Counts the textures it is handed.
class CountingImageView : public CVUImageView
{
public:
    void OnImageHasChanged() override { ++imagesSet; }
    int imagesSet = 0;
};

const std::string RED = Png(255, 0, 0);
const std::string GREEN = Png(0, 255, 0);
const std::string BLUE = Png(0, 0, 255);
const std::string WHITE = Png(255, 255, 255);

class BifThumbnails : public testing::Test
{
protected:
    BifThumbnails()
    {
        CVUFramework::GetInstance()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
        playertest::BuildImageView(&view, env, &manager, "Thumb");
    }

    // A container file of images at 0, 10 and 20 seconds.
    std::string Container(const std::string& name, const std::vector<std::string>& images)
    {
        const std::string path = (scratch / name).string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << MakeBif({0, 10, 20}, 1000, images);
        return path;
    }

    // The colour of the picture now in the thumbnail texture.
    static std::string Shown(const CVUBifThumbnails& thumbnails)
    {
        // "none" stands both for no texture and for a texture without a bitmap.
        const CVUSharedPtr<CVUAssetTexture>& texture = thumbnails.GetThumbnailTexture();
        if (!texture) return "none";
        CVUSharedPtr<CVUBitmap> bitmap = const_cast<CVUAssetTexture*>(texture.Get())->GetBitmap();
        return bitmap ? std::string(bitmap->GetPixel(1, 1).ToHexString(CVUColor::RGBA).GetData()) : "none";
    }
    // Expected colours go through the same decoder as the shown ones, so a change that decoding
    // makes to a colour affects both sides alike. The image must decode, as the result is used
    // unchecked.
    std::string Hex(const std::string& png)
    {
        // Decoded once through the loader, as the thumbnails do.
        CVUSharedPtr<CVUAsset> asset = CVUFramework::GetInstance()->GetAssetLoader()->Load(
            CVUAssetTexture::GetClassTypeInfo(), reinterpret_cast<const unsigned char*>(png.data()),
            static_cast<unsigned int>(png.size()), nullptr);
        return std::string(
            asset.DynamicCast<CVUAssetTexture>()->GetBitmap()->GetPixel(1, 1).ToHexString(CVUColor::RGBA).GetData());
    }

    // Declared first, so the engine is built before the manager and the view and destroyed after
    // them.
    ViewEngine env;
    CVUSceneManager manager;
    CountingImageView view;
    layouttest::ScratchDir scratch;
};

TEST_F(BifThumbnails, ScrubbingMovesBitmapsIntoOneTexture)
{
    CVUBifThumbnails thumbnails(&view);
    thumbnails.Update(15000);  // before Init: nothing
    EXPECT_EQ("none", Shown(thumbnails));

    thumbnails.Init(Container("a.bif", {RED, GREEN, BLUE}));
    EXPECT_EQ(Hex(RED), Shown(thumbnails));
    EXPECT_EQ(0, thumbnails.GetLastIndex());
    EXPECT_EQ(1, view.imagesSet);
    const CVUAssetTexture* texture = thumbnails.GetThumbnailTexture().Get();
    EXPECT_EQ(texture, view.GetImageNode()->GetMaterial(0)->GetTexture(0).Get());

    struct Step
    {
        VU_UINT64 time;
        const std::string* shown;
        int lastIndex;
        bool logged;
    };
    // Images start at 0, 10000 and 20000 ms, and the last one started by the given time is shown.
    // 5000 stays on image 0, which Init already loaded, so nothing is logged; 15500 stays on image
    // 1 in the same way. 25000 is past the last start and keeps image 2, and 0 shows that
    // scrubbing back works too.
    const Step steps[] = {
        {5000, &RED, 0, false},   {15000, &GREEN, 1, true}, {15500, &GREEN, 1, false},
        {25000, &BLUE, 2, true},  {0, &RED, 0, true},
    };
    for (const Step& step : steps)
    {
        // A new capture for each step, so an earlier step's line cannot satisfy this one.
        CVUTestLogCapture log;
        thumbnails.Update(step.time);
        EXPECT_EQ(Hex(*step.shown), Shown(thumbnails)) << step.time;
        EXPECT_EQ(step.lastIndex, thumbnails.GetLastIndex()) << step.time;
        EXPECT_EQ(step.logged, log.Contains("Updating buffer for " + std::to_string(step.lastIndex))) << step.time;
    }
    // The view was handed one texture; scrubbing only moved bitmaps into it.
    EXPECT_EQ(1, view.imagesSet);
    EXPECT_EQ(texture, thumbnails.GetThumbnailTexture().Get());
}

TEST_F(BifThumbnails, SecondInitStartsOverOnTheNewContainer)
{
    CVUBifThumbnails thumbnails(&view);
    thumbnails.Init(Container("a.bif", {RED, GREEN, BLUE}));
    // Leaves index 2 behind, so that the zero below can only come from the second Init.
    thumbnails.Update(25000);
    thumbnails.Init(Container("b.bif", {WHITE, GREEN, BLUE}));
    EXPECT_EQ(Hex(WHITE), Shown(thumbnails));
    EXPECT_EQ(0, thumbnails.GetLastIndex());
    EXPECT_EQ(2, view.imagesSet);
    CVUTestLogCapture log;
    thumbnails.Update(5000);
    EXPECT_FALSE(log.Contains("Updating buffer"));
}

TEST_F(BifThumbnails, UndecodableImageKeepsThePictureAndIsRemembered)
{
    CVUBifThumbnails thumbnails(&view);
    thumbnails.Init(Container("a.bif", {RED, "not an image at all", BLUE}));
    CVUTestLogCapture log;
    thumbnails.Update(15000);
    EXPECT_TRUE(log.Contains("Updating buffer for 1"));
    EXPECT_EQ(Hex(RED), Shown(thumbnails));
    // The index moves to 1 although the decode failed; this is what stops the Update at 16000,
    // still within image 1, from trying the same bytes again.
    EXPECT_EQ(1, thumbnails.GetLastIndex());
    thumbnails.Update(16000);
    EXPECT_EQ(1, log.Count("Updating buffer for 1"));
}

TEST_F(BifThumbnails, ContainerFromAnAsset)
{
    CVUSharedPtr<CVUBif> bif(new CVUBif());
    // Stays in scope for the whole case, so the pictures can be read from it at a later Update
    // whether or not Open copies them.
    const std::string bytes = MakeBif({0, 10, 20}, 1000, {RED, GREEN, BLUE});
    ASSERT_TRUE(bif->Open(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size())));
    CVUSharedPtr<CVUAssetBif> asset(new CVUAssetBif());
    asset->SetBif(bif);
    CVUBifThumbnails thumbnails(&view);
    thumbnails.Init(asset);
    EXPECT_EQ(Hex(RED), Shown(thumbnails));
    thumbnails.Update(12000);
    EXPECT_EQ(Hex(GREEN), Shown(thumbnails));
}

TEST_F(BifThumbnails, MissingContainersLeaveUpdateDoingNothing)
{
    struct Row
    {
        const char* name;
        bool byPath;
    };
    for (const Row& row : {Row{"missing file", true}, Row{"null asset", false}})
    {
        CVUBifThumbnails thumbnails(&view);
        if (row.byPath)
        {
            thumbnails.Init(CVUString((scratch / "absent.bif").string().c_str()));
        }
        else
        {
            thumbnails.Init(CVUSharedPtr<CVUAssetBif>());
        }
        CVUTestLogCapture log;
        // With a container these two times would pick images 1 and 2, so both would log.
        thumbnails.Update(15000);
        thumbnails.Update(25000);
        EXPECT_FALSE(log.Contains("Updating buffer")) << row.name;
        EXPECT_EQ("none", Shown(thumbnails)) << row.name;
        EXPECT_EQ(0, view.imagesSet) << row.name;
    }
}

}  // namespace
