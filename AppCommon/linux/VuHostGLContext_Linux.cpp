/*
 * Sets up OpenGL ES through EGL and gives the engine one drawable, either an offscreen pbuffer or
 * an X11 window. The steps build on each other: Open() picks the display, CreateContext() the
 * config and context, MakeCurrent() adds the surface, and BindDrawable() selects the framebuffer
 * to draw into. Later steps test the handles that earlier ones leave behind, so a call made too
 * early returns without touching EGL. The window id and the client version together decide where a
 * frame is kept, and surface creation, binding, resizing and presenting all follow that choice.
 */
#include "VuHostGLContext_Linux.h"

#include <EGL/eglext.h>

#include <sstream>

#include "renderer/VuGL.h"

#ifndef EGL_OPENGL_ES3_BIT_KHR
// For EGL headers that lack the name; the value is the one the EGL_KHR_create_context extension
// assigns.
#define EGL_OPENGL_ES3_BIT_KHR 0x00000040
#endif

namespace
{
// The signature of glBlitFramebuffer, needed because Present() takes the function from the table
// of loaded entry points and has to cast it.
typedef void(GL_APIENTRY* BlitFramebufferProc)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                                                GLenum);
}  // namespace

// Each handle starts at its "none" value, which the other methods read as "not made yet".
// Destroying an object that was never opened therefore does nothing.
CVUHostGLContextLinux::CVUHostGLContextLinux()
    : m_display(EGL_NO_DISPLAY)
    , m_config(nullptr)
    , m_context(EGL_NO_CONTEXT)
    , m_surface(EGL_NO_SURFACE)
    , m_window(0)
    , m_nWidth(0)
    , m_nHeight(0)
    , m_nClientVersion(0)
    , m_uFramebuffer(0)
    , m_uColorRenderbuffer(0)
    , m_uDepthRenderbuffer(0)
{
}

CVUHostGLContextLinux::~CVUHostGLContextLinux()
{
    Destroy();
}

// eglGetError() reports the thread's latest EGL call and resets the code, so this must run before
// any other EGL call, clean-up included. A bad window id gives "eglCreateWindowSurface failed (EGL
// error 0x300b)".
void CVUHostGLContextLinux::Fail(const char* what)
{
    std::ostringstream text;
    text << what << " failed (EGL error 0x" << std::hex << eglGetError() << ")";
    m_error = text.str();
}

bool CVUHostGLContextLinux::Open(void* nativeDisplay, unsigned long nativeWindow, int width, int height)
{
    if (m_display != EGL_NO_DISPLAY || width <= 0 || height <= 0)
    {
        m_error = "the display is open already, or the size is not positive";
        return false;
    }
    // This is an extension function, so its address is asked for at run time instead of being
    // linked.
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        m_error = "eglGetPlatformDisplayEXT is not available";
        return false;
    }
    m_display = nativeDisplay != nullptr
                    ? getPlatformDisplay(EGL_PLATFORM_X11_KHR, nativeDisplay, nullptr)
                    : getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (m_display == EGL_NO_DISPLAY)
    {
        Fail("eglGetPlatformDisplayEXT");
        return false;
    }
    // EGL allows initialising a display that is initialised already, which happens when the
    // process opens it again after Destroy().
    if (!eglInitialize(m_display, nullptr, nullptr))
    {
        Fail("eglInitialize");
        // Back to "not open", so that Open() can be tried again.
        m_display = EGL_NO_DISPLAY;
        return false;
    }
    // The bound API is state of the calling thread, and eglCreateContext() reads it to decide
    // which kind of context to make.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        Fail("eglBindAPI");
        return false;
    }
    // IsWindow() tests this id, so it is forced to 0 without a native display, whatever the caller
    // passed.
    m_window = nativeDisplay != nullptr ? nativeWindow : 0;
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

