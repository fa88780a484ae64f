#ifndef VUIMAGEDECODERPNG_H
#define VUIMAGEDECODERPNG_H

#include "asset/VuImageDecoder.h"

class CVUImageDecoderPNGPriv;

// PNG images from a file or from memory, through libpng, into 32-bit bitmaps with the
// bytes R, G, B, A; optionally resampled (nearest neighbour) to nWidth x nHeight and
// premultiplied by alpha (the default). Reads nWidth, nHeight, pBitmap and
// bPremultiplyAlpha; nDepth is ignored.
class CVUImageDecoderPNG : public CVUImageDecoder
{
public:
    CVUImageDecoderPNG();
    ~CVUImageDecoderPNG() override;

    bool GetImageDimensions(const CVUString& path, VU_UINT32* pWidth, VU_UINT32* pHeight) override;
    CVUBitmap* DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams) override;
    CVUBitmap* DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams) override;

private:
    CVUImageDecoderPNGPriv* m_pPriv;
};

#endif
