#ifndef VUIMAGEDECODERNPATCHPNG_H
#define VUIMAGEDECODERNPATCHPNG_H

#include "asset/VuImageDecoderPNG.h"

// Nine-patch PNG files ("9.png"): decoded as PNG at 32 bits, then turned into a
// processed CVUBitmapNPatch. Chosen by extension only, never by signature.
class CVUImageDecoderNPatchPNG : public CVUImageDecoderPNG
{
public:
    CVUImageDecoderNPatchPNG();

    CVUBitmap* DecodeImpl(const VU_UINT8* pData, VU_UINT32 uLength, VU_DECODER_BITMAP_PARAMS* pParams) override;
    CVUBitmap* DecodeImpl(const CVUString& path, VU_DECODER_BITMAP_PARAMS* pParams) override;

    // A new nine-patch bitmap of the size; depth and alpha are ignored.
    virtual CVUBitmap* CreateBitmap(VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nDepth, bool bAlpha);

private:
    CVUBitmap* FinishDecode(CVUBitmap* pDecoded);
};

#endif
