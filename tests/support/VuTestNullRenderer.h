#ifndef VUTESTNULLRENDERER_H
#define VUTESTNULLRENDERER_H

#include "renderer/VuRendererPriv.h"

// Switches the process to the null back end for the object's life and then
// puts back the back end it found. The switch is process-wide: left on, it
// would make every later GL case of the same process draw nothing.
class CVUTestNullRenderer
{
public:
    CVUTestNullRenderer() : m_bWasUsingNullRenderer(CVURendererPriv::IsUsingNullRenderer())
    {
        CVURendererPriv::SetUseNullRenderer(true);
    }
    ~CVUTestNullRenderer() { CVURendererPriv::SetUseNullRenderer(m_bWasUsingNullRenderer); }

private:
    CVUTestNullRenderer(const CVUTestNullRenderer&) = delete;
    CVUTestNullRenderer& operator=(const CVUTestNullRenderer&) = delete;

    bool m_bWasUsingNullRenderer;
};

#endif
