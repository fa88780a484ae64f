#ifndef VUIMAGEDECODER_H
#define VUIMAGEDECODER_H

#include <vector>

#include "utility/VuTypes.h"
#include "utility/VuString.h"

class CVUBitmap;

// A decode request. The asset system builds one from an image asset's load parameters;
// every field that it does not set keeps the value of the default constructor.
typedef struct _VU_DECODER_BITMAP_PARAMS
{
    VU_INT32 nScalingWidth;  // copied from the load parameters' scaling; no decoder reads it
    VU_INT32 nScalingHeight; // likewise
    VU_INT32 nWidth;         // width of the bitmap to produce; -1 = the image's own width
    VU_INT32 nHeight;        // height of the bitmap to produce; -1 = the image's own height
    VU_INT32 nDepth;         // requested bit depth (16, 24 or 32); the result is always 32-bit
    CVUBitmap* pBitmap;      // a 32-bit bitmap to decode into, or null
    bool bPremultiplyAlpha;  // multiply colour by alpha while converting (PNG)
    bool bReservedFlag;      // no decoder reads it
    VU_INT32 nFrame;         // frame of an animated image (GIF)

    _VU_DECODER_BITMAP_PARAMS()
        : nScalingWidth(-1), nScalingHeight(-1), nWidth(-1), nHeight(-1), nDepth(32), pBitmap(nullptr),
          bPremultiplyAlpha(true), bReservedFlag(false), nFrame(0)
    {
    }
} VU_DECODER_BITMAP_PARAMS;

// Base of the image decoders: turns an image file, or an image held in memory, into a
// new 32-bit CVUBitmap that the caller owns. A decoder keeps no per-call state, so one
// object serves several threads at once.
//
// Image bytes are untrusted: every decoder refuses short or corrupt data with a logged
// message and a null result, and never reads past its input or writes past its bitmap.
class CVUImageDecoder
{
public:
    // Images (and outputs) with more pixels than this are refused: 8192 x 8192.
    static constexpr VU_INT64 MAX_PIXELS = static_cast<VU_INT64>(1) << 26;

    virtual ~CVUImageDecoder();

    // True when the data begins with (or, at the decoder's offset, holds) one of the
    // format's signatures.
    virtual bool IsFormatSupported(const VU_UINT8* pData, VU_UINT32 uLength);
    // The size of the image in the file; this base form writes nothing and returns true.
    virtual bool GetImageDimensions(const CVUString& path, VU_UINT32* pWidth, VU_UINT32* pHeight);
    // The decode forms. They expect parameters; Decode always supplies them.
    virtual CVUBitmap* DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams) = 0;
    virtual CVUBitmap* DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams) = 0;

    // Null parameters mean the defaults of VU_DECODER_BITMAP_PARAMS. The result belongs
    // to the caller; null means failure, already logged.
    CVUBitmap* Decode(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams = nullptr);
    CVUBitmap* Decode(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams = nullptr);

    // Helpers of the decoders.
    // Whether a caller's target bitmap can take an output of the given size: 32-bit,
    // with pixels, and at least that many of them. Logs under the tag when it cannot.
    static bool IsTargetBitmapUsable(const CVUBitmap* pBitmap, VU_INT32 nWidth, VU_INT32 nHeight, const char* pTag);
    // Whether an image or output size is within MAX_PIXELS (and not negative). Logs
    // "Image too large." under the tag when it is not.
    static bool IsSizeAcceptable(VU_INT64 nWidth, VU_INT64 nHeight, const char* pTag);

    bool IsAnimationSupported() const { return m_bAnimationSupported; }
    bool IsPreAllocatedBitmapSupported() const { return m_bPreAllocatedBitmapSupported; }

protected:
    CVUImageDecoder(bool bAnimationSupported, bool bPreAllocatedBitmapSupported);

    // The signatures are NUL-terminated byte strings with static lifetime, tried in
    // order; an offset of 0xFFFFFFFF means the decoder is never chosen by signature.
    void SetMagicByteInformation(VU_UINT32 uOffset, const std::vector<const char*>& magicBytes);

    std::vector<const char*> m_magicBytes;
    VU_UINT32 m_nMagicBytesOffset;
    bool m_bPreAllocatedBitmapSupported;
    bool m_bAnimationSupported;

private:
    CVUImageDecoder(const CVUImageDecoder&) = delete;
    CVUImageDecoder& operator=(const CVUImageDecoder&) = delete;
};

#endif
