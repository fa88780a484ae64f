/*
 * Builds a headless OpenGL ES context over EGL whose drawable is a pbuffer or a framebuffer
 * object. The constructor runs Create, which goes from display to configuration, context, surface
 * and current binding; the step that fails leaves its reason in m_error, and Destroy then clears
 * the handles. Shared keeps one context for the process and makes it current before it checks the
 * engine's GL table, since loading entry points needs a current context. While that table is
 * loaded, QuietDriverReport captures the log and cuts it down to errors and a summary.
 */
#include "support/VuTestGLContext.h"

#include <EGL/eglext.h>

#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "renderer/VuGL.h"
#include "renderer/VuSurface.h"
#include "support/VuTestLogCapture.h"

namespace
{
// The driver's report when GL is first loaded (its version, every extension one
// a line, the extensions it lacks) is debug detail in a test's output: while it
// lives, this keeps it out, passes errors through and leaves one line instead.
class QuietDriverReport
{
public:
    // The body runs before m_capture is destroyed, so the captured lines can still be read here.
    ~QuietDriverReport()
    {
        int lines = 0;
        for (const CVUTestLogCapture::Line &line : m_capture.Lines())
        {
            // A lower severity value is graver, so errors and worse are printed while warnings and
            // detail are just counted.
            if (line.severity <= VU_LOG_SEVERITY_ERROR)
                std::fprintf(stderr, "%s: %s\n", line.tag.c_str(), line.text.c_str());
            else
                ++lines;
        }
        if (CVUGL::CurrentAPI.bInitialized)
            std::printf("GL loaded: %zu extensions (%d report lines not shown)\n",
                        CVUGL::CurrentAPI.extensions.size(), lines);
    }

private:
    CVUTestLogCapture m_capture;
};

// eglGetError reports the thread's most recent EGL call and resets the code, so this must run
// straight after the failing call. A call that succeeds but finds nothing gives 0x3000
// (EGL_SUCCESS): "eglChooseConfig failed (EGL error 0x3000)" means that no configuration matched.
std::string EglError(const char *what)
{
    std::ostringstream text;
    text << what << " failed (EGL error 0x" << std::hex << eglGetError() << ")";
    return text.str();
}
}

CVUTestGLContext::CVUTestGLContext(int width, int height, bool usePbuffer)
    : m_nWidth(width)
    , m_nHeight(height)
    , m_nClientVersion(0)
    , m_display(EGL_NO_DISPLAY)
    , m_context(EGL_NO_CONTEXT)
    , m_surface(EGL_NO_SURFACE)
    , m_bCurrent(false)
    , m_uFramebuffer(0)
    , m_uColorRenderbuffer(0)
    , m_uDepthRenderbuffer(0)
{
    // Destroy leaves m_error alone, so GetError still gives the reason once the handles are
    // cleared.
    if (!Create(usePbuffer))
        Destroy();
}

CVUTestGLContext::~CVUTestGLContext()
{
    Destroy();
}

bool CVUTestGLContext::Create(bool usePbuffer)
{
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        m_error = "eglGetPlatformDisplayEXT is not available";
        return false;
    }
    m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (m_display == EGL_NO_DISPLAY)
    {
        m_error = EglError("eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA)");
        return false;
    }
    if (!eglInitialize(m_display, nullptr, nullptr))
    {
        m_error = EglError("eglInitialize");
        // With the handle reset, Destroy returns at once and makes no EGL calls on a display that
        // was not initialised.
        m_display = EGL_NO_DISPLAY;
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        m_error = EglError("eglBindAPI");
        return false;
    }

    const EGLint pbufferConfig[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_DEPTH_SIZE, 24, EGL_NONE};
    // Surface type 0: any configuration, also one that serves no surface at all.
    const EGLint anyConfig[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig returns true even when nothing matches, so the count decides as well. When
    // usePbuffer is false or no pbuffer configuration exists, anyConfig is tried and the
    // framebuffer form follows.
    bool pbuffer = usePbuffer && eglChooseConfig(m_display, pbufferConfig, &config, 1, &count) && count > 0;
    if (!pbuffer && !(eglChooseConfig(m_display, anyConfig, &config, 1, &count) && count > 0))
    {
        m_error = EglError("eglChooseConfig");
        return false;
    }

    // The version that succeeds is kept in m_nClientVersion, because CreateFramebuffer picks its
    // storage formats by it.
    for (int version : {3, 2})
    {
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, version, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttributes);
        if (m_context != EGL_NO_CONTEXT)
        {
            m_nClientVersion = version;
            break;
        }
    }
    if (m_context == EGL_NO_CONTEXT)
    {
        m_error = EglError("eglCreateContext");
        return false;
    }

    if (pbuffer)
    {
        const EGLint surfaceAttributes[] = {EGL_WIDTH, m_nWidth, EGL_HEIGHT, m_nHeight, EGL_NONE};
        m_surface = eglCreatePbufferSurface(m_display, config, surfaceAttributes);
        if (m_surface == EGL_NO_SURFACE)
        {
            m_error = EglError("eglCreatePbufferSurface");
            return false;
        }
    }
    // The context must be current before CreateFramebuffer, whose GL calls act on the current
    // context. In that form m_surface is still EGL_NO_SURFACE here.
    if (!MakeCurrent())
        return false;
    return pbuffer || CreateFramebuffer();
}

