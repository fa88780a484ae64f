// An image view drawn on llvmpipe: a 2 x 1 texture (red, blue) fitted into a
// 32 x 32 placeholder over a grey screen fills a centred 32 x 16 band.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "GreyScreenPixelSupport.h"
#include "asset/VuAssetTexture.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuGL.h"
#include "renderer/VuTextureFactory.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestGLContext.h"
#include "utility/VuColor.h"
#include "view/VuImageView.h"

namespace {

TEST(ImageViewGL, FitDrawsTheTextureInACentredBand) {
  ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
  viewtest::ViewEngine env(64, 64, CVUTestEngine::VU_BACK_END_GL);
  env.WriteLayout("Image", viewtest::Composition("Image", 64, 64, 200));
  CVUSceneManager manager;
  CVUSceneView* view = viewtest::StageGreyScreen(env, manager);
  ASSERT_NE(nullptr, view);

  CVUSharedPtr<CVUAssetViewTemplate> asset = viewtest::LoadTemplate(env, "Image");
  CVUImageView* image = new CVUImageView();
  ASSERT_TRUE(image->BuildFromTemplate(&manager, asset));
  // The designed placeholder: a green 32 x 32 square at (16, 16).
  CVUSceneNode* placeholder = CVUSceneNodeUtility::CreateSolid(&manager, CVUColor(0.0f, 1.0f, 0.0f, 1.0f), 32, 32);
  placeholder->SetName(CVUString("ImageNode"));
  placeholder->SetPosition(16.0f, 16.0f, 0.0f);
  image->AddChild(placeholder);
  view->AddChild(image);
  ASSERT_TRUE(image->Init());

  CVUSharedPtr<CVUAssetTextureBase> texture = CVUTextureFactory::CreateAsset(CVUString());
  CVUSharedPtr<CVUAssetTexture> bitmapTexture = texture.DynamicCast<CVUAssetTexture>();
  ASSERT_TRUE(bitmapTexture);
  CVUSharedPtr<CVUBitmap> bitmap(new CVUBitmap());
  ASSERT_TRUE(bitmap->Create(2, 1));
  bitmap->SetPixel(0, 0, CVUColor(1.0f, 0.0f, 0.0f, 1.0f));
  bitmap->SetPixel(1, 0, CVUColor(0.0f, 0.0f, 1.0f, 1.0f));
  bitmapTexture->SetBitmap(bitmap);
  texture->SetName(CVUString("RedBlue"));
  CVUFramework::GetInstance()->GetAssetManager()->AddAsset(texture);
  image->SetScaleMode(CVUImageView::SCALE_FIT);
  image->SetImage(texture);

  viewtest::DrawFrame(env, manager);
  viewtest::DrawFrame(env, manager);
  auto pixel = [](int x, int y) { return viewtest::PixelEighths(x, y); };
  const std::string red = "7,0,0", blue = "0,0,7", grey = "4,4,4";
  EXPECT_EQ(red, pixel(20, 32));   // left half of the band
  EXPECT_EQ(blue, pixel(43, 32));  // right half
  EXPECT_EQ(red, pixel(20, 25));
  EXPECT_EQ(blue, pixel(43, 38));
  EXPECT_EQ(grey, pixel(32, 20));  // above the band, inside the placeholder
  EXPECT_EQ(grey, pixel(32, 43));  // below it
  EXPECT_EQ(grey, pixel(8, 8));    // outside the placeholder
}

}  // namespace
