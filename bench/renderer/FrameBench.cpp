// A drawn frame: how much of it is the engine's own work and how much is
// llvmpipe's rasterising.
// - The tiny scene (two quads of built-in assets and one batch rectangle) at
//   750 x 1334, and 1,000 quads sharing one program and one texture: each
//   iteration times the engine's part (GPU events, RenderNodes, the batch, up
//   to the return of the last GL call) and then glFinish (llvmpipe rasterising
//   what was queued), reported as "engine_us" and "finish_us" per frame with
//   the engine's share; the same frames under the null back end give the
//   engine's CPU cost without any driver work. llvmpipe's vertex and binning
//   work runs on the calling thread and counts in the engine's figure.
// - RenderNodes over 5,000 nodes, null back end and llvmpipe.
// - GL calls per frame for the 1,000 quads, counted on the fake driver.
// - The geometry batch drawing 10,000 glyphs per frame on llvmpipe.
// - The tiny scene against a frame that only clears the screen target.
// The llvmpipe thread count (LP_NUM_THREADS, or its default) is reported as
// the "lp_threads" counter (0 means llvmpipe's own default).

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "renderer/VuRendererGL2.h"
#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureBase.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "framework/VuFramework.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuFakeGL.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestTinyScene.h"

namespace
{
typedef void(GL_APIENTRY* FinishProc)();
typedef std::chrono::steady_clock Clock;

void Finish()
{
    static const FinishProc finish = reinterpret_cast<FinishProc>(eglGetProcAddress("glFinish"));
    if (finish != nullptr)
        finish();
}

double Micros(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

double LlvmpipeThreads()
{
    const char* value = std::getenv("LP_NUM_THREADS");
    return value != nullptr ? std::atof(value) : 0.0;
}

// A context of the size for the GL back end, or null (the benchmark skips).
std::unique_ptr<CVUTestGLContext> MakeContext(benchmark::State& state, int width, int height)
{
    std::unique_ptr<CVUTestGLContext> context(new CVUTestGLContext(width, height));
    if (!context->IsValid() || !CVUGL::Init())
    {
        state.SkipWithError("no headless GL context (llvmpipe) could be made");
        context.reset();
    }
    return context;
}

// count quads of one program and one texture, tiled over the screen, under R.
class QuadField
{
public:
    QuadField(int count, int width, int height) : m_pRoot(new CVUSceneNode())
    {
        CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, width, height)));
        target->SetClearColor(CVUColor(0.0f, 0.0f, 1.0f, 1.0f));
        m_pRoot->SetRenderTarget(target);
        CVUAssetManager* manager = CVUFramework::GetInstance()->GetAssetManager();
        CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
        material->SetShaderProgram(
            manager->GetAsset(CVUAssetManager::VU_PROGRAM_3D_RGB).DynamicCast<CVUAssetShaderProgram>());
        material->SetTexture(0, manager->GetAsset(CVUAssetManager::VU_CHECKERBOARD_TEXTURE).DynamicCast<CVUAssetTextureBase>(),
                             static_cast<VU_FLOAT*>(nullptr));
        const int side = 32;
        for (int i = 0; i < count; ++i)
        {
            CVUSceneNode* node = new CVUSceneNode();
            node->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(1.0f, 1.0f, false));
            node->SetMaterial(material, 0);
            node->SetPosition(-1.0f + 2.0f * static_cast<float>(i % side) / side,
                              -1.0f + 2.0f * static_cast<float>((i / side) % side) / side, 0.0f);
            node->SetScale(1.5f / side, 1.5f / side, 1.0f);
            m_pRoot->AddChild(node);
        }
        m_pRoot->Update(true);
        m_pRoot->BuildDrawList(m_list);
    }
    ~QuadField() { delete m_pRoot; }

    void Render() { CVURenderSystem::GetInstance()->GetSceneRenderer()->RenderNodes(m_list); }

private:
    CVUSceneNode* m_pRoot;
    std::vector<CVURenderAction> m_list;
};

void Report(benchmark::State& state, double engine, double finish)
{
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engine / frames;
    state.counters["finish_us"] = finish / frames;
    state.counters["engine_share"] = engine + finish > 0.0 ? engine / (engine + finish) : 0.0;
    state.counters["lp_threads"] = LlvmpipeThreads();
}

// Times each iteration's frame (the engine's part) and then, on the GL back
// end, glFinish (llvmpipe's raster), and reports both.
template <class Frame>
void TimeFrames(benchmark::State& state, bool gl, Frame frame)
{
    double engineTime = 0.0;
    double finishTime = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        frame();
        const Clock::time_point drawn = Clock::now();
        if (gl)
            Finish();
        engineTime += Micros(drawn - start);
        finishTime += Micros(Clock::now() - drawn);
    }
    Report(state, engineTime, finishTime);
}

