#ifndef VUIMAGEDECODERGIF_H
#define VUIMAGEDECODERGIF_H

#include "asset/VuImageDecoder.h"

// GIF images (87a and 89a) from a file or from memory, with the engine's own reader
// and LZW decoder. One frame is extracted, chosen by nFrame; every frame is composed
// onto a copy of the one before it. Reads nWidth, nHeight, nDepth and nFrame; the
// result is 32-bit whatever nDepth asks.
class CVUImageDecoderGIF : public CVUImageDecoder
{
public:
    CVUImageDecoderGIF();
    ~CVUImageDecoderGIF() override;

    // GIF carries no size that is cheap to reach: returns false and writes nothing.
    bool GetImageDimensions(const CVUString& path, VU_UINT32* pWidth, VU_UINT32* pHeight) override;
    CVUBitmap* DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams) override;
    CVUBitmap* DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams) override;
};

#endif
