#ifndef VUBITMAPPRIV_H
#define VUBITMAPPRIV_H

#include "utility/VuTypes.h"
#include "utility/VuRect.h"
#include "graphics/VuBlitParams.h"
#include "graphics/VuBitmap.h"

// 16-bit colour layouts.
enum VU_16BPP_FORMATS
{
    VU_16BPP_565_RED_LOW = 0,  // red bits 0-4, green 5-10, blue 11-15 (the format-16 layout)
    VU_16BPP_555_RED_LOW = 1,  // red 0-4, green 5-9, blue 10-14, bit 15 zero
    VU_16BPP_565_RED_HIGH = 2  // blue 0-4, green 5-10, red 11-15
};

// Quarter turns and mirrors of a bitmap.
enum VU_BUFFER_REORENT
{
    VU_REORENT_NONE = 0,
    VU_REORENT_ROTATE_90_CW = 1,
    VU_REORENT_ROTATE_180 = 2,
    VU_REORENT_ROTATE_90_CCW = 3,
    VU_REORENT_MIRROR_HORIZONTAL = 4,
    VU_REORENT_FLIP_VERTICAL = 5
};

// The packed colour of a 16-bit value in the given layout: alpha and the low bits of
// every channel 0.
VU_UINT32 GetFrom16bppColor(VU_16BPP_FORMATS eLayout, short nValue);

// The 16-bit value of a packed colour in the given layout: the top bits of every
// channel, no rounding. Layouts other than 1 and 2 are taken as 0.
VU_UINT16 Get16bppColor(VU_16BPP_FORMATS eLayout, VU_UINT32 uPacked);

// The pixel buffer behind a CVUBitmap: one of five formats (16, 16A, 24, 24A, 32),
// the steps that address a pixel, a clip rectangle, the blit parameters and whether
// the bitmap owns its memory.
//
// Pixel (x, y) starts at byte x * x pitch + y * y pitch from the logical buffer, or at
// element x * x mov + y * y mov of the format's access unit (VU_UINT16 for 16, bytes
// for 24, VU_UINT32 otherwise). A bitmap is used by one thread at a time.
class CVUBitmapPriv
{
public:
    typedef void (CVUBitmapPriv::*PixelSetter)(VU_INT32 nX, VU_INT32 nY, VU_UINT32 uValue);
    typedef VU_UINT32 (CVUBitmapPriv::*PixelGetter)(VU_INT32 nX, VU_INT32 nY);

    CVUBitmapPriv();
    virtual ~CVUBitmapPriv();

    // ---- creation and adoption --------------------------------------------------
    bool Create(VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nDepth, bool bAlpha);
    bool UnitTest_Create(VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nDepth, VU_INT32 nXPitch, VU_INT32 nYPitch,
                         bool bAlpha);
    bool SetSizeNoAlloc(VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nDepth, bool bAlpha, void* pPixels);
    void SetBits(void* pPixels, int nWidth, int nHeight, int nXPitch, int nYPitch, int nDepth, int nFormat,
                 bool bOwned);
    void FreeBits();
    void SetDimensions(int nWidth, int nHeight, int nDepth, bool bAlpha);
    CVUBitmap* CreateBitmap(CVUBitmap::OWNERSHIP eOwnership);

    // ---- accessors --------------------------------------------------------------
    VU_INT32 GetWidth() const { return m_nWidth; }
    VU_INT32 GetHeight() const { return m_nHeight; }
    VU_INT32 GetDepth() const { return m_nDepth; }
    bool GetAlpha() const { return m_bAlpha; }
    VU_INT32 GetXPitch() const { return m_nXPitch; }
    VU_INT32 GetYPitch() const { return m_nYPitch; }
    VU_INT32 GetXMov() const { return m_nXMov; }
    VU_INT32 GetYMov() const { return m_nYMov; }
    VU_UINT8* GetBits() const { return m_pLogicalBuffer; }
    VU_UINT8* GetBuffer() const { return m_pLogicalBuffer; }
    VU_INT32 GetFormat() const { return m_nFormat; }
    const VU_RECT& GetClipRect() const { return m_ClipRect; }
    VU_BLIT_PARAMS GetBlitParams() const { return m_BlitParams; }
    bool OwnsBuffer() const { return m_bOwnsBuffer; }
    VU_INT32 GetSize() const;
    VU_INT32 GetCacheFootprint() const { return GetSize(); }

    void SetXPitch(VU_INT32 n) { m_nXPitch = n; }
    void SetYPitch(VU_INT32 n) { m_nYPitch = n; }
    void SetXMov(VU_INT32 n) { m_nXMov = n; }
    void SetYMov(VU_INT32 n) { m_nYMov = n; }
    void SetLogicalBuffer(void* p) { m_pLogicalBuffer = static_cast<VU_UINT8*>(p); }
    void SetBuffer(void* p) { m_pBuffer = p; }
    void SetClipRect(const VU_RECT& rect) { m_ClipRect = rect; }
    void SetBlitParams(const VU_BLIT_PARAMS& params) { m_BlitParams = params; }

