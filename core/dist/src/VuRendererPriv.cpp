#include "VuRendererPriv.h"

std::atomic<bool> CVURendererPriv::s_bUseNullRenderer(false);

bool CVURendererPriv::IsUsingNullRenderer()
{
    return s_bUseNullRenderer.load();
}

void CVURendererPriv::SetUseNullRenderer(bool useNullRenderer)
{
    s_bUseNullRenderer.store(useNullRenderer);
}
