// The first upload of a 512 x 512 PNG texture on the drawing thread (the
// real headless GL, Mesa llvmpipe): registered but never decoded, so the
// upload decodes it first, against one decoded before its frame. Each
// iteration registers a new texture asset of the file and runs the frame of
// its generate and load events; glFinish ends the frame so that the upload
// really happens inside the measured time.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuBitmapUtilities.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"

namespace
{
const int SIZE = 512;

typedef void(GL_APIENTRY* FinishProc)();

void Finish()
{
    static const FinishProc finish = reinterpret_cast<FinishProc>(eglGetProcAddress("glFinish"));
    if (finish != nullptr)
        finish();
}

// A picture with varied pixels, so that it does not compress to nothing.
std::string WritePicture()
{
    char pattern[] = "/tmp/vubenchXXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr)
        return std::string();
    CVUBitmap bitmap;
    bitmap.Create(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y)
    {
        for (int x = 0; x < SIZE; ++x)
            bitmap.SetPixelPacked(x, y, 0xFF000000u | static_cast<unsigned int>((x * 7) ^ (y * 13)) * 0x010301u);
    }
    const std::string path = std::string(dir) + "/picture.png";
    return CVUBitmapUtilities::SavePNG(&bitmap, CVUString(path.c_str())) ? path : std::string();
}

void FirstUploadOfAPNGTexture(benchmark::State& state)
{
    const bool decodedBefore = state.range(0) != 0;
    if (CVUTestGLContext::Shared() == nullptr || !CVUTestGLContext::Shared()->IsValid())
    {
        state.SkipWithError("no headless GL context (llvmpipe) could be made");
        return;
    }
    const std::string path = WritePicture();
    if (path.empty())
    {
        state.SkipWithError("the picture could not be written");
        return;
    }
    CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
    engine.RunFrame();
    engine.GetFramework()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
    CVUAssetManager* manager = engine.GetFramework()->GetAssetManager();
    for (auto _ : state)
    {
        state.PauseTiming();
        CVUSharedPtr<CVUAssetTexture> texture(
            new CVUAssetTexture(CVUString(path.c_str()), CVUAsset::PATH_TYPE_FILE, 0));
        if (decodedBefore)
            texture->Load();
        manager->AddAsset(texture);
        state.ResumeTiming();
        engine.RunFrame();
        Finish();
        state.PauseTiming();
        if (!texture->IsLoadedOnGPU())
            state.SkipWithError("the texture did not reach the GPU");
        manager->RemoveAsset(texture);
        texture.Reset();
        engine.RunFrame();
        state.ResumeTiming();
    }
    const std::string command = "rm -rf '" + path.substr(0, path.rfind('/')) + "'";
    if (std::system(command.c_str()) != 0)
    {
    }
}
BENCHMARK(FirstUploadOfAPNGTexture)->ArgName("decoded_before")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace
