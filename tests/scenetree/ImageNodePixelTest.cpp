// An image node drawn through its camera on llvmpipe: where fit puts a 2:1
// picture in a square node, and how tile repeats it over the whole node.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuRenderer.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuImageSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"

namespace
{
const unsigned int CLEAR = 0xFF00FF00u;  // opaque green
const unsigned int RED = 0xFF0000FFu;
const unsigned int BLUE = 0xFFFF0000u;

// Rows of the 64 x 48 target's read-back, bottom row first.
typedef std::vector<unsigned int> Image;

Image Frame(CVUTestEngine& engine, CVUSceneNode& root)
{
    root.Update(true);
    engine.RunFrame();
    std::vector<CVURenderAction> list;
    root.BuildDrawList(list);
    CVURenderSystem::GetInstance()->GetSceneRenderer()->RenderNodes(list);
    std::unique_ptr<CVUBitmap> bitmap(CVUGPUExportUtilities::ReadPixels(*root.GetRenderTarget()));
    Image pixels(64 * 48, 0);
    if (bitmap && bitmap->GetWidth() == 64 && bitmap->GetHeight() == 48)
    {
        std::memcpy(pixels.data(), bitmap->GetPixels(), pixels.size() * 4);
    }
    return pixels;
}

// Checks every pixel of the 64 x 48 viewport against the composition's
// top-down rows: inside [x0, x1] x [y0, y1] the picture (red left of the
// seam, blue from it, one blended column allowed at the seam), elsewhere the
// clear colour. The camera puts the composition's top row at the top.
void ExpectPicture(const Image& frame, int x0, int x1, int y0, int y1, int seam)
{
    int wrong = 0;
    std::string map;
    for (int y = 0; y < 48; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            const unsigned int actual = frame[(47 - y) * 64 + x];
            const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            bool ok;
            if (!inside)
            {
                ok = actual == CLEAR;
            }
            else if (x == seam - 1 || x == seam)
            {
                ok = actual == RED || actual == BLUE || (actual & 0xFF00FF00u) == 0xFF000000u;
            }
            else
            {
                ok = actual == (x < seam ? RED : BLUE);
            }
            wrong += ok ? 0 : 1;
            map += actual == CLEAR ? '.' : actual == RED ? 'R' : actual == BLUE ? 'B' : '?';
        }
        map += '\n';
    }
    EXPECT_EQ(0, wrong) << "top row first:\n" << map;
}
}  // namespace

TEST(ImageNodePixels, FitPlacesThePictureAndTileRepeatsIt)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
    CVUSceneManager* manager = new CVUSceneManager();
    CVUTestLogCapture log;
    {
        CVUSceneNode root;
        CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 64, 48)));
        target->SetClearColor(CVUColor(0.0f, 1.0f, 0.0f, 1.0f));
        root.SetRenderTarget(target);
        CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
        CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 100.0f, 64.0f, 48.0f);
        root.AddChild(camera);

        // A 16 x 8 texture, red on its left half and blue on its right.
        CVUBitmap* bitmap = new CVUBitmap();
        bitmap->Create(16, 8);
        unsigned int* texels = reinterpret_cast<unsigned int*>(bitmap->GetPixels());
        for (int i = 0; i < 16 * 8; ++i)
        {
            texels[i] = i % 16 < 8 ? RED : BLUE;
        }
        CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture(0));
        texture->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST,
                                       CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST);
        texture->SetBitmap(bitmap);
        CVUAssetManager* assets = engine.GetFramework()->GetAssetManager();
        assets->AddAsset(texture);

        CVUImageSceneNode* image = new CVUImageSceneNode();
        image->SetSceneManager(manager);
        image->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(1.0f, 1.0f, false));
        CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
        material->SetShaderProgram(
            assets->GetAsset(CVUAssetManager::VU_PROGRAM_3D_RGB).DynamicCast<CVUAssetShaderProgram>());
        material->SetTexture(0, texture, static_cast<VU_FLOAT*>(nullptr));
        image->SetMaterial(material, 0);
        image->SetSize(glm::vec3(16.0f, 8.0f, 0.0f), false);
        root.AddChild(image);
        ASSERT_TRUE(image->Init());
        image->SetSizeMode(CVUImageSceneNode::SIZE_MODE_FIT);
        image->SetSize(glm::vec3(32.0f, 32.0f, 0.0f), false);
        image->SetPosition(10.0f, 4.0f, 0.0f);

        // The 32 x 16 picture sits 8 below the node's top edge (y 12..27).
        Image frame = Frame(engine, root);
        frame = Frame(engine, root);
        ExpectPicture(frame, 10, 41, 12, 27, 26);

        // Tile keeps it in place and repeats it above and below, over the
        // node's whole 32 x 32 (y 4..35).
        image->SetRepeatMode(CVUImageSceneNode::REPEAT_MODE_TILE);
        frame = Frame(engine, root);
        frame = Frame(engine, root);
        ExpectPicture(frame, 10, 41, 4, 35, 26);
        assets->RemoveAsset(texture);
    }
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());
    delete manager;
}
