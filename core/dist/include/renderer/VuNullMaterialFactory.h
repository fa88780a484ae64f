/*
 * Puts a null implementation behind IVUMaterialFactory, so code that asks for textures,
 * framebuffers or uniform buffers makes the same calls with or without a GL context and needs no
 * branch for the back end.
 */
#ifndef VUNULLMATERIALFACTORY_H
#define VUNULLMATERIALFACTORY_H

#include "renderer/VuMaterialFactory.h"

// The null back end's material factory: objects that touch no GL.
class CVUNullMaterialFactory : public IVUMaterialFactory
{
public:
    CVUNullMaterialFactory();
    virtual ~CVUNullMaterialFactory();

    virtual CVUSharedPtr<IVUGPUObject> CreateTexture(int width, int height, VU_TEXTURE_TYPE type,
                                                     VU_COLORSPACE colorSpace) override;
    virtual CVUSharedPtr<IVUGPUObject> CreateFramebuffer() override;
    virtual CVUSharedPtr<IVUGPUObject> CreateScreenFramebuffer() override;
    virtual CVUSharedPtr<IVUUniformBufferObject> CreateUniformBuffer() override;
};

#endif
