#ifndef VUTESTGLCONTEXT_H
#define VUTESTGLCONTEXT_H

#include <EGL/egl.h>

#include <string>

// A real, headless OpenGL ES context for pixel tests: Mesa's surfaceless EGL
// platform (llvmpipe renders on the CPU, no display needed) with a pbuffer of the
// given size, made current on the calling thread. Where the platform offers no
// pbuffer configuration, the context is made current without a surface and a
// framebuffer object of the same size (RGBA8 colour, 24-bit depth) is bound in
// its place, so that tests see a drawable of width x height either way.
//
// An ES 3.0 context is asked for first, then ES 2.0. IsValid() is false (and
// GetError() says why) when no context could be made.
class CVUTestGLContext
{
public:
    // usePbuffer false goes straight to the surfaceless + framebuffer-object form.
    explicit CVUTestGLContext(int width = 64, int height = 64, bool usePbuffer = true);
    ~CVUTestGLContext();

    // The process-wide 64 x 64 context that GL tests share: made current on
    // first use, with the GL entry points loaded through a drawing surface, and
    // kept for the life of the test program (entry points are loaded again when
    // a fake driver has replaced them since). Tests leave its GL state as they
    // found it. Null when no context can be made.
    static CVUTestGLContext *Shared();

    bool IsValid() const { return m_context != EGL_NO_CONTEXT && m_bCurrent; }
    const std::string &GetError() const { return m_error; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    bool UsesPbuffer() const { return m_surface != EGL_NO_SURFACE; }
    int GetClientVersion() const { return m_nClientVersion; }

    // Makes the context current on the calling thread again.
    bool MakeCurrent();
    // Releases the context from the calling thread (no context current).
    void ReleaseCurrent();

    EGLDisplay GetDisplay() const { return m_display; }
    EGLContext GetContext() const { return m_context; }

private:
    CVUTestGLContext(const CVUTestGLContext &) = delete;
    CVUTestGLContext &operator=(const CVUTestGLContext &) = delete;

    bool Create(bool usePbuffer);
    bool CreateFramebuffer();
    void Destroy();

    int m_nWidth;
    int m_nHeight;
    int m_nClientVersion;
    EGLDisplay m_display;
    EGLContext m_context;
    EGLSurface m_surface;
    bool m_bCurrent;
    unsigned int m_uFramebuffer;
    unsigned int m_uColorRenderbuffer;
    unsigned int m_uDepthRenderbuffer;
    std::string m_error;
};

#endif
