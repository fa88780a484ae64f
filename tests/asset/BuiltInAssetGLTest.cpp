// The built-in programs and textures on llvmpipe, after the first frame's GPU
// events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLShaderProgram.h"
#include "renderer/VuGLTextureObject.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestGLReadBack.h"
#include "support/VuTestLogCapture.h"

// Starts a real engine on the GL back end, draws one frame and inspects the GL objects behind the
// built-in assets. The frame has to come first, because the programs and textures are created by
// GPU events that it processes.
TEST(BuiltInAssetsLlvmpipe, EveryProgramLinksAndTheTexturesReadBackExactly)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    // Capturing starts before the engine exists, so errors logged while it starts up count too.
    CVUTestLogCapture log;
    CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
    CVUAssetManager* manager = engine.GetFramework()->GetAssetManager();
    engine.RunFrame();
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());

    int programs = 0;
    for (const CVUSharedPtr<CVUAsset>& asset : manager->GetAssets())
    {
        CVUSharedPtr<CVUAssetShaderProgram> program = asset.DynamicCast<CVUAssetShaderProgram>();
        // The manager lists assets of several classes; the cast gives null for those that are not
        // programs.
        if (!program)
        {
            continue;
        }
        ++programs;
        CVUGLShaderProgram* object = dynamic_cast<CVUGLShaderProgram*>(program->GetGPUObject().Get());
        ASSERT_NE(nullptr, object) << program->GetName().GetData();
        EXPECT_EQ(VU_GPU_OBJECT_STATUS_LOADED, object->GetStatus()) << program->GetName().GetData();
        EXPECT_EQ(std::string(), object->GetProgramInfoLog().GetData()) << program->GetName().GetData();
        // Each samples a texture, except the solid one, which reads its colour.
        const bool sampled = VuGLGetUniformLocation(object->GetHandle(), "VuTexture0") != -1;
        const bool solid = VuGLGetUniformLocation(object->GetHandle(), "VuColor") != -1;
        // Exactly one of the two must hold. A program with both uniforms, or with neither, fails.
        EXPECT_TRUE(sampled != solid) << program->GetName().GetData();
    }
    // The fixed count also keeps the loop from passing when it found no programs at all.
    EXPECT_EQ(13, programs);

    // Read back in the bitmap's row order: the first texel is the top left.
    const unsigned int dark = 0xFF222222u;
    // The three colour bytes are equal in both values, so the comparison does not depend on the
    // order of red and blue.
    const unsigned int light = 0xFF888888u;
    CVUSharedPtr<CVUAssetTexture> checkerboard =
        manager->GetAsset(CVUString(CVUAssetManager::VU_CHECKERBOARD_TEXTURE)).DynamicCast<CVUAssetTexture>();
    ASSERT_TRUE(checkerboard);
    CVUGLTextureObject* texture = dynamic_cast<CVUGLTextureObject*>(checkerboard->GetGPUObject().Get());
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_LOADED, texture->GetStatus());
    // Row by row: dark, light, then light, dark. A texture stored upside down would read light
    // first and fail.
    EXPECT_EQ(std::vector<unsigned int>({dark, light, light, dark}), VuTestReadBackTexture(texture->GetHandle(), 2, 2));

    struct Crosshair
    {
        const char* name;
        int size;
    };
    for (const Crosshair& crosshair : {Crosshair{CVUAssetManager::VU_CROSSHAIR_TEXTURE, 9},
                                       Crosshair{CVUAssetManager::VU_SMALL_CROSSHAIR_TEXTURE, 5}})
    {
        CVUSharedPtr<CVUAssetTexture> asset =
            manager->GetAsset(CVUString(crosshair.name)).DynamicCast<CVUAssetTexture>();
        ASSERT_TRUE(asset) << crosshair.name;
        CVUGLTextureObject* object = dynamic_cast<CVUGLTextureObject*>(asset->GetGPUObject().Get());
        ASSERT_NE(nullptr, object) << crosshair.name;
        const int n = crosshair.size;
        const std::vector<unsigned int> texels = VuTestReadBackTexture(object->GetHandle(), n, n);
        // For a size of 9 the middle is 4 and the centre texel is 4 * 9 + 4 = 40. It must be 0, so
        // the crosshair is open in the middle.
        const int middle = n / 2;
        EXPECT_EQ(0u, texels[middle * n + middle]) << crosshair.name;
        // The ends of the four arms.
        for (int index : {middle, (n - 1) * n + middle, middle * n, middle * n + n - 1})
        {
            EXPECT_EQ(0xFF000000u, texels[index]) << crosshair.name << " " << index;
        }
    }
    // GL keeps an error until it is asked for, so this one call also covers the lookups and
    // read-backs above.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());
}
