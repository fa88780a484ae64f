#ifndef BITMAPBENCHSUPPORT_H
#define BITMAPBENCHSUPPORT_H

#include "graphics/VuBitmapPriv.h"

// Creates a bitmap whose bytes follow a fixed pattern, different per seed.
inline void PrepareBitmap(CVUBitmapPriv& bitmap, int width, int height, int depth, bool alpha, VU_UINT8 seed)
{
    bitmap.Create(width, height, depth, alpha);
    VU_UINT8* p = bitmap.GetBuffer();
    for (int i = 0; i < bitmap.GetSize(); ++i)
        p[i] = static_cast<VU_UINT8>(i * 31 + seed);
}

#endif
