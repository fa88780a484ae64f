#ifndef VUHOSTGLCONTEXT_LINUX_H
#define VUHOSTGLCONTEXT_LINUX_H

#include <EGL/egl.h>

#include <string>

// The host's GL context and the drawable the engine draws into, on EGL.
//
// Headless (no native window): Mesa's surfaceless platform with a pbuffer the size
// of the screen. The drawable is the pbuffer's own framebuffer (name 0); a pbuffer
// is never swapped away, so the last drawn frame stays readable between frames.
//
// Window: an EGL window surface on an X11 window. The frame is kept in a framebuffer
// object of the host's own (RGBA8 colour, 24-bit depth) which the drawable's bind
// binds and which Present() blits to the window before swapping; skipped frames,
// Expose and between-frame read-backs thus all see the last drawn frame. An ES 2.0
// context (no blit) draws into a preserved back buffer instead.
//
// The context is made current on the calling thread and stays current; swapping
// is not synchronised to the display (the host paces its own frames).
class CVUHostGLContextLinux
{
public:
    CVUHostGLContextLinux();
    ~CVUHostGLContextLinux();

    // Opens the EGL display: surfaceless when nativeDisplay is null, else the X11
    // display (a Display*) whose window nativeWindow is drawn to. False (and
    // GetError() says why) when EGL has no such display.
    bool Open(void* nativeDisplay, unsigned long nativeWindow, int width, int height);

    // Creates a context of the client version (3: OpenGL ES 3.0, 2: 2.0) with a
    // 24-bit depth buffer; false when the driver offers none. Only the first
    // context made is kept.
    bool CreateContext(int clientVersion);
    bool HasContext() const { return m_context != EGL_NO_CONTEXT; }
    int GetClientVersion() const { return m_nClientVersion; }

    // Creates the surface on the first call and makes the context current on it.
    bool MakeCurrent();

    // The drawable: binds its framebuffer and sets the viewport to its size (the
    // GL entry points are loaded first when the engine has not loaded them yet).
    bool BindDrawable();
    // The name of the drawable's framebuffer (0 headless; the host's framebuffer
    // object in window mode once it was bound).
    unsigned int GetDrawableFramebuffer() const { return m_uFramebuffer; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    // New size of the drawable: headless the pbuffer is made again (its content is
    // lost), in window mode the renderbuffers are. No-op for the same size.
    bool Resize(int width, int height);

    // Shows the drawable's frame: window mode blits it to the window and swaps;
    // headless nothing is needed (a pbuffer does not swap).
    void Present();

    bool IsWindow() const { return m_window != 0; }
    const std::string& GetError() const { return m_error; }

    // Releases the framebuffer object, the surface, the context and the display.
    void Destroy();

private:
    CVUHostGLContextLinux(const CVUHostGLContextLinux&) = delete;
    CVUHostGLContextLinux& operator=(const CVUHostGLContextLinux&) = delete;

    bool CreateSurface();
    bool CreateFramebuffer();
    void DeleteFramebuffer();
    bool UsesFramebufferObject() const { return IsWindow() && m_nClientVersion >= 3; }
    void Fail(const char* what);

    EGLDisplay m_display;
    EGLConfig m_config;
    EGLContext m_context;
    EGLSurface m_surface;
    unsigned long m_window;
    int m_nWidth;
    int m_nHeight;
    int m_nClientVersion;
    unsigned int m_uFramebuffer;
    unsigned int m_uColorRenderbuffer;
    unsigned int m_uDepthRenderbuffer;
    std::string m_error;
};

#endif
