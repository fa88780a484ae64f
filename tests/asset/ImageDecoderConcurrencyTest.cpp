// One image decoder object shared by the load threads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetTexture.h"
#include "graphics/DecoderTestSupport.h"
#include "support/VuTestThreads.h"

namespace
{
class TextureListener : public CVUAssetLoader::DecodeListener
{
public:
    void OnDecodeComplete(int, CVUSharedPtr<CVUAsset> asset, int, void*) override
    {
        // Counted before the result is looked at, so a failed load still ends the wait and shows
        // up as a decoded count below six. The plain integers rely on callbacks arriving on the
        // thread that processes the dispatcher.
        ++calls;
        CVUSharedPtr<CVUAssetTexture> texture = asset.DynamicCast<CVUAssetTexture>();
        if (texture && texture->GetWidth() == 64 && texture->GetHeight() == 32)
            ++decoded;
    }
    int calls = 0;
    int decoded = 0;
};
}  // namespace

TEST(ImageDecoderConcurrency, SixParallelPngLoadsShareOneDecoder)
{
    DispatcherScope dispatcher;
    TempDir dir;
    Bytes rgba(64 * 32 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 13u);
    const Bytes png = RgbaPng(64, 32, rgba);
    CVUAssetLoader loader;
    loader.AddDecoder(new CVUAssetDecoderPNG());
    TextureListener listener;
    for (int i = 0; i < 6; ++i)
    {
        const std::string path = dir.File("picture" + std::to_string(i) + ".png");
        // Six separate files with identical bytes, so each load has the same expected size.
        WriteFile(path, std::string(png.begin(), png.end()));
        // A negative result would mean that the load was not accepted and no callback could be
        // waited for.
        ASSERT_GE(loader.LoadAsyncFromPath(CVUAssetTextureBase::GetClassTypeInfo(), CVUString(path.c_str()), nullptr,
                                   &listener, nullptr),
                  0);
    }
    EXPECT_TRUE(WaitUntil(
        [&] {
            // Completions are delivered while the dispatcher is processed, so the wait has to
            // drive it; merely sleeping would leave the count unchanged.
            dispatcher.Process();
            return listener.calls == 6;
        },
        20000));
    EXPECT_EQ(6, listener.decoded);
}
