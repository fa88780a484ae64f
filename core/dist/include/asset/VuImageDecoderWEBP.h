#ifndef VUIMAGEDECODERWEBP_H
#define VUIMAGEDECODERWEBP_H

#include <vector>

#include "asset/VuImageDecoder.h"

class CVUImageDecoderWEBPPriv;

// WebP images from a file or from memory, through libwebp, into 32-bit bitmaps (bytes
// R, G, B, A, not premultiplied; opaque images get alpha 255). libwebp scales to
// nWidth x nHeight itself. Reads nWidth, nHeight, nDepth and pBitmap.
class CVUImageDecoderWEBP : public CVUImageDecoder
{
public:
    CVUImageDecoderWEBP();
    ~CVUImageDecoderWEBP() override;

    // "RIFF" at byte 0 and "WEBP" at byte 8; data shorter than 12 bytes is refused.
    bool IsFormatSupported(const VU_UINT8* pData, VU_UINT32 uLength) override;
    bool GetImageDimensions(const CVUString& path, VU_UINT32* pWidth, VU_UINT32* pHeight) override;
    CVUBitmap* DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams) override;
    CVUBitmap* DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams) override;

    // Reads a whole file into the vector; leaves it unchanged when the file cannot be
    // opened or is empty.
    void ReadToBuffer(const CVUString& path, std::vector<VU_UINT8>* pBuffer);

private:
    CVUBitmap* DecodeBuffer(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams);

    CVUImageDecoderWEBPPriv* m_pPriv;
};

#endif
