#ifndef VUGLBUFFERFACTORY_H
#define VUGLBUFFERFACTORY_H

#include "renderer/VuBufferFactory.h"

// The GL back end's buffer factory: vertex buffers on GL_ARRAY_BUFFER, index
// buffers on GL_ELEMENT_ARRAY_BUFFER, static usage until a load says otherwise.
class CVUGLBufferFactory : public IVUBufferFactory
{
public:
    CVUGLBufferFactory();
    virtual ~CVUGLBufferFactory();

    // Never null; makes no GL call.
    virtual CVUSharedPtr<IVUGPUObject> CreateBuffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE type) override;
};

#endif
