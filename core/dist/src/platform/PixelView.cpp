/*
 * Clears the colour buffer to opaque dark grey, whatever rectangle is passed.
 */
#include "platform/PixelView.h"

#include "renderer/VuGL.h"

void PixelView::drawRect(const VuViewRect& rect)
{
    VuGLClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    VuGLClear(GL_COLOR_BUFFER_BIT);
}
