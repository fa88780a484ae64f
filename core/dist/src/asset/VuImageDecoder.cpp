// The decoder base: the signature test and the two Decode entry points.

#include "asset/VuImageDecoder.h"

#include <cstring>

#include "graphics/VuBitmapPriv.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"

namespace
{
// One block per entry point, made on first use (thread-safe) and only read afterwards.
VU_DECODER_BITMAP_PARAMS* DefaultPathParams()
{
    static VU_DECODER_BITMAP_PARAMS s_params;
    return &s_params;
}

VU_DECODER_BITMAP_PARAMS* DefaultMemoryParams()
{
    static VU_DECODER_BITMAP_PARAMS s_params;
    return &s_params;
}
} // namespace

// The offset 0xFFFFFFFF means that no signature has been set; until SetMagicByteInformation is
// called, IsFormatSupported returns false.
CVUImageDecoder::CVUImageDecoder(bool bAnimationSupported, bool bPreAllocatedBitmapSupported)
    : m_nMagicBytesOffset(0xFFFFFFFFu), m_bPreAllocatedBitmapSupported(bPreAllocatedBitmapSupported),
      m_bAnimationSupported(bAnimationSupported)
{
}

CVUImageDecoder::~CVUImageDecoder()
{
}

// The list is copied but the strings are not, so they must stay alive as long as the decoder uses
// them.
void CVUImageDecoder::SetMagicByteInformation(VU_UINT32 uOffset, const std::vector<const char*>& magicBytes)
{
    m_nMagicBytesOffset = uOffset;
    if (&magicBytes != &m_magicBytes)
        m_magicBytes = magicBytes;
}

bool CVUImageDecoder::IsFormatSupported(const VU_UINT8* pData, VU_UINT32 uLength)
{
    if (m_nMagicBytesOffset == 0xFFFFFFFFu || !pData)
        return false;
    bool bResult = false;
    for (const char* pMagic : m_magicBytes)
    {
        // A null or empty string ends the list; an empty one would otherwise match any data.
        if (!pMagic || !*pMagic)
            break;
        // strlen measures the signature, so it cannot contain a zero byte. The sum below is taken
        // in 64 bits so that a large offset cannot wrap past the length test.
        const size_t n = strlen(pMagic);
        // Data too short for this signature ends the walk: no later one is tried.
        if (static_cast<VU_UINT64>(m_nMagicBytesOffset) + n > uLength)
            break;
        if (memcmp(pData + m_nMagicBytesOffset, pMagic, n) == 0)
            bResult = true;
    }
    return bResult;
}

bool CVUImageDecoder::GetImageDimensions(const CVUString&, VU_UINT32*, VU_UINT32*)
{
    return true;
}

CVUBitmap* CVUImageDecoder::Decode(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams)
{
    // DecodeImpl thus gets a block even when the caller has none. The default is shared by all
    // decoders, so an implementation must not write to it.
    return DecodeImpl(path, pParams ? pParams : DefaultPathParams());
}

CVUBitmap* CVUImageDecoder::Decode(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams)
{
    return DecodeImpl(pData, uLength, pParams ? pParams : DefaultMemoryParams());
}

bool CVUImageDecoder::IsTargetBitmapUsable(const CVUBitmap* pBitmap, VU_INT32 nWidth, VU_INT32 nHeight,
                                           const char* pTag)
{
    const CVUBitmapPriv* pPriv = pBitmap ? pBitmap->GetPriv() : nullptr;
    // Pixel counts are compared, not sides: a 100 x 50 target accepts a 50 x 100 image. The pitch
    // tests demand rows without padding, so the buffer can be filled as one run of 4-byte pixels.
    const bool bUsable = pPriv && pPriv->GetBuffer() && pPriv->GetDepth() == 32 && pPriv->GetXPitch() == 4 &&
                         pPriv->GetYPitch() == 4 * pPriv->GetWidth() && nWidth >= 0 && nHeight >= 0 &&
                         static_cast<VU_INT64>(pPriv->GetWidth()) * pPriv->GetHeight() >=
                             static_cast<VU_INT64>(nWidth) * nHeight;
    if (!bUsable)
        VU_LOG(pTag, VU_LOG_SEVERITY_ERROR, "The target bitmap is not 32-bit or is smaller than the image.");
    return bUsable;
}

bool CVUImageDecoder::IsSizeAcceptable(VU_INT64 nWidth, VU_INT64 nHeight, const char* pTag)
{
    // The side limits keep a row of 4-byte pixels within a signed 32-bit size: 536870911 is the
    // largest side. They are tested apart from the area because a zero height makes the product 0
    // for any width. Zero sizes pass.
    if (nWidth < 0 || nHeight < 0 || nWidth * nHeight > MAX_PIXELS || nWidth > 0x7FFFFFFF / 4 ||
        nHeight > 0x7FFFFFFF / 4)
    {
        VU_LOG(pTag, VU_LOG_SEVERITY_ERROR, "Image too large.");
        return false;
    }
    return true;
}
