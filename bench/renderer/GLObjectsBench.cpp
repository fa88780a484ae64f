// The GL objects' hot paths on a GL table whose entries return at once: a
// uniform location from the program's cache against a plain vector index,
// and the GL 2 renderer's binding record over a synthetic frame of 1,000
// binds (its counter "gl_calls_per_bind" is the share that reached the GL).

#include <benchmark/benchmark.h>

#include <vector>

#include "renderer/VuRendererGL2.h"
#include "renderer/VuRendererPriv.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLShaderProgram.h"

namespace
{
long g_glCalls = 0;

GLint GL_APIENTRY CountingGL()
{
    ++g_glCalls;
    return 0;
}

void InstallCountingGL()
{
    CVUGL::CurrentAPI = CVUGL::API();
    for (unsigned int i = 0; i < CVUGL::COMMAND_COUNT; ++i)
        CVUGL::CurrentAPI.procs[i] = reinterpret_cast<CVUGL::VU_GL_PROC>(&CountingGL);
    CVUGL::CurrentAPI.bInitialized = true;
}

void UniformLocationHit(benchmark::State& state)
{
    InstallCountingGL();
    CVUGLShaderProgram program;
    std::vector<CVUUniformBufferId> ids;
    for (VU_UINT32 id = 0; id < 10; ++id)
        ids.push_back(CVUUniformBufferId(id));
    for (const CVUUniformBufferId& id : ids)
        program.GetUniformLocation(id);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(program.GetUniformLocation(ids[i]));
        i = (i + 1) % ids.size();
    }
}
BENCHMARK(UniformLocationHit);

void PlainVectorIndex(benchmark::State& state)
{
    std::vector<int> locations(10, 3);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(locations[i]);
        i = (i + 1) % locations.size();
    }
}
BENCHMARK(PlainVectorIndex);

// A frame of 1,000 binds: textures on three units from a set of four (a new
// one every 60 binds, as draws share atlases), the
// vertex buffer of each batch of 50 draws, the index buffer of each 100.
void BindingRecordFrame(benchmark::State& state)
{
    InstallCountingGL();
    CVURendererPriv::SetUseNullRenderer(true);
    CVURendererGL2 renderer(nullptr);
    long binds = 0;
    g_glCalls = 0;
    for (auto _ : state)
    {
        for (unsigned int i = 0; i < 1000; ++i)
        {
            const unsigned int kind = i % 10;
            if (kind < 6)
            {
                renderer.SetCurrentTextureUnit(i % 3);
                renderer.BindTexture(GL_TEXTURE_2D, (i / 60) % 4 + 1);
            }
            else if (kind < 9)
            {
                renderer.BindVBO(GL_ARRAY_BUFFER, (i / 50) % 3 + 1);
            }
            else
            {
                renderer.BindIBO(GL_ELEMENT_ARRAY_BUFFER, (i / 100) % 2 + 1);
            }
            ++binds;
        }
    }
    state.counters["gl_calls_per_bind"] = static_cast<double>(g_glCalls) / static_cast<double>(binds);
}
BENCHMARK(BindingRecordFrame);
}
