// Bitmap utilities: saturating arithmetic, byte swap, reorientation and PNG encoding.

#include "graphics/VuBitmapUtilities.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "graphics/VuBitmapPriv.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "utility/VuStdLib.h"

namespace
{
const char* const ENCODER_TAG = "CVUBitmapUtilities::SavePNG";

// A 32-bit bitmap with its pixels packed in rows, as the byte walks below expect.
bool IsPacked32(const CVUBitmap* pBitmap)
{
    const CVUBitmapPriv* pPriv = pBitmap->GetPriv();
    return pPriv && pPriv->GetBuffer() && pPriv->GetDepth() == 32 && pPriv->GetXPitch() == 4 &&
           pPriv->GetYPitch() == 4 * pPriv->GetWidth() && pPriv->GetWidth() >= 0 && pPriv->GetHeight() >= 0;
}

size_t PixelCount(const CVUBitmap* pBitmap)
{
    // Both factors are widened before the product, so it is not computed in int.
    return static_cast<size_t>(pBitmap->GetWidth()) * static_cast<size_t>(pBitmap->GetHeight());
}

// Runs op on every byte pair and clamps the result to 0..255: 200 + 100 gives 300 and is stored as
// 255, 50 - 80 gives -30 and is stored as 0. False, with the target untouched, unless both bitmaps
// are packed 32-bit and of equal size.
template <typename Op> bool Combine(CVUBitmap* pTarget, CVUBitmap* pOther, Op op)
{
    if (!pTarget || !pOther || !IsPacked32(pTarget) || !IsPacked32(pOther) ||
        pTarget->GetWidth() != pOther->GetWidth() || pTarget->GetHeight() != pOther->GetHeight())
        return false;
    VU_UINT8* t = reinterpret_cast<VU_UINT8*>(pTarget->GetPixels());
    const VU_UINT8* o = reinterpret_cast<const VU_UINT8*>(pOther->GetPixels());
    // Four bytes a pixel, so the alpha byte is combined like the colours; subtracting one opaque
    // pixel from another leaves alpha 0.
    const size_t n = PixelCount(pTarget) * 4;
    for (size_t i = 0; i < n; ++i)
    {
        // Worked out in int, because a byte would wrap before the clamp could see the overflow.
        int v = op(static_cast<int>(t[i]), static_cast<int>(o[i]));
        t[i] = static_cast<VU_UINT8>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    return true;
}

// libpng calls this many times for one image, so each block is appended after the last. The io
// pointer is the vector that GuardedWrite registered.
void PNGWriteCallback(png_structp pPng, png_bytep pData, png_size_t uLength)
{
    std::vector<VU_UINT8>* pOut = static_cast<std::vector<VU_UINT8>*>(png_get_io_ptr(pPng));
    pOut->insert(pOut->end(), pData, pData + uLength);
}

// Nothing to flush, since the bytes are already in the vector when the write callback returns.
void PNGFlushCallback(png_structp)
{
}

// How a bitmap's words become PNG rows.
struct EncodeStyle
{
    bool bBGR;       // bytes 0 and 2 are blue and red (else red and blue)
    bool bBottomUp;  // the last stored row is the image's top row
    bool bFast;      // zlib level 1 and no row filter, for screenshots
};

const EncodeStyle STORED_BGR = {true, false, false};
// A screenshot's pixels straight from the read-back: R, G, B, A, bottom row first.
// A test driver fetches many screenshots and keeps few: the fastest settings
// (zlib level 1, no row filter) cost a fraction of libpng's defaults, whose
// adaptive filter choice alone tries five filters on every row.
const EncodeStyle SCREENSHOT = {false, true, true};

// The libpng part of the encoders; false when libpng signalled an error. Nothing in
// this frame changes after the trap is armed.
__attribute__((noinline)) bool GuardedWrite(png_structp pPng, png_infop pInfo, FILE* pFile,
                                            std::vector<VU_UINT8>* pOut, png_bytep* ppRows, int nWidth, int nHeight,
                                            const EncodeStyle& style)
{
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. The trap
    // must be armed before the libpng calls below. Being kept out of line, this frame is apart
    // from Encode's, whose locals stay valid for the cleanup after a jump.
    if (setjmp(png_jmpbuf(pPng)))
        return false;
    // The output is either the file or the vector; pOut is used only when pFile is null.
    if (pFile)
        png_init_io(pPng, pFile);
    else
        png_set_write_fn(pPng, pOut, PNGWriteCallback, PNGFlushCallback);
    if (style.bFast)
    {
        png_set_compression_level(pPng, 1);
        png_set_filter(pPng, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        // Fewer, larger writes into the vector.
        png_set_compression_buffer_size(pPng, 1u << 16);
    }
    png_set_IHDR(pPng, pInfo, static_cast<png_uint_32>(nWidth), static_cast<png_uint_32>(nHeight), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pPng, pInfo);
    // Affects the pixel rows and not the header, so it has to be set before png_write_image.
    // libpng then swaps bytes 0 and 2 as it writes, and the bitmap itself stays as it was.
    if (style.bBGR)
        png_set_bgr(pPng);
    png_write_image(pPng, ppRows);
    png_write_end(pPng, nullptr);
    return true;
}

// Expects a bitmap that has passed IsPacked32, and either a file or a vector to write to. The row
// table and the libpng structures are released on every return path; the file stays the caller's
// to close.
bool Encode(const CVUBitmap* pBitmap, FILE* pFile, std::vector<VU_UINT8>* pOut, const EncodeStyle& style)
{
    const int nWidth = pBitmap->GetWidth();
    const int nHeight = pBitmap->GetHeight();
    // At least one entry is requested, so that a height of 0 does not become a zero-byte
    // allocation. libpng itself then rejects the empty image, and the result is false.
    png_bytep* ppRows = static_cast<png_bytep*>(VU_MALLOC(static_cast<int>(sizeof(png_bytep)) * (nHeight > 0 ? nHeight : 1)));
    if (!ppRows)
        return false;
    VU_UINT8* pPixels = pBitmap->GetPriv()->GetBuffer();
    for (int i = 0; i < nHeight; ++i)
    {
        // Only the row pointers are reversed, no pixel moves. With 3 rows stored bottom-up, output
        // rows 0, 1, 2 point at stored rows 2, 1, 0.
        const int nRow = style.bBottomUp ? nHeight - 1 - i : i;
        ppRows[i] = pPixels + static_cast<size_t>(nRow) * static_cast<size_t>(nWidth) * 4;
    }

    // The version string lets libpng refuse to run with a library that does not match the header;
    // the result is then null.
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!pPng)
    {
        VU_LOG(ENCODER_TAG, VU_LOG_SEVERITY_ERROR, "png_create_write_struct failed.");
        VU_FREE(ppRows);
        return false;
    }
    png_infop pInfo = png_create_info_struct(pPng);
    if (!pInfo)
    {
        VU_LOG(ENCODER_TAG, VU_LOG_SEVERITY_ERROR, "png_create_info_struct failed.");
        png_destroy_write_struct(&pPng, nullptr);
        VU_FREE(ppRows);
        return false;
    }
    // A failed encode leaves nothing behind in the caller's vector.
    const size_t uStart = pOut ? pOut->size() : 0;
    const bool bWritten = GuardedWrite(pPng, pInfo, pFile, pOut, ppRows, nWidth, nHeight, style);
    if (!bWritten)
    {
        VU_LOG(ENCODER_TAG, VU_LOG_SEVERITY_ERROR, "Error signaled in PNG library code.");
        if (pOut)
            pOut->resize(uStart);
    }
    // Reached after success and failure alike, as GuardedWrite turns the jump into a plain return
    // value.
    png_destroy_write_struct(&pPng, &pInfo);
    VU_FREE(ppRows);
    return bWritten;
}
} // namespace

bool CVUBitmapUtilities::AddBitmaps(CVUBitmap* pTarget, CVUBitmap* pOther)
{
    return Combine(pTarget, pOther, [](int t, int o) { return t + o; });
}

bool CVUBitmapUtilities::SubtractBitmaps(CVUBitmap* pTarget, CVUBitmap* pOther)
{
    return Combine(pTarget, pOther, [](int t, int o) { return t - o; });
}

// Swaps bytes 0 and 2 of each pixel in place, leaving green and alpha; a second call restores the
// original. A bitmap of another layout counts as success although nothing is changed.
bool CVUBitmapUtilities::RGB2BGR(CVUBitmap* pBitmap)
{
    if (!pBitmap)
        return false;
    // Other depths are left alone: the walk below is for 32-bit words only.
    if (!IsPacked32(pBitmap))
        return true;
    VU_UINT8* p = reinterpret_cast<VU_UINT8*>(pBitmap->GetPixels());
    const size_t n = PixelCount(pBitmap);
    for (size_t i = 0; i < n; ++i, p += 4)
    {
        const VU_UINT8 r = p[0];
        p[0] = p[2];
        p[2] = r;
    }
    return true;
}

// The two mirrors swap pixels in place, while the rotations write to a new buffer that the bitmap
// then takes over.
bool CVUBitmapUtilities::Reorient(CVUBitmap* pBitmap, ORIENTATION eOrientation)
{
    if (!pBitmap)
        return false;
    // As an unsigned number a negative value becomes very large, so the single comparison below
    // rejects both ends of the range.
    const unsigned int uOrientation = static_cast<unsigned int>(eOrientation);
    if (uOrientation > MIRROR_HORIZONTAL)
    {
        VU_LOG("CVUBitmapUtilities", VU_LOG_SEVERITY_ERROR, "Invalid bitmap orientation!");
        return false;
    }
    // Other depths are refused: the walks below are for 32-bit words only.
    if (!IsPacked32(pBitmap))
        return false;
    const int W = pBitmap->GetWidth();
    const int H = pBitmap->GetHeight();
    VU_UINT32* pSrc = reinterpret_cast<VU_UINT32*>(pBitmap->GetPixels());

    if (uOrientation == FLIP_VERTICAL)
    {
        // Half the rows are enough, since each step swaps a pair: with 5 rows, 0 and 4, then 1 and
        // 3, and row 2 stays. Going on to H would swap everything back.
        for (int y = 0; y < H / 2; ++y)
        {
            VU_UINT32* a = pSrc + static_cast<size_t>(y) * W;
            VU_UINT32* b = pSrc + static_cast<size_t>(H - 1 - y) * W;
            for (int x = 0; x < W; ++x)
            {
                const VU_UINT32 v = a[x];
                a[x] = b[x];
                b[x] = v;
            }
        }
        return true;
    }
    if (uOrientation == MIRROR_HORIZONTAL)
    {
        for (int y = 0; y < H; ++y)
        {
            VU_UINT32* row = pSrc + static_cast<size_t>(y) * W;
            // Stops at the middle for the same reason; the centre column of an odd width stays
            // where it is.
            for (int x = 0; x < W / 2; ++x)
            {
                const VU_UINT32 v = row[x];
                row[x] = row[W - 1 - x];
                row[W - 1 - x] = v;
            }
        }
        return true;
    }

    // The size is computed in 64 bits because VU_MALLOC is given an int. 23170 x 23170 pixels take
    // 2147395600 bytes and still fit, one more in each direction does not and is reported as out
    // of memory.
    const VU_INT64 nBytes = static_cast<VU_INT64>(W) * H * 4;
    VU_UINT32* pDst = nBytes <= 0x7FFFFFFF ? static_cast<VU_UINT32*>(VU_MALLOC(static_cast<int>(nBytes))) : nullptr;
    if (!pDst)
    {
        VU_LOG("CVUBitmapUtilities::Reorient", VU_LOG_SEVERITY_ERROR, "Out of memory allocating rotated image");
        return false;
    }
    for (int y = 0; y < H; ++y)
    {
        const VU_UINT32* row = pSrc + static_cast<size_t>(y) * W;
        for (int x = 0; x < W; ++x)
        {
            size_t uIndex;
            // The quarter turns produce rows of H pixels. For W = 3 and H = 2, source pixel (0, 0)
            // lands at index 1 clockwise, the top right corner, at index 4 counter-clockwise, the
            // bottom left, and at index 5 after a half turn.
            if (uOrientation == ROTATE_90_CW)
                uIndex = static_cast<size_t>(x) * H + (H - 1 - y);
            else if (uOrientation == ROTATE_180)
                uIndex = static_cast<size_t>(H - 1 - y) * W + (W - 1 - x);
            else
                uIndex = static_cast<size_t>(W - 1 - x) * H + y;
            pDst[uIndex] = row[x];
        }
    }
    // Ownership of pDst passes to the bitmap, so it is not freed here. Quarter turns hand over
    // width and height exchanged.
    if (uOrientation == ROTATE_180)
        pBitmap->SetPixels(pDst, W, H, CVUBitmap::OWNERSHIP_TAKE);
    else
        pBitmap->SetPixels(pDst, H, W, CVUBitmap::OWNERSHIP_TAKE);
    return true;
}

// Appends the PNG to whatever the vector already holds. The words are read as blue, green, red,
// alpha with the top row first.
bool CVUBitmapUtilities::BitmapToPNG(CVUBitmap* pBitmap, std::vector<VU_UINT8>* pOut)
{
    if (!pBitmap || !pOut)
        return false;
    if (!IsPacked32(pBitmap))
    {
        VU_LOG(ENCODER_TAG, VU_LOG_SEVERITY_ERROR, "Works only with 32-bit buffers.");
        return false;
    }
    return Encode(pBitmap, nullptr, pOut, STORED_BGR);
}

// The read-back is neither flipped nor recoloured; the style only changes the order in which its
// rows are read.
bool CVUBitmapUtilities::ScreenshotToPNG(const CVUBitmap* pReadBack, std::vector<VU_UINT8>* pOut)
{
    if (!pReadBack || !pOut)
        return false;
    if (!IsPacked32(pReadBack))
    {
        VU_LOG(ENCODER_TAG, VU_LOG_SEVERITY_ERROR, "Works only with 32-bit buffers.");
        return false;
    }
    return Encode(pReadBack, nullptr, pOut, SCREENSHOT);
}

bool CVUBitmapUtilities::SavePNG(CVUBitmap* pBitmap, const CVUString& path)
{
    if (!pBitmap)
        return false;
    if (!IsPacked32(pBitmap))
    {
        VU_LOG(ENCODER_TAG, VU_LOG_SEVERITY_ERROR, "Works only with 32-bit buffers.");
        return false;
    }
    FILE* pFile = VU_FOPEN(nullptr, path.GetData(), "wb");
    // Only a missing directory is worth a second try. For "a/b/c.png" the last slash is at 3, so
    // "a/b" is created. A bare file name or one directly under the root has no directory to
    // create.
    if (!pFile && errno == ENOENT)
    {
        const VU_INT32 nSlash = path.LastIndexOf("/");
        if (nSlash > 0 && VuMakeDirectory(path.SubStr(0, static_cast<VU_UINT32>(nSlash))))
            pFile = VU_FOPEN(nullptr, path.GetData(), "wb");
    }
    if (!pFile)
    {
        VU_LOG(ENCODER_TAG, VU_LOG_SEVERITY_ERROR, "Could not create file: %s", path.GetData());
        return false;
    }
    const bool bWritten = Encode(pBitmap, pFile, nullptr, STORED_BGR);
    VU_FCLOSE(pFile);
    return bWritten;
}