    // ---- pixels and colours -----------------------------------------------------
    void SetPixelXY32(VU_INT32 nX, VU_INT32 nY, VU_UINT32 uValue);
    void SetPixelXY24(VU_INT32 nX, VU_INT32 nY, VU_UINT32 uValue);
    void SetPixelXY16(VU_INT32 nX, VU_INT32 nY, VU_UINT32 uValue);
    VU_UINT32 GetPixel32(VU_INT32 nX, VU_INT32 nY);
    VU_UINT32 GetPixel24(VU_INT32 nX, VU_INT32 nY);
    VU_UINT32 GetPixel16(VU_INT32 nX, VU_INT32 nY);
    // Through the accessor pair of the bitmap's format.
    void SetPixel(VU_INT32 nX, VU_INT32 nY, VU_UINT32 uValue) { (this->*m_pfnSetPixel)(nX, nY, uValue); }
    VU_UINT32 GetPixel(VU_INT32 nX, VU_INT32 nY) { return (this->*m_pfnGetPixel)(nX, nY); }
    PixelSetter GetPixelSetter() const { return m_pfnSetPixel; }
    PixelGetter GetPixelGetter() const { return m_pfnGetPixel; }
    void SetPixelAccessFuncPointers(int nBits);
    VU_UINT32 GetNativeColor(VU_UINT32 uPacked);

    // ---- fill, depth conversion, colour swap ------------------------------------
    void FillBuffer(VU_UINT32 uPacked, VU_RECT* pRect);
    bool ChangeBitDepth(VU_INT16 nDepth);
    bool SetDepth(int nDepth) { return ChangeBitDepth(static_cast<VU_INT16>(nDepth)); }
    bool RGB2BGR();

    // ---- geometry ---------------------------------------------------------------
    bool Resize(VU_INT32 nWidth, VU_INT32 nHeight, bool bAlpha, bool bScale, bool bUnused);
    bool SetWidth(int nWidth);
    bool SetHeight(int nHeight);
    bool SetAlpha(bool bAlpha);
    CVUBitmapPriv* Clone(VU_INT32 nWidth, VU_INT32 nHeight);
    bool Reorient(VU_BUFFER_REORENT eHow);

    // ---- blit entry points (this bitmap is the destination) --------------------
    void BitBlt(CVUBitmapPriv* pSrcImage, int nX, int nY);
    void BitBlt(CVUBitmapPriv* pSrcImage, int nReserved, int nX, int nY, bool bCentre, VU_RECT_REL* pSrcRect);
    void BitBlt(CVUBitmapPriv* pSrcImage, int nDX, int nDY, int nDW, int nDH, int nSX, int nSY, int nSW, int nSH);
    void BitBlt(CVUBitmapPriv* pSrcImage, VU_RECT* pDestRect, VU_RECT* pSrcRect);
    void BitBlt(CVUBitmapPriv* pSrcImage, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect);
    void BitBlt(CVUBitmapPriv* pSrcImage, VU_POINT* pP1, VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4,
                VU_RECT_REL* pSrcRect);
    bool ExportToSW(CVUBitmapPriv* pTarget, int nX, int nY, int nWidth, int nHeight);

    // ---- blit frame ------------------------------------------------------------
    void InternalBitBltScale(CVUBitmapPriv* pSrcImage, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect);
    // Copies the whole source with its top-left corner at (nX, nY) when it lies inside
    // the effective clip rectangle and both bitmaps store their pixels alike; false, with
    // nothing drawn, otherwise (the caller then takes the general way).
    bool InternalCopyInside(CVUBitmapPriv* pSrcImage, VU_INT32 nX, VU_INT32 nY);
    // BitBlt(pSrcImage, nX, nY) beyond its single block move.
    void BitBltAt(CVUBitmapPriv* pSrcImage, int nX, int nY);
    void InternalBitBltTrans(CVUBitmapPriv* pSrcImage, VU_POINT* pP1, VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4,
                             VU_RECT_REL* pSrcRect);
    void InternalBitBlit(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect);
    void InternalScaledBlit(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect,
                            VU_RECT_REL* pSrcRect);
    void InternalTransformBlit(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect, VU_POINT* pP1,
                               VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4);

    // ---- unscaled pair dispatchers ----------------------------------------------
    void InternalBitBlit1616(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect);
    void InternalBitBlit16A16(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect);
    void InternalBitBlit1616A(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect);
    void InternalBitBlit16A16A(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect);
    void InternalBitBlit2424(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect);
    void InternalBitBlit24A24(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect);
    void InternalBitBlit2424A(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect);
    void InternalBitBlit3232(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pDestRect, VU_RECT_REL* pSrcRect);

