#ifndef VUBUFFERFACTORY_H
#define VUBUFFERFACTORY_H

#include "asset/VuAssetBufferObjectData.h"
#include "renderer/VuGPUObject.h"
#include "smartptr/VuSharedPtr.h"

// Makes the GPU objects of vertex and index buffers for the active back end.
class IVUBufferFactory
{
public:
    virtual ~IVUBufferFactory() {}

    virtual CVUSharedPtr<IVUGPUObject> CreateBuffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE type) = 0;
};

#endif
