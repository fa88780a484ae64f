// A texture surface drawn through a video surface view on llvmpipe: a 32 x 16
// picture (green top half, blue bottom half) letterboxed into a 64 x 64 view,
// then pillarboxed when the video turns to 16 x 32.

#include <string>

#include <gtest/gtest.h>

#include "PlayerViewTestSupport.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetViewTemplate.h"
#include "asset/VuSystemAssetHelper.h"
#include "graphics/VuBitmap.h"
#include "import/VuViewTemplateFactory.h"
#include "player/VuVideoSurfaceTexture.h"
#include "player/VuVideoSurfaceView.h"
#include "renderer/VuGL.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuTextureFactory.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestGLContext.h"
#include "utility/VuColor.h"

namespace
{
// Shows one fixed picture: green over blue.
class PictureSurface : public CVUVideoSurfaceTexture
{
public:
    PictureSurface() : CVUVideoSurfaceTexture(0) {}

    // Init calls this before Reset and passes in the surface's own material, so filling it here is
    // enough for a view to draw the picture.
    void InitMaterial(CVUSharedPtr<CVUMaterial>& material) override
    {
        CVUSharedPtr<CVUAssetTextureBase> texture = CVUTextureFactory::CreateAsset(CVUString());
        CVUSharedPtr<CVUBitmap> bitmap(new CVUBitmap());
        bitmap->Create(32, 16);
        for (int y = 0; y < 16; ++y)
        {
            for (int x = 0; x < 32; ++x)
            {
                // Rows 0 to 7 are green and rows 8 to 15 blue, so a picture drawn upside down
                // would swap the colours the test reads.
                bitmap->SetPixel(x, y, y < 8 ? CVUColor(0.0f, 1.0f, 0.0f, 1.0f) : CVUColor(0.0f, 0.0f, 1.0f, 1.0f));
            }
        }
        // The factory hands back the base texture type, and the bitmap can be set only after
        // casting to the concrete one.
        texture.DynamicCast<CVUAssetTexture>()->SetBitmap(bitmap);
        texture->SetName(CVUString("VideoPicture"));
        CVUFramework::GetInstance()->GetAssetManager()->AddAsset(texture);
        material->SetShaderProgram(CVUSystemAssetHelper::GetAssetProgramRGB());
        material->SetTexture(0, texture, static_cast<VU_FLOAT*>(nullptr));
    }
    void Reset() override {}
};

// The colour class of a read-back pixel (surface row y is read at 63 - y).
std::string Pixel(int x, int y)
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    // OpenGL counts window rows from the bottom, so surface row 0 is read at row 63 of the
    // 64-pixel-high target.
    VuGLReadPixels(x, 63 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Dividing by 32 sorts each channel into eight classes, so small rounding differences in the
    // rasteriser do not matter: 255 gives 7, and 128 to 159 give 4.
    return std::to_string(rgba[0] / 32) + "," + std::to_string(rgba[1] / 32) + "," + std::to_string(rgba[2] / 32);
}

TEST(VideoSurfaceViewGL, PictureIsLetterboxedUprightThenPillarboxed)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    viewtest::ViewEngine env(64, 64, CVUTestEngine::VU_BACK_END_GL);
    CVUSceneManager manager;
    CVUVideoSurfaceView* view = playertest::StageVideoSurfaceView(env, manager);
    ASSERT_NE(nullptr, view);

    PictureSurface surface;
    // InitMaterial registers its texture with the framework's asset manager, so this runs after
    // env has been set up.
    surface.Init();
    surface.SetSize(glm::ivec2(32, 16));
    view->SetVideoSurface(&surface);
    auto frame = [&env, &manager] {
        for (int i = 0; i < 2; ++i)
        {
            env.Engine().RunFrame();
            manager.Update(true);
            manager.Draw();
        }
    };
    frame();
    const std::string green = "0,7,0", blue = "0,0,7", grey = "4,4,4";
    // The 32 x 16 picture doubles to 64 x 32, leaving (64 - 32) / 2 = 16 grey rows above and
    // below. Green therefore covers rows 16 to 31 and blue rows 32 to 47. The samples sit one or
    // two pixels away from each edge, so filtering at a border cannot decide the result.
    for (int x : {0, 31, 63})
    {
        EXPECT_EQ(grey, Pixel(x, 14)) << x;
        EXPECT_EQ(green, Pixel(x, 17)) << x;
        EXPECT_EQ(green, Pixel(x, 30)) << x;
        EXPECT_EQ(blue, Pixel(x, 33)) << x;
        EXPECT_EQ(blue, Pixel(x, 46)) << x;
        EXPECT_EQ(grey, Pixel(x, 49)) << x;
    }

    // The view is still attached, so the size signal alone must refit the quad. A 16 x 32 video
    // doubles to 32 x 64 and covers columns 16 to 47, with the grey bars at the sides.
    surface.SetSize(glm::ivec2(16, 32));
    frame();
    for (int y : {1, 31, 62})
    {
        EXPECT_EQ(grey, Pixel(14, y)) << y;
        // Row 31 touches the line between green and blue, so these checks ask only for something
        // other than the background; the exact colours are read further down, well inside each
        // half.
        EXPECT_NE(grey, Pixel(17, y)) << y;
        EXPECT_NE(grey, Pixel(46, y)) << y;
        EXPECT_EQ(grey, Pixel(49, y)) << y;
    }
    EXPECT_EQ(green, Pixel(32, 2));
    EXPECT_EQ(blue, Pixel(32, 61));
    // The surface is a local declared after env and manager and is destroyed before them, so the
    // view lets go of it first.
    view->SetVideoSurface(nullptr);
}

}  // namespace
