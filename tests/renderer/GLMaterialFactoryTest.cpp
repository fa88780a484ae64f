// The GL material factory: formats by colour space, refusals, and roles.
#include <gtest/gtest.h>

#include <memory>

#include "renderer/VuCapabilities.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLFramebufferObject.h"
#include "renderer/VuGLMaterialFactory.h"
#include "renderer/VuGLSoftwareUniformBuffer.h"
#include "renderer/VuGLTextureObject.h"
#include "renderer/VuRenderSystem.h"
#include "support/VuFakeGL.h"
#include "support/VuTestGLRenderer.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Builds a renderer over the fake GL, because the factory consults the device capabilities, and
// clears the start-up calls so that TearDown can check the factory's own.
class GLMaterialFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_fake.Init());
        m_gl.reset(new CVUTestGLRenderer());
        m_fake.calls.clear();
    }

    void TearDown() override
    {
        // Checked here so that it holds for every test of the fixture: the factory only describes
        // objects, and GL names are made later. The check comes before the renderer is released,
        // whose own calls would not count against the factory.
        EXPECT_TRUE(m_fake.calls.empty()) << "the factory makes no GL call";
        m_gl.reset();
    }

    void SetDepthTextures(bool supported)
    {
        // The record is handed out as const; casting that away lets a test pick a platform with or
        // without depth textures.
        const SVU_CAPS* caps = m_gl->GetRenderSystem()->GetCapabilities()->GetDeviceCapabilities();
        const_cast<SVU_CAPS*>(caps)->m_bDepthTextures = supported;
    }

    // Gives null both for an empty pointer and for an object of another class, so one check
    // against null covers both.
    CVUGLTextureObject* Texture(const CVUSharedPtr<IVUGPUObject>& object)
    {
        return dynamic_cast<CVUGLTextureObject*>(object.Get());
    }

    CVUFakeGL m_fake;
    std::unique_ptr<CVUTestGLRenderer> m_gl;
    CVUTestLogCapture m_log;
    CVUGLMaterialFactory m_factory;
};

// Each colour space from 0 to 4 fixes a format and a type. The format is also used as the internal
// format: space 3 gives GL_LUMINANCE for both. Depth is the one row whose type is not
// GL_UNSIGNED_BYTE.
TEST_F(GLMaterialFactoryTest, ColourSpacesPickTheFormat)
{
    // Without this the depth row would be refused and give no texture.
    SetDepthTextures(true);
    struct Case
    {
        int colorSpace;
        unsigned int format;
        unsigned int type;
    };
    const Case cases[] = {{0, GL_RGBA, GL_UNSIGNED_BYTE},
                          {1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
                          {2, CVUGLMaterialFactory::BGRA_FORMAT, GL_UNSIGNED_BYTE},
                          {3, GL_LUMINANCE, GL_UNSIGNED_BYTE},
                          {4, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE}};
    for (const Case& c : cases)
    {
        // The texture type has no effect on the result: 7 gives a GL_TEXTURE_2D just as 0 does.
        for (int type : {0, 7})
        {
            CVUSharedPtr<IVUGPUObject> object = m_factory.CreateTexture(
                32, 16, static_cast<IVUMaterialFactory::VU_TEXTURE_TYPE>(type),
                static_cast<IVUMaterialFactory::VU_COLORSPACE>(c.colorSpace));
            CVUGLTextureObject* texture = Texture(object);
            ASSERT_NE(nullptr, texture) << c.colorSpace;
            EXPECT_EQ(static_cast<unsigned int>(GL_TEXTURE_2D), texture->GetTarget());
            EXPECT_EQ(static_cast<int>(c.format), texture->GetInternalFormat()) << c.colorSpace;
            EXPECT_EQ(c.format, texture->GetFormat()) << c.colorSpace;
            EXPECT_EQ(c.type, texture->GetType()) << c.colorSpace;
            EXPECT_EQ(32, texture->GetWidth());
            EXPECT_EQ(16, texture->GetHeight());
            EXPECT_EQ(0, texture->GetLevel());
        }
    }
    EXPECT_TRUE(m_log.Texts(VU_LOG_SEVERITY_ERROR).empty());
}

// A refusal is an empty pointer plus a log message, so callers have to check the result before
// using it.
TEST_F(GLMaterialFactoryTest, UnknownColourSpacesAndUnsupportedDepthAreRefused)
{
    // The values just outside the known range of 0 to 4, one on each side.
    for (int colorSpace : {5, -1})
    {
        EXPECT_TRUE(m_factory.CreateTexture(8, 8, IVUMaterialFactory::VU_TEXTURE_TYPE_2D,
                                            static_cast<IVUMaterialFactory::VU_COLORSPACE>(colorSpace))
                        .IsNull());
        EXPECT_EQ(1, m_log.Count("Colorspace value " + std::to_string(colorSpace) + " not supported on this platform"));
    }
    SetDepthTextures(false);
    EXPECT_TRUE(
        m_factory.CreateTexture(8, 8, IVUMaterialFactory::VU_TEXTURE_TYPE_2D, IVUMaterialFactory::VU_COLORSPACE_DEPTH)
            .IsNull());
    EXPECT_EQ(1, m_log.Count("Platform does not support depth textures, will use a render buffer instead!"));
}

// Both roles share one class and target, and only IsScreen tells them apart. Uniform buffers come
// as the software kind.
TEST_F(GLMaterialFactoryTest, FramebuffersInBothRolesAndUniformBuffers)
{
    CVUSharedPtr<IVUGPUObject> screen = m_factory.CreateScreenFramebuffer();
    CVUSharedPtr<IVUGPUObject> offscreen = m_factory.CreateFramebuffer();
    CVUGLFramebufferObject* s = dynamic_cast<CVUGLFramebufferObject*>(screen.Get());
    CVUGLFramebufferObject* o = dynamic_cast<CVUGLFramebufferObject*>(offscreen.Get());
    ASSERT_NE(nullptr, s);
    ASSERT_NE(nullptr, o);
    EXPECT_TRUE(s->IsScreen());
    EXPECT_FALSE(o->IsScreen());
    EXPECT_EQ(static_cast<unsigned int>(GL_FRAMEBUFFER), s->GetTarget());
    EXPECT_EQ(static_cast<unsigned int>(GL_FRAMEBUFFER), o->GetTarget());
    CVUSharedPtr<IVUUniformBufferObject> uniforms = m_factory.CreateUniformBuffer();
    EXPECT_NE(nullptr, dynamic_cast<CVUGLSoftwareUniformBuffer*>(uniforms.Get()));
}
}
