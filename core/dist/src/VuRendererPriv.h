#ifndef VURENDERERPRIV_H
#define VURENDERERPRIV_H

#include <atomic>

// The renderer's private part. So far it holds only the process-wide switch that
// selects the null back end (no GL at all): the drawing surface, the shader
// factory and the render system read it when they choose their implementation.
class CVURendererPriv
{
public:
    static bool IsUsingNullRenderer();
    static void SetUseNullRenderer(bool useNullRenderer);

private:
    static std::atomic<bool> s_bUseNullRenderer;
};

#endif
