// The back-end switch with the GL back end on llvmpipe, and GL assets driven
// through their GPU events by the engine.
#include <gtest/gtest.h>

#include "renderer/VuRendererGL2.h"
#include "renderer/VuRendererNull.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTextureFramebuffer.h"
#include "framework/VuFramework.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLBufferFactory.h"
#include "renderer/VuGLFramebufferObject.h"
#include "renderer/VuGLMaterialFactory.h"
#include "renderer/VuGLShaderProgram.h"
#include "renderer/VuNullBufferFactory.h"
#include "renderer/VuNullMaterialFactory.h"
#include "renderer/VuNullShaderProgram.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuShaderFactory.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"

namespace
{
// Checks on llvmpipe which concrete classes the back-end switch leads to, and what a framebuffer
// asset becomes once the engine has run its frames. The first test sets the switch, builds a
// render system and tests its parts by dynamic type, once for each back end. The second adds the
// asset to a GL engine, lets frames create the GPU object, then binds it and asks GL about it. The
// switch and the framebuffer binding outlive a test, so one puts the switch back and the other
// checks that the binding is as before.
TEST(RenderSystemBackEnd, TheSwitchPicksTheGLOrTheNullParts)
{
    const bool wasNull = CVURendererPriv::IsUsingNullRenderer();
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    for (bool useNull : {false, true})
    {
        CVURendererPriv::SetUseNullRenderer(useNull);
        CVURenderSystem* system = CVURenderSystem::GetInstance();
        ASSERT_NE(nullptr, system);
        IVURenderer* renderer = system->GetSceneRenderer();
        // The static factory is given no render system, so it has to follow the switch by itself.
        CVUSharedPtr<IVUGPUObject> program = CVUShaderFactory::CreateShaderProgram();
        if (useNull)
        {
            EXPECT_NE(nullptr, dynamic_cast<CVURendererNull*>(renderer));
            EXPECT_NE(nullptr, dynamic_cast<CVUNullBufferFactory*>(system->GetBufferFactory()));
            EXPECT_NE(nullptr, dynamic_cast<CVUNullMaterialFactory*>(system->GetMaterialFactory()));
            EXPECT_NE(nullptr, dynamic_cast<CVUNullShaderProgram*>(program.Get()));
        }
        else
        {
            CVURendererGL2* gl = dynamic_cast<CVURendererGL2*>(renderer);
            // Fatal, because gl is dereferenced next.
            ASSERT_NE(nullptr, gl);
            EXPECT_EQ(static_cast<VU_UINT32>(system->GetCapabilities()->GetDeviceCapabilities()->m_nMaxTextureImageUnits),
                      gl->GetTextureUnitCount());
            EXPECT_GE(gl->GetTextureUnitCount(), 8u);
            EXPECT_NE(nullptr, dynamic_cast<CVUGLBufferFactory*>(system->GetBufferFactory()));
            EXPECT_NE(nullptr, dynamic_cast<CVUGLMaterialFactory*>(system->GetMaterialFactory()));
            EXPECT_NE(nullptr, dynamic_cast<CVUGLShaderProgram*>(program.Get()));
        }
        // Without this the next GetInstance would return the same system, still built for the
        // previous back end.
        delete system;
    }
    CVURendererPriv::SetUseNullRenderer(wasNull);
}

TEST(RenderSystemBackEnd, AFramebufferAssetWithColourAndDepthTexturesIsCompleteOnLlvmpipe)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    // Read before the engine exists; the inner block destroys the engine before the binding is
    // read again.
    GLint before = 0;
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        engine.RunFrame();
        CVUAssetManager* manager = engine.GetFramework()->GetAssetManager();
        CVUSharedPtr<CVUAssetFramebuffer> framebuffer(new CVUAssetFramebuffer());
        framebuffer->SetDimensions(256, 256);
        framebuffer->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
        framebuffer->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
        ASSERT_TRUE(manager->AddAsset(framebuffer));
        CVUSharedPtr<CVUAssetTextureFramebuffer> colour =
            framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
        CVUSharedPtr<CVUAssetTextureFramebuffer> depth =
            framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
        // The second figure is the GPU share, still 0 because no frame has run since the asset was
        // added.
        EXPECT_EQ(0u, colour->GetApproximateSize().second);
        EXPECT_EQ(0u, depth->GetApproximateSize().second);

        // Allows up to four frames for the GPU object to load, and stops early if RunFrame returns
        // false.
        for (int frame = 0; frame < 4 && engine.RunFrame(); ++frame)
        {
        }
        CVUGLFramebufferObject* object = dynamic_cast<CVUGLFramebufferObject*>(framebuffer->GetGPUObject().Get());
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(VU_GPU_OBJECT_STATUS_LOADED, object->GetStatus());
        EXPECT_EQ(0u, object->GetDepthRenderbuffer()) << "depth is a texture on llvmpipe";
        // The status query answers for the bound framebuffer, so the object has to be bound first.
        object->Use();
        EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), VuGLCheckFramebufferStatus(GL_FRAMEBUFFER));
        EXPECT_EQ(8u, framebuffer->GetApproximateSize().first);
        // 256 x 256 is 65536 pixels. Colour counts four bytes each, 262144, and depth one byte
        // each, 65536; the framebuffer reports their sum.
        EXPECT_EQ(327680u, framebuffer->GetApproximateSize().second);
        EXPECT_EQ(65536u, depth->GetApproximateSize().second);
        EXPECT_EQ(262144u, colour->GetApproximateSize().second);
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());
        // Use left the asset's framebuffer bound. Going back to the main target is what lets the
        // binding match at the end.
        static_cast<CVURendererGL2*>(engine.GetRenderSystem()->GetSceneRenderer())->SetMainRenderTarget();
    }
    GLint after = 0;
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(before, after);
}
}
