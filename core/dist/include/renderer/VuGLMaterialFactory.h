#ifndef VUGLMATERIALFACTORY_H
#define VUGLMATERIALFACTORY_H

#include "renderer/VuMaterialFactory.h"

// The GL back end's material factory: 2-D textures whose format follows the
// colour space, framebuffer objects in both roles and software uniform
// buffers. It makes no GL call; the objects get their names later, on the
// drawing thread.
class CVUGLMaterialFactory : public IVUMaterialFactory
{
public:
    // GL_BGRA_EXT of GL_EXT_texture_format_BGRA8888 (not in the core headers).
    static constexpr unsigned int BGRA_FORMAT = 0x80E1;

    CVUGLMaterialFactory();
    virtual ~CVUGLMaterialFactory();

    // Null (with an error line) for a colour space outside 0 to 4, and for
    // depth on a device without depth textures.
    virtual CVUSharedPtr<IVUGPUObject> CreateTexture(int width, int height, VU_TEXTURE_TYPE type,
                                                     VU_COLORSPACE colorSpace) override;
    virtual CVUSharedPtr<IVUGPUObject> CreateFramebuffer() override;
    virtual CVUSharedPtr<IVUGPUObject> CreateScreenFramebuffer() override;
    virtual CVUSharedPtr<IVUUniformBufferObject> CreateUniformBuffer() override;
};

#endif
