/*
 * Creates vertex and index buffer assets through one shared helper, so the two differ only in the
 * type set on them. Supplying the contents and preparing the buffer are left to the caller.
 */
#include "renderer/VuBufferObjectFactory.h"

namespace
{
CVUSharedPtr<CVUAssetBufferObjectData> NewBuffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE type)
{
    CVUSharedPtr<CVUAssetBufferObjectData> buffer(new CVUAssetBufferObjectData());
    // Not prepared yet, so setting the type posts nothing.
    buffer->SetType(type);
    return buffer;
}
}  // namespace

CVUSharedPtr<CVUAssetBufferObjectData> CVUBufferObjectFactory::CreateVertexBufferAsset()
{
    return NewBuffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
}

CVUSharedPtr<CVUAssetBufferObjectData> CVUBufferObjectFactory::CreateIndexBufferAsset()
{
    return NewBuffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE_INDEX);
}
