// Cost of a GL call through its wrapper against a direct call through the same
// no-op entry, and the time CVUGL::Init takes on Mesa's llvmpipe (headless EGL).
#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "renderer/VuGL.h"

namespace
{
void GL_APIENTRY NoopClear(GLbitfield mask)
{
    // Keeps the argument in use, so the compiler cannot reduce the function to nothing and drop
    // the calls to it.
    benchmark::DoNotOptimize(mask);
}

GLenum GL_APIENTRY NoError()
{
    return GL_NO_ERROR;
}

const GLubyte *GL_APIENTRY FixedString(GLenum name)
{
    return reinterpret_cast<const GLubyte *>(name == GL_VERSION ? "OpenGL ES 2.0" : "");
}

// Answers every name with a non-null address, so each look-up succeeds. Only the two queries get
// functions of their own; all other names share NoopClear whatever their real signature, so apart
// from glClear those entries may be stored but not called.
CVUGL::VU_GL_PROC Resolve(const char *name)
{
    if (std::strcmp(name, "glGetError") == 0)
        return reinterpret_cast<CVUGL::VU_GL_PROC>(&NoError);
    if (std::strcmp(name, "glGetString") == 0)
        return reinterpret_cast<CVUGL::VU_GL_PROC>(&FixedString);
    return reinterpret_cast<CVUGL::VU_GL_PROC>(&NoopClear);
}

// Fills the table by hand instead of through CVUGL::Init. Only the glClear entry is set, so
// VuGLClear is the one wrapper to use until the table is reset.
void InstallNoopTable()
{
    CVUGL::CurrentAPI = CVUGL::API();
    CVUGL::CurrentAPI.bInitialized = true;
    CVUGL::CurrentAPI.procs[CVUGL::glClear_PROC] = reinterpret_cast<CVUGL::VU_GL_PROC>(&NoopClear);
}

void BM_DirectCall(benchmark::State &state)
{
    // The volatile pointer is reloaded for each call and stops the compiler from inlining
    // NoopClear, which leaves a true indirect call to compare the wrapper with.
    void(GL_APIENTRY * volatile entry)(GLbitfield) = &NoopClear;
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    for (auto _ : state)
        entry(mask);
}
BENCHMARK(BM_DirectCall);

void BM_WrapperCall(benchmark::State &state)
{
    InstallNoopTable();
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    for (auto _ : state)
        VuGLClear(mask);
    // Puts back an empty table, so that no later benchmark runs on the no-op entry.
    CVUGL::CurrentAPI = CVUGL::API();
}
BENCHMARK(BM_WrapperCall);

// 2,800 look-ups, the version parse and the debug log lines against a resolver
// that answers at once: the loader's own cost without the dynamic loader.
void BM_InitFakeResolver(benchmark::State &state)
{
    CVUGL::SetProcAddressResolver(&Resolve);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CVUGL::Init());
    }
    CVUGL::SetProcAddressResolver(nullptr);
    CVUGL::CurrentAPI = CVUGL::API();
}
BENCHMARK(BM_InitFakeResolver)->Unit(benchmark::kMicrosecond);

// Makes an OpenGL ES context without a window or surface and keeps it current for the object's
// lifetime. Any failing step leaves the constructor early with m_bValid still false, so callers
// must check IsValid() before using GL.
class HeadlessContext
{
public:
    HeadlessContext()
    {
        // This entry belongs to an EGL extension, so it is looked up at run time and may be null.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return;
        m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // The order matters: a display must be obtained before it can be initialised, and the
        // bound API decides what kind of context eglCreateContext makes.
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr) ||
            !eglBindAPI(EGL_OPENGL_ES_API))
            return;
        // EGL_SURFACE_TYPE defaults to window support. The explicit 0 lifts that demand, so
        // configurations that cannot draw to a window match as well.
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig can succeed and still match nothing, so the count is checked too.
        if (!eglChooseConfig(m_display, configAttributes, &config, 1, &count) || count == 0)
            return;
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttributes);
        m_bValid = m_context != EGL_NO_CONTEXT &&
                   eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
    }
    ~HeadlessContext()
    {
        // Tests the context and not m_bValid, because a context that was created but could not be
        // made current must also be destroyed. It is released first, as EGL only defers the
        // destruction of a current context.
        if (m_context != EGL_NO_CONTEXT)
        {
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(m_display, m_context);
        }
    }
    bool IsValid() const { return m_bValid; }

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    bool m_bValid = false;
};

void BM_InitLlvmpipe(benchmark::State &state)
{
    // Has to stay alive through the loop, as CVUGL::Init needs a current context for its queries.
    HeadlessContext context;
    if (!context.IsValid())
    {
        state.SkipWithError("no headless EGL context");
        return;
    }
    for (auto _ : state)
    {
        if (!CVUGL::Init())
        {
            state.SkipWithError("CVUGL::Init failed");
            break;
        }
    }
    // The extension count is read before the next line empties the table.
    state.counters["extensions"] = static_cast<double>(CVUGL::CurrentAPI.extensions.size());
    CVUGL::CurrentAPI = CVUGL::API();
}
BENCHMARK(BM_InitLlvmpipe)->Unit(benchmark::kMillisecond);
}
