/*
 * Decodes bif content into CVUAssetBif assets, from a path, from memory or into an asset that
 * already exists. These routes meet in the two PopulateBif overloads, which open a new CVUBif and
 * attach it only when opening succeeds.
 */
#include "asset/VuAssetDecoderBif.h"

#include "asset/VuAssetBif.h"
#include "asset/VuBif.h"

VU_DEFINE_RTTI(CVUAssetDecoderBif);

namespace
{
const char* const EXTENSIONS[] = {"bif"};
}

CVUAssetDecoderBif::CVUAssetDecoderBif() : CVUAssetDecoder(CVUAssetBif::GetClassTypeInfo())
{
    SetExtensions(EXTENSIONS, 1);
}

CVUAssetDecoderBif::~CVUAssetDecoderBif()
{
}

bool CVUAssetDecoderBif::IsFormatSupported(const unsigned char* data, unsigned int size)
{
    CVUBif probe;
    // The check runs on a temporary object that is gone when the call returns.
    return probe.IsBifData(data, size);
}

bool CVUAssetDecoderBif::SupportsParams(const CVUAssetLoadParams* params)
{
    // Only requests without load parameters are accepted, which fits PopulateBif, where the
    // parameters go unused.
    return params == nullptr;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderBif::DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params)
{
    CVUSharedPtr<CVUAssetBif> asset(new CVUAssetBif());
    if (!PopulateBif(asset, path, params))
    {
        return CVUSharedPtr<CVUAsset>();
    }
    return asset;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderBif::DecodeAsset(const unsigned char* data, unsigned int size,
                                                       const CVUAssetLoadParams* params)
{
    CVUSharedPtr<CVUAssetBif> asset(new CVUAssetBif());
    if (!PopulateBif(asset, data, size, params))
    {
        // A null pointer reports the failure; the asset made above is released with its local
        // shared pointer.
        return CVUSharedPtr<CVUAsset>();
    }
    return asset;
}

bool CVUAssetDecoderBif::DecodeAsset(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUSharedPtr<CVUAssetBif> bif = asset.DynamicCast<CVUAssetBif>();
    if (!bif)
    {
        return false;
    }
    // The asset is filled in place from its own path, so those who already share it see the new
    // content.
    return PopulateBif(bif, bif->GetPath(), bif->GetLoadParameters());
}

bool CVUAssetDecoderBif::PopulateBif(const CVUSharedPtr<CVUAssetBif>& asset, const CVUString& path,
                                     const CVUAssetLoadParams*)
{
    CVUSharedPtr<CVUBif> bif(new CVUBif());
    if (!bif->Open(path))
    {
        return false;
    }
    // Attaching comes after a successful open, so a failed reload leaves the asset's earlier bif
    // in place. SetBif also updates the approximate size.
    asset->SetBif(bif);
    return true;
}

bool CVUAssetDecoderBif::PopulateBif(const CVUSharedPtr<CVUAssetBif>& asset, const unsigned char* data,
                                     unsigned int size, const CVUAssetLoadParams*)
{
    CVUSharedPtr<CVUBif> bif(new CVUBif());
    if (!bif->Open(data, size))
    {
        return false;
    }
    asset->SetBif(bif);
    return true;
}
