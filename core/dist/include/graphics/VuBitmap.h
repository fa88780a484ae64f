#ifndef VUBITMAP_H
#define VUBITMAP_H

#include "utility/VuTypes.h"
#include "utility/VuRect.h"
#include "utility/VuColor.h"

class CVUBitmapPriv;

// The engine's image in main memory: a 32-bit bitmap with alpha, a thin facade over
// one CVUBitmapPriv. Colours passed as numbers are packed with alpha in bits 24-31,
// blue 16-23, green 8-15 and red 0-7 (CVUColor::ByteOrder 3), which is the pixel itself.
class CVUBitmap
{
public:
    // Who releases a buffer handed over with SetPixels.
    enum OWNERSHIP
    {
        OWNERSHIP_BORROW = 0, // the caller keeps it; the bitmap never releases it
        OWNERSHIP_TAKE = 1    // the bitmap takes it over (so does any other non-zero value)
    };

    CVUBitmap();
    virtual ~CVUBitmap();

    virtual bool Create(int nWidth, int nHeight);
    virtual bool IsNPatch() const { return false; }

    unsigned int* GetPixels() const;
    void FreePixels();
    void SetPixels(unsigned int* pPixels, int nWidth, int nHeight, OWNERSHIP eOwnership);

    int GetSize() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetDepth() const;

    void SetPixel(int nX, int nY, const CVUColor& colour);
    void SetPixelPacked(int nX, int nY, unsigned int uValue);
    CVUColor GetPixel(int nX, int nY) const;
    unsigned int GetPixelPacked(int nX, int nY) const;

    void Fill(const CVUColor& colour);
    // The rectangle is clipped in place to the clip rectangle.
    void Fill(const CVUColor& colour, const VU_RECT& rect);

    // Shrinks the visible height without touching the buffer.
    void ReduceHeightTo(int nHeight);
    // A new bitmap with a copy of the pixels, owned by the caller; null when the copy
    // cannot be made (an empty bitmap, or no memory).
    CVUBitmap* Clone();

    // This bitmap is the destination; the source rectangle is not clipped here and
    // must lie inside the source.
    void Draw(const CVUBitmap& source, int nX, int nY);
    void Draw(const CVUBitmap& source, int nX, int nY, const VU_RECT_REL& srcRect);
    void Draw(const CVUBitmap& source, int nX, int nY, int nWidth, int nHeight);
    void DrawScale(const CVUBitmap& source, const VU_RECT_REL* pDestRect, const VU_RECT_REL* pSrcRect);

    CVUBitmapPriv* GetPriv() const { return m_pPriv; }

private:
    CVUBitmap(const CVUBitmap&) = delete;
    CVUBitmap& operator=(const CVUBitmap&) = delete;

    CVUBitmapPriv* m_pPriv;
};

#endif
