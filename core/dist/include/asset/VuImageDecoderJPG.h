#ifndef VUIMAGEDECODERJPG_H
#define VUIMAGEDECODERJPG_H

#include "asset/VuImageDecoder.h"

class CVUImageDecoderJPGPriv;

// JPEG images from a file or from memory, through libjpeg, into opaque 32-bit bitmaps
// (bytes R, G, B, 255), resampled to nWidth x nHeight on the way. Grey, RGB and CMYK
// (Adobe's inverted form) are understood. Reads nWidth, nHeight and pBitmap.
class CVUImageDecoderJPG : public CVUImageDecoder
{
public:
    CVUImageDecoderJPG();
    ~CVUImageDecoderJPG() override;

    bool GetImageDimensions(const CVUString& path, VU_UINT32* pWidth, VU_UINT32* pHeight) override;
    CVUBitmap* DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams) override;
    CVUBitmap* DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams) override;

private:
    CVUImageDecoderJPGPriv* m_pPriv;
};

#endif