bool CVUHostGLContextLinux::CreateContext(int clientVersion)
{
    if (m_display == EGL_NO_DISPLAY || (clientVersion != 2 && clientVersion != 3))
        return false;
    // A second call succeeds even when it asks for another version; GetClientVersion() tells which
    // one is in use.
    if (m_context != EGL_NO_CONTEXT)
        return true;
    // The config has to support the surface made later. An ES 2.0 window also needs the
    // preserved-swap bit, or EGL refuses EGL_BUFFER_PRESERVED in CreateSurface().
    EGLint surfaceType = EGL_PBUFFER_BIT;
    if (IsWindow())
        surfaceType = clientVersion >= 3 ? EGL_WINDOW_BIT : (EGL_WINDOW_BIT | EGL_SWAP_BEHAVIOR_PRESERVED_BIT);
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, surfaceType,
                                       EGL_RENDERABLE_TYPE,
                                       clientVersion >= 3 ? EGL_OPENGL_ES3_BIT_KHR : EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLint count = 0;
    EGLConfig config = nullptr;
    // Finding no match is not an EGL error: the call succeeds with a count of 0, and the message
    // then carries 0x3000, EGL_SUCCESS.
    if (!eglChooseConfig(m_display, configAttributes, &config, 1, &count) || count < 1)
    {
        Fail("eglChooseConfig");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, clientVersion, EGL_NONE};
    EGLContext context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        Fail("eglCreateContext");
        return false;
    }
    // Members are set only after success, so a caller refused version 3 can call again with 2.
    m_context = context;
    m_config = config;
    m_nClientVersion = clientVersion;
    return true;
}

bool CVUHostGLContextLinux::CreateSurface()
{
    if (IsWindow())
    {
        m_surface = eglCreateWindowSurface(m_display, m_config, static_cast<EGLNativeWindowType>(m_window), nullptr);
        if (m_surface == EGL_NO_SURFACE)
        {
            Fail("eglCreateWindowSurface");
            return false;
        }
        // Without a framebuffer object of its own the frame is kept in the back
        // buffer, which a swap must then leave as it was.
        if (!UsesFramebufferObject() && !eglSurfaceAttrib(m_display, m_surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED))
        {
            Fail("eglSurfaceAttrib(EGL_SWAP_BEHAVIOR)");
            // The error is recorded before this call. Dropping the surface makes the next
            // MakeCurrent() start afresh instead of using one that loses its frame on a swap.
            eglDestroySurface(m_display, m_surface);
            m_surface = EGL_NO_SURFACE;
            return false;
        }
        return true;
    }
    const EGLint attributes[] = {EGL_WIDTH, m_nWidth, EGL_HEIGHT, m_nHeight, EGL_NONE};
    m_surface = eglCreatePbufferSurface(m_display, m_config, attributes);
    if (m_surface == EGL_NO_SURFACE)
    {
        Fail("eglCreatePbufferSurface");
        return false;
    }
    return true;
}

bool CVUHostGLContextLinux::MakeCurrent()
{
    if (m_context == EGL_NO_CONTEXT)
        return false;
    if (m_surface == EGL_NO_SURFACE && !CreateSurface())
        return false;
    if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context))
    {
        Fail("eglMakeCurrent");
        return false;
    }
    // The interval applies to the current context's surface, so it is set after eglMakeCurrent();
    // 0 lets a swap return without waiting for the display.
    eglSwapInterval(m_display, 0);
    return true;
}

bool CVUHostGLContextLinux::CreateFramebuffer()
{
    VuGLGenRenderbuffers(1, &m_uColorRenderbuffer);
    VuGLBindRenderbuffer(GL_RENDERBUFFER, m_uColorRenderbuffer);
    VuGLRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_nWidth, m_nHeight);
    VuGLGenRenderbuffers(1, &m_uDepthRenderbuffer);
    VuGLBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderbuffer);
    VuGLRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_nWidth, m_nHeight);
    VuGLBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The framebuffer name is kept over a resize and only its renderbuffers are replaced, so
    // GetDrawableFramebuffer() keeps its value.
    if (m_uFramebuffer == 0)
        VuGLGenFramebuffers(1, &m_uFramebuffer);
    VuGLBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    VuGLFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uColorRenderbuffer);
    VuGLFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderbuffer);
    if (VuGLCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        m_error = "the drawable's framebuffer is incomplete";
        return false;
    }
    // A new drawable starts black, as the window behind it.
    VuGLClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    VuGLClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void CVUHostGLContextLinux::DeleteFramebuffer()
{
    if (!CVUGL::CurrentAPI.bInitialized)
        return;
    if (m_uColorRenderbuffer != 0)
        VuGLDeleteRenderbuffers(1, &m_uColorRenderbuffer);
    if (m_uDepthRenderbuffer != 0)
        VuGLDeleteRenderbuffers(1, &m_uDepthRenderbuffer);
    // BindDrawable() takes a zero colour renderbuffer as the sign that storage must be made.
    m_uColorRenderbuffer = 0;
    m_uDepthRenderbuffer = 0;
}