void BM_TinySceneFrame(benchmark::State& state)
{
    const bool gl = state.range(0) != 0;
    std::unique_ptr<CVUTestGLContext> context;
    if (gl && !(context = MakeContext(state, 750, 1334)))
        return;
    {
        CVUTestEngine engine(true, gl ? CVUTestEngine::VU_BACK_END_GL : CVUTestEngine::VU_BACK_END_NULL);
        CVUTestTinyScene scene(engine, 750, 1334);
        scene.DrawFrame();
        if (gl)
            Finish();
        TimeFrames(state, gl, [&]() { scene.DrawFrame(); });
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
}
BENCHMARK(BM_TinySceneFrame)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A frame that only clears the screen target: [4 R, 5].
void BM_ClearOnlyFrame(benchmark::State& state)
{
    std::unique_ptr<CVUTestGLContext> context = MakeContext(state, 750, 1334);
    if (!context)
        return;
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        CVUTestTinyScene scene(engine, 750, 1334);
        const std::vector<CVURenderAction> list = {CVURenderAction(VU_PUSH_TARGET, scene.GetRoot()),
                                                   CVURenderAction(VU_POP_TARGET, scene.GetRoot())};
        IVURenderer* renderer = CVURenderSystem::GetInstance()->GetSceneRenderer();
        engine.RunFrame();
        TimeFrames(state, true, [&]() {
            engine.RunFrame();
            renderer->RenderNodes(list);
        });
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
}
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMicrosecond);

// 1,000 quads (and 5,000 for RenderNodes alone) of one program and texture.
void BM_QuadsFrame(benchmark::State& state)
{
    const bool gl = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    std::unique_ptr<CVUTestGLContext> context;
    if (gl && !(context = MakeContext(state, 750, 1334)))
        return;
    {
        CVUTestEngine engine(true, gl ? CVUTestEngine::VU_BACK_END_GL : CVUTestEngine::VU_BACK_END_NULL);
        QuadField field(count, 750, 1334);
        engine.RunFrame();
        field.Render();
        if (gl)
            Finish();
        TimeFrames(state, gl, [&]() {
            engine.RunFrame();
            field.Render();
        });
    }
}
BENCHMARK(BM_QuadsFrame)
    ->ArgNames({"gl", "quads"})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->Args({0, 5000})
    ->Args({1, 5000})
    ->Unit(benchmark::kMicrosecond);

// GL calls per frame of the 1,000 quads, on the fake driver.
void BM_QuadsGLCalls(benchmark::State& state)
{
    CVUFakeGL fake;
    fake.integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 8;
    if (!fake.Init())
    {
        state.SkipWithError("the fake driver did not start");
        return;
    }
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        QuadField field(1000, 750, 1334);
        engine.RunFrame();
        field.Render();
        double calls = 0.0;
        double binds = 0.0;
        double draws = 0.0;
        for (auto _ : state)
        {
            fake.calls.clear();
            engine.RunFrame();
            field.Render();
            calls += static_cast<double>(fake.calls.size());
            for (const std::string& call : fake.calls)
            {
                binds += call.compare(0, 6, "glBind") == 0 || call.compare(0, 12, "glUseProgram") == 0 ? 1.0 : 0.0;
                draws += call.compare(0, 6, "glDraw") == 0 ? 1.0 : 0.0;
            }
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["gl_calls"] = calls / frames;
        state.counters["binds"] = binds / frames;
        state.counters["draws"] = draws / frames;
    }
}
BENCHMARK(BM_QuadsGLCalls)->Unit(benchmark::kMicrosecond);

// 10,000 glyphs per frame through the geometry batch.
void BM_BatchGlyphs(benchmark::State& state)
{
    std::unique_ptr<CVUTestGLContext> context = MakeContext(state, 750, 1334);
    if (!context)
        return;
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        CVUTestTinyScene scene(engine, 750, 1334);
        CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
        engine.RunFrame();
        const CVUString line("The quick brown fox jumps over the lazy dog 0123456789 !?#%&*()[]{}<>+-=/\\|~ABCDEFGHIJK");
        const int lines = 10000 / static_cast<int>(line.GetLength());
        const int perLine = static_cast<int>(line.GetLength());
        const VU_UINT32 flushesBefore = batch->GetFlushCount();
        TimeFrames(state, true, [&]() {
            batch->Begin();
            for (int i = 0; i < lines; ++i)
                batch->DrawText(line, glm::vec2(0.0f, static_cast<float>((i * 8) % 1300)), glm::vec4(1.0f), 0.5f,
                                CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
            batch->End();
        });
        const double frames = static_cast<double>(state.iterations());
        const double flushes = static_cast<double>(batch->GetFlushCount() - flushesBefore) / frames;
        state.counters["glyphs"] = static_cast<double>(lines * perLine);
        state.counters["flushes"] = flushes;
        state.counters["upload_bytes"] = static_cast<double>(lines * perLine) * 128.0;
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
}
BENCHMARK(BM_BatchGlyphs)->Unit(benchmark::kMicrosecond);
}  // namespace
