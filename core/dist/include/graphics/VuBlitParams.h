#ifndef VUBLITPARAMS_H
#define VUBLITPARAMS_H

#include "utility/VuTypes.h"

// Blit mode bits. A blit mode is a VU_UINT32 made of these bits; no bit set is a
// plain copy (with format conversion where source and destination differ).
enum
{
    VU_BLIT_MODE_COPY = 0x000,
    VU_BLIT_MODE_ALPHA = 0x001,        // composite by the source pixel's own alpha
    VU_BLIT_MODE_GLOBAL_ALPHA = 0x002, // weight the source by the destination's global alpha
    VU_BLIT_MODE_TRANS = 0x004,        // colour key: source pixels equal to the key are skipped
    VU_BLIT_MODE_BLEND = 0x008,        // 50 % blend with the destination
    VU_BLIT_MODE_LOGIC_OR = 0x010,     // afterwards OR the logic value into the rectangle
    VU_BLIT_MODE_LOGIC_AND = 0x020,    // afterwards AND the logic value into the rectangle
    VU_BLIT_MODE_LOGIC_XOR = 0x040,    // afterwards XOR the logic value into the rectangle
    VU_BLIT_MODE_LOGIC_NOT = 0x080,    // the logic step uses the complement of the logic value
    VU_BLIT_MODE_FILTER = 0x200        // bilinear sampling (scaled and transform blits only)
};

// The constants a blit reads from its destination bitmap.
struct VU_BLIT_PARAMS
{
    VU_UINT32 uColorKey;   // compared with the stored source pixel by the colour-keyed modes
    VU_UINT32 uLogicValue; // operand of the logic step; 0 switches the step off
    VU_UINT8 uGlobalAlpha; // weight of the source in the global-alpha modes
};

#endif
