#ifndef VUMATERIALFACTORY_H
#define VUMATERIALFACTORY_H

#include "renderer/VuUniformBufferObject.h"
#include "smartptr/VuSharedPtr.h"

// Makes the GPU objects materials and nodes need.
class IVUMaterialFactory
{
public:
    virtual ~IVUMaterialFactory() {}

    // A new, empty uniform buffer.
    virtual CVUSharedPtr<IVUUniformBufferObject> CreateUniformBuffer() = 0;
};

#endif
