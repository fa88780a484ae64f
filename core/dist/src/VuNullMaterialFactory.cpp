/*
 * Supplies uniform buffers for the null back end: each CreateUniformBuffer call returns a new
 * buffer owned by the shared pointer.
 */
#include "renderer/VuNullMaterialFactory.h"

#include "renderer/VuNullSoftwareUniformBuffer.h"

CVUNullMaterialFactory::CVUNullMaterialFactory() {}

CVUNullMaterialFactory::~CVUNullMaterialFactory() {}

CVUSharedPtr<IVUUniformBufferObject> CVUNullMaterialFactory::CreateUniformBuffer()
{
    return CVUSharedPtr<IVUUniformBufferObject>(new CVUNullSoftwareUniformBuffer());
}
