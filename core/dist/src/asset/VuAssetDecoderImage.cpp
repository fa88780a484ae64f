/*
 * Turns encoded images into texture assets, leaving the format itself to a CVUImageDecoder that a
 * derived class installs through SetDecoder. The DecodeAsset forms differ in where the input and
 * the texture come from, and then go through PopulateTexture, which runs the decoder and hands the
 * bitmap to the texture. Without a decoder, format checks and decodes report failure.
 */
#include "asset/VuAssetDecoderImage.h"

#include "asset/VuAssetTexture.h"
#include "asset/VuImageAssetLoadParams.h"
#include "asset/VuImageDecoder.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"

VU_DEFINE_RTTI(CVUAssetDecoderImage);

namespace
{
const char* const LOG_TAG = "CVUAssetDecoderImage::DecodeAsset";
}

CVUAssetDecoderImage::CVUAssetDecoderImage()
    : CVUAssetDecoder(CVUAssetTextureBase::GetClassTypeInfo()), m_pDecoder(nullptr)
{
}

CVUAssetDecoderImage::~CVUAssetDecoderImage()
{
    // The decoder passed to SetDecoder is owned here, so it must come from new and must not be
    // freed by the caller.
    delete m_pDecoder;
    m_pDecoder = nullptr;
}

void CVUAssetDecoderImage::SetDecoder(CVUImageDecoder* decoder)
{
    m_pDecoder = decoder;
}

bool CVUAssetDecoderImage::IsFormatSupported(const unsigned char* data, unsigned int size)
{
    return m_pDecoder != nullptr && m_pDecoder->IsFormatSupported(data, size);
}

bool CVUAssetDecoderImage::SupportsParams(const CVUAssetLoadParams* params)
{
    // The parameters must be of the image class for this decoder to be chosen, although FillParams
    // would fall back to the defaults for another class.
    return VuDynamicCast<const CVUImageAssetLoadParams>(params) != nullptr;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderImage::DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params)
{
    // The text is passed as a file path because it needs no lookup; SetPath sends only
    // PATH_TYPE_NAME texts through the asset locator.
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture(path, CVUAsset::PATH_TYPE_FILE, 0));
    if (!PopulateTexture(texture, path, params))
    {
        return CVUSharedPtr<CVUAsset>();
    }
    return texture;
}

CVUSharedPtr<CVUAsset> CVUAssetDecoderImage::DecodeAsset(const unsigned char* data, unsigned int size,
                                                         const CVUAssetLoadParams* params)
{
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture(0));
    if (!PopulateTexture(texture, data, size, params))
    {
        return CVUSharedPtr<CVUAsset>();
    }
    return texture;
}

bool CVUAssetDecoderImage::DecodeAsset(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUSharedPtr<CVUAssetTexture> texture = asset.DynamicCast<CVUAssetTexture>();
    if (!texture)
    {
        return false;
    }
    // An existing texture is decoded again from the path and load parameters it carries, and keeps
    // its identity for those who share it.
    return PopulateTexture(texture, texture->GetPath(), texture->GetLoadParameters());
}

namespace
{
// The decode parameters of image load parameters, or null for the decoder's defaults.
VU_DECODER_BITMAP_PARAMS* FillParams(const CVUAssetLoadParams* params, VU_DECODER_BITMAP_PARAMS& decode)
{
    const CVUImageAssetLoadParams* image = VuDynamicCast<const CVUImageAssetLoadParams>(params);
    if (image == nullptr)
    {
        return nullptr;
    }
    decode.nWidth = image->GetWidth();
    decode.nHeight = image->GetHeight();
    decode.pBitmap = image->GetBitmap();
    // The result points at the caller's own struct, so that struct has to live until Decode
    // returns. Both PopulateTexture forms keep it as a local for this reason.
    return &decode;
}
}  // namespace

bool CVUAssetDecoderImage::PopulateTexture(const CVUSharedPtr<CVUAssetTexture>& texture, const CVUString& path,
                                           const CVUAssetLoadParams* params)
{
    // The struct is left unfilled when the parameters are not image parameters; the decoder then
    // gets null and does not see it.
    VU_DECODER_BITMAP_PARAMS decode;
    CVUBitmap* bitmap = m_pDecoder != nullptr ? m_pDecoder->Decode(path, FillParams(params, decode)) : nullptr;
    // A missing decoder and a failed decode both arrive here as null. The texture has not been
    // touched yet, so it keeps the bitmap it had.
    if (bitmap == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Image [%s] was not decoded successfully.", path.GetData());
        return false;
    }
    texture->SetBitmap(bitmap);
    return true;
}

bool CVUAssetDecoderImage::PopulateTexture(const CVUSharedPtr<CVUAssetTexture>& texture, const VU_UINT8* data,
                                           VU_UINT32 size, const CVUAssetLoadParams* params)
{
    VU_DECODER_BITMAP_PARAMS decode;
    CVUBitmap* bitmap = m_pDecoder != nullptr ? m_pDecoder->Decode(data, size, FillParams(params, decode)) : nullptr;
    // This follows the same steps as the path form, but there is no path to name in the log.
    if (bitmap == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Image was not decoded successfully.");
        return false;
    }
    texture->SetBitmap(bitmap);
    return true;
}
