#ifndef VUFUZZSUPPORT_H
#define VUFUZZSUPPORT_H

// What the harnesses share: the engine started once per process under the null
// renderer, with the layout and timeline decoders, a small surface and an
// assets folder of its own; the log kept quiet; and the assets an input left
// registered dropped after it, so that a long run does not grow.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include "asset/VuAssetDecoderTemplate.h"
#include "asset/VuAssetDecoderTimelineSource.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetManager.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "graphics/VuTextEngine.h"
#include "renderer/VuSurface.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace vufuzz
{

class Engine
{
public:
    static Engine& Get()
    {
        // Never destroyed: the fuzzer leaves the process by exit() at any time.
        static Engine* engine = new Engine();
        return *engine;
    }

    const std::filesystem::path& AssetsDir() const { return m_assets; }
    std::filesystem::path LayoutDir() const { return m_assets / "layout" / "default"; }
    CVUTestEngine& TestEngine() { return m_engine; }

    // Writes bytes to a file of the layout folder.
    void WriteLayoutFile(const std::string& name, const uint8_t* data, size_t size) const
    {
        std::ofstream out(LayoutDir() / name, std::ios::binary | std::ios::trunc);
        if (size != 0)
        {
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
    }

    // After each input: the log lines and the registered assets it left go,
    // and the GPU events it queued run.
    void EndInput()
    {
        CVUAssetManager* manager = CVUFramework::GetInstance()->GetAssetManager();
        for (const CVUSharedPtr<CVUAsset>& asset : manager->GetAssets())
        {
            if (m_baseAssets.count(asset->GetID()) == 0)
            {
                manager->RemoveAsset(asset);
            }
        }
        m_engine.RunFrame();
        m_log.Clear();
    }

private:
    Engine() : m_engine(true, CVUTestEngine::VU_BACK_END_NULL)
    {
        // A folder of its own or none: the folder is removed at exit, so a
        // shared one (the system's temporary folder) must never stand in.
        char pattern[] = "/tmp/vufuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr)
        {
            const int error = errno;
            std::fprintf(stderr, "vufuzz: cannot make the assets folder /tmp/vufuzz-XXXXXX: %s\n",
                         std::strerror(error));
            std::abort();
        }
        m_assets = made;
        std::filesystem::create_directories(LayoutDir());
        CVUAssetLoader* loader = CVUFramework::GetInstance()->GetAssetLoader();
        loader->AddDecoder(new CVUAssetDecoderTimelineSource());
        loader->AddDecoder(new CVUAssetDecoderTemplate());
        CVUSurface::Config config = {64, 48, 32, false, nullptr};
        m_surface = CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE);
        CVUAppContext::GetInstance()->SetSurface(m_surface);
        // The locator lists the folder once, when its base is set: the files
        // the inputs are written to must exist by then.
        WriteLayoutFile("Fuzz.layout", nullptr, 0);
        WriteLayoutFile("Fuzz.timeline", nullptr, 0);
        CVUAssetLocator locator;
        locator.SetBase(CVUString((m_assets.string() + "/").c_str()));
        CVUAssetLoader::SetAssetLocator(locator);
#ifdef VU_TEST_FONT_DIR
        // Font 0, which text layers without a font of their own fall back on.
        CVUFramework::GetInstance()->GetTextEngine()->AddFont(CVUString(VU_TEST_FONT_DIR "/DejaVuSans.ttf"));
#endif
        for (const CVUSharedPtr<CVUAsset>& asset : CVUFramework::GetInstance()->GetAssetManager()->GetAssets())
        {
            m_baseAssets.insert(asset->GetID());
        }
        // The folder goes with the process.
        static const std::string folder = m_assets.string();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
    }

    CVUTestEngine m_engine;
    CVUTestLogCapture m_log;
    CVUSurface* m_surface = nullptr;
    std::filesystem::path m_assets;
    std::set<VU_UID> m_baseAssets;
};

} // namespace vufuzz

#endif
