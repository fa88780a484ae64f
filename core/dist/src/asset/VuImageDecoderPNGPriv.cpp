// The PNG decoder's conversion: read the expanded image, then turn its rows into the
// engine's 32-bit pixels (bytes R, G, B, A), resampling and premultiplying on the way.

#include "asset/VuImageDecoderPNGPriv.h"

#include <climits>
#include <new>

#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

// Converts a PNG into 32-bit pixels, with the buffers held in a context that outlives a jump out
// of libpng. DoDecompression reads the header, sets up the expansion, allocates the row storage
// and prepares the bitmap, then LoadPngData fills it. LoadPngData fetches source rows through Row,
// which hides whether the image was read whole or comes row by row. Release frees the libpng
// structures and the buffers, and so has to run after the last row has been used.
void VU_PNG_READ_CONTEXT::Release()
{
    // The info structures may not exist yet if setup stopped early, so null is passed in place of
    // a pointer to a null pointer.
    if (pPng)
        png_destroy_read_struct(&pPng, pInfo ? &pInfo : nullptr, pEndInfo ? &pEndInfo : nullptr);
    pPng = nullptr;
    pInfo = nullptr;
    pEndInfo = nullptr;
    VU_FREE(ppRows);
    ppRows = nullptr;
    VU_FREE(pImage);
    pImage = nullptr;
    VU_FREE(pColumns);
    pColumns = nullptr;
}

// Returns source row y. Without a row table it reads forward into one shared buffer: with 3 rows
// read, asking for row 5 reads rows 3, 4 and 5. Asking again for the latest row reads nothing.
// Earlier rows are gone, so y must never decrease, and the pointer's contents last only until a
// later row is read.
const VU_UINT8* VU_PNG_READ_CONTEXT::Row(VU_INT32 y)
{
    if (ppRows)
        return ppRows[y];
    while (nRowsRead <= y)
    {
        // Skipped rows must be decoded too, because libpng delivers rows strictly in sequence.
        png_read_row(pPng, pImage, nullptr);
        ++nRowsRead;
    }
    return pImage;
}

