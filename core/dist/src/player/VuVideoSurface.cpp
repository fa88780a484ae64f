#include "player/VuVideoSurface.h"

CVUVideoSurface::CVUVideoSurface(unsigned int capabilities)
    : m_uCapabilities(capabilities), m_size(0, 0), m_pProxy(new CVUVideoSurfaceProxy())
{
    m_pProxy->m_pSurface = this;
}

CVUVideoSurface::~CVUVideoSurface()
{
    // Views holding the weak reference see the surface gone.
    m_pProxy->m_pSurface = nullptr;
}

void CVUVideoSurface::Init() {}

void CVUVideoSurface::SetSize(const glm::ivec2& size)
{
    if (size == m_size)
    {
        return;
    }
    // Stored first: slots read the new size through GetSize.
    m_size = size;
    SizeChanged(m_size);
}
