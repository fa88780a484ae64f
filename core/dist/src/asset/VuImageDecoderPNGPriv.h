#ifndef VUIMAGEDECODERPNGPRIV_H
#define VUIMAGEDECODERPNGPRIV_H

#include <png.h>

#include "asset/VuImageDecoder.h"

class CVUImageDecoderPNG;

// The state of one PNG read. It lives in the caller's frame, outside the error trap,
// so that everything it holds can be released after libpng has jumped back.
struct VU_PNG_READ_CONTEXT
{
    png_structp pPng = nullptr;
    png_infop pInfo = nullptr;
    png_infop pEndInfo = nullptr;
    VU_UINT8* pImage = nullptr;      // interlaced images: all rows; others: one row
    png_bytep* ppRows = nullptr;     // interlaced images: row pointers into pImage
    VU_INT32 nRowsRead = 0;          // rows read so far, one at a time (not interlaced)
    VU_INT32* pColumns = nullptr;    // source byte offset of every output column
    CVUBitmap* pWorkingBitmap = nullptr;
    CVUBitmap* pResult = nullptr;

    // Destroys the libpng structures and frees the rows (not the bitmaps).
    void Release();
    // Source row y; rows of a plain image are read on demand, in order (y never decreases).
    const VU_UINT8* Row(VU_INT32 y);
};

// The conversion steps of the PNG decoder: reading the expanded image and turning its
// rows into the engine's pixels.
class CVUImageDecoderPNGPriv
{
public:
    explicit CVUImageDecoderPNGPriv(CVUImageDecoderPNG* pDecoder) : m_pDecoder(pDecoder) {}

    // Reads the image bound to the context's read structure and converts it. Runs inside
    // the caller's error trap; returns the new bitmap (also stored in the context's
    // working bitmap) or null.
    CVUBitmap* DoDecompression(VU_PNG_READ_CONTEXT* pContext, const VU_DECODER_BITMAP_PARAMS* pParams);
    bool LoadPngData(VU_PNG_READ_CONTEXT* pContext, CVUBitmap* pBitmap, VU_INT32 nOutWidth, VU_INT32 nOutHeight,
                     bool bPremultiply);

private:
    CVUImageDecoderPNG* m_pDecoder;
};

#endif
