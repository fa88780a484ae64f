#ifndef VUTESTGLREADBACK_H
#define VUTESTGLREADBACK_H

#include <vector>

// The texels of a GL texture (RGBA bytes packed red lowest), read back
// through a framebuffer it is attached to, first row first; all zero when the
// framebuffer is not complete. The framebuffer bound before stays bound.
std::vector<unsigned int> VuTestReadBackTexture(unsigned int texture, int width, int height);

#endif
