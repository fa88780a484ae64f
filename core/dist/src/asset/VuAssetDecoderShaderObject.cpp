/*
 * Turns vert and frag files, or shader code already in memory, into shader object assets. The
 * three DecodeAsset forms (from a path, from memory, into an existing asset) all end in the
 * PopulateShaderObject that works on a buffer; its path form reads the file and then calls it. The
 * shader type and the code type come from the load parameters, not from the extension, so a decode
 * without CVUShaderObjectAssetLoadParams fails.
 */
#include "asset/VuAssetDecoderShaderObject.h"

#include <cstdio>

#include "asset/VuAssetShaderObject.h"
#include "asset/VuShaderObjectAssetLoadParams.h"
#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

VU_DEFINE_RTTI(CVUAssetDecoderShaderObject);

namespace
{
const char* const LOG_TAG = "CVUAssetDecoderShaderObject";
const char* const EXTENSIONS[] = {"vert", "frag"};
}  // namespace

CVUAssetDecoderShaderObject::CVUAssetDecoderShaderObject()
    : CVUAssetDecoder(CVUAssetShaderObject::GetClassTypeInfo())
{
    SetExtensions(EXTENSIONS, 2);
}

CVUAssetDecoderShaderObject::~CVUAssetDecoderShaderObject()
{
}

// Accepts any bytes without looking at them, so a choice by content rests on the asset kind and
// the parameters alone.
bool CVUAssetDecoderShaderObject::IsFormatSupported(const unsigned char*, unsigned int)
{
    return true;
}

bool CVUAssetDecoderShaderObject::SupportsParams(const CVUAssetLoadParams* params)
{
    return VuDynamicCast<const CVUShaderObjectAssetLoadParams>(params) != nullptr;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderShaderObject::DecodeAsset(const CVUString& path,
                                                                const CVUAssetLoadParams* params)
{
    CVUSharedPtr<CVUAssetShaderObject> object(new CVUAssetShaderObject());
    if (!PopulateShaderObject(object, path, params))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not decode shader object file [%s]", path.GetData());
        return CVUSharedPtr<CVUAsset>();
    }
    return object;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderShaderObject::DecodeAsset(const unsigned char* data, unsigned int size,
                                                                const CVUAssetLoadParams* params)
{
    CVUSharedPtr<CVUAssetShaderObject> object(new CVUAssetShaderObject());
    if (!PopulateShaderObject(object, data, size, params))
    {
        return CVUSharedPtr<CVUAsset>();
    }
    return object;
}

// Refills an existing asset in place from the path and parameters it carries, so those who hold
// the asset see the new code.
bool CVUAssetDecoderShaderObject::DecodeAsset(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUSharedPtr<CVUAssetShaderObject> object = asset.DynamicCast<CVUAssetShaderObject>();
    if (!object)
    {
        return false;
    }
    return PopulateShaderObject(object, object->GetPath(), object->GetLoadParameters());
}

bool CVUAssetDecoderShaderObject::PopulateShaderObject(const CVUSharedPtr<CVUAssetShaderObject>& object,
                                                       const CVUString& path, const CVUAssetLoadParams* params)
{
    // Tested before the file is opened, so that missing parameters are reported with the path and
    // cost no read.
    if (!SupportsParams(params))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not decode shader object file [%s] without decoding parameters.",
               path.GetData());
        return false;
    }
    FILE* file = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (file == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not open file [%s]", path.GetData());
        return false;
    }
    unsigned int size = 0;
    char* buffer = VuReadFile(file, &size, 0);
    // Closed before the buffer is tested, so that both outcomes release the file.
    VU_FCLOSE(file);
    if (buffer == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not read file [%s]", path.GetData());
        return false;
    }
    // The buffer is freed right after this call, whatever the result, so the asset must not be
    // left pointing into it.
    const bool populated = PopulateShaderObject(object, reinterpret_cast<const VU_UINT8*>(buffer), size, params);
    VU_FREE(buffer);
    if (populated)
    {
        // Has to follow the call above, which resets the flag to false for code that came from
        // memory.
        object->SetFromDisk(true);
    }
    return populated;
}

bool CVUAssetDecoderShaderObject::PopulateShaderObject(const CVUSharedPtr<CVUAssetShaderObject>& object,
                                                       const VU_UINT8* data, VU_UINT32 size,
                                                       const CVUAssetLoadParams* params)
{
    const CVUShaderObjectAssetLoadParams* shader = VuDynamicCast<const CVUShaderObjectAssetLoadParams>(params);
    if (shader == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Failed to decode shader object memory buffer without decoding parameters");
        return false;
    }
    object->SetType(shader->GetShaderType());
    object->SetFromDisk(false);
    // Null data forces the size to 0: a call with nullptr and 40 stores 0 bytes and still
    // succeeds.
    object->SetCode(data, data != nullptr ? size : 0, shader->GetCodeType());
    return true;
}
