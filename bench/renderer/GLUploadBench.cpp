// Uniform and texture uploads on the real headless GL (Mesa llvmpipe):
// - a software uniform buffer of 20 entries sent with Use() against the same
//   20 values sent straight to GL at locations looked up once beforehand;
// - a 1024 x 1024 32-bit texture uploaded in full against 16 dirty regions of
//   64 x 64, and a 24-bit bitmap of that size (converted to RGBA on the way)
//   against a 32-bit one.
// Every texture iteration ends with glFinish so that the copy really happens
// inside the measured time. Without a GL context the benchmarks are skipped.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/VuBitmapPriv.h"
#include "renderer/VuRendererGL2.h"
#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLShaderProgram.h"
#include "renderer/VuGLSoftwareUniformBuffer.h"
#include "renderer/VuGLTextureObject.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestGLRenderer.h"

namespace
{
const int UNIFORM_COUNT = 20;
const int TEXTURE_SIZE = 1024;

typedef void(GL_APIENTRY* FinishProc)();

// Makes the shared llvmpipe context current with the GL renderer in place,
// or skips the benchmark with the reason.
bool StartGL(benchmark::State& state, std::unique_ptr<CVUTestGLRenderer>& gl)
{
    CVURendererPriv::SetUseNullRenderer(false);
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    if (context == nullptr || !context->IsValid())
    {
        state.SkipWithError("no headless GL context (llvmpipe) could be made");
        return false;
    }
    gl.reset(new CVUTestGLRenderer());
    return true;
}

void Finish()
{
    static const FinishProc finish = reinterpret_cast<FinishProc>(eglGetProcAddress("glFinish"));
    if (finish != nullptr)
        finish();
}

std::string UniformName(int i) { return "VuBenchValue" + std::to_string(i); }

CVUSharedPtr<CVUAssetShaderObject> Stage(const std::string& source, CVUAssetShaderObject::SHADER_TYPE type)
{
    CVUSharedPtr<CVUAssetShaderObject> object(new CVUAssetShaderObject());
    object->SetCode(reinterpret_cast<const VU_UINT8*>(source.data()), static_cast<VU_UINT32>(source.size()),
                    CVUAssetShaderObject::CODE_TYPE_SOURCE);
    object->SetType(type);
    return object;
}

// A program whose fragment stage reads UNIFORM_COUNT vec4 uniforms, so that
// none of them is optimised away.
CVUSharedPtr<CVUAssetShaderProgram> UniformProgram()
{
    std::string fragment = "precision mediump float;\n";
    std::string sum = "vec4(0.0)";
    for (int i = 0; i < UNIFORM_COUNT; ++i)
    {
        fragment += "uniform vec4 " + UniformName(i) + ";\n";
        sum += " + " + UniformName(i);
    }
    fragment += "void main() { gl_FragColor = " + sum + "; }\n";
    const std::string vertex =
        "attribute vec4 VuVertexPosition;\n"
        "void main() { gl_Position = VuVertexPosition; }\n";
    CVUSharedPtr<CVUAssetShaderProgram> program(new CVUAssetShaderProgram());
    program->SetName(CVUString("UploadBenchProgram"));
    program->AddShaderObject(Stage(vertex, CVUAssetShaderObject::SHADER_TYPE_VERTEX));
    program->AddShaderObject(Stage(fragment, CVUAssetShaderObject::SHADER_TYPE_FRAGMENT));
    program->SetAttributeLocation(CVUString("VuVertexPosition"), 0);
    return program;
}

// The linked program, made the renderer's active one, with the ids and
// values of its uniforms.
struct UniformSetup
{
    std::unique_ptr<CVUTestGLRenderer> gl;
    CVUSharedPtr<IVUShaderProgram> shared;
    CVUGLShaderProgram* program = nullptr;
    std::vector<CVUUniformBufferId> ids;
    std::vector<float> values;

    bool Start(benchmark::State& state)
    {
        if (!StartGL(state, gl))
            return false;
        program = new CVUGLShaderProgram();
        shared = CVUSharedPtr<IVUShaderProgram>(program);
        program->Generate();
        if (!program->Load(UniformProgram()))
        {
            state.SkipWithError("the benchmark program did not link");
            return false;
        }
        gl->GetRenderer()->SetActiveShader(shared);
        for (int i = 0; i < UNIFORM_COUNT; ++i)
        {
            ids.push_back(CVUUniformBufferId::Generate(UniformName(i).c_str()));
            for (int c = 0; c < 4; ++c)
                values.push_back(0.01f * static_cast<float>(i * 4 + c));
            if (program->GetUniformLocation(ids.back()) < 0)
            {
                state.SkipWithError("a benchmark uniform has no location");
                return false;
            }
        }
        return true;
    }

