/*
 * Creates GL buffer objects preset with a target for vertex or index data and with static usage.
 */
#include "renderer/VuGLBufferFactory.h"

#include "renderer/VuGL.h"
#include "renderer/VuGLBufferObject.h"

CVUGLBufferFactory::CVUGLBufferFactory() {}

CVUGLBufferFactory::~CVUGLBufferFactory() {}

CVUSharedPtr<IVUGPUObject> CVUGLBufferFactory::CreateBuffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE type)
{
    CVUGLBufferObject* buffer = new CVUGLBufferObject();
    if (type == CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX)
        buffer->SetTarget(GL_ARRAY_BUFFER);
    else if (type == CVUAssetBufferObjectData::VU_BUFFER_TYPE_INDEX)
        buffer->SetTarget(GL_ELEMENT_ARRAY_BUFFER);
    // Only a default: Load() on the buffer sets the usage again when the asset asks for static or
    // dynamic.
    buffer->SetUsage(GL_STATIC_DRAW);
    return CVUSharedPtr<IVUGPUObject>(buffer);
}
