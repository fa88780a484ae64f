// The bitmap facade: every call goes to the one CVUBitmapPriv it owns.

#include "graphics/VuBitmap.h"

#include <new>

#include "graphics/VuBitmapPriv.h"
#include "utility/VuStdLib.h"

CVUBitmap::CVUBitmap() : m_pPriv(new CVUBitmapPriv())
{
    // A new bitmap starts as a single 32-bit pixel with alpha, not as an empty one.
    m_pPriv->Create(1, 1, 32, true);
}

CVUBitmap::~CVUBitmap()
{
    delete m_pPriv;
}

bool CVUBitmap::Create(int nWidth, int nHeight)
{
    return m_pPriv->Create(nWidth, nHeight, 32, true);
}

unsigned int* CVUBitmap::GetPixels() const
{
    // The bitmaps set up in this class are 32 bits deep, so the byte buffer can be viewed as one
    // unsigned int per pixel.
    return reinterpret_cast<unsigned int*>(m_pPriv->GetBuffer());
}

void CVUBitmap::FreePixels()
{
    m_pPriv->FreeBits();
}

// Both ways describe the pixels as 32 bits with alpha. A borrowed buffer is attached without
// allocating; otherwise SetBits gets 4 bytes a pixel and rows without gaps, so a width of 100
// means 400 bytes a row.
void CVUBitmap::SetPixels(unsigned int* pPixels, int nWidth, int nHeight, OWNERSHIP eOwnership)
{
    if (eOwnership == OWNERSHIP_BORROW)
        m_pPriv->SetSizeNoAlloc(nWidth, nHeight, 32, true, pPixels);
    else
        m_pPriv->SetBits(pPixels, nWidth, nHeight, 4, 4 * nWidth, 32, 0, true);
}

int CVUBitmap::GetSize() const
{
    return m_pPriv->GetSize();
}

int CVUBitmap::GetWidth() const
{
    return m_pPriv->GetWidth();
}

int CVUBitmap::GetHeight() const
{
    return m_pPriv->GetHeight();
}

int CVUBitmap::GetDepth() const
{
    return m_pPriv->GetDepth();
}

// Packed as ABGR, the same order GetPixel unpacks, so a colour written here is read back in the
// same channels. The packed variants pass the stored number through unchanged.
void CVUBitmap::SetPixel(int nX, int nY, const CVUColor& colour)
{
    m_pPriv->SetPixelXY32(nX, nY, colour.GetPackedColor(CVUColor::ABGR));
}

void CVUBitmap::SetPixelPacked(int nX, int nY, unsigned int uValue)
{
    m_pPriv->SetPixelXY32(nX, nY, uValue);
}

CVUColor CVUBitmap::GetPixel(int nX, int nY) const
{
    return CVUColor(m_pPriv->GetPixel32(nX, nY), CVUColor::ABGR);
}

unsigned int CVUBitmap::GetPixelPacked(int nX, int nY) const
{
    return m_pPriv->GetPixel32(nX, nY);
}

void CVUBitmap::Fill(const CVUColor& colour)
{
    m_pPriv->FillBuffer(colour.GetPackedColor(CVUColor::ABGR), nullptr);
}

void CVUBitmap::Fill(const CVUColor& colour, const VU_RECT& rect)
{
    // The caller's rectangle is clipped in place.
    m_pPriv->FillBuffer(colour.GetPackedColor(CVUColor::ABGR), const_cast<VU_RECT*>(&rect));
}

void CVUBitmap::ReduceHeightTo(int nHeight)
{
    m_pPriv->SetHeight(nHeight);
}

// Copies the private object, takes the pixel buffer out of that copy and gives it to a new bitmap.
// The caller owns the result; null means that a step failed.
CVUBitmap* CVUBitmap::Clone()
{
    CVUBitmapPriv* pClone = m_pPriv->Clone(-1, -1);
    if (!pClone)
        return nullptr;
    unsigned int* pPixels = reinterpret_cast<unsigned int*>(pClone->GetBuffer());
    const int nWidth = pClone->GetWidth();
    const int nHeight = pClone->GetHeight();
    // Both pointers are cleared before the delete, so that the buffer outlives pClone and pPixels
    // alone refers to it.
    pClone->SetLogicalBuffer(nullptr);
    pClone->SetBuffer(nullptr);
    delete pClone;

    CVUBitmap* pBitmap = new (std::nothrow) CVUBitmap();
    if (!pBitmap)
    {
        // No bitmap has taken the pixels yet, so they must be freed here.
        VU_FREE(pPixels);
        return nullptr;
    }
    pBitmap->SetPixels(pPixels, nWidth, nHeight, OWNERSHIP_TAKE);
    return pBitmap;
}

void CVUBitmap::Draw(const CVUBitmap& source, int nX, int nY)
{
    CVUBitmapPriv* pSrc = source.m_pPriv;
    // Both rectangles have the source's size, which makes InternalBitBltScale take its unscaled
    // way.
    VU_RECT_REL dest(nX, nY, pSrc->GetWidth(), pSrc->GetHeight());
    VU_RECT_REL src(0, 0, pSrc->GetWidth(), pSrc->GetHeight());
    m_pPriv->InternalBitBltScale(pSrc, &dest, &src);
}

void CVUBitmap::Draw(const CVUBitmap& source, int nX, int nY, const VU_RECT_REL& srcRect)
{
    CVUBitmapPriv* pSrc = source.m_pPriv;
    VU_RECT_REL dest(nX, nY, pSrc->GetWidth(), pSrc->GetHeight());
    VU_RECT_REL src = srcRect;
    m_pPriv->InternalBitBltScale(pSrc, &dest, &src);
}

void CVUBitmap::Draw(const CVUBitmap& source, int nX, int nY, int nWidth, int nHeight)
{
    CVUBitmapPriv* pSrc = source.m_pPriv;
    VU_RECT_REL dest(nX, nY, pSrc->GetWidth(), pSrc->GetHeight());
    VU_RECT_REL src(0, 0, nWidth, nHeight);
    m_pPriv->InternalBitBltScale(pSrc, &dest, &src);
}

// A null rectangle stands for the whole bitmap on that side. With both null, a 64 by 64 source
// drawn onto 128 by 128 is doubled; equal sizes become a plain copy. The locals are needed because
// the blitter takes pointers to non-const rectangles.
void CVUBitmap::DrawScale(const CVUBitmap& source, const VU_RECT_REL* pDestRect, const VU_RECT_REL* pSrcRect)
{
    CVUBitmapPriv* pSrc = source.m_pPriv;
    VU_RECT_REL dest = pDestRect ? *pDestRect : VU_RECT_REL(0, 0, GetWidth(), GetHeight());
    VU_RECT_REL src = pSrcRect ? *pSrcRect : VU_RECT_REL(0, 0, pSrc->GetWidth(), pSrc->GetHeight());
    m_pPriv->InternalBitBltScale(pSrc, &dest, &src);
}
