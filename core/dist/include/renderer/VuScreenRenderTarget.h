#ifndef VUSCREENRENDERTARGET_H
#define VUSCREENRENDERTARGET_H

#include "renderer/VuRenderTarget.h"

// The render target of the device screen. Its framebuffer asset stands for
// the screen's own framebuffer and leaves the asset manager with the target,
// so screenshots leave nothing behind.
class CVUScreenRenderTarget : public CVURenderTarget
{
public:
    CVUScreenRenderTarget();
    virtual ~CVUScreenRenderTarget();
};

#endif
