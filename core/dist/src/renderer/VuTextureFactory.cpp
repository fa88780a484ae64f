/*
 * Turns a name, a path or a block of bytes into a texture by way of the framework's asset loader.
 * An empty name or path skips the loader and gives a new blank texture. Loading by name logs a
 * failure and can return null, while loading by path or from memory ends the process, so it is the
 * callers of the by-name form who must test the result.
 */
#include "renderer/VuTextureFactory.h"

#include <cstdlib>

#include "asset/VuAssetLoader.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUTextureFactory";

CVUSharedPtr<CVUAssetTextureBase> NewBlankTexture(const CVUString& path)
{
    return CVUSharedPtr<CVUAssetTextureBase>(new CVUAssetTexture(path, CVUAsset::PATH_TYPE_NAME, 0));
}

[[noreturn]] void Fail(const char* message)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "%s", message);
    abort();
}

// The forms for images carried in the program: anything but a texture is a
// broken precondition.
CVUSharedPtr<CVUAssetTextureBase> RequireTexture(const CVUSharedPtr<CVUAsset>& asset, const char* loadFailure)
{
    if (!asset)
    {
        Fail(loadFailure);
    }
    // The loader returns the base asset type, so this cast is what proves that the result is a
    // texture.
    CVUSharedPtr<CVUAssetTextureBase> texture = asset.DynamicCast<CVUAssetTextureBase>();
    if (!texture)
    {
        Fail("Assertion failed: Asset is not a texture");
    }
    return texture;
}
}  // namespace

CVUSharedPtr<CVUAssetTextureBase> CVUTextureFactory::CreateAsset(const CVUString& name)
{
    if (name.IsEmpty())
    {
        return NewBlankTexture(name);
    }
    CVUSharedPtr<CVUAsset> asset =
        CVUFramework::GetInstance()->GetAssetLoader()->Load(CVUAssetTextureBase::GetClassTypeInfo(), name, nullptr);
    // Unlike RequireTexture, this form does not abort: control goes on to the cast after the
    // message, and the caller may receive null.
    if (!asset)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Factory failed to produce texture");
    }
    CVUSharedPtr<CVUAssetTextureBase> texture = asset.DynamicCast<CVUAssetTextureBase>();
    if (!texture)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Produced asset is not a texture");
    }
    return texture;
}

CVUSharedPtr<CVUAssetTextureBase> CVUTextureFactory::CreateAssetFromPath(const CVUString& path)
{
    if (path.IsEmpty())
    {
        return NewBlankTexture(path);
    }
    return RequireTexture(CVUFramework::GetInstance()->GetAssetLoader()->LoadFromPath(
                              CVUAssetTextureBase::GetClassTypeInfo(), path, nullptr),
                          "Assertion failed: Failed to load texture");
}

CVUSharedPtr<CVUAssetTextureBase> CVUTextureFactory::CreateAsset(const VU_UINT8* bytes, VU_UINT32 size)
{
    return RequireTexture(CVUFramework::GetInstance()->GetAssetLoader()->Load(
                              CVUAssetTextureBase::GetClassTypeInfo(), bytes, size, nullptr),
                          "Assertion failed: Failed to load texture from memory");
}
