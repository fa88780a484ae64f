/*
 * Answers texture, framebuffer and screen framebuffer requests with a new do-nothing buffer object
 * each, ignoring size, type and colour space. Uniform buffers get a different class, which keeps
 * the values it is given in memory so they can be read back.
 */
#include "renderer/VuNullMaterialFactory.h"

#include "renderer/VuNullBufferObject.h"
#include "renderer/VuNullSoftwareUniformBuffer.h"

CVUNullMaterialFactory::CVUNullMaterialFactory() {}

CVUNullMaterialFactory::~CVUNullMaterialFactory() {}

CVUSharedPtr<IVUGPUObject> CVUNullMaterialFactory::CreateTexture(int, int, VU_TEXTURE_TYPE, VU_COLORSPACE)
{
    return CVUSharedPtr<IVUGPUObject>(new CVUNullBufferObject());
}

CVUSharedPtr<IVUGPUObject> CVUNullMaterialFactory::CreateFramebuffer()
{
    return CVUSharedPtr<IVUGPUObject>(new CVUNullBufferObject());
}

CVUSharedPtr<IVUGPUObject> CVUNullMaterialFactory::CreateScreenFramebuffer()
{
    return CVUSharedPtr<IVUGPUObject>(new CVUNullBufferObject());
}

CVUSharedPtr<IVUUniformBufferObject> CVUNullMaterialFactory::CreateUniformBuffer()
{
    return CVUSharedPtr<IVUUniformBufferObject>(new CVUNullSoftwareUniformBuffer());
}
