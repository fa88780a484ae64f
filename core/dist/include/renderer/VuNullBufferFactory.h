#ifndef VUNULLBUFFERFACTORY_H
#define VUNULLBUFFERFACTORY_H

#include "renderer/VuBufferFactory.h"

// The null back end's buffer factory: every buffer is a null buffer object.
class CVUNullBufferFactory : public IVUBufferFactory
{
public:
    CVUNullBufferFactory();
    virtual ~CVUNullBufferFactory();

    virtual CVUSharedPtr<IVUGPUObject> CreateBuffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE type) override;
};

#endif
