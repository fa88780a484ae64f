#ifndef VUTEXTUREFACTORY_H
#define VUTEXTUREFACTORY_H

#include "asset/VuAssetTextureBase.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"

// Loads texture assets by name, by path or from encoded bytes; registers
// nothing. The by-name form reports failure; the path and memory forms are
// for images carried in the program and stop the process on bytes that do
// not decode (code with outside bytes uses the by-name form or the loader).
class CVUTextureFactory
{
public:
    CVUTextureFactory() {}
    CVUTextureFactory(const CVUTextureFactory&) {}

    // An empty name gives a new blank texture without asking the loader.
    static CVUSharedPtr<CVUAssetTextureBase> CreateAsset(const CVUString& name);
    static CVUSharedPtr<CVUAssetTextureBase> CreateAssetFromPath(const CVUString& path);
    static CVUSharedPtr<CVUAssetTextureBase> CreateAsset(const VU_UINT8* bytes, VU_UINT32 size);
};

#endif
