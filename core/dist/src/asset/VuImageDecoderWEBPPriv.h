#ifndef VUIMAGEDECODERWEBPPRIV_H
#define VUIMAGEDECODERWEBPPRIV_H

#include <webp/decode.h>

#include "asset/VuImageDecoder.h"

class CVUBitmapPriv;
class CVUImageDecoderWEBP;

// The WebP decoder's steps: configuring libwebp and decoding into a pixel buffer.
class CVUImageDecoderWEBPPriv
{
public:
    explicit CVUImageDecoderWEBPPriv(CVUImageDecoderWEBP* pDecoder) : m_pDecoder(pDecoder) {}

    // A new pixel buffer holding the decoded image (32-bit), or null after a logged failure.
    CVUBitmapPriv* DoDecompression(const VU_UINT8* pData, VU_UINT32 uSize, CVUBitmap* pBitmap, VU_INT32 nDepth,
                                   VU_INT32 nImageWidth, VU_INT32 nImageHeight, VU_INT32 nWidth, VU_INT32 nHeight);
    bool LoadWebPData(const VU_UINT8* pData, VU_UINT32 uSize, WebPDecoderConfig config, CVUBitmapPriv* pBuffer);

private:
    CVUImageDecoderWEBP* m_pDecoder;
};

#endif