CVUBitmap* CVUImageDecoderPNGPriv::DoDecompression(VU_PNG_READ_CONTEXT* pContext,
                                                   const VU_DECODER_BITMAP_PARAMS* pParams)
{
    png_structp pPng = pContext->pPng;
    png_infop pInfo = pContext->pInfo;

    // The steps of png_read_png with the expand transform, with the image's size checked
    // before any row is allocated: a header may announce far more than any bitmap holds.
    png_read_info(pPng, pInfo);
    const VU_INT64 nImageWidth = png_get_image_width(pPng, pInfo);
    const VU_INT64 nImageHeight = png_get_image_height(pPng, pInfo);
    if (!CVUImageDecoder::IsSizeAcceptable(nImageWidth, nImageHeight, "CVUImageDecoderPNGPriv::DoDecompression"))
        return nullptr;
    // Expansion turns palette images into RGB, grey below 8 bits into 8 bits, and transparency
    // chunks into alpha. It must be requested before png_read_update_info, which makes the row
    // size, depth and channel count describe the expanded rows. Samples of 16 bits stay 16 bits.
    png_set_expand(pPng);
    png_set_interlace_handling(pPng);
    png_read_update_info(pPng, pInfo);

    // Interlaced images arrive in passes and are read whole; the rows of the others are
    // read one at a time into one buffer as the conversion reaches them.
    const bool bInterlaced = png_get_interlace_type(pPng, pInfo) != PNG_INTERLACE_NONE;
    const VU_UINT64 uRowBytes = png_get_rowbytes(pPng, pInfo);
    // An RGBA image of 1000 by 500 with 8-bit samples has rows of 4000 bytes: interlaced it needs
    // 2000000 bytes, otherwise just 4000. The product is formed in 64 bits and limited to INT_MAX
    // because the allocation size is cast to int.
    const VU_UINT64 uImageBytes = uRowBytes * static_cast<VU_UINT64>(bInterlaced ? nImageHeight : 1);
    if (uImageBytes > INT_MAX || nImageHeight == 0 || uRowBytes == 0)
    {
        VU_LOG("(CVUImageDecoderPNGPriv::DoDecompression", VU_LOG_SEVERITY_ERROR, "png_get_rows failed.");
        return nullptr;
    }
    // Stored in the context at once, so that Release frees the buffer after an early return or a
    // jump.
    pContext->pImage = static_cast<VU_UINT8*>(VU_MALLOC(static_cast<int>(uImageBytes)));
    if (bInterlaced)
        pContext->ppRows = static_cast<png_bytep*>(VU_MALLOC(static_cast<int>(nImageHeight * sizeof(png_bytep))));
    if (!pContext->pImage || (bInterlaced && !pContext->ppRows))
    {
        VU_LOG("(CVUImageDecoderPNGPriv::DoDecompression", VU_LOG_SEVERITY_ERROR, "png_get_rows failed.");
        return nullptr;
    }
    if (bInterlaced)
    {
        // The row pointers all point into the one image block, so the table and the block are the
        // only two allocations.
        for (VU_INT64 y = 0; y < nImageHeight; ++y)
            pContext->ppRows[y] = pContext->pImage + y * uRowBytes;
        png_read_image(pPng, pContext->ppRows);
    }

    // As a requested size, -1 stands for the image's own width or height.
    const VU_INT32 nOutWidth = pParams->nWidth == -1 ? static_cast<VU_INT32>(nImageWidth) : pParams->nWidth;
    const VU_INT32 nOutHeight = pParams->nHeight == -1 ? static_cast<VU_INT32>(nImageHeight) : pParams->nHeight;

    CVUBitmap* pBitmap = nullptr;
    if (pParams->pBitmap)
    {
        // The rows are written packed at the output width, so the target must be 32-bit
        // and hold at least the output's pixels.
        if (!CVUImageDecoder::IsTargetBitmapUsable(pParams->pBitmap, nOutWidth, nOutHeight, "CVUImageDecoderPNGPriv::DoDecompression"))
            return nullptr;
        // This bitmap only borrows the caller's pixels; deleting it later does not free them.
        pBitmap = new (std::nothrow) CVUBitmap();
        if (!pBitmap)
            return nullptr;
        pBitmap->SetPixels(pParams->pBitmap->GetPixels(), pParams->pBitmap->GetWidth(), pParams->pBitmap->GetHeight(),
                           CVUBitmap::OWNERSHIP_BORROW);
    }
    else
    {
        pBitmap = new (std::nothrow) CVUBitmap();
        // The size test guards Create, and the delete below also covers a failed allocation, since
        // deleting null does nothing.
        if (!pBitmap || !CVUImageDecoder::IsSizeAcceptable(nOutWidth, nOutHeight, "CVUImageDecoderPNGPriv::DoDecompression") || !pBitmap->Create(nOutWidth, nOutHeight))
        {
            VU_LOG("CVUImageDecoderPNGPriv::DoDecompression", VU_LOG_SEVERITY_ERROR,
                   "Could not allocate pWorkingBitmap.");
            delete pBitmap;
            return nullptr;
        }
    }
    // From here libpng may still jump back; the trap deletes the working bitmap.
    pContext->pWorkingBitmap = pBitmap;

    // On failure the context's pointer is cleared along with the delete, so the bitmap has a
    // single owner at any time.
    if (!LoadPngData(pContext, pBitmap, nOutWidth, nOutHeight, pParams->bPremultiplyAlpha))
    {
        pContext->pWorkingBitmap = nullptr;
        delete pBitmap;
        return nullptr;
    }
    // The rest of the image and the chunks after it, so that a broken end still fails.
    if (!bInterlaced)
        while (pContext->nRowsRead < nImageHeight)
            pContext->Row(pContext->nRowsRead);
    // Needs the image rows to have been read. When 100 rows are shrunk to 10, the last one
    // converted is row 90, and the loop above reads rows 91 to 99. This call may still jump, so
    // the working bitmap is unregistered only afterwards.
    png_read_end(pPng, pContext->pEndInfo);
    pContext->pWorkingBitmap = nullptr;
    return pBitmap;
}

