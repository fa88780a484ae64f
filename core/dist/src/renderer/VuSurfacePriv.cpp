/*
 * Chooses the surface implementation and keeps the state that the GL ES and null surfaces share.
 * Init copies the configuration, checks the back pointer and returns the result of the derived
 * InitVideo.
 */
#include "renderer/VuSurfacePriv.h"

#include <cstdlib>

#include "renderer/VuRendererPriv.h"
#include "logging/VuLog.h"

const CVUString g_surfaceLogTag("CVUSurface");

CVUSurfacePriv *CVUSurfacePriv::New()
{
    // The choice is fixed when the surface is built, so the switch must be set before then;
    // changing it later leaves existing surfaces as they are.
    if (CVURendererPriv::IsUsingNullRenderer())
        return new CVUSurfaceNull();
    return new CVUSurfaceGLES();
}

CVUSurfacePriv::CVUSurfacePriv()
    : m_nWidth(0)
    , m_nHeight(0)
    , m_nDepth(32)
    , m_bFlag(false)
    , m_eWindowOwnership(CVUSurface::WINDOW_OWNERSHIP_NONE)
    , m_pPub(nullptr)
{
}

CVUSurfacePriv::~CVUSurfacePriv()
{
}

void CVUSurfacePriv::SurfaceWasResized(int width, int height)
{
    // Stored as given: the shell reports what the window really is.
    m_nWidth = width;
    m_nHeight = height;
}

void *CVUSurfacePriv::GetGraphicsComponents()
{
    return nullptr;
}

void CVUSurfacePriv::CloseVideo()
{
}

void CVUSurfacePriv::SetPub(CVUSurface *pPub)
{
    m_pPub = pPub;
}

void CVUSurfacePriv::SetWindowOwnership(CVUSurface::WINDOW_OWNERSHIP eOwnership)
{
    m_eWindowOwnership = eOwnership;
}

VU_INT32 CVUSurfacePriv::Init(CVUSurface::Config *pConfig)
{
    // Copied before InitVideo runs, so that a derived class can override a value, as the GL ES
    // surface does with the depth.
    m_nHeight = pConfig->nHeight;
    m_nWidth = pConfig->nWidth;
    m_nDepth = pConfig->nDepth;
    m_bFlag = pConfig->bFlag;
    // SetPub must have been called by now. A missing back pointer ends the process instead of
    // returning an error code.
    if (m_pPub == nullptr)
    {
        VuLog(CVUString(__FILE__), CVUString("int CVUSurfacePriv::Init(CVUSurface::Config *)"), __LINE__,
              g_surfaceLogTag, CVUString("Assertion failed: m_pPub is null."), VU_LOG_SEVERITY_FATAL);
        abort();
    }
    return InitVideo(pConfig->pPlatformData);
}

void CVUSurfacePriv::Shutdown()
{
    CloseVideo();
}

void CVUSurfacePriv::ToggleBacklight(signed char)
{
}