    // ---- scaled pair dispatchers ------------------------------------------------
    // (destination start, source start, mode, clipped source rectangle, source x and y
    // step, destination x and y step, width, height, 16.16 x and y source steps)
    void InternalScaledBlit1616(VU_UINT16* pDest, VU_UINT16* pSrc, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect,
                                VU_INT32 nSrcXStep, VU_INT32 nSrcYStep, VU_INT32 nDestXStep, VU_INT32 nDestYStep,
                                VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nStepX, VU_INT32 nStepY);
    void InternalScaledBlit16A16(VU_UINT16* pDest, VU_UINT32* pSrc, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect,
                                 VU_INT32 nSrcXStep, VU_INT32 nSrcYStep, VU_INT32 nDestXStep, VU_INT32 nDestYStep,
                                 VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nStepX, VU_INT32 nStepY);
    void InternalScaledBlit1616A(VU_UINT32* pDest, VU_UINT16* pSrc, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect,
                                 VU_INT32 nSrcXStep, VU_INT32 nSrcYStep, VU_INT32 nDestXStep, VU_INT32 nDestYStep,
                                 VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nStepX, VU_INT32 nStepY);
    void InternalScaledBlit16A16A(VU_UINT32* pDest, VU_UINT32* pSrc, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect,
                                  VU_INT32 nSrcXStep, VU_INT32 nSrcYStep, VU_INT32 nDestXStep, VU_INT32 nDestYStep,
                                  VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nStepX, VU_INT32 nStepY);
    void InternalScaledBlit2424(VU_UINT8* pDest, VU_UINT8* pSrc, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect,
                                VU_INT32 nSrcXStep, VU_INT32 nSrcYStep, VU_INT32 nDestXStep, VU_INT32 nDestYStep,
                                VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nStepX, VU_INT32 nStepY);
    void InternalScaledBlit24A24(VU_UINT8* pDest, VU_UINT32* pSrc, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect,
                                 VU_INT32 nSrcXStep, VU_INT32 nSrcYStep, VU_INT32 nDestXStep, VU_INT32 nDestYStep,
                                 VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nStepX, VU_INT32 nStepY);
    void InternalScaledBlit2424A(VU_UINT32* pDest, VU_UINT8* pSrc, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect,
                                 VU_INT32 nSrcXStep, VU_INT32 nSrcYStep, VU_INT32 nDestXStep, VU_INT32 nDestYStep,
                                 VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nStepX, VU_INT32 nStepY);
    void InternalScaledBlit3232(VU_UINT32* pDest, VU_UINT32* pSrc, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect,
                                VU_INT32 nSrcXStep, VU_INT32 nSrcYStep, VU_INT32 nDestXStep, VU_INT32 nDestYStep,
                                VU_INT32 nWidth, VU_INT32 nHeight, VU_INT32 nStepX, VU_INT32 nStepY);

    // ---- transform (textured-quad) pair dispatchers -----------------------------
    void InternalTransformBlit1616(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect, VU_POINT* pP1,
                                   VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4);
    void InternalTransformBlit16A16(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect, VU_POINT* pP1,
                                    VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4);
    void InternalTransformBlit1616A(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect, VU_POINT* pP1,
                                    VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4);
    void InternalTransformBlit16A16A(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect,
                                     VU_POINT* pP1, VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4);
    void InternalTransformBlit2424(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect, VU_POINT* pP1,
                                   VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4);
    void InternalTransformBlit24A24(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect, VU_POINT* pP1,
                                    VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4);
    void InternalTransformBlit2424A(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect, VU_POINT* pP1,
                                    VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4);
    void InternalTransformBlit3232(CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, VU_RECT_REL* pSrcRect, VU_POINT* pP1,
                                   VU_POINT* pP2, VU_POINT* pP3, VU_POINT* pP4);

private:
    CVUBitmapPriv(const CVUBitmapPriv&) = delete;
    CVUBitmapPriv& operator=(const CVUBitmapPriv&) = delete;

    void ReleaseBuffer();
    void SetPackedSteps(VU_INT32 nWidth, VU_INT32 nDepth, bool bAlpha);
    bool InsideClip(VU_INT32 nX, VU_INT32 nY) const;
    VU_RECT EffectiveClip() const;

    PixelSetter m_pfnSetPixel;
    PixelGetter m_pfnGetPixel;
    VU_UINT8* m_pLogicalBuffer;
    void* m_pBuffer;
    VU_INT32 m_nFormat;
    VU_INT32 m_nXPitch;
    VU_INT32 m_nYPitch;
    VU_INT32 m_nSize;
    VU_INT32 m_nXMov;
    VU_INT32 m_nYMov;
    VU_BLIT_PARAMS m_BlitParams;
    VU_RECT m_ClipRect;
    VU_INT32 m_nWidth;
    VU_INT32 m_nHeight;
    VU_INT32 m_nDepth;
    bool m_bOwnsBuffer;
    bool m_bAlpha;
};

#endif
