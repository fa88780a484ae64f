#ifndef VURENDERSTATEGL2_H
#define VURENDERSTATEGL2_H

#include "renderer/VuRenderState.h"

// The OpenGL ES 2 render state: Apply sends the dirty properties through the
// GL wrappers.
class CVURenderStateGL2 : public CVURenderState
{
public:
    CVURenderStateGL2();
    virtual ~CVURenderStateGL2();

    virtual void Apply() override;
};

#endif
