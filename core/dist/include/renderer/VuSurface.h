#ifndef VUSURFACE_H
#define VUSURFACE_H

#include "utility/VuTypes.h"

class CVUSurfacePriv;

// The engine's handle on the area it draws into: size, colour depth and the
// start-up of the graphics layer behind it (for GL, the entry-point table).
class CVUSurface
{
public:
    struct Config
    {
        VU_INT32 nWidth;
        VU_INT32 nHeight;
        VU_INT32 nDepth;
        bool bFlag;           // kept by the private surface; nothing reads it
        void *pPlatformData;  // handed to InitVideo; the Linux shell passes null
    };

    enum WINDOW_OWNERSHIP
    {
        WINDOW_OWNERSHIP_NONE = 0,
        WINDOW_OWNERSHIP_SURFACE = 1
    };

    // Builds and starts a surface; null when the start failed. The caller owns it.
    static CVUSurface *New(Config *pConfig, WINDOW_OWNERSHIP eOwnership);

    CVUSurface();
    explicit CVUSurface(CVUSurfacePriv *pPriv);
    virtual ~CVUSurface();
    virtual void UpdateScreen();

    VU_INT32 GetWidth() const;
    VU_INT32 GetHeight() const;
    VU_INT32 GetDepth() const;
    void SurfaceWasResized(VU_INT32 width, VU_INT32 height);
    void *GetGraphicsComponents();
    void *GetDevice();
    void *GetContext();

private:
    CVUSurface(const CVUSurface &) = delete;
    CVUSurface &operator=(const CVUSurface &) = delete;

    CVUSurfacePriv *m_pPriv;
};

#endif
