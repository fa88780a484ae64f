/*
 * Implements a GPU object without a GPU: loading reports success without looking at the asset, and
 * the other operations do nothing.
 */
#include "renderer/VuNullBufferObject.h"

CVUNullBufferObject::CVUNullBufferObject() {}

CVUNullBufferObject::~CVUNullBufferObject() {}

bool CVUNullBufferObject::Load(const CVUSharedPtr<CVUAssetHardware>&)
{
    return true;
}

void CVUNullBufferObject::Unload() {}

void CVUNullBufferObject::Use() const {}

void CVUNullBufferObject::Generate() {}

void CVUNullBufferObject::Free() {}

void CVUNullBufferObject::InvalidateHandle() {}
