#include "renderer/VuSurfacePriv.h"
#include "logging/VuLog.h"
#include "renderer/VuGL.h"

void CVUSurfaceGLES::UpdateScreen()
{
    // The host shell presents the frame (eglSwapBuffers) after a drawn frame.
}

VU_INT32 CVUSurfaceGLES::InitVideo(void *)
{
    // The GL view always renders 32-bit colour, whatever the shell asked for.
    m_nDepth = 32;
    return OpenglInitDisplay();
}

void CVUSurfaceGLES::CloseVideo()
{
}

VU_INT32 CVUSurfaceGLES::OpenglInitDisplay()
{
    if (CVUGL::Init())
    {
        CVUGL::CheckError("CVUSurfaceGLES::OpenglInitDisplay");
        return 0;
    }
    VuLog(CVUString(__FILE__), CVUString("virtual int CVUSurfaceGLES::OpenglInitDisplay()"), __LINE__,
          CVUString("CVUSurfaceGLES::OpenglInitDisplay"), CVUString("Unable to initialize VuGL Wrangler"),
          VU_LOG_SEVERITY_ERROR);
    return -1;
}
