#ifndef PIXELVIEW_H
#define PIXELVIEW_H

#include "platform/VuRenderSurfacePlatform.h"

// A plain view of the shell whose drawing clears the current GL colour buffer to
// opaque grey (0.2, 0.2, 0.2, 1) through the GL layer. Nothing creates one in the
// running system.
class PixelView
{
public:
    explicit PixelView(const VuViewRect& frame) : m_frame(frame) {}

    const VuViewRect& frame() const { return m_frame; }
    // Needs a current context with the GL entry points loaded.
    void drawRect(const VuViewRect& rect);

private:
    VuViewRect m_frame;
};

#endif