    ~UniformSetup()
    {
        VuGLUseProgram(0);
        if (program != nullptr)
            program->Free();
        gl.reset();
    }
};

void UniformBufferUse(benchmark::State& state)
{
    UniformSetup setup;
    if (!setup.Start(state))
        return;
    CVUGLSoftwareUniformBuffer buffer;
    for (int i = 0; i < UNIFORM_COUNT; ++i)
        buffer.Set(setup.ids[i], IVUUniformBufferObject::VU_UNIFORM_VEC4, 1,
                   reinterpret_cast<char*>(&setup.values[i * 4]));
    buffer.Use();
    for (auto _ : state)
        buffer.Use();
    if (VuGLGetError() != GL_NO_ERROR)
        state.SkipWithError("GL reported an error");
}
BENCHMARK(UniformBufferUse);

void DirectUniformCalls(benchmark::State& state)
{
    UniformSetup setup;
    if (!setup.Start(state))
        return;
    std::vector<GLint> locations;
    for (int i = 0; i < UNIFORM_COUNT; ++i)
        locations.push_back(VuGLGetUniformLocation(setup.program->GetHandle(), UniformName(i).c_str()));
    VuGLUseProgram(setup.program->GetHandle());
    for (auto _ : state)
    {
        for (int i = 0; i < UNIFORM_COUNT; ++i)
            VuGLUniform4fv(locations[i], 1, &setup.values[i * 4]);
    }
    if (VuGLGetError() != GL_NO_ERROR)
        state.SkipWithError("GL reported an error");
}
BENCHMARK(DirectUniformCalls);

// A TEXTURE_SIZE square texture of the given bit depth (24 or 32) on a GL
// texture object that has had its first upload.
struct TextureSetup
{
    std::unique_ptr<CVUTestGLRenderer> gl;
    CVUSharedPtr<CVUAssetTexture> asset;
    CVUGLTextureObject texture;
    bool started = false;

    bool Start(benchmark::State& state, int depth)
    {
        if (!StartGL(state, gl))
            return false;
        started = true;
        asset = CVUSharedPtr<CVUAssetTexture>(new CVUAssetTexture());
        CVUBitmap* bitmap = new CVUBitmap();
        bitmap->Create(TEXTURE_SIZE, TEXTURE_SIZE);
        for (int y = 0; y < TEXTURE_SIZE; ++y)
            for (int x = 0; x < TEXTURE_SIZE; ++x)
                bitmap->SetPixelPacked(x, y, 0xFF000000u | static_cast<unsigned>(y * TEXTURE_SIZE + x));
        if (depth == 24 && (!bitmap->GetPriv()->SetAlpha(false) || !bitmap->GetPriv()->ChangeBitDepth(24)))
        {
            delete bitmap;
            state.SkipWithError("the bitmap could not be made 24-bit");
            return false;
        }
        asset->SetBitmap(bitmap);
        asset->SetLoaded(true);
        texture.SetTarget(GL_TEXTURE_2D);
        texture.Configure(0, GL_RGBA, TEXTURE_SIZE, TEXTURE_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE);
        texture.Generate();
        if (!Load())
        {
            state.SkipWithError("the first texture upload failed");
            return false;
        }
        Finish();
        return true;
    }

    bool Load() { return texture.Load(CVUSharedPtr<CVUAssetHardware>(asset)); }

    ~TextureSetup()
    {
        if (started)
            texture.Free();
        gl.reset();
    }
};

// The whole bitmap marked dirty and uploaded again.
void FullUpload(benchmark::State& state, int depth)
{
    TextureSetup setup;
    if (!setup.Start(state, depth))
        return;
    for (auto _ : state)
    {
        setup.asset->AddDirtyRegion(VU_RECT_REL(0, 0, TEXTURE_SIZE, TEXTURE_SIZE));
        if (!setup.Load())
        {
            state.SkipWithError("texture upload failed");
            return;
        }
        Finish();
    }
    if (VuGLGetError() != GL_NO_ERROR)
        state.SkipWithError("GL reported an error");
    state.SetBytesProcessed(state.iterations() * TEXTURE_SIZE * TEXTURE_SIZE * 4);
}

void FullUpload32(benchmark::State& state) { FullUpload(state, 32); }
BENCHMARK(FullUpload32)->Unit(benchmark::kMicrosecond);

void FullUpload24(benchmark::State& state) { FullUpload(state, 24); }
BENCHMARK(FullUpload24)->Unit(benchmark::kMicrosecond);

// 16 separate 64 x 64 regions, spread on a 4 x 4 grid so that none touch.
void DirtyRegionUpload32(benchmark::State& state)
{
    TextureSetup setup;
    if (!setup.Start(state, 32))
        return;
    const int step = TEXTURE_SIZE / 4;
    for (auto _ : state)
    {
        for (int i = 0; i < 16; ++i)
            setup.asset->AddDirtyRegion(VU_RECT_REL((i % 4) * step + 32, (i / 4) * step + 32, 64, 64));
        if (!setup.Load())
        {
            state.SkipWithError("texture upload failed");
            return;
        }
        Finish();
    }
    if (VuGLGetError() != GL_NO_ERROR)
        state.SkipWithError("GL reported an error");
    state.SetBytesProcessed(state.iterations() * 16 * 64 * 64 * 4);
}
BENCHMARK(DirtyRegionUpload32)->Unit(benchmark::kMicrosecond);
}
