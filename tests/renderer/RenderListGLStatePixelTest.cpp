// What a render-action list leaves on the GPU for drawing done outside the
// renderer after it (the application's own clear of the next frame), on
// llvmpipe.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "framework/VuFramework.h"
#include "renderer/VuGL.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderAction.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuUniformBufferId.h"
#include "renderer/VuUniformBufferObject.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"

namespace
{
const int kSize = 64;

CVUAABB Box(float x0, float y0, float x1, float y1)
{
    CVUAABB box;
    box.SetCorners(glm::vec3(x0, y0, 0.0f), glm::vec3(x1, y1, 0.0f));
    return box;
}

// The pixels of the target's 64 x 64 rectangle that are not opaque green.
int NotGreen()
{
    std::vector<unsigned char> pixels(kSize * kSize * 4);
    VuGLReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int count = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        if (pixels[i] != 0 || pixels[i + 1] != 255 || pixels[i + 2] != 0 || pixels[i + 3] != 255)
            ++count;
    }
    return count;
}
}  // namespace

// A list whose last draw is clipped (a scrolling list drawn last): once the
// list has run, a clear made with GL directly covers the whole surface, not
// only the clip's rectangle.
TEST(RenderListGLStatePixels, AClipPoppedAfterTheLastDrawDoesNotOutliveTheList)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    std::unique_ptr<CVUTestEngine> engine(new CVUTestEngine(true, CVUTestEngine::VU_BACK_END_GL));
    std::unique_ptr<CVUSceneNode> root(new CVUSceneNode());
    CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, kSize, kSize)));
    target->SetClearColor(CVUColor(0.0f, 0.0f, 1.0f, 1.0f));
    root->SetRenderTarget(target);
    // A red quad over the whole target, clipped to its left half.
    CVUSceneNode* quad = new CVUSceneNode();
    quad->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(2.0f, 2.0f, false));
    CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
    material->SetShaderProgram(engine->GetFramework()
                                   ->GetAssetManager()
                                   ->GetAsset(CVUString(CVUAssetManager::VU_PROGRAM_3D_SOLID))
                                   .DynamicCast<CVUAssetShaderProgram>());
    float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    material->GetShaderUniforms()->Set(CVUUniformBufferId::s_VuColorID, IVUUniformBufferObject::VU_UNIFORM_VEC4, 1,
                                       reinterpret_cast<char*>(red));
    quad->SetMaterial(material, 0);
    quad->SetPosition(-1.0f, -1.0f, 0.0f);
    quad->SetClippingBox(Box(-1.0f, -1.0f, 0.0f, 1.0f));
    root->AddChild(quad);
    root->Update(true);
    engine->RunFrame();
    IVURenderer* renderer = CVURenderSystem::GetInstance()->GetSceneRenderer();
    const std::vector<CVURenderAction> list = {
        CVURenderAction(VU_PUSH_TARGET, root.get()), CVURenderAction(VU_PUSH_CLIPPING, quad),
        CVURenderAction(VU_DRAW_NODE, quad), CVURenderAction(VU_POP_CLIPPING, quad),
        CVURenderAction(VU_POP_TARGET, root.get())};
    renderer->RenderNodes(list);
    EXPECT_EQ(kSize * kSize, NotGreen()) << "the list drew";

    VuGLClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    VuGLClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(0, NotGreen()) << "the clear after the list covers the surface";
    root.reset();
    engine.reset();
    // The shared context's clear colour as GL starts it.
    VuGLClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}
