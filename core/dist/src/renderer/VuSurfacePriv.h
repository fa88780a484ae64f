/*
 * Declares the implementation side of a surface: a base with the shared state, an OpenGL layer
 * with defaults, and the concrete GL ES and null classes. The owner calls SetPub, then Init, which
 * reaches the derived InitVideo, and finally Shutdown, which reaches CloseVideo.
 */
#ifndef VUSURFACEPRIV_H
#define VUSURFACEPRIV_H

#include "renderer/VuSurface.h"
#include "utility/VuString.h"

// Private side of CVUSurface, chosen when the surface is built: GL ES, or the
// null surface when the renderer runs without GL.
class CVUSurfacePriv
{
public:
    // The caller owns the returned object.
    static CVUSurfacePriv *New();

    CVUSurfacePriv();
    virtual ~CVUSurfacePriv();
    virtual void UpdateScreen() = 0;
    virtual void SurfaceWasResized(int width, int height);
    virtual void *GetGraphicsComponents();
    virtual void *GetDevice() = 0;
    virtual void *GetContext() = 0;
    // Returns 0 on success; any other value makes CVUSurface::New discard the surface.
    virtual VU_INT32 InitVideo(void *platformData) = 0;
    virtual void CloseVideo();

    void SetPub(CVUSurface *pPub);
    void SetWindowOwnership(CVUSurface::WINDOW_OWNERSHIP eOwnership);
    VU_INT32 Init(CVUSurface::Config *pConfig);
    // The destructor does not call this. The owner must do so before deleting, while CloseVideo
    // still dispatches to the derived class.
    void Shutdown();
    VU_INT32 GetWidth() const { return m_nWidth; }
    VU_INT32 GetHeight() const { return m_nHeight; }
    VU_INT32 GetDepth() const { return m_nDepth; }
    void ToggleBacklight(signed char on);

protected:
    VU_INT32 m_nWidth;
    VU_INT32 m_nHeight;
    // A configured depth of 16 stays 16 on the null surface but becomes 32 on GL ES.
    VU_INT32 m_nDepth;
    bool m_bFlag;
    CVUSurface::WINDOW_OWNERSHIP m_eWindowOwnership;
    // Not owned: the public surface deletes this object, not the other way round.
    CVUSurface *m_pPub;
};

class CVUSurfaceBaseOpenGL : public CVUSurfacePriv
{
public:
    void UpdateScreen() override = 0;
    void *GetDevice() override;
    void *GetContext() override;
    VU_INT32 InitVideo(void *platformData) override = 0;
    void CloseVideo() override;
    virtual VU_INT32 OpenglInitDisplay();
};

class CVUSurfaceGLES : public CVUSurfaceBaseOpenGL
{
public:
    void UpdateScreen() override;
    VU_INT32 InitVideo(void *platformData) override;
    void CloseVideo() override;
    VU_INT32 OpenglInitDisplay() override;
};

class CVUSurfaceNull : public CVUSurfacePriv
{
public:
    void UpdateScreen() override;
    void *GetDevice() override;
    void *GetContext() override;
    VU_INT32 InitVideo(void *platformData) override;
};

// Log tag of the surface classes.
extern const CVUString g_surfaceLogTag;

#endif