bool CVUHostGLContextLinux::BindDrawable()
{
    if (m_surface == EGL_NO_SURFACE)
        return false;
    if (!CVUGL::CurrentAPI.bInitialized && !CVUGL::Init())
    {
        m_error = "the GL entry points could not be loaded";
        return false;
    }
    if (UsesFramebufferObject())
    {
        if (m_uColorRenderbuffer == 0 && !CreateFramebuffer())
            return false;
        VuGLBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    }
    else
    {
        VuGLBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    VuGLViewport(0, 0, m_nWidth, m_nHeight);
    return true;
}

bool CVUHostGLContextLinux::Resize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    if (width == m_nWidth && height == m_nHeight)
        return true;
    m_nWidth = width;
    m_nHeight = height;
    // Only the size is recorded here; CreateSurface() and CreateFramebuffer() read it when they
    // run.
    if (m_surface == EGL_NO_SURFACE)
        return true;
    if (IsWindow())
    {
        if (UsesFramebufferObject() && m_uColorRenderbuffer != 0)
        {
            DeleteFramebuffer();
            return CreateFramebuffer() && BindDrawable();
        }
        // Either the ES 2.0 back buffer is in use, or no renderbuffers exist yet and this bind
        // makes them at the new size.
        return BindDrawable();
    }
    // A pbuffer has a fixed size: make a new one and make it current.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Released first, because EGL puts off destroying a surface that is still current. The context
    // survives, and with it the engine's GL objects.
    eglDestroySurface(m_display, m_surface);
    m_surface = EGL_NO_SURFACE;
    return MakeCurrent() && BindDrawable();
}

void CVUHostGLContextLinux::Present()
{
    if (!IsWindow() || m_surface == EGL_NO_SURFACE)
        return;
    if (UsesFramebufferObject() && m_uFramebuffer != 0 && CVUGL::CurrentAPI.bInitialized)
    {
        BlitFramebufferProc blit =
            reinterpret_cast<BlitFramebufferProc>(CVUGL::CurrentAPI.procs[CVUGL::glBlitFramebuffer_PROC]);
        if (blit != nullptr)
        {
            VuGLBindFramebuffer(GL_READ_FRAMEBUFFER, m_uFramebuffer);
            VuGLBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // Both rectangles have the same size, so pixels are copied one to one, and colour
            // alone is needed on screen.
            blit(0, 0, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        eglSwapBuffers(m_display, m_surface);
        // Later drawing and read-backs must reach the kept frame again, not the window's back
        // buffer.
        VuGLBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
        return;
    }
    eglSwapBuffers(m_display, m_surface);
}

void CVUHostGLContextLinux::Destroy()
{
    if (m_display == EGL_NO_DISPLAY)
        return;
    // GL names mean something only in their own context, so they are deleted only while it is
    // current. Otherwise they go with the context, which shares its objects with no other.
    if (m_context != EGL_NO_CONTEXT && eglGetCurrentContext() == m_context)
    {
        DeleteFramebuffer();
        if (m_uFramebuffer != 0 && CVUGL::CurrentAPI.bInitialized)
            VuGLDeleteFramebuffers(1, &m_uFramebuffer);
    }
    m_uFramebuffer = 0;
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(m_display, m_surface);
    if (m_context != EGL_NO_CONTEXT)
        eglDestroyContext(m_display, m_context);
    // The display stays initialised: Mesa keeps one per process and other
    // contexts of the process may still use it.
    m_surface = EGL_NO_SURFACE;
    // With the handles reset, a second Destroy(), such as the destructor's, returns at once, and
    // Open() may be called again.
    m_context = EGL_NO_CONTEXT;
    m_display = EGL_NO_DISPLAY;
    m_window = 0;
}
