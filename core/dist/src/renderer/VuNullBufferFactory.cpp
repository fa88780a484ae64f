/*
 * Answers each buffer request with a new object that does no GPU work, whatever the type.
 */
#include "renderer/VuNullBufferFactory.h"

#include "renderer/VuNullBufferObject.h"

CVUNullBufferFactory::CVUNullBufferFactory() {}

CVUNullBufferFactory::~CVUNullBufferFactory() {}

CVUSharedPtr<IVUGPUObject> CVUNullBufferFactory::CreateBuffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE)
{
    return CVUSharedPtr<IVUGPUObject>(new CVUNullBufferObject());
}