bool CVUTestGLContext::CreateFramebuffer()
{
    // The fixture's own GL calls, outside the engine's table.
    auto genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(eglGetProcAddress("glGenFramebuffers"));
    auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(eglGetProcAddress("glBindFramebuffer"));
    auto genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(eglGetProcAddress("glGenRenderbuffers"));
    auto bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(eglGetProcAddress("glBindRenderbuffer"));
    auto storage = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(eglGetProcAddress("glRenderbufferStorage"));
    auto attach =
        reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(eglGetProcAddress("glFramebufferRenderbuffer"));
    auto status =
        reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(eglGetProcAddress("glCheckFramebufferStatus"));
    auto viewport = reinterpret_cast<PFNGLVIEWPORTPROC>(eglGetProcAddress("glViewport"));
    if (!genFramebuffers || !bindFramebuffer || !genRenderbuffers || !bindRenderbuffer || !storage || !attach ||
        !status || !viewport)
    {
        m_error = "framebuffer commands are not available";
        return false;
    }
    genRenderbuffers(1, &m_uColorRenderbuffer);
    bindRenderbuffer(GL_RENDERBUFFER, m_uColorRenderbuffer);
    // Core ES 2.0 does not promise 8-bit colour or 24-bit depth for renderbuffers, so version 2
    // gets RGBA4 and 16-bit depth. Four bits a channel hold 16 levels, which lie 17 apart when
    // read back as bytes (255 / 15).
    storage(GL_RENDERBUFFER, m_nClientVersion >= 3 ? 0x8058 /* GL_RGBA8 */ : GL_RGBA4, m_nWidth, m_nHeight);
    genRenderbuffers(1, &m_uDepthRenderbuffer);
    bindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderbuffer);
    storage(GL_RENDERBUFFER, m_nClientVersion >= 3 ? 0x81A6 /* GL_DEPTH_COMPONENT24 */ : GL_DEPTH_COMPONENT16,
            m_nWidth, m_nHeight);
    genFramebuffers(1, &m_uFramebuffer);
    // The framebuffer stays bound on return, since it is the drawable that tests render into and
    // read from.
    bindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uColorRenderbuffer);
    attach(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderbuffer);
    // Without a surface GL has no size to take its initial viewport from, so it is set by hand.
    viewport(0, 0, m_nWidth, m_nHeight);
    if (status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        m_error = "the stand-in framebuffer is incomplete";
        return false;
    }
    return true;
}

// m_bCurrent holds the result of the last call made here and does not notice another context being
// made current later, so Shared calls this on each use.
bool CVUTestGLContext::MakeCurrent()
{
    if (m_display == EGL_NO_DISPLAY || m_context == EGL_NO_CONTEXT)
        return false;
    m_bCurrent = eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
    if (!m_bCurrent)
        m_error = EglError("eglMakeCurrent");
    return m_bCurrent;
}

void CVUTestGLContext::ReleaseCurrent()
{
    if (m_display != EGL_NO_DISPLAY)
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    m_bCurrent = false;
}

void CVUTestGLContext::Destroy()
{
    if (m_display == EGL_NO_DISPLAY)
        return;
    // EGL only marks a current context or surface for deletion, so both are released first. The
    // framebuffer and its renderbuffers need no calls of their own: they go with the context,
    // which shares its objects with no other.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_surface != EGL_NO_SURFACE)
        eglDestroySurface(m_display, m_surface);
    if (m_context != EGL_NO_CONTEXT)
        eglDestroyContext(m_display, m_context);
    // The display stays initialised: Mesa keeps one per process, and terminating
    // it under other live contexts of the same test program would pull them away.
    m_surface = EGL_NO_SURFACE;
    m_context = EGL_NO_CONTEXT;
    m_display = EGL_NO_DISPLAY;
    m_bCurrent = false;
}

CVUTestGLContext *CVUTestGLContext::Shared()
{
    // Destroyed at exit, the surface before its context.
    static std::unique_ptr<CVUTestGLContext> s_pContext;
    static std::unique_ptr<CVUSurface> s_pSurface;
    if (!s_pContext)
    {
        s_pContext.reset(new CVUTestGLContext(64, 64));
        // A failed context stays in s_pContext, so later calls do not try again: they stop at the
        // validity test below and return null.
        if (!s_pContext->IsValid())
            return nullptr;
        QuietDriverReport quiet;
        CVUSurface::Config config = {64, 64, 32, false, nullptr};
        s_pSurface.reset(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
    }
    if (!s_pContext->IsValid() || !s_pContext->MakeCurrent())
        return nullptr;
    if (!CVUGL::CurrentAPI.bInitialized)
    {
        QuietDriverReport quiet;
        if (!CVUGL::Init())
            return nullptr;
    }
    return s_pContext.get();
}
