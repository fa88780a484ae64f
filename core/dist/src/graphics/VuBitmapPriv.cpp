// The bitmap's pixel buffer: creation and adoption, pixel access, colour conversion,
// fill, depth conversion, resize, clone, reorientation and the blit entry points.
// The blit frame and the blitters themselves are in VuBitmapBlitInternal.

#include "graphics/VuBitmapPriv.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/VuBitmapBlitInternal.h"
#include "graphics/VuBitmapLog.h"
#include "utility/VuStdLib.h"

namespace
{
// Bytes of one pixel of the format (depth, alpha); 0 for an unknown depth.
int BytesPerPixel(VU_INT32 nDepth, bool bAlpha)
{
    // The count depends on alpha as well as depth: a 16-bit or 24-bit bitmap with alpha stores
    // four bytes per pixel, the alpha being in the top byte. Code that steps through pixels has to
    // use this count and not nDepth / 8.
    switch (nDepth)
    {
    case 16:
        return bAlpha ? 4 : 2;
    case 24:
        return bAlpha ? 4 : 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

// Byte count of a packed buffer of nWidth x nHeight pixels, formed in 64 bits. False
// for a negative size, or a row or buffer that the engine's 32-bit sizes cannot hold.
bool PackedBytes(VU_INT64 nWidth, VU_INT64 nHeight, VU_INT64 nBytesPerPixel, VU_INT32& nBytes)
{
    // Zero is accepted for either side and gives a count of 0; only negative sides fail. On
    // failure nBytes keeps whatever the caller put in it.
    if (nWidth < 0 || nHeight < 0)
        return false;
    // The row is tested by itself because the y pitch is also a 32-bit value and must hold it even
    // when the height is 0. The test also keeps the next product within 64 bits.
    const VU_INT64 nRow = nWidth * nBytesPerPixel;
    if (nRow > INT_MAX)
        return false;
    // For example 30000 x 20000 pixels of 4 bytes pass the row test with 120,000,000, but the
    // total of 2,400,000,000 is above INT_MAX (2,147,483,647) and is refused.
    const VU_INT64 nTotal = nRow * nHeight;
    if (nTotal > INT_MAX)
        return false;
    nBytes = static_cast<VU_INT32>(nTotal);
    return true;
}

// A packed colour's 5-6-5 expansion: each field at the top of its byte.
// The pixel memory a bitmap owns: nSize bytes starting on a cache line, so that rows
// copied or blended between two bitmaps line up alike (a block copy between buffers at
// different offsets within their lines runs measurably slower). Released by VU_FREE
// like any other buffer; null for a negative size or when memory runs out.
void* AllocatePixels(VU_INT32 nSize)
{
    if (nSize < 0)
        return nullptr;
    // Exactly the bytes asked for, so that the address checker still sees a read past
    // the last pixel.
    void* p = nullptr;
    // A request for no bytes is raised to one, because posix_memalign may return null for a size
    // of zero and the callers take null as a failure. An empty bitmap therefore still gets a real
    // pointer that can be freed.
    return posix_memalign(&p, 64, nSize > 0 ? static_cast<size_t>(nSize) : 1) == 0 ? p : nullptr;
}

// Takes the field in bits 11-15 to the top of the third byte, the middle field to the second and
// the lowest to the first. For example 0xFC08 becomes 0xF88040. The low bits of each byte stay
// zero, so full intensity comes back as 0xF8 and not 0xFF.
inline VU_UINT32 Expand565(VU_UINT32 k)
{
    return ((k & 0xF800) << 8) | ((k & 0x07E0) << 5) | ((k & 0x001F) << 3);
}

// A pixel of the format (depth, alpha) as a packed colour; formats without alpha are opaque.
inline VU_UINT32 ToPacked(VU_INT32 nDepth, bool bAlpha, VU_UINT32 k)
{
    // A 16-bit pixel with alpha holds its 5-6-5 colour in the low half and its alpha in the top
    // byte. Expand565 masks the low half itself, so the whole value can be passed to it.
    if (nDepth == 16)
        return (bAlpha ? (k & 0xFF000000) : 0xFF000000) | Expand565(k);
    if (nDepth == 24 && !bAlpha)
        return 0xFF000000 | k;
    return k;
}

// A packed colour as a pixel of the format (depth, alpha).
inline VU_UINT32 FromPacked(VU_INT32 nDepth, bool bAlpha, VU_UINT32 k)
{
    // This is the reverse of the packing in ToPacked: the colour shrinks to 16 bits while alpha,
    // if there is any, stays in place at full 8-bit precision. Both functions have to use the same
    // 5-6-5 layout, or a depth conversion would swap red and blue.
    if (nDepth == 16)
        return (bAlpha ? (k & 0xFF000000) : 0) | Get16bppColor(VU_16BPP_565_RED_LOW, k);
    if (nDepth == 24 && !bAlpha)
        return k & 0xFFFFFF;
    return k;
}

// Reads or writes one pixel of a format at an address.
inline VU_UINT32 LoadPixel(const VU_UINT8* p, int nBytes)
{
    // Selects by stored bytes, as given by BytesPerPixel, and not by depth. A two-byte value is
    // zero-extended, so the upper half of the result is clear.
    switch (nBytes)
    {
    case 2:
        return *reinterpret_cast<const VU_UINT16*>(p);
    case 3:
        // Three bytes are read one at a time because a 32-bit read at the last pixel would run one
        // byte past the end of a packed buffer.
        return static_cast<VU_UINT32>(p[0]) | (static_cast<VU_UINT32>(p[1]) << 8) | (static_cast<VU_UINT32>(p[2]) << 16);
    default:
        return *reinterpret_cast<const VU_UINT32*>(p);
    }
}

inline void StorePixel(VU_UINT8* p, int nBytes, VU_UINT32 v)
{
    // The value must already be in the bitmap's own format: nothing is converted here, and bits
    // that do not fit in nBytes are dropped.
    switch (nBytes)
    {
    case 2:
        *reinterpret_cast<VU_UINT16*>(p) = static_cast<VU_UINT16>(v);
        break;
    case 3:
        // Writing exactly three bytes leaves the first byte of the next pixel alone; a 32-bit
        // store would overwrite it.
        p[0] = static_cast<VU_UINT8>(v);
        p[1] = static_cast<VU_UINT8>(v >> 8);
        p[2] = static_cast<VU_UINT8>(v >> 16);
        break;
    default:
        *reinterpret_cast<VU_UINT32*>(p) = v;
        break;
    }
}

// The temporary holds four bytes, the largest pixel size, so nBytes must not exceed 4. The two
// addresses must differ, since memcpy does not allow overlapping ranges; Reorient ensures this by
// stopping each swap loop at the middle.
inline void SwapPixels(VU_UINT8* a, VU_UINT8* b, int nBytes)
{
    VU_UINT8 tmp[4];
    memcpy(tmp, a, nBytes);
    memcpy(a, b, nBytes);
    memcpy(b, tmp, nBytes);
}

inline VU_RECT MakeRect(int nLeft, int nTop, int nRight, int nBottom)
{
    VU_RECT r;
    r.left = nLeft;
    r.top = nTop;
    r.right = nRight;
    r.bottom = nBottom;
    return r;
}

// Cuts a caller's source rectangle to the source bitmap. False when nothing is left.
bool ClipSourceRect(const CVUBitmapPriv& src, const VU_RECT_REL* pRect, VU_RECT_REL& out)
{
    // No rectangle means the whole source.
    if (!pRect)
    {
        out = VU_RECT_REL(0, 0, src.GetWidth(), src.GetHeight());
        return true;
    }
    out = *pRect;
    // Empty and inverted rectangles are dropped before the origin is touched, so the steps below
    // start from a positive size.
    if (out.width <= 0 || out.height <= 0)
        return false;
    // A negative origin moves to 0; the size is not reduced by what was cut off.
    if (out.x < 0)
        out.x = 0;
    if (out.y < 0)
        out.y = 0;
    // The sum is formed in 64 bits so that a large x plus width cannot wrap and pass the test. On
    // a source 100 wide, x = 90 with width 20 is cut to width 10, while x = 120 gives width -20,
    // which the final test rejects.
    if (static_cast<VU_INT64>(out.x) + out.width > src.GetWidth())
        out.width = src.GetWidth() - out.x;
    if (static_cast<VU_INT64>(out.y) + out.height > src.GetHeight())
        out.height = src.GetHeight() - out.y;
    // A rectangle that starts at or beyond the right or bottom edge has nothing left.
    return out.width > 0 && out.height > 0;
}
} // namespace

// ===================================================================================
// 16-bit colours
// ===================================================================================

VU_UINT16 Get16bppColor(VU_16BPP_FORMATS eLayout, VU_UINT32 uPacked)
{
    // A packed colour has red in its lowest byte, then green, then blue. The top byte is ignored
    // here; callers that need alpha add it themselves.
    const VU_UINT32 r = uPacked & 0xFF;
    const VU_UINT32 g = (uPacked >> 8) & 0xFF;
    const VU_UINT32 b = (uPacked >> 16) & 0xFF;
    // Channels are truncated, not rounded. For packed 0xFF8040 (red 0x40, green 0x80, blue 0xFF)
    // the 5-5-5 layout gives 0x7E08, 5-6-5 with red high gives 0x441F and 5-6-5 with red low gives
    // 0xFC08.
    switch (eLayout)
    {
    case VU_16BPP_555_RED_LOW:
        return static_cast<VU_UINT16>((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10));
    case VU_16BPP_565_RED_HIGH:
        return static_cast<VU_UINT16>((b >> 3) | ((g >> 2) << 5) | ((r >> 3) << 11));
    // Any other layout value is treated as 5-6-5 with red in the low bits, the layout that
    // FromPacked and GetNativeColor ask for.
    default:
        return static_cast<VU_UINT16>((r >> 3) | ((g >> 2) << 5) | ((b >> 3) << 11));
    }
}

VU_UINT32 GetFrom16bppColor(VU_16BPP_FORMATS eLayout, short nValue)
{
    // Each field lands at the top of its byte. (The 5-bit green of the 5-5-5 layout
    // goes to bits 11-15; one bit lower it would come out at half intensity.)
    const VU_UINT32 v = static_cast<VU_UINT16>(nValue);
    if (eLayout == VU_16BPP_555_RED_LOW)
        return (((v >> 10) & 0x1F) << 3) | (((v >> 5) & 0x1F) << 11) | ((v & 0x1F) << 19);
    return (((v >> 11) & 0x1F) << 3) | (((v >> 5) & 0x3F) << 10) | ((v & 0x1F) << 19);
}

// ===================================================================================
// Construction, creation and adoption
// ===================================================================================

CVUBitmapPriv::CVUBitmapPriv()
    : m_pfnSetPixel(&CVUBitmapPriv::SetPixelXY32),
      m_pfnGetPixel(&CVUBitmapPriv::GetPixel32),
      m_pLogicalBuffer(nullptr),
      m_pBuffer(nullptr),
      m_nFormat(0),
      m_nXPitch(0),
      m_nYPitch(0),
      m_nSize(0),
      m_nXMov(0),
      m_nYMov(0),
      m_BlitParams(),
      m_ClipRect(MakeRect(0, 0, 0, 0)),
      m_nWidth(0),
      m_nHeight(0),
      m_nDepth(32),
      m_bOwnsBuffer(true),
      m_bAlpha(true)
{
    m_BlitParams.uColorKey = 0;
    m_BlitParams.uLogicValue = 0;
    m_BlitParams.uGlobalAlpha = 0;
}

// Frees the pixels only if the bitmap owns them. Code that hands its buffer to another bitmap must
// clear m_pBuffer first, as Resize does with its temporary.
CVUBitmapPriv::~CVUBitmapPriv()
{
    ReleaseBuffer();
}

// Detaches the pixels and frees them only when they are owned; a borrowed buffer is just
// forgotten. Size, pitches, clip and the ownership flag keep their old values, so a caller that
// attaches a new buffer has to set them all again.
void CVUBitmapPriv::ReleaseBuffer()
{
    if (m_pBuffer && m_bOwnsBuffer)
        VU_FREE(m_pBuffer);
    m_pBuffer = nullptr;
    m_pLogicalBuffer = nullptr;
}

// Sets the steps for rows without padding. The pitches count bytes; m_nXMov and m_nYMov count
// elements of the pixel type, which for three-byte pixels are single bytes. A width of 100 gives
// pitches 4 and 400 with moves 1 and 100 at four bytes, but 3 and 300 for both at three bytes. The
// row product is 32-bit, so callers run PackedBytes first.
void CVUBitmapPriv::SetPackedSteps(VU_INT32 nWidth, VU_INT32 nDepth, bool bAlpha)
{
    const int nBytes = BytesPerPixel(nDepth, bAlpha);
    m_nXPitch = nBytes;
    m_nYPitch = nWidth * nBytes;
    if (nBytes == 3)
    {
        m_nXMov = 3;
        m_nYMov = 3 * nWidth;
    }
    else
    {
        m_nXMov = 1;
        m_nYMov = nWidth;
    }
    // The argument describes the stored pixel, not the depth: a 16-bit bitmap with alpha stores
    // four bytes and gets the 32-bit accessors.
    SetPixelAccessFuncPointers(nBytes == 2 ? 16 : (nBytes == 3 ? 24 : 32));
}

// Makes a packed buffer that the bitmap owns and resets the clip rectangle to the full size. The
// pixels are not cleared, so their contents are undefined until something is drawn.
bool CVUBitmapPriv::Create(VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nDepth, bool bAlpha)
{
    const int nBytesPerPixel = BytesPerPixel(nDepth, bAlpha);
    if (!nBytesPerPixel)
    {
        VU_BITMAP_LOG("CVUBitmap::Create", VU_BITMAP_ERROR, "Unknown depth.");
        return false;
    }
    // Sizes are formed in 64 bits; a negative size or one beyond the 32-bit byte count
    // fails like any allocation, and the bitmap keeps everything it had.
    VU_INT32 nSize = 0;
    void* pNew = PackedBytes(nWidth, nHeight, nBytesPerPixel, nSize) ? AllocatePixels(nSize) : nullptr;
    if (!pNew)
    {
        VU_BITMAP_LOG("CVUBitmap::Create", VU_BITMAP_ERROR, "Failed. Out of Memory.");
        return false;
    }

    // The old buffer goes only once the new one exists; that order is what lets a failed call
    // leave the bitmap as it was.
    ReleaseBuffer();
    m_nDepth = nDepth;
    m_bAlpha = bAlpha;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_ClipRect = MakeRect(0, 0, nWidth, nHeight);
    SetPackedSteps(nWidth, nDepth, bAlpha);
    m_nSize = nSize;
    m_pBuffer = pNew;
    m_pLogicalBuffer = static_cast<VU_UINT8*>(pNew);
    m_bOwnsBuffer = true;
    return true;
}

// Like Create, but with pitches given by the caller, so that padded and column-major layouts can
// be built. The pitches are not compared with the pixel size or the other side; the caller has to
// choose values that keep every pixel inside the buffer.
bool CVUBitmapPriv::UnitTest_Create(VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nDepth, VU_INT32 nXPitch,
                                    VU_INT32 nYPitch, bool bAlpha)
{
    if (nDepth != 16 && nDepth != 24 && nDepth != 32)
    {
        VU_BITMAP_LOG("CVUBitmap::UnitTest_Create", VU_BITMAP_ERROR, "Unknown depth.");
        return false;
    }
    // Column-major when the x pitch is the larger one.
    VU_INT32 nSize = 0;
    // The larger pitch times the number of steps along it covers the buffer. For 100 x 50 pixels,
    // pitches 4 and 416 need 50 * 416 = 20800 bytes, while pitches 200 and 4 need 100 * 200 =
    // 20000. PackedBytes sees only one side here, so the other is tested for a negative value
    // separately.
    const bool bSized = nXPitch > nYPitch ? PackedBytes(nWidth, 1, nXPitch, nSize) && nHeight >= 0
                                          : PackedBytes(nHeight, 1, nYPitch, nSize) && nWidth >= 0;
    void* pNew = (bSized && nXPitch >= 0 && nYPitch >= 0) ? VU_MALLOC(nSize) : nullptr;
    if (!pNew)
    {
        VU_BITMAP_LOG("CVUBitmap::UnitTest_Create", VU_BITMAP_ERROR, "failed. Out of Memory.");
        return false;
    }

    ReleaseBuffer();
    m_nDepth = nDepth;
    m_bAlpha = bAlpha;
    m_nSize = nSize;
    m_nXPitch = nXPitch;
    m_nYPitch = nYPitch;
    m_pBuffer = pNew;
    m_pLogicalBuffer = static_cast<VU_UINT8*>(pNew);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_ClipRect = MakeRect(0, 0, nWidth, nHeight);
    m_bOwnsBuffer = true;

    const int nBytes = BytesPerPixel(nDepth, bAlpha);
    // Moves are counted in pixel elements, except for three-byte pixels, where they are counted in
    // bytes. A y pitch of 104 becomes a y move of 52 for two-byte pixels and 26 for four-byte
    // ones.
    const int nUnit = nBytes == 3 ? 1 : nBytes;
    m_nXMov = nXPitch / nUnit;
    m_nYMov = nYPitch / nUnit;
    SetPixelAccessFuncPointers(nBytes == 2 ? 16 : (nBytes == 3 ? 24 : 32));
    return true;
}

// Attaches the caller's memory as a packed, borrowed buffer; the bitmap will not free it, so it
// must outlive its use here. Everything is checked before the old buffer is released, so a refused
// call changes nothing.
bool CVUBitmapPriv::SetSizeNoAlloc(VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nDepth, bool bAlpha, void* pPixels)
{
    // A side of -1 means the current one. It is replaced before the zero test, so that -1 for both
    // sides is valid on a bitmap that already has a size.
    if (nWidth == -1)
        nWidth = m_nWidth;
    if (nHeight == -1)
        nHeight = m_nHeight;
    if (nWidth <= 0 && nHeight <= 0)
    {
        VU_BITMAP_LOG("CVUBitmapPriv::SetSizeNoAlloc", VU_BITMAP_ERROR, "A width or height size of zero is not allowed");
        return false;
    }
    // A missing side keeps the current aspect.
    if (nHeight < 1 && m_nWidth != 0)
        nHeight = static_cast<VU_INT32>(static_cast<VU_INT64>(m_nHeight) * nWidth / m_nWidth);
    if (nWidth < 1 && m_nHeight != 0)
        nWidth = static_cast<VU_INT32>(static_cast<VU_INT64>(m_nWidth) * nHeight / m_nHeight);

    const int nBytesPerPixel = BytesPerPixel(nDepth, bAlpha);
    if (!nBytesPerPixel)
    {
        VU_BITMAP_LOG("CVUBitmapPriv::SetSizeNoAlloc", VU_BITMAP_ERROR, "Unknown depth.");
        return false;
    }
    VU_INT32 nSize = 0;
    // The byte count is worked out even though nothing is allocated: it checks that the row and
    // the total fit in 32 bits, and it is kept as m_nSize. The caller's memory has to be at least
    // that large.
    if (!PackedBytes(nWidth, nHeight, nBytesPerPixel, nSize))
    {
        VU_BITMAP_LOG("CVUBitmapPriv::SetSizeNoAlloc", VU_BITMAP_ERROR, "Failed. Out of Memory.");
        return false;
    }

    ReleaseBuffer();
    m_nDepth = nDepth;
    m_bAlpha = bAlpha;
    SetPackedSteps(nWidth, nDepth, bAlpha);
    m_ClipRect = MakeRect(0, 0, nWidth, nHeight);
    m_pBuffer = pPixels;
    m_pLogicalBuffer = static_cast<VU_UINT8*>(pPixels);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_bOwnsBuffer = false;
    m_nSize = nSize;
    return true;
}

// Attaches pixels with arbitrary pitches and takes ownership only if bOwned is set; owned memory
// must be of a kind VU_FREE can release. The old buffer is released first, so pPixels must not be
// a buffer this bitmap already owns. Depth, size and pitches are taken as given.
void CVUBitmapPriv::SetBits(void* pPixels, int nWidth, int nHeight, int nXPitch, int nYPitch, int nDepth, int nFormat,
                            bool bOwned)
{
    ReleaseBuffer();
    m_bOwnsBuffer = bOwned;
    m_pBuffer = pPixels;
    m_pLogicalBuffer = static_cast<VU_UINT8*>(pPixels);
    m_nDepth = nDepth;
    m_nFormat = nFormat;
    m_nXPitch = nXPitch;
    m_nYPitch = nYPitch;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // The alpha flag stays; with it, the new depth decides the element size.
    if (nDepth == 16 && !m_bAlpha)
    {
        m_nXMov = nXPitch / 2;
        m_nYMov = nYPitch / 2;
        SetPixelAccessFuncPointers(16);
    }
    else if (nDepth == 24 && !m_bAlpha)
    {
        m_nXMov = nXPitch;
        m_nYMov = nYPitch;
        SetPixelAccessFuncPointers(24);
    }
    else
    {
        m_nXMov = nXPitch / 4;
        m_nYMov = nYPitch / 4;
        SetPixelAccessFuncPointers(32);
    }
    // GetSize multiplies the height by the y pitch, so both have to be stored before this line.
    m_nSize = GetSize();
    m_ClipRect = MakeRect(0, 0, nWidth, nHeight);
}

void CVUBitmapPriv::FreeBits()
{
    // A borrowed buffer stays attached.
    if (m_pBuffer && m_bOwnsBuffer)
        ReleaseBuffer();
}

// Only records the values. Buffer, pitches, moves, pixel accessors and clip rectangle are not
// adjusted, so the caller has to keep them consistent, as Resize does for its temporary bitmap.
void CVUBitmapPriv::SetDimensions(int nWidth, int nHeight, int nDepth, bool bAlpha)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nDepth = nDepth;
    m_bAlpha = bAlpha;
}

VU_INT32 CVUBitmapPriv::GetSize() const
{
    // Computed from the current height and y pitch, so it follows a height cut by Resize, whereas
    // m_nSize keeps the value stored earlier. Padding at the row ends is included, and a product
    // outside the 32-bit range is clamped instead of wrapping.
    const VU_INT64 nSize = static_cast<VU_INT64>(m_nHeight) * m_nYPitch;
    if (nSize > INT_MAX)
        return INT_MAX;
    if (nSize < INT_MIN)
        return INT_MIN;
    return static_cast<VU_INT32>(nSize);
}

// Returns a new bitmap holding a packed 32-bit copy of the pixels, or null on failure. The caller
// receives the returned object.
CVUBitmap* CVUBitmapPriv::CreateBitmap(CVUBitmap::OWNERSHIP eOwnership)
{
    // The conversion is done on this bitmap itself, so a 16-bit or 24-bit bitmap stays at 32 bits
    // after the call. The row copy below relies on it, as it moves four bytes per pixel.
    if (m_nDepth != 32 && !ChangeBitDepth(32))
        return nullptr;
    if (!m_pLogicalBuffer)
        return nullptr;

    VU_INT32 nBytes = 0;
    if (!PackedBytes(m_nWidth, m_nHeight, 4, nBytes))
        return nullptr;
    VU_UINT8* pCopy = static_cast<VU_UINT8*>(VU_MALLOC(nBytes));
    if (!pCopy)
        return nullptr;
    CVUBitmap* pBitmap = new (std::nothrow) CVUBitmap();
    if (!pBitmap)
    {
        // The copy has no owner yet at this point, so it has to be freed by hand.
        VU_FREE(pCopy);
        return nullptr;
    }
    // Row by row through the pitches, so that padded rows come out packed.
    const size_t nRow = static_cast<size_t>(m_nWidth) * 4;
    for (VU_INT32 y = 0; y < m_nHeight; ++y)
    {
        const VU_UINT8* pSrcRow = m_pLogicalBuffer + static_cast<ptrdiff_t>(y) * m_nYPitch;
        VU_UINT8* pDestRow = pCopy + y * nRow;
        // Only when neighbouring pixels are four bytes apart can a row move in one piece; with any
        // other x pitch, such as a column-major layout, the pixels are gathered one by one.
        if (m_nXPitch == 4)
            memcpy(pDestRow, pSrcRow, nRow);
        else
            for (VU_INT32 x = 0; x < m_nWidth; ++x)
                memcpy(pDestRow + x * 4, pSrcRow + static_cast<ptrdiff_t>(x) * m_nXPitch, 4);
    }
    pBitmap->SetPixels(reinterpret_cast<unsigned int*>(pCopy), m_nWidth, m_nHeight, eOwnership);
    // A borrowing bitmap would leave the copy to nobody: release it with the bitmap.
    if (eOwnership == CVUBitmap::OWNERSHIP_BORROW)
        pBitmap->GetPriv()->m_bOwnsBuffer = true;
    return pBitmap;
}

// ===================================================================================
// Pixels and colours
// ===================================================================================

VU_RECT CVUBitmapPriv::EffectiveClip() const
{
    // Writes stay inside the clip rectangle and, whatever it holds, inside the bitmap.
    VU_RECT clip = m_ClipRect;
    // Each edge only ever moves inwards, and m_ClipRect itself is left as it was.
    if (clip.left < 0)
        clip.left = 0;
    if (clip.top < 0)
        clip.top = 0;
    if (clip.right > m_nWidth)
        clip.right = m_nWidth;
    if (clip.bottom > m_nHeight)
        clip.bottom = m_nHeight;
    // The result can be empty or inverted, for example when the clip rectangle lies wholly to the
    // right of the bitmap. InsideClip then accepts no pixel, and FillBuffer tests for it before
    // its loops.
    return clip;
}

bool CVUBitmapPriv::InsideClip(VU_INT32 nX, VU_INT32 nY) const
{
    const VU_RECT clip = EffectiveClip();
    return nX >= clip.left && nX < clip.right && nY >= clip.top && nY < clip.bottom;
}

// The three setters store a value already in the bitmap's own format; GetNativeColor makes one
// from a packed colour. A position outside the clip rectangle is logged and skipped without any
// write.
void CVUBitmapPriv::SetPixelXY32(VU_INT32 nX, VU_INT32 nY, VU_UINT32 uValue)
{
    VU_BITMAP_ASSERT(m_pLogicalBuffer, "CVUBitmapPriv::SetPixelXY32", "m_pLogicalBuffer VU_NULL.");
    if (!InsideClip(nX, nY))
    {
        VU_BITMAP_LOG("CVUBitmapPriv::SetPixelXY32", VU_BITMAP_ERROR, "nX || nY out of range.");
        return;
    }
    // The pitches are widened before multiplying, since nY * m_nYPitch could exceed 32 bits for
    // positions far into a large buffer.
    StorePixel(m_pLogicalBuffer + static_cast<ptrdiff_t>(nX) * m_nXPitch + static_cast<ptrdiff_t>(nY) * m_nYPitch, 4,
               uValue);
}

void CVUBitmapPriv::SetPixelXY24(VU_INT32 nX, VU_INT32 nY, VU_UINT32 uValue)
{
    VU_BITMAP_ASSERT(m_pLogicalBuffer, "CVUBitmapPriv::SetPixelXY24", "m_pLogicalBuffer VU_NULL.");
    if (!InsideClip(nX, nY))
    {
        VU_BITMAP_LOG("CVUBitmapPriv::SetPixelXY24", VU_BITMAP_WARNING, "nX || nY out of range.");
        return;
    }
    StorePixel(m_pLogicalBuffer + static_cast<ptrdiff_t>(nX) * m_nXPitch + static_cast<ptrdiff_t>(nY) * m_nYPitch, 3,
               uValue);
}

void CVUBitmapPriv::SetPixelXY16(VU_INT32 nX, VU_INT32 nY, VU_UINT32 uValue)
{
    VU_BITMAP_ASSERT(m_pLogicalBuffer, "CVUBitmapPriv::SetPixelXY16", "m_pLogicalBuffer VU_NULL.");
    if (!InsideClip(nX, nY))
    {
        VU_BITMAP_LOG("CVUBitmapPriv::SetPixelXY16", VU_BITMAP_ERROR, "nX || nY out of range.");
        return;
    }
    StorePixel(m_pLogicalBuffer + static_cast<ptrdiff_t>(nX) * m_nXPitch + static_cast<ptrdiff_t>(nY) * m_nYPitch, 2,
               uValue);
}

// Reading is limited by the bitmap's edges only, not by the clip rectangle, so a pixel that cannot
// be written at the moment can still be read. Out of range gives 0, which a caller cannot tell
// from a pixel whose value is 0.
VU_UINT32 CVUBitmapPriv::GetPixel32(VU_INT32 nX, VU_INT32 nY)
{
    VU_BITMAP_ASSERT(m_pLogicalBuffer, "CVUBitmapPriv::GetPixel32", "m_pLogicalBuffer VU_NULL.");
    if (nX < 0 || nX >= m_nWidth || nY < 0 || nY >= m_nHeight)
    {
        VU_BITMAP_LOG("CVUBitmapPriv::GetPixel32", VU_BITMAP_ERROR, "nX || uY out of range.");
        return 0;
    }
    return LoadPixel(m_pLogicalBuffer + static_cast<ptrdiff_t>(nX) * m_nXPitch + static_cast<ptrdiff_t>(nY) * m_nYPitch, 4);
}

// Returns the three stored bytes with a clear top byte, so no opaque alpha is added.
VU_UINT32 CVUBitmapPriv::GetPixel24(VU_INT32 nX, VU_INT32 nY)
{
    VU_BITMAP_ASSERT(m_pLogicalBuffer, "CVUBitmapPriv::GetPixel24", "m_pLogicalBuffer VU_NULL.");
    if (nX < 0 || nX >= m_nWidth || nY < 0 || nY >= m_nHeight)
    {
        VU_BITMAP_LOG("CVUBitmapPriv::GetPixel24", VU_BITMAP_ERROR, "nX || nY out of range.");
        return 0;
    }
    return LoadPixel(m_pLogicalBuffer + static_cast<ptrdiff_t>(nX) * m_nXPitch + static_cast<ptrdiff_t>(nY) * m_nYPitch, 3);
}

// Returns the raw 16-bit value, not a packed colour.
VU_UINT32 CVUBitmapPriv::GetPixel16(VU_INT32 nX, VU_INT32 nY)
{
    VU_BITMAP_ASSERT(m_pLogicalBuffer, "CVUBitmapPriv::GetPixel16", "m_pLogicalBuffer VU_NULL.");
    if (nX < 0 || nX >= m_nWidth || nY < 0 || nY >= m_nHeight)
    {
        VU_BITMAP_LOG("CVUBitmapPriv::GetPixel16", VU_BITMAP_ERROR, "nX || nY out of range.");
        return 0;
    }
    return LoadPixel(m_pLogicalBuffer + static_cast<ptrdiff_t>(nX) * m_nXPitch + static_cast<ptrdiff_t>(nY) * m_nYPitch, 2);
}

// The accessors must match the number of bytes stored per pixel, so this has to run again whenever
// a buffer of another format is attached. The callers in this class derive nBits from the byte
// count, or from depth and alpha together.
void CVUBitmapPriv::SetPixelAccessFuncPointers(int nBits)
{
    switch (nBits)
    {
    case 16:
        m_pfnSetPixel = &CVUBitmapPriv::SetPixelXY16;
        m_pfnGetPixel = &CVUBitmapPriv::GetPixel16;
        break;
    case 24:
        m_pfnSetPixel = &CVUBitmapPriv::SetPixelXY24;
        m_pfnGetPixel = &CVUBitmapPriv::GetPixel24;
        break;
    case 32:
        m_pfnSetPixel = &CVUBitmapPriv::SetPixelXY32;
        m_pfnGetPixel = &CVUBitmapPriv::GetPixel32;
        break;
    // Both pointers become null for any other value, and calling through them is then not allowed.
    default:
        m_pfnSetPixel = nullptr;
        m_pfnGetPixel = nullptr;
        break;
    }
}

// Turns a packed colour into the value a pixel setter expects. At depth 16, red 0xFF0000FF becomes
// 0x001F without alpha and 0xFF00001F with it. At depth 24 the top byte is left in; a three-byte
// store drops it.
VU_UINT32 CVUBitmapPriv::GetNativeColor(VU_UINT32 uPacked)
{
    switch (m_nDepth)
    {
    case 16:
        return (m_bAlpha ? (uPacked & 0xFF000000) : 0) | Get16bppColor(VU_16BPP_565_RED_LOW, uPacked);
    case 24:
    case 32:
        return uPacked;
    default:
        return 0;
    }
}

// ===================================================================================
// Fill, depth conversion, colour swap
// ===================================================================================

void CVUBitmapPriv::FillBuffer(VU_UINT32 uPacked, VU_RECT* pRect)
{
    VU_BITMAP_ASSERT(m_pLogicalBuffer, "CVUBitmapPriv::FillBuffer", "m_pLogicalBuffer VU_NULL.");
    if (GetSize() <= 0)
        return;

    // Transparent black or all ones over the whole bitmap: one byte fill.
    if ((uPacked == 0 || uPacked == 0xFFFFFFFF) && !pRect && m_pBuffer && m_ClipRect.left == 0 &&
        m_ClipRect.top == 0 && m_ClipRect.right == m_nWidth && m_ClipRect.bottom == m_nHeight)
    {
        // This also overwrites any padding between rows, and it needs no conversion to the
        // bitmap's format because each byte gets the same value.
        memset(m_pBuffer, uPacked ? 0xFF : 0x00, static_cast<size_t>(GetSize()));
        return;
    }

    const VU_RECT clip = EffectiveClip();
    VU_RECT area = clip;
    if (pRect)
    {
        // The caller's rectangle is cut in place, so after the call it holds the area that lies
        // inside the clip rectangle and not the one passed in.
        if (pRect->left < clip.left)
            pRect->left = clip.left;
        if (pRect->top < clip.top)
            pRect->top = clip.top;
        if (pRect->right > clip.right)
            pRect->right = clip.right;
        if (pRect->bottom > clip.bottom)
            pRect->bottom = clip.bottom;
        area = *pRect;
    }
    // 64-bit differences keep extreme coordinates from wrapping into a positive size. An empty or
    // inverted area ends the call on the next test.
    const VU_INT64 nWidth = static_cast<VU_INT64>(area.right) - area.left;
    const VU_INT64 nHeight = static_cast<VU_INT64>(area.bottom) - area.top;
    if (nWidth <= 0 || nHeight <= 0)
        return;

    const int nBytes = BytesPerPixel(m_nDepth, m_bAlpha);
    if (!nBytes)
        return;
    // The colour is converted once, before the loops, and then stored unchanged in each pixel.
    const VU_UINT32 uValue = nBytes == 3 ? (uPacked & 0xFFFFFF) : GetNativeColor(uPacked);
    VU_UINT8* pRow = m_pLogicalBuffer + static_cast<ptrdiff_t>(area.left) * m_nXPitch +
                     static_cast<ptrdiff_t>(area.top) * m_nYPitch;
    // Stepping by the pitches keeps the fill correct for padded rows and leaves the padding itself
    // untouched.
    for (VU_INT64 y = 0; y < nHeight; ++y, pRow += m_nYPitch)
    {
        VU_UINT8* p = pRow;
        for (VU_INT64 x = 0; x < nWidth; ++x, p += m_nXPitch)
            StorePixel(p, nBytes, uValue);
    }
}

// Rebuilds the pixels at another depth in a new packed buffer. Size and clip rectangle do not
// change, and on failure the bitmap keeps its old pixels.
bool CVUBitmapPriv::ChangeBitDepth(VU_INT16 nDepth)
{
    VU_BITMAP_ASSERT(m_pLogicalBuffer, "CVUBitmapPriv::ChangeBitDepth", "m_pLogicalBuffer VU_NULL.");
    if (nDepth == m_nDepth)
        return true;
    // Both counts use the same alpha flag. With alpha on, both are 4 and only the layout within
    // the pixel changes; without it, going from 16 to 32 bits doubles the memory.
    const int nTargetBytes = BytesPerPixel(nDepth, m_bAlpha);
    const int nSourceBytes = BytesPerPixel(m_nDepth, m_bAlpha);
    if (!nTargetBytes || !nSourceBytes)
    {
        VU_BITMAP_LOG("CVUBitmapPriv::ChangeBitDepth", VU_BITMAP_ERROR, "Unknown depth.");
        return false;
    }

    VU_INT32 nSize = 0;
    VU_UINT8* pNew = PackedBytes(m_nWidth, m_nHeight, nTargetBytes, nSize)
                         ? static_cast<VU_UINT8*>(AllocatePixels(nSize))
                         : nullptr;
    if (!pNew)
    {
        VU_BITMAP_LOG("CVUBitmapPriv::ChangeBitDepth", VU_BITMAP_ERROR, "Out of memory Bitmap Clone.");
        return false;
    }

    // The alpha flag is kept: every pixel goes through its packed colour, which keeps
    // the top bits of each channel and never rounds.
    VU_UINT8* pOut = pNew;
    for (VU_INT32 y = 0; y < m_nHeight; ++y)
    {
        const VU_UINT8* pIn = m_pLogicalBuffer + static_cast<ptrdiff_t>(y) * m_nYPitch;
        for (VU_INT32 x = 0; x < m_nWidth; ++x, pIn += m_nXPitch, pOut += nTargetBytes)
        {
            // A two-byte pixel 0xFC08 has the packed colour 0xFFF88040: it is stored as that at 32
            // bits and as 0xF88040 at 24. Going from 32 bits to 16 and back keeps only the top 5,
            // 6 and 5 bits of the colour channels.
            const VU_UINT32 uPacked = ToPacked(m_nDepth, m_bAlpha, LoadPixel(pIn, nSourceBytes));
            StorePixel(pOut, nTargetBytes, FromPacked(nDepth, m_bAlpha, uPacked));
        }
    }

    // The old pixels are the input of the loop, so they can be released only after it. A borrowed
    // buffer is left unmodified and the bitmap owns its pixels from here on.
    ReleaseBuffer();
    m_pBuffer = pNew;
    m_pLogicalBuffer = pNew;
    m_bOwnsBuffer = true;
    m_nDepth = nDepth;
    SetPackedSteps(m_nWidth, nDepth, m_bAlpha);
    m_nSize = nSize;
    return true;
}

bool CVUBitmapPriv::RGB2BGR()
{
    // Depth 32 means four bytes per pixel with or without alpha, which is what the 32-bit pointers
    // and the element moves below need.
    if (m_nDepth != 32 || !m_pLogicalBuffer)
        return false;
    VU_UINT32* pRow = reinterpret_cast<VU_UINT32*>(m_pLogicalBuffer);
    for (VU_INT32 y = 0; y < m_nHeight; ++y, pRow += m_nYMov)
    {
        VU_UINT32* p = pRow;
        for (VU_INT32 x = 0; x < m_nWidth; ++x, p += m_nXMov)
        {
            // Exchanges the lowest and third bytes and keeps the other two: 0xFF112233 becomes
            // 0xFF332211. A second call restores the original. The clip rectangle is not
            // consulted.
            const VU_UINT32 k = *p;
            *p = (k & 0xFF000000) | ((k & 0xFF) << 16) | (k & 0xFF00) | ((k >> 16) & 0xFF);
        }
    }
    return true;
}

// ===================================================================================
// Resize, clone, reorientation
// ===================================================================================

bool CVUBitmapPriv::Resize(VU_INT32 nWidth, VU_INT32 nHeight, bool bAlpha, bool bScale, bool)
{
    // One side may be missing and is then worked out from the aspect, but not both.
    if (nWidth <= 0 && nHeight <= 0)
    {
        VU_BITMAP_LOG("CVUBitmapPriv::Resize", VU_BITMAP_ERROR, "A width or height size of zero is not allowed");
        return false;
    }
    const VU_INT32 W = m_nWidth;
    const VU_INT32 H = m_nHeight;

    // Shrinking the height only hides the rows below: buffer, steps and alpha stay.
    if (nWidth == W && nHeight >= 0 && nHeight < H)
    {
        m_ClipRect = MakeRect(0, 0, nWidth, nHeight);
        m_nHeight = nHeight;
        return true;
    }

    if (nHeight < 1 && W != 0)
        nHeight = static_cast<VU_INT32>(static_cast<VU_INT64>(H) * nWidth / W);
    if (nWidth < 1 && H != 0)
        nWidth = static_cast<VU_INT32>(static_cast<VU_INT64>(W) * nHeight / H);

    // The result is drawn into a temporary bitmap, so that the ordinary blit does both the scaling
    // and the change of alpha format. This bitmap stays the source and is not modified until the
    // blit is done.
    CVUBitmapPriv* pNew = new (std::nothrow) CVUBitmapPriv();
    if (!pNew)
    {
        VU_BITMAP_LOG("CVUBitmapPriv::Resize", VU_BITMAP_ERROR, "Out of memory pNew.");
        return false;
    }
    const int nBytes = BytesPerPixel(m_nDepth, bAlpha);
    VU_INT32 nSize = 0;
    void* pBuffer = (nBytes && PackedBytes(nWidth, nHeight, nBytes, nSize)) ? AllocatePixels(nSize) : nullptr;
    if (!pBuffer)
    {
        VU_BITMAP_LOG("CVUBitmapPriv::Resize", VU_BITMAP_ERROR, "Unable to create pNew->m_pBuffer.");
        delete pNew;
        return false;
    }

    // The blit draws through the steps, clip rectangle, buffer and size of its target, so all of
    // them have to be in place before it is called.
    pNew->SetPackedSteps(nWidth, m_nDepth, bAlpha);
    pNew->SetClipRect(MakeRect(0, 0, nWidth, nHeight));
    pNew->m_pBuffer = pBuffer;
    pNew->m_pLogicalBuffer = static_cast<VU_UINT8*>(pBuffer);
    pNew->m_bOwnsBuffer = true;
    pNew->m_nSize = nSize;
    pNew->SetDimensions(nWidth, nHeight, m_nDepth, bAlpha);

    // With bScale the whole old image is fitted to the new size; without it the old image keeps
    // its size and is placed at the top left corner.
    if (bScale)
        pNew->BitBlt(this, 0, 0, nWidth, nHeight, 0, 0, W, H);
    else
        pNew->BitBlt(this, 0, 0, W, H, 0, 0, W, H);

    // The old buffer was the source of the blit, so it must not be released earlier.
    ReleaseBuffer();
    m_pBuffer = pBuffer;
    m_pLogicalBuffer = static_cast<VU_UINT8*>(pBuffer);
    m_bOwnsBuffer = true;
    m_ClipRect = pNew->m_ClipRect;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nXPitch = pNew->m_nXPitch;
    m_nYPitch = pNew->m_nYPitch;
    m_nXMov = pNew->m_nXMov;
    m_nYMov = pNew->m_nYMov;
    m_nSize = nSize;
    m_bAlpha = bAlpha;
    // The buffer now belongs to this bitmap. Without clearing these pointers, the delete below
    // would free the pixels just taken over.
    pNew->m_pBuffer = nullptr;
    pNew->m_pLogicalBuffer = nullptr;
    delete pNew;
    // A change of alpha can change the bytes per pixel, for example from 2 to 4 at depth 16, so
    // the accessors are chosen again.
    SetPixelAccessFuncPointers(nBytes == 2 ? 16 : (nBytes == 3 ? 24 : 32));
    return true;
}

// Stretches or shrinks the image horizontally and keeps the height.
bool CVUBitmapPriv::SetWidth(int nWidth)
{
    return Resize(nWidth, m_nHeight, m_bAlpha, true, false);
}

bool CVUBitmapPriv::SetHeight(int nHeight)
{
    // A smaller height crops and a larger one scales: on a 200 x 100 bitmap, 50 keeps the upper 50
    // rows as they are, while 200 stretches the image to double height.
    return Resize(m_nWidth, nHeight, m_bAlpha, true, false);
}

bool CVUBitmapPriv::SetAlpha(bool bAlpha)
{
    // Nothing to convert: the pixels already have the asked-for layout.
    if (bAlpha == m_bAlpha)
        return true;
    // The unchanged size does not meet Resize's test for a reduced height, so the pixels really
    // are redrawn into a buffer of the new format. An empty bitmap fails here because both sides
    // are 0.
    return Resize(m_nWidth, m_nHeight, bAlpha, true, false);
}

// Returns a separate bitmap with its own pixels at the same depth and alpha, or null on failure;
// the caller has to delete it. If the size asked for differs from the current one, the whole image
// is scaled to it.
CVUBitmapPriv* CVUBitmapPriv::Clone(VU_INT32 nWidth, VU_INT32 nHeight)
{
    VU_BITMAP_ASSERT(m_pBuffer, "CVUBitmapPriv::Clone", "Current bitmap is invalid");
    if (nWidth == -1)
        nWidth = m_nWidth;
    if (nHeight == -1)
        nHeight = m_nHeight;
    if (m_nWidth == 0 || m_nHeight == 0)
        return nullptr;

    CVUBitmapPriv* pNew = new (std::nothrow) CVUBitmapPriv();
    if (!pNew || !pNew->Create(nWidth, nHeight, m_nDepth, m_bAlpha))
    {
        VU_BITMAP_LOG("CVUBitmapPriv::Clone", VU_BITMAP_ERROR, "Out of memory");
        delete pNew;
        return nullptr;
    }
    VU_RECT_REL dest(0, 0, nWidth, nHeight);
    VU_RECT_REL src(0, 0, m_nWidth, m_nHeight);
    pNew->BitBlt(this, &dest, &src);
    return pNew;
}

// Mirroring and flipping work in place and also change a borrowed buffer. The rotations write a
// new packed buffer that the bitmap owns and leave a borrowed one as it was. In both cases the
// clip rectangle is reset to the full size.
bool CVUBitmapPriv::Reorient(VU_BUFFER_REORENT eHow)
{
    VU_BITMAP_ASSERT(m_pLogicalBuffer, "CVUBitmapPriv::Reorient", "Current bitmap is invalid");
    const int nHow = static_cast<int>(eHow);
    if (nHow == VU_REORENT_NONE)
        return true;
    if (nHow < 0 || nHow > VU_REORENT_FLIP_VERTICAL)
        return false;

    const VU_INT32 W = m_nWidth;
    const VU_INT32 H = m_nHeight;
    const int nBytes = (m_bAlpha || m_nDepth == 32) ? 4 : (m_nDepth == 16 ? 2 : 3);

    if (nHow == VU_REORENT_MIRROR_HORIZONTAL || nHow == VU_REORENT_FLIP_VERTICAL)
    {
        if (!m_pBuffer)
            return false;
        // Addressing through the pitches lets the swaps work on padded rows too.
        auto pixel = [&](VU_INT32 x, VU_INT32 y) {
            return m_pLogicalBuffer + static_cast<ptrdiff_t>(x) * m_nXPitch + static_cast<ptrdiff_t>(y) * m_nYPitch;
        };
        if (nHow == VU_REORENT_MIRROR_HORIZONTAL)
        {
            // Going only to the middle is essential, as a full pass would swap each pair back.
            // With W = 5, columns 0 and 1 trade places with 4 and 3, and column 2 stays.
            for (VU_INT32 y = 0; y < H; ++y)
                for (VU_INT32 x = 0; x < W / 2; ++x)
                    SwapPixels(pixel(x, y), pixel(W - 1 - x, y), nBytes);
        }
        else
        {
            for (VU_INT32 x = 0; x < W; ++x)
                for (VU_INT32 y = 0; y < H / 2; ++y)
                    SwapPixels(pixel(x, y), pixel(x, H - 1 - y), nBytes);
        }
        m_ClipRect = MakeRect(0, 0, W, H);
        return true;
    }

    VU_INT32 nSize = 0;
    // The byte count is the same whichever way round the sides are, so one allocation serves for
    // half and quarter turns.
    VU_UINT8* pNew = PackedBytes(W, H, nBytes, nSize) ? static_cast<VU_UINT8*>(AllocatePixels(nSize)) : nullptr;
    if (!pNew)
    {
        VU_BITMAP_LOG("CVUBitmapPriv::Reorient", VU_BITMAP_ERROR, "Out of memory temp Bitmap.");
        return false;
    }
    // Quarter turns exchange width and height; a half turn keeps them.
    const bool bTurn = nHow != VU_REORENT_ROTATE_180;
    const VU_INT32 nNewWidth = bTurn ? H : W;
    const VU_INT32 nNewHeight = bTurn ? W : H;
    for (VU_INT32 y = 0; y < H; ++y)
    {
        for (VU_INT32 x = 0; x < W; ++x)
        {
            VU_INT32 nx, ny;
            switch (nHow)
            {
            // For a 3 x 2 bitmap the result is 2 x 3: the top left pixel (0, 0) goes to (1, 0),
            // the top right corner, and (2, 1) goes to (0, 2).
            case VU_REORENT_ROTATE_90_CW:
                nx = H - 1 - y;
                ny = x;
                break;
            case VU_REORENT_ROTATE_180:
                nx = W - 1 - x;
                ny = H - 1 - y;
                break;
            // The range test and the branches above leave only the other quarter turn here. In the
            // 3 x 2 example (0, 0) goes to (0, 2), the bottom left corner.
            default:
                nx = y;
                ny = W - 1 - x;
                break;
            }
            const VU_UINT8* pIn =
                m_pLogicalBuffer + static_cast<ptrdiff_t>(x) * m_nXPitch + static_cast<ptrdiff_t>(y) * m_nYPitch;
            // The destination row is nNewWidth pixels long, not W; using the old width would
            // scatter the rows whenever the sides differ.
            memcpy(pNew + (static_cast<ptrdiff_t>(ny) * nNewWidth + nx) * nBytes, pIn, nBytes);
        }
    }

    ReleaseBuffer();
    m_pBuffer = pNew;
    m_pLogicalBuffer = pNew;
    m_bOwnsBuffer = true;
    m_nWidth = nNewWidth;
    m_nHeight = nNewHeight;
    // The new rows are packed whatever the old pitches were. The pixel accessors stay valid
    // because the bytes per pixel have not changed.
    m_nXPitch = nBytes;
    m_nYPitch = nBytes * nNewWidth;
    m_nXMov = nBytes == 3 ? 3 : 1;
    m_nYMov = nBytes == 3 ? 3 * nNewWidth : nNewWidth;
    m_nSize = nSize;
    m_ClipRect = MakeRect(0, 0, nNewWidth, nNewHeight);
    return true;
}

// ===================================================================================
// Blit entry points
// ===================================================================================

void CVUBitmapPriv::BitBlt(CVUBitmapPriv* pSrcImage, int nX, int nY)
{
    if (!pSrcImage)
        return;
    // The commonest copy, a whole source of this bitmap's format and row length placed
    // inside the clip rectangle, both buffers packed, is one block move with nothing else
    // on its way (its fixed cost counts on the small bitmaps copied most often).
    const CVUBitmapPriv& src = *pSrcImage;
    // The sum is 64-bit so that a large nY cannot wrap and pass the bounds tests below.
    const VU_INT64 nBottom = static_cast<VU_INT64>(nY) + src.m_nHeight;
    const VU_INT64 nRowBytes = static_cast<VU_INT64>(m_nWidth) * m_nXPitch;
    if (nX == 0 && nY >= 0 && src.m_nWidth == m_nWidth && src.m_nDepth == m_nDepth && src.m_bAlpha == m_bAlpha &&
        m_ClipRect.left <= 0 && m_ClipRect.right >= m_nWidth && nY >= m_ClipRect.top && nBottom <= m_ClipRect.bottom &&
        nBottom <= m_nHeight && m_nXPitch == BytesPerPixel(m_nDepth, m_bAlpha) && src.m_nXPitch == m_nXPitch &&
        m_nYPitch == nRowBytes && src.m_nYPitch == nRowBytes && m_pLogicalBuffer && src.m_pLogicalBuffer)
    {
        // A row length equal to both y pitches means there are no gaps, so all rows form one run.
        // For example, a 100 x 20 source with four bytes per pixel at nY = 5 is 8000 bytes copied
        // to offset 2000.
        VuBlit::CopyBlock(m_pLogicalBuffer + static_cast<ptrdiff_t>(nY) * nRowBytes, src.m_pLogicalBuffer,
                          static_cast<size_t>(src.m_nHeight) * static_cast<size_t>(nRowBytes));
        return;
    }
    BitBltAt(pSrcImage, nX, nY);
}

// Tries InternalCopyInside first and, when that returns false, uses the general blit with equal
// source and destination sizes, so nothing is stretched. The source must not be null; BitBlt has
// tested it before calling.
void CVUBitmapPriv::BitBltAt(CVUBitmapPriv* pSrcImage, int nX, int nY)
{
    if (InternalCopyInside(pSrcImage, nX, nY))
        return;
    VU_RECT_REL dest(nX, nY, pSrcImage->GetWidth(), pSrcImage->GetHeight());
    VU_RECT_REL src(0, 0, pSrcImage->GetWidth(), pSrcImage->GetHeight());
    InternalBitBltScale(pSrcImage, &dest, &src);
}

void CVUBitmapPriv::BitBlt(CVUBitmapPriv* pSrcImage, int nReserved, int nX, int nY, bool bCentre,
                           VU_RECT_REL* pSrcRect)
{
    if (!pSrcImage)
        return;
    VU_RECT_REL src;
    if (!ClipSourceRect(*pSrcImage, pSrcRect, src))
        return;
    // Any value other than 0 makes the call draw nothing.
    if (nReserved != 0)
        return;
    // Centring uses the size left after clipping. A source 21 wide at nX = 50 moves left by 10 and
    // covers columns 40 to 60.
    if (bCentre)
    {
        nX -= src.width / 2;
        nY -= src.height / 2;
    }
    VU_RECT_REL dest(nX, nY, src.width, src.height);
    InternalBitBltScale(pSrcImage, &dest, &src);
}

void CVUBitmapPriv::BitBlt(CVUBitmapPriv* pSrcImage, int nDX, int nDY, int nDW, int nDH, int nSX, int nSY, int nSW,
                           int nSH)
{
    if (!pSrcImage)
        return;
    VU_RECT_REL given(nSX, nSY, nSW, nSH);
    VU_RECT_REL src;
    if (!ClipSourceRect(*pSrcImage, &given, src))
        return;
    // The destination keeps its full size even when the source rectangle was cut, so the two sizes
    // can differ from what the caller passed.
    VU_RECT_REL dest(nDX, nDY, nDW, nDH);
    InternalBitBltScale(pSrcImage, &dest, &src);
}

void CVUBitmapPriv::BitBlt(CVUBitmapPriv* pSrcImage, VU_RECT* pDestRect, VU_RECT* pSrcRect)
{
    if (!pSrcImage)
        return;
    VU_RECT_REL given;
    // VU_RECT holds edges and VU_RECT_REL an origin with a size. An inverted rectangle gets a
    // negative size here, which ClipSourceRect rejects.
    if (pSrcRect)
        given = VU_RECT_REL(pSrcRect->left, pSrcRect->top, pSrcRect->right - pSrcRect->left,
                            pSrcRect->bottom - pSrcRect->top);
    VU_RECT_REL src;
    if (!ClipSourceRect(*pSrcImage, pSrcRect ? &given : nullptr, src))
        return;
    // Without a destination the source is fitted to the whole bitmap, not drawn at its own size.
    VU_RECT_REL dest = pDestRect ? VU_RECT_REL(pDestRect->left, pDestRect->top, pDestRect->right - pDestRect->left,
                                               pDestRect->bottom - pDestRect->top)
                                 : VU_RECT_REL(0, 0, m_nWidth, m_nHeight);
    InternalBitBltScale(pSrcImage, &dest, &src);
}

void CVUBitmapPriv::BitBlt(CVUBitmapPriv* pSrcImage, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect)
{
    if (!pSrcImage)
        return;
    VU_RECT_REL src;
    if (!ClipSourceRect(*pSrcImage, pSrcRect, src))
        return;
    // The caller's rectangle is copied, so the internal blit works on the copy.
    VU_RECT_REL dest = pDestRect ? *pDestRect : VU_RECT_REL(0, 0, m_nWidth, m_nHeight);
    InternalBitBltScale(pSrcImage, &dest, &src);
}

void CVUBitmapPriv::BitBlt(CVUBitmapPriv* pSrcImage, VU_POINT* pP1, VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4,
                           VU_RECT_REL* pSrcRect)
{
    // All four corner points are required; if any is missing, nothing is drawn.
    if (!pSrcImage || !pP1 || !pP2 || !pP3 || !pP4)
        return;
    VU_RECT_REL src;
    if (!ClipSourceRect(*pSrcImage, pSrcRect, src))
        return;
    InternalBitBltTrans(pSrcImage, pP1, pP2, pP3, pP4, &src);
}

bool CVUBitmapPriv::ExportToSW(CVUBitmapPriv* pTarget, int, int, int, int)
{
    if (!pTarget)
        return false;
    // The four integers are ignored and the whole bitmap goes to the target's origin. BitBlt
    // returns nothing, so a result of true says only that a target was given.
    pTarget->BitBlt(this, 0, 0);
    return true;
}
