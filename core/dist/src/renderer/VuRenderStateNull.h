#ifndef VURENDERSTATENULL_H
#define VURENDERSTATENULL_H

#include "renderer/VuRenderState.h"

// The null back end's render state: the bookkeeping runs, Apply sends nothing
// and cleans nothing.
class CVURenderStateNull : public CVURenderState
{
public:
    CVURenderStateNull();
    virtual ~CVURenderStateNull();

    virtual void Apply() override;
};

#endif
