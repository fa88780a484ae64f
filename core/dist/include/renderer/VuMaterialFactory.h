#ifndef VUMATERIALFACTORY_H
#define VUMATERIALFACTORY_H

#include "renderer/VuGPUObject.h"
#include "renderer/VuUniformBufferObject.h"
#include "smartptr/VuSharedPtr.h"

// Makes the GPU objects that materials, textures and render targets need.
class IVUMaterialFactory
{
public:
    enum VU_TEXTURE_TYPE
    {
        VU_TEXTURE_TYPE_2D = 0
    };

    enum VU_COLORSPACE
    {
        VU_COLORSPACE_RGBA = 0,
        VU_COLORSPACE_DEPTH = 1,
        VU_COLORSPACE_BGRA = 2,
        VU_COLORSPACE_LUMINANCE = 3,
        VU_COLORSPACE_LUMINANCE_ALPHA = 4
    };

    virtual ~IVUMaterialFactory() {}

    virtual CVUSharedPtr<IVUGPUObject> CreateTexture(int width, int height, VU_TEXTURE_TYPE type,
                                                     VU_COLORSPACE colorSpace) = 0;
    virtual CVUSharedPtr<IVUGPUObject> CreateFramebuffer() = 0;
    // The object that stands for the screen's own framebuffer.
    virtual CVUSharedPtr<IVUGPUObject> CreateScreenFramebuffer() = 0;
    // A new, empty uniform buffer.
    virtual CVUSharedPtr<IVUUniformBufferObject> CreateUniformBuffer() = 0;
};

#endif
