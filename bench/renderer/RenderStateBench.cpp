// Apply per draw with 0, 1 and 14 dirty properties, on a GL table whose
// entries return at once (the cost is the cache's own), as ratios to the
// clean case.

#include <benchmark/benchmark.h>

#include <memory>

#include "renderer/VuGL.h"
#include "renderer/VuRenderState.h"

namespace
{
void GL_APIENTRY NoGL() {}

// Every entry of the GL table returns at once.
void InstallNoOpGL()
{
    CVUGL::CurrentAPI = CVUGL::API();
    for (unsigned int i = 0; i < CVUGL::COMMAND_COUNT; ++i)
    {
        CVUGL::CurrentAPI.procs[i] = reinterpret_cast<CVUGL::VU_GL_PROC>(&NoGL);
    }
    CVUGL::CurrentAPI.bInitialized = true;
}

// One draw's worth of state changes: nothing, the blend colour, or all fourteen.
void ApplyPerDraw(benchmark::State& state)
{
    InstallNoOpGL();
    std::unique_ptr<CVURenderState> rs(CVURenderState::Create());
    rs->Apply();
    const int dirty = static_cast<int>(state.range(0));
    bool flip = false;
    for (auto _ : state)
    {
        flip = !flip;
        const float f = flip ? 1.0f : 0.0f;
        if (dirty >= 1)
        {
            rs->m_BlendColor = glm::vec4(f);
        }
        if (dirty >= 14)
        {
            rs->m_Viewport = CVUViewport(0, 0, flip ? 10 : 20, 10);
            rs->m_ClearColor = glm::vec4(f);
            rs->m_ScissorTest = flip;
            rs->m_ScissorRectangle = VU_RECT_REL(0, 0, flip ? 1 : 2, 1);
            rs->m_DepthTest = flip;
            rs->m_DepthMask = flip;
            rs->m_DepthFunction = flip ? CVURenderSystem::VU_DEPTH_LESS : CVURenderSystem::VU_DEPTH_LEQUAL;
            rs->m_Blend = flip;
            rs->m_ColorMask = flip;
            rs->m_BlendMode = flip ? CVURenderSystem::VU_BLEND_ALPHA : CVURenderSystem::VU_BLEND_ADDITIVE;
            rs->m_Culling = flip;
            rs->m_CullFace = flip ? CVURenderSystem::VU_CULL_FRONT : CVURenderSystem::VU_CULL_BACK;
            rs->m_Winding = flip ? CVURenderSystem::VU_WINDING_CW : CVURenderSystem::VU_WINDING_CCW;
        }
        rs->Apply();
        benchmark::ClobberMemory();
    }
    CVUGL::CurrentAPI = CVUGL::API();
}
BENCHMARK(ApplyPerDraw)->Arg(0)->Arg(1)->Arg(14);
}  // namespace
