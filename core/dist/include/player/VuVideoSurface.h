#ifndef VUVIDEOSURFACE_H
#define VUVIDEOSURFACE_H

#include <glm/vec2.hpp>

#include "signal/VuSignal.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuTypes.h"

class CVUVideoSurface;

// A weak reference to a surface for those that show it without owning it
// (views): the pointer is nulled when the surface is destroyed, and the shared
// handle lives until its last copy is released. Main thread only.
struct CVUVideoSurfaceProxy
{
    CVUVideoSurfaceProxy() : m_pSurface(nullptr) {}
    CVUVideoSurface* m_pSurface;
};

// Where a player's pictures appear. The player owns its one surface (its back
// end creates it in the player's Init); views and the back end only point to
// it. The two kinds are told apart by capability bit RENDER_TO_TEXTURE alone:
// set, the surface is a CVUVideoSurfaceTexture whose material shows the video;
// clear, a CVUVideoSurfacePlatform that the platform draws in a rectangle of
// the screen. Surfaces carry no registered type.
class CVUVideoSurface
{
public:
    enum CAPABILITIES : VU_UINT32
    {
        RENDER_TO_TEXTURE = 0x01,
        // Read by the surface view for platform surfaces: the video rectangle is
        // covered by an opaque black texel (else a transparent one).
        OPAQUE_BACKGROUND = 0x20
    };

    explicit CVUVideoSurface(unsigned int capabilities);
    virtual ~CVUVideoSurface();

    // Called once by the player right after the surface was created.
    virtual void Init();

    VU_UINT32 GetCapabilities() const { return m_uCapabilities; }
    // The video size in pixels; (0, 0) until the player reports it.
    const glm::ivec2& GetSize() const { return m_size; }
    // Stores a different size, then announces it; an equal size does nothing.
    void SetSize(const glm::ivec2& size);
    // The weak reference to this surface.
    const CVUSharedPtr<CVUVideoSurfaceProxy>& GetProxy() const { return m_pProxy; }

    CVUSignal<const glm::ivec2&> SizeChanged;

private:
    CVUVideoSurface(const CVUVideoSurface&) = delete;
    CVUVideoSurface& operator=(const CVUVideoSurface&) = delete;

    VU_UINT32 m_uCapabilities;
    glm::ivec2 m_size;
    CVUSharedPtr<CVUVideoSurfaceProxy> m_pProxy;
};

#endif
