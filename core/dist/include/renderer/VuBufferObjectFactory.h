#ifndef VUBUFFEROBJECTFACTORY_H
#define VUBUFFEROBJECTFACTORY_H

#include "asset/VuAssetBufferObjectData.h"
#include "smartptr/VuSharedPtr.h"

// Makes empty vertex and index buffer assets, registered nowhere.
class CVUBufferObjectFactory
{
public:
    CVUBufferObjectFactory() {}
    CVUBufferObjectFactory(const CVUBufferObjectFactory&) {}

    static CVUSharedPtr<CVUAssetBufferObjectData> CreateVertexBufferAsset();
    static CVUSharedPtr<CVUAssetBufferObjectData> CreateIndexBufferAsset();
};

#endif
