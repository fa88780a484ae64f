#include "renderer/VuSurfacePriv.h"

void CVUSurfaceNull::UpdateScreen()
{
}

void *CVUSurfaceNull::GetDevice()
{
    return nullptr;
}

void *CVUSurfaceNull::GetContext()
{
    return nullptr;
}

VU_INT32 CVUSurfaceNull::InitVideo(void *)
{
    // No GL: the configured depth stays.
    return 0;
}
