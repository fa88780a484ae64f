// The JPEG decoder's conversion: scanline by scanline into the engine's pixels.

#include "asset/VuImageDecoderJPGPriv.h"

#include <new>

#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"

namespace
{
// Turns the JPEG source bound to a context into 32-bit pixels with nearest-neighbour scaling.
// DoDecompression checks the header, starts libjpeg, picks or creates the target, builds a column
// table and then writes output rows as the scanlines arrive. Failures it detects itself return
// null after local cleanup, while libjpeg's own errors leave through custom_error_exit. The
// context's pWorkingBitmap tells the trap which bitmap to delete, so it must be kept in step with
// the bitmap's life.
const char* const TAG = "CVUImageDecoderJPGPriv::DoDecompression";
}

void custom_error_exit(j_common_ptr pInfo)
{
    (*pInfo->err->output_message)(pInfo);
    // The cast holds because pub is the first member of VU_JPEG_ERROR_MANAGER. libjpeg does not
    // expect error_exit to return, and the value 1 makes setjmp report the failure.
    longjmp(reinterpret_cast<VU_JPEG_ERROR_MANAGER*>(pInfo->err)->jump, 1);
}

CVUBitmap* CVUImageDecoderJPGPriv::DoDecompression(VU_JPEG_READ_CONTEXT* pContext,
                                                   const VU_DECODER_BITMAP_PARAMS* pParams)
{
    jpeg_decompress_struct* pInfo = &pContext->cinfo;
    if (jpeg_read_header(pInfo, TRUE) != JPEG_HEADER_OK)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not read header.");
        return nullptr;
    }
    // Checked before jpeg_start_decompress, which allocates working memory according to the
    // image's size.
    if (!CVUImageDecoder::IsSizeAcceptable(pInfo->image_width, pInfo->image_height, TAG))
        return nullptr;
    if (!jpeg_start_decompress(pInfo))
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not start decompression.");
        return nullptr;
    }
    // Only grey, RGB and CMYK samples can be turned into pixels. Failures after the
    // start abort the decompressor: finishing it with scanlines unread is itself an error.
    const J_COLOR_SPACE eSpace = pInfo->out_color_space;
    if (eSpace != JCS_GRAYSCALE && eSpace != JCS_RGB && eSpace != JCS_CMYK)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Unsupported JPG image format.");
        jpeg_abort_decompress(pInfo);
        return nullptr;
    }

    // The output fields are valid only once decompression has started.
    const VU_INT32 nOutputWidth = static_cast<VU_INT32>(pInfo->output_width);
    const VU_INT32 nOutputHeight = static_cast<VU_INT32>(pInfo->output_height);
    const VU_INT32 nComponents = pInfo->output_components;
    // A requested size of -1 means the image's own size, decided separately for width and height.
    const VU_INT32 nWidth = pParams->nWidth == -1 ? nOutputWidth : pParams->nWidth;
    const VU_INT32 nHeight = pParams->nHeight == -1 ? nOutputHeight : pParams->nHeight;
    const double dStepX = static_cast<double>(nOutputWidth) / nWidth;
    const double dRowsPerLine = static_cast<double>(nHeight) / nOutputHeight;

    CVUBitmap* pBitmap = nullptr;
    if (pParams->pBitmap)
    {
        // Rows are placed nWidth pixels apart in the target's buffer.
        if (!CVUImageDecoder::IsTargetBitmapUsable(pParams->pBitmap, nWidth, nHeight, TAG))
        {
            jpeg_abort_decompress(pInfo);
            return nullptr;
        }
        // The wrapper borrows the caller's pixels, so deleting it on failure leaves the caller's
        // buffer alone. The wrapper, not the caller's bitmap object, is what gets returned.
        pBitmap = new (std::nothrow) CVUBitmap();
        if (pBitmap)
            pBitmap->SetPixels(pParams->pBitmap->GetPixels(), pParams->pBitmap->GetWidth(),
                               pParams->pBitmap->GetHeight(), CVUBitmap::OWNERSHIP_BORROW);
    }
    else
    {
        pBitmap = new (std::nothrow) CVUBitmap();
        // The size test comes first, so Create is never asked for an unacceptable size.
        if (pBitmap && (!CVUImageDecoder::IsSizeAcceptable(nWidth, nHeight, TAG) || !pBitmap->Create(nWidth, nHeight)))
        {
            delete pBitmap;
            pBitmap = nullptr;
        }
        if (!pBitmap)
            VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not allocate pWorkingBitmap.");
    }
    if (!pBitmap)
    {
        jpeg_abort_decompress(pInfo);
        return nullptr;
    }
    // Registered before the next libjpeg call, since a jump from there would otherwise leak the
    // bitmap.
    pContext->pWorkingBitmap = pBitmap;

    JSAMPARRAY ppRow = (*pInfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(pInfo), JPOOL_IMAGE,
                                                   static_cast<JDIMENSION>(nOutputWidth * nComponents), 1);

    // The sample offset of every output column. The table comes from libjpeg's image
    // pool: libjpeg may jump out of any call below, past any destructor of this frame.
    VU_INT32* columns = static_cast<VU_INT32*>((*pInfo->mem->alloc_large)(
        reinterpret_cast<j_common_ptr>(pInfo), JPOOL_IMAGE, sizeof(VU_INT32) * static_cast<size_t>(nWidth > 0 ? nWidth : 1)));
    // Maps output columns to source samples. Four RGB pixels stretched to eight give a step of
    // 0.5, columns 0, 0, 1, 1, 2, 2, 3, 3 and offsets 0, 0, 3, 3, 6, 6, 9, 9. The clamp keeps
    // accumulated rounding inside the row.
    double dX = 0.0;
    for (VU_INT32 j = 0; j < nWidth; ++j, dX += dStepX)
    {
        VU_INT32 nColumn = static_cast<VU_INT32>(dX);
        if (nColumn >= nOutputWidth)
            nColumn = nOutputWidth - 1;
        columns[static_cast<size_t>(j)] = nColumn * nComponents;
    }
    // With one component both offsets become 0, so grey fills all three colour channels; with
    // three they are 1 and 2. CMYK does not use them.
    const VU_INT32 nGreen = 1 % nComponents;
    const VU_INT32 nBlue = 2 % nComponents;
    VU_UINT8* pPixels = reinterpret_cast<VU_UINT8*>(pBitmap->GetPixels());

    while (pInfo->output_scanline < pInfo->output_height)
    {
        const VU_INT32 nScanline = static_cast<VU_INT32>(pInfo->output_scanline);
        if (jpeg_read_scanlines(pInfo, ppRow, 1) != 1)
        {
            VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Read scanline failed.");
            // Cleared before the delete, so that a jump out of the abort could not delete the
            // bitmap a second time.
            pContext->pWorkingBitmap = nullptr;
            delete pBitmap;
            jpeg_abort_decompress(pInfo);
            return nullptr;
        }
        const JSAMPLE* s = ppRow[0];
        // Each scanline covers the output rows [rows per line * s, rows per line * (s + 1));
        // when shrinking, a later scanline overwrites an earlier one.
        const double dEnd = dRowsPerLine * (nScanline + 1);
        // Doubling the height gives 2 rows per line, so scanline 3 fills rows 6 and 7. Halving it
        // gives 0.5, so scanlines 2 and 3 both land on row 1 and the later one stays.
        for (double dY = dRowsPerLine * nScanline; dY < dEnd; dY += 1.0)
        {
            const VU_INT32 nRow = static_cast<VU_INT32>(dY);
            if (nRow < 0 || nRow >= nHeight)
                continue;
            VU_UINT8* pOut = pPixels + static_cast<size_t>(nRow) * static_cast<size_t>(nWidth) * 4;
            // The samples are taken as inverted, 255 meaning no ink, so each colour is scaled by k
            // / 255. A sample of 200 with k = 128 gives 25600 / 255, stored as 100; k = 0 gives
            // black.
            if (eSpace == JCS_CMYK)
            {
                for (VU_INT32 j = 0; j < nWidth; ++j, pOut += 4)
                {
                    const JSAMPLE* p = s + columns[static_cast<size_t>(j)];
                    const unsigned k = p[3];
                    pOut[0] = static_cast<VU_UINT8>(p[0] * k / 255u);
                    pOut[1] = static_cast<VU_UINT8>(p[1] * k / 255u);
                    pOut[2] = static_cast<VU_UINT8>(p[2] * k / 255u);
                    pOut[3] = 255;
                }
            }
            else
            {
                for (VU_INT32 j = 0; j < nWidth; ++j, pOut += 4)
                {
                    const JSAMPLE* p = s + columns[static_cast<size_t>(j)];
                    pOut[0] = p[0];
                    pOut[1] = p[nGreen];
                    pOut[2] = p[nBlue];
                    pOut[3] = 255;
                }
            }
        }
    }
    // Finishing reads on to the end of the image and may still jump, so the bitmap stays
    // registered until it is done.
    jpeg_finish_decompress(pInfo);
    pContext->pWorkingBitmap = nullptr;
    return pBitmap;
}
