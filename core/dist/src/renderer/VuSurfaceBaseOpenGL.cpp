/*
 * Defaults for OpenGL surfaces: no device or context to hand out, and display setup that simply
 * succeeds.
 */
#include "renderer/VuSurfacePriv.h"

void *CVUSurfaceBaseOpenGL::GetDevice()
{
    return nullptr;
}

void *CVUSurfaceBaseOpenGL::GetContext()
{
    return nullptr;
}

void CVUSurfaceBaseOpenGL::CloseVideo()
{
}

VU_INT32 CVUSurfaceBaseOpenGL::OpenglInitDisplay()
{
    return 0;
}
