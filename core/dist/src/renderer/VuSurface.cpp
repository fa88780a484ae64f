/*
 * Forwards the public surface calls to an implementation object that the surface owns. New builds
 * the surface, sets the window ownership and then initialises it; the forwarding calls require a
 * non-null implementation.
 */
#include "renderer/VuSurface.h"

#include "renderer/VuSurfacePriv.h"

CVUSurface *CVUSurface::New(Config *pConfig, WINDOW_OWNERSHIP eOwnership)
{
    CVUSurface *surface = new CVUSurface();
    surface->m_pPriv->SetWindowOwnership(eOwnership);
    // Zero means success. On any other result the surface is deleted, which also shuts down its
    // implementation, and the caller gets null.
    if (surface->m_pPriv->Init(pConfig) == 0)
        return surface;
    delete surface;
    return nullptr;
}

CVUSurface::CVUSurface()
    : m_pPriv(CVUSurfacePriv::New())
{
    // The back pointer has to be in place before Init, which aborts without it.
    m_pPriv->SetPub(this);
}

CVUSurface::CVUSurface(CVUSurfacePriv *pPriv)
    : m_pPriv(pPriv)
{
    if (m_pPriv != nullptr)
        m_pPriv->SetPub(this);
}

CVUSurface::~CVUSurface()
{
    if (m_pPriv != nullptr)
    {
        m_pPriv->Shutdown();
        delete m_pPriv;
        m_pPriv = nullptr;
    }
}

void CVUSurface::UpdateScreen()
{
    m_pPriv->UpdateScreen();
}

VU_INT32 CVUSurface::GetWidth() const
{
    return m_pPriv->GetWidth();
}

VU_INT32 CVUSurface::GetHeight() const
{
    return m_pPriv->GetHeight();
}

VU_INT32 CVUSurface::GetDepth() const
{
    return m_pPriv->GetDepth();
}

void CVUSurface::SurfaceWasResized(VU_INT32 width, VU_INT32 height)
{
    m_pPriv->SurfaceWasResized(width, height);
}

void *CVUSurface::GetGraphicsComponents()
{
    return m_pPriv->GetGraphicsComponents();
}

void *CVUSurface::GetDevice()
{
    return m_pPriv->GetDevice();
}

void *CVUSurface::GetContext()
{
    return m_pPriv->GetContext();
}