namespace
{
// For example, c = 200 and a = 128 give 25600 / 255, stored as 100. Alpha 255 leaves the colour
// unchanged and alpha 0 makes it 0.
inline VU_UINT8 Premultiply(unsigned c, unsigned a)
{
    // c * (a / 255) truncated, which for bytes is floor(c * a / 255).
    return static_cast<VU_UINT8>(c * a / 255u);
}
} // namespace

// Scales by nearest neighbour and writes R, G, B, A bytes. The source format is chosen once from
// the bits per pixel, then output rows are produced from top to bottom, which is the order Row
// depends on. Returns false for a missing pixel buffer, an unsupported depth or a failed
// allocation.
bool CVUImageDecoderPNGPriv::LoadPngData(VU_PNG_READ_CONTEXT* pContext, CVUBitmap* pBitmap, VU_INT32 nOutWidth,
                                         VU_INT32 nOutHeight, bool bPremultiply)
{
    VU_UINT8* pOut = reinterpret_cast<VU_UINT8*>(pBitmap->GetPixels());
    if (!pOut)
    {
        VU_LOG("(CVUImageDecoderPNGPriv::LoadPngData", VU_LOG_SEVERITY_ERROR,
               "GetBits() not supported for this CVUBuffer sub class.");
        return false;
    }
    png_structp pPng = pContext->pPng;
    png_infop pInfo = pContext->pInfo;
    const VU_INT32 nImageWidth = static_cast<VU_INT32>(png_get_image_width(pPng, pInfo));
    const VU_INT32 nImageHeight = static_cast<VU_INT32>(png_get_image_height(pPng, pInfo));
    const int nBitDepth = png_get_bit_depth(pPng, pInfo);
    const int nBitsPerPixel = nBitDepth * png_get_channels(pPng, pInfo);

    enum Layout
    {
        GREY8,
        GREY_ALPHA8,
        GREY16,
        RGB8,
        RGBA8,
        GREY_ALPHA16
    } eLayout;
    // Bits per pixel alone are ambiguous: 16 can be grey with alpha at 8 bits each or one 16-bit
    // grey sample, and 32 can be RGBA or 16-bit grey with alpha. The bit depth decides. RGB and
    // RGBA with 16-bit samples come to 48 and 64 bits and are refused.
    if (nBitsPerPixel == 8)
        eLayout = GREY8;
    else if (nBitsPerPixel == 16 && nBitDepth == 8)
        eLayout = GREY_ALPHA8;
    else if (nBitsPerPixel == 16)
        eLayout = GREY16;
    else if (nBitsPerPixel == 24)
        eLayout = RGB8;
    else if (nBitsPerPixel == 32 && nBitDepth == 8)
        eLayout = RGBA8;
    else if (nBitsPerPixel == 32)
        eLayout = GREY_ALPHA16; // grey and alpha of 16 bits each: the high bytes
    else
    {
        VU_LOG("CVUImageDecoderPNGPriv::LoadPngData", VU_LOG_SEVERITY_ERROR, "Color depth of image not supported.");
        return false;
    }
    // An empty size counts as success with nothing written, and leaving here also avoids dividing
    // by zero below.
    if (nOutWidth <= 0 || nOutHeight <= 0 || nImageWidth <= 0 || nImageHeight <= 0)
        return true;

    const int nBytesPerPixel = nBitsPerPixel / 8;
    // Nearest-neighbour steps, accumulated in double precision.
    const double dStepX = static_cast<double>(nImageWidth) / nOutWidth;
    // Reducing 100 rows to 40 gives a step of 2.5, so the output takes source rows 0, 2, 5, 7 and
    // so on.
    const double dStepY = static_cast<double>(nImageHeight) / nOutHeight;
    // libpng may jump out of this function while it reads rows: no destructors here, the
    // table belongs to the context.
    pContext->pColumns = static_cast<VU_INT32*>(VU_MALLOC(static_cast<int>(sizeof(VU_INT32)) * nOutWidth));
    if (!pContext->pColumns)
        return false;
    VU_INT32* columns = pContext->pColumns;
    double dX = 0.0;
    // The table holds byte offsets, worked out once and reused for every row. Six RGB pixels
    // reduced to four give a step of 1.5, columns 0, 1, 3, 4 and offsets 0, 3, 9, 12. The clamp
    // catches rounding past the last column.
    for (VU_INT32 j = 0; j < nOutWidth; ++j, dX += dStepX)
    {
        VU_INT32 nColumn = static_cast<VU_INT32>(dX);
        columns[j] = (nColumn < nImageWidth ? nColumn : nImageWidth - 1) * nBytesPerPixel;
    }

    double dY = 0.0;
    for (VU_INT32 i = 0; i < nOutHeight; ++i, dY += dStepY)
    {
        VU_INT32 nRow = static_cast<VU_INT32>(dY);
        if (nRow >= nImageHeight)
            nRow = nImageHeight - 1;
        // nRow never decreases, as Row requires. When enlarging, the same row is requested several
        // times in succession and is not read again.
        const VU_UINT8* pRow = pContext->Row(nRow);
        // pOut runs on from row to row without being reset, which packs the output at nOutWidth
        // pixels per row.
        switch (eLayout)
        {
        // Formats without alpha ignore bPremultiply: they are written opaque, and multiplying by
        // 255 / 255 would change nothing.
        case GREY8:
            for (VU_INT32 j = 0; j < nOutWidth; ++j, pOut += 4)
            {
                const VU_UINT8 g = pRow[columns[j]];
                pOut[0] = g;
                pOut[1] = g;
                pOut[2] = g;
                pOut[3] = 255;
            }
            break;
        case GREY_ALPHA8:
        case GREY_ALPHA16:
        {
            // PNG stores 16-bit samples high byte first, so a 16-bit pixel is grey high, grey low,
            // alpha high, alpha low. Offset 2 is therefore the high byte of alpha, and p[0] is the
            // high byte of grey.
            const int nAlphaOffset = eLayout == GREY_ALPHA8 ? 1 : 2;
            for (VU_INT32 j = 0; j < nOutWidth; ++j, pOut += 4)
            {
                const VU_UINT8* p = pRow + columns[j];
                const VU_UINT8 a = p[nAlphaOffset];
                const VU_UINT8 g = bPremultiply ? Premultiply(p[0], a) : p[0];
                pOut[0] = g;
                pOut[1] = g;
                pOut[2] = g;
                pOut[3] = a;
            }
            break;
        }
        // Keeps the high byte and drops the low one, so a sample of 0xABCD becomes 0xAB.
        case GREY16:
            for (VU_INT32 j = 0; j < nOutWidth; ++j, pOut += 4)
            {
                const VU_UINT8 h = pRow[columns[j]];
                pOut[0] = h;
                pOut[1] = h;
                pOut[2] = h;
                pOut[3] = 255;
            }
            break;
        case RGB8:
            for (VU_INT32 j = 0; j < nOutWidth; ++j, pOut += 4)
            {
                const VU_UINT8* p = pRow + columns[j];
                pOut[0] = p[0];
                pOut[1] = p[1];
                pOut[2] = p[2];
                pOut[3] = 255;
            }
            break;
        case RGBA8:
            // The flag is tested once per row rather than once per pixel. Alpha itself is stored
            // unchanged in both branches.
            if (bPremultiply)
            {
                for (VU_INT32 j = 0; j < nOutWidth; ++j, pOut += 4)
                {
                    const VU_UINT8* p = pRow + columns[j];
                    const unsigned a = p[3];
                    pOut[0] = Premultiply(p[0], a);
                    pOut[1] = Premultiply(p[1], a);
                    pOut[2] = Premultiply(p[2], a);
                    pOut[3] = static_cast<VU_UINT8>(a);
                }
            }
            else
            {
                for (VU_INT32 j = 0; j < nOutWidth; ++j, pOut += 4)
                {
                    const VU_UINT8* p = pRow + columns[j];
                    pOut[0] = p[0];
                    pOut[1] = p[1];
                    pOut[2] = p[2];
                    pOut[3] = p[3];
                }
            }
            break;
        }
    }
    return true;
}
