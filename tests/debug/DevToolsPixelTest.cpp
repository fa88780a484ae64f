// The overlay tools drawn for real on Mesa llvmpipe over a white frame: the
// log console's band and a red error row, the scene tree viewer's dimming and
// selection marker, and the virtual mouse's cursor.
#include <gtest/gtest.h>


#include <memory>

#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "debug/VuConsoleWidget.h"
#include "debug/VuDeviceInformationWidget.h"
#include "renderer/VuCapabilities.h"
#include "debug/VuSceneTreeViewer.h"
#include "debug/VuVirtualMouseWidget.h"
#include "framework/VuAppContext.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "renderer/VuGL.h"
#include "renderer/VuRenderAction.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderer.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "ConsoleTestSupport.h"
#include "support/VuTestEngine.h"
#include "support/VuTestFramePixels.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"

namespace
{
const int W = 320;
const int H = 256;

using vutest::Near;
using Pixel = vutest::FramePixel;

// The frame's pixel at x, y from the top-left corner.
Pixel At(int x, int y) { return vutest::FramePixelAt(x, y, H); }

// The application's frame before the overlays, cleared to white.
struct WhiteFrame : vutest::WhiteFrame
{
    WhiteFrame() : vutest::WhiteFrame(W, H) {}
};
}  // namespace

TEST(DevToolsPixels, ConsoleTreeViewerAndCursorReachTheFrame)
{
    // The shared context loads the GL entry points; the frame is drawn on a
    // context of its own, large enough for the tree viewer's lines.
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    CVUTestGLContext context(W, H);
    ASSERT_TRUE(context.IsValid()) << context.GetError();
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        CVUSurface::Config config = {W, H, 32, false, nullptr};
        std::unique_ptr<CVUSurface> surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        CVUFramework::GetInstance()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
        CVUAppContext::GetInstance()->SetSurface(surface.get());
        CVUGeometryBatch::GetInstance();
        WhiteFrame frame;
        engine.RunFrame();  // uploads the batch's font and white textures

        // The console after one error line whose text begins with its severity.
        CVUTestLogCapture capture;
        CVUSharedPtr<CVULogPolicy> policy = consoletest::CacheSeverityLines();
        ASSERT_TRUE(policy);
        VU_LOG("Pixels", VU_LOG_SEVERITY_ERROR, "EEEEEEEE");
        policy->FlushLogQueue();
        frame.Draw();
        CVUConsoleWidget console;
        console.OnPanelItemClicked();
        console.OnDraw();
        // A 256-pixel surface gives the font's own 9 x 16 cell: a band of 128
        // rows from y 128.
        EXPECT_TRUE(Near(At(300, 130), 64, 64, 64)) << At(300, 130).r;
        EXPECT_TRUE(Near(At(300, 126), 255, 255, 255));
        bool red = false;
        for (int y = 240; y < 256 && !red; ++y)
            for (int x = 0; x < 9 && !red; ++x)
            {
                const Pixel p = At(x, y);
                red = p.r > 150 && p.g < 90 && p.b < 90;
            }
        EXPECT_TRUE(red) << "no red pixel in the newest row's first glyph";

        // The tree viewer with one scene.
        CVUSceneManager manager;
        CVUSceneNode* root = new CVUSceneNode();
        root->SetName("Main");
        root->SetRenderTarget(
            CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, W, H))));
        ASSERT_TRUE(manager.AddScene("Main", root, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
        CVUSceneTreeViewer viewer(&manager);
        viewer.SetActive(true);
        frame.Draw();
        viewer.Update();
        viewer.Draw();
        EXPECT_TRUE(Near(At(300, 5), 128, 128, 128, 4)) << At(300, 5).r;
        EXPECT_TRUE(Near(At(8, 23), 255, 255, 0)) << At(8, 23).r << " " << At(8, 23).g << " " << At(8, 23).b;

        // The cursor at the centre of the surface.
        frame.Draw();
        CVUVirtualMouseWidget mouse;
        mouse.OnPanelItemClicked();
        mouse.OnDraw();
        EXPECT_TRUE(Near(At(W / 2, H / 2), 255, 128, 255, 2));
        EXPECT_TRUE(Near(At(W / 2 + 4, H / 2 + 4), 64, 64, 64));

        // The device report's driver entries come from llvmpipe.
        CVUDeviceInformationWidget report;
        const CVUDeviceInformationWidget::SECTION caps = report.BuildRenderingDeviceCapabilitiesSection();
        ASSERT_EQ(25u, caps.m_entries.size());
        EXPECT_EQ("Renderer", caps.m_entries[1].first.ToStdString());
        EXPECT_NE(std::string::npos, caps.m_entries[1].second.ToStdString().find("llvmpipe"));
        const SVU_CAPS* device = CVURenderSystem::GetInstance()->GetCapabilities()->GetDeviceCapabilities();
        EXPECT_EQ(device->m_bDepthTextures ? "Supported" : "Not Supported", caps.m_entries[9].second.ToStdString());

        CVUAppContext::GetInstance()->SetSurface(nullptr);
        policy->SetUseLinesCache(false);
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
}
