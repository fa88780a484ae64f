#ifndef VUBITMAPUTILITIES_H
#define VUBITMAPUTILITIES_H

#include <vector>

#include "utility/VuTypes.h"
#include "utility/VuString.h"

class CVUBitmap;

// Static operations on 32-bit bitmaps, pixel words walked as four bytes each: saturating
// add and subtract, a red/blue swap, rotation and mirroring, and PNG encoding.
//
// The encoders take bytes 0, 1, 2 and 3 of a pixel as blue, green, red and alpha, so a
// bitmap in the engine's R, G, B, A order goes through RGB2BGR first for true colours.
class CVUBitmapUtilities
{
public:
    enum ORIENTATION
    {
        ROTATE_90_CW = 0,      // into a new buffer; width and height swap
        ROTATE_180 = 1,        // into a new buffer
        ROTATE_90_CCW = 2,     // into a new buffer; width and height swap
        FLIP_VERTICAL = 3,     // top to bottom, in place
        MIRROR_HORIZONTAL = 4  // left to right, in place
    };

    // Per byte, t + o (or t - o) clamped to 0..255 into the target. False, with no effect,
    // for a null or non-32-bit bitmap on either side or different sizes.
    static bool AddBitmaps(CVUBitmap* pTarget, CVUBitmap* pOther);
    static bool SubtractBitmaps(CVUBitmap* pTarget, CVUBitmap* pOther);
    // Exchanges bytes 0 and 2 of every pixel.
    static bool RGB2BGR(CVUBitmap* pBitmap);
    static bool Reorient(CVUBitmap* pBitmap, ORIENTATION eOrientation);

    // Appends an 8-bit RGBA PNG of the bitmap to the vector (not cleared first).
    static bool BitmapToPNG(CVUBitmap* pBitmap, std::vector<VU_UINT8>* pOut);
    // Appends the PNG of a screen read-back (R, G, B, A bytes, bottom row first, as
    // glReadPixels gives them) with rows top-down in true colours, encoded for speed
    // (zlib level 1, no row filter). The bitmap is left as it is.
    static bool ScreenshotToPNG(const CVUBitmap* pReadBack, std::vector<VU_UINT8>* pOut);
    // Writes the PNG to the file, creating its directory when it is missing.
    static bool SavePNG(CVUBitmap* pBitmap, const CVUString& path);
};

#endif
