#ifndef VUSCREENRENDERTARGET_H
#define VUSCREENRENDERTARGET_H

#include "renderer/VuRenderTarget.h"

// The render target of the device screen.
class CVUScreenRenderTarget : public CVURenderTarget
{
public:
    CVUScreenRenderTarget();
};

#endif
