/*
 * Builds the OpenGL versions of the engine's GPU objects and hands them back as shared pointers to
 * their interfaces. No GL texture is created here: a texture object only has its target and image
 * layout recorded, and its handle comes later from Generate. CreateTexture returns a null pointer
 * for a colour space it cannot serve, so callers must check the result.
 */
#include "renderer/VuGLMaterialFactory.h"

#include "logging/VuLog.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLFramebufferObject.h"
#include "renderer/VuGLSoftwareUniformBuffer.h"
#include "renderer/VuGLTextureObject.h"

namespace
{
const CVUString LOG_TAG("CVUGLMaterialFactory::CreateTexture");

// Both framebuffer creators below come here and differ only in the screen flag.
CVUSharedPtr<IVUGPUObject> MakeFramebuffer(bool screen)
{
    CVUGLFramebufferObject* framebuffer = new CVUGLFramebufferObject(screen);
    framebuffer->SetTarget(GL_FRAMEBUFFER);
    return CVUSharedPtr<IVUGPUObject>(framebuffer);
}
}

CVUGLMaterialFactory::CVUGLMaterialFactory() {}

CVUGLMaterialFactory::~CVUGLMaterialFactory() {}

// The texture type is ignored: the result is a 2D texture at level 0 without a border. The colour
// space alone picks format and type.
CVUSharedPtr<IVUGPUObject> CVUGLMaterialFactory::CreateTexture(int width, int height, VU_TEXTURE_TYPE,
                                                               VU_COLORSPACE colorSpace)
{
    GLenum format = 0;
    GLenum type = GL_UNSIGNED_BYTE;
    switch (static_cast<unsigned int>(colorSpace))
    {
    case VU_COLORSPACE_RGBA:
        format = GL_RGBA;
        break;
    case VU_COLORSPACE_DEPTH:
        if (!CVUGLFramebufferObject::DepthTexturesSupported())
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                   "Platform does not support depth textures, will use a render buffer instead!");
            return CVUSharedPtr<IVUGPUObject>();
        }
        // Depth data is taken by ES 3 and OES_depth_texture as unsigned ints
        // only, and attaches complete as a depth attachment.
        format = GL_DEPTH_COMPONENT;
        type = GL_UNSIGNED_INT;
        break;
    case VU_COLORSPACE_BGRA:
        format = BGRA_FORMAT;
        break;
    case VU_COLORSPACE_LUMINANCE:
        format = GL_LUMINANCE;
        break;
    case VU_COLORSPACE_LUMINANCE_ALPHA:
        format = GL_LUMINANCE_ALPHA;
        break;
    default:
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Colorspace value %d not supported on this platform",
               static_cast<int>(colorSpace));
        return CVUSharedPtr<IVUGPUObject>();
    }
    CVUGLTextureObject* texture = new CVUGLTextureObject();
    texture->SetTarget(GL_TEXTURE_2D);
    // ES 2 demands that internal format and format match, hence the same value twice. RGBA at 256
    // x 128 records GL_RGBA for both with GL_UNSIGNED_BYTE, which Load later uses to allocate the
    // image.
    texture->Configure(0, static_cast<int>(format), width, height, 0, format, type);
    return CVUSharedPtr<IVUGPUObject>(texture);
}

CVUSharedPtr<IVUGPUObject> CVUGLMaterialFactory::CreateFramebuffer()
{
    return MakeFramebuffer(false);
}

CVUSharedPtr<IVUGPUObject> CVUGLMaterialFactory::CreateScreenFramebuffer()
{
    return MakeFramebuffer(true);
}

CVUSharedPtr<IVUUniformBufferObject> CVUGLMaterialFactory::CreateUniformBuffer()
{
    return CVUSharedPtr<IVUUniformBufferObject>(new CVUGLSoftwareUniformBuffer());
}
