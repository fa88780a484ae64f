#ifndef VUSYSTEMASSETHELPER_H
#define VUSYSTEMASSETHELPER_H

#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "smartptr/VuSharedPtr.h"
#include "smartptr/VuWeakPtr.h"

// Looks a built-in asset up by name once and then answers from a weak cache:
// the cache never keeps the asset alive (the asset manager pins it), so it
// reads null again once the asset is gone. Main thread only.
template <typename T>
CVUSharedPtr<T> VuGetCachedAsset(CVUWeakPtr<T>& cache, const CVUString& name)
{
    CVUSharedPtr<T> asset(cache);
    if (asset)
    {
        return asset;
    }
    CVUFramework* framework = CVUFramework::PeekInstance();
    if (framework != nullptr && framework->GetAssetManager() != nullptr)
    {
        asset = framework->GetAssetManager()->GetAsset(name).template DynamicCast<T>();
    }
    cache = CVUWeakPtr<T>(asset);
    return asset;
}

// The engine's way to its built-in assets, one accessor each; null when the
// asset manager has no live asset of that name and kind.
class CVUSystemAssetHelper
{
public:
    static CVUSharedPtr<CVUAssetBufferObjectData> GetAssetNormalizedQuadVBO();
    static CVUSharedPtr<CVUAssetBufferObjectData> GetAssetNormalizedQuadYFlippedVBO();
    static CVUSharedPtr<CVUAssetBufferObjectData> GetAssetTextAtlasIBO();
    // The text index buffer after growing it to at least that many quads.
    static CVUSharedPtr<CVUAssetBufferObjectData> GetAssetTextAtlasIBO(VU_UINT32 quads);
    // Grows the buffer in blocks of 1,024 quads; it never shrinks. 16-bit
    // indices address 16,384 quads: a larger request logs an error and leaves
    // the buffer as it was (its index count shows the request was not met).
    static void EnlargeTextAtlasIBO(const CVUSharedPtr<CVUAssetBufferObjectData>& buffer, VU_UINT32 quads);

#define VU_SYSTEM_ASSET_ACCESSOR(KIND, ACCESSOR, NAME) static CVUSharedPtr<KIND> ACCESSOR();
#include "asset/VuSystemAssets.inc"
#undef VU_SYSTEM_ASSET_ACCESSOR

    // True while any cache still refers to a live asset.
    static bool HasCachedAssets();
};

#endif
