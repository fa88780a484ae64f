#ifndef VUIMAGEDECODERTGA_H
#define VUIMAGEDECODERTGA_H

#include "asset/VuImageDecoder.h"

// TGA images (types 1-3 and run-length 9-11, 8 to 32 bits per pixel) from a file or
// from memory, with the engine's own reader, into 32-bit bitmaps; optionally scaled to
// nWidth x nHeight. TGA has no signature: chosen by the "tga" extension only. Reads
// nWidth, nHeight, nDepth (without effect) and pBitmap.
class CVUImageDecoderTGA : public CVUImageDecoder
{
public:
    CVUImageDecoderTGA();
    ~CVUImageDecoderTGA() override;

    // Returns false and writes nothing.
    bool GetImageDimensions(const CVUString& path, VU_UINT32* pWidth, VU_UINT32* pHeight) override;
    CVUBitmap* DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams) override;
    CVUBitmap* DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams) override;
};

#endif
