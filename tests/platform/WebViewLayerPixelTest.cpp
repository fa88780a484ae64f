// A web view drawn for real on Mesa llvmpipe: the page's frame as a textured
// quad over a white frame, below the navigation bar drawn by the engine, and
// pointer input on the bar's back button.
#include <gtest/gtest.h>

#include <glib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetTexture.h"
#include "graphics/VuBitmap.h"
#include "event/VuEvent.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "platform/VuWebViewBridgeLinux.h"
#include "platform/VuWebViewController.h"
#include "platform/VuWebViewLayer.h"
#include "renderer/VuGL.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuRenderAction.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuRenderer.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneNode.h"
#include "signal/VuSignal.h"
#include "support/VuTestEngine.h"
#include "support/VuTestFramePixels.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestProgramWait.h"

namespace
{
const int W = 200;
const int H = 194;  // the bar (44) and a 150-pixel web view

using vutest::Near;
using Pixel = vutest::FramePixel;

// The frame's pixel at x, y from the top-left corner.
Pixel At(int x, int y) { return vutest::FramePixelAt(x, y, H); }

// The application's frame before the overlays, cleared to white.
struct WhiteFrame : vutest::WhiteFrame
{
    WhiteFrame() : vutest::WhiteFrame(W, H) {}
};

// The drawable of the frame's size that the tests of this file share, made once
// for the program; current while a test holds it.
struct FrameContext
{
    FrameContext()
    {
        static std::unique_ptr<CVUTestGLContext> s_pContext;
        if (!s_pContext)
            s_pContext.reset(new CVUTestGLContext(W, H));
        context = s_pContext.get();
        context->MakeCurrent();
    }
    ~FrameContext() { context->ReleaseCurrent(); }
    CVUTestGLContext* context;
};

// The engine drawing on the shared drawable through a surface of the frame's
// size, with PNG decoding, the geometry batch and the white frame, one frame run.
struct Stage
{
    Stage()
        : engine(true, CVUTestEngine::VU_BACK_END_GL),
          config{W, H, 32, false, nullptr},
          surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE)),
          frame(PrepareFrame(surface.get()))
    {
        engine.RunFrame();
    }

    // Before the white frame is made: the engine's loaders and surface.
    static WhiteFrame PrepareFrame(CVUSurface* surface)
    {
        CVUFramework::GetInstance()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
        CVUAppContext::GetInstance()->SetSurface(surface);
        CVUGeometryBatch::GetInstance();
        return WhiteFrame();
    }

    FrameContext frameContext;
    CVUTestEngine engine;
    CVUSurface::Config config;
    std::unique_ptr<CVUSurface> surface;
    WhiteFrame frame;
};

struct CloseCounter : public CVUSignalHandler
{
    void OnClose() { ++count; }
    int count = 0;
};

// Runs frames of the layer every 5 ms until the web view's frame shows the
// colour at the page's pixel (x, y); false once the time of a wait on a
// started program (the page's web process) is up.
bool UpdateUntilFrameShows(const CVUWebViewController& controller, int x, int y, unsigned char r, unsigned char g,
                           unsigned char b)
{
    return VuTestWaitForProgram(
        [&] {
            CVUWebViewLayer::Update();
            const std::vector<unsigned char>& pixels = controller.GetFramePixels();
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(controller.GetFrameWidth()) + x) * 4;
            return controller.GetFrameWidth() == W && pixels.size() > at + 2 && pixels[at] == r &&
                   pixels[at + 1] == g && pixels[at + 2] == b;
        },
        5);
}

// Counts its runs; ready again at once, up to a thousand runs.
gboolean CountRun(gpointer data)
{
    int* count = static_cast<int*>(data);
    ++*count;
    return *count < 1000 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}
}  // namespace

TEST(WebViewLayerPixels, PageAndNavigationBarReachTheFrameAndTheBackButtonCloses)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    Stage stage;
    ASSERT_TRUE(stage.frameContext.context->IsValid()) << stage.frameContext.context->GetError();
    CVUTestEngine& engine = stage.engine;
    WhiteFrame& frame = stage.frame;

    {
        CVUWebViewBridgeLinux bridge;
        CloseCounter closes;
        bridge.CloseRequested.Connect(closes, &CloseCounter::OnClose, VU_CONNECTION_DIRECT);
        bridge.SetDisplayNavigationBar(true);
        bridge.SetTitle(CVUString("Page"));
        bridge.SetResource(CVUString("<html><body style='margin:0;background:#00ff00'>"
                                     "<div style='position:absolute;left:100px;top:50px;width:100px;"
                                     "height:100px;background:#ff0000'></div></body></html>"),
                           CVUWebViewBridge::RESOURCE_TYPE_HTML);
        ASSERT_TRUE(bridge.Open(0, 0, W, H, CVUString("/nonexistent")));
        EXPECT_EQ(1u, CVUWebViewLayer::GetCount());
        CVUWebViewController* controller = bridge.GetController();
        ASSERT_EQ(44, controller->GetWebViewY());
        ASSERT_EQ(150, controller->GetWebViewHeight());

        // The layer takes the page's frame once the block is drawn.
        ASSERT_TRUE(UpdateUntilFrameShows(*controller, 150, 100, 255, 0, 0));
        engine.RunFrame();  // the texture reaches the GPU
        frame.Draw();
        CVUWebViewLayer::Draw();
        EXPECT_TRUE(Near(At(10, 44 + 10), 0, 255, 0)) << At(10, 54).r << " " << At(10, 54).g << " " << At(10, 54).b;
        EXPECT_TRUE(Near(At(150, 44 + 100), 255, 0, 0)) << At(150, 144).r << " " << At(150, 144).g;
        EXPECT_TRUE(Near(At(90, 44 + 100), 0, 255, 0));
        // The bar: dark, away from its texts.
        EXPECT_TRUE(Near(At(195, 40), 38, 38, 46, 4)) << At(195, 40).r << " " << At(195, 40).g;

        // A press and release on the back button without history asks to close;
        // a press on the page is the page's.
        EXPECT_TRUE(CVUWebViewLayer::HandlePointer(20, 20, 0, VU_ACTION_DOWN));
        EXPECT_TRUE(CVUWebViewLayer::HandlePointer(20, 20, 0, VU_ACTION_UP));
        EXPECT_EQ(1, closes.count);
        EXPECT_TRUE(CVUWebViewLayer::HandlePointer(50, 100, 0, VU_ACTION_DOWN));
        EXPECT_TRUE(CVUWebViewLayer::HandlePointer(50, 100, 0, VU_ACTION_UP));
        EXPECT_EQ(1, closes.count);
        bridge.SetDisplayWebView(false);
        EXPECT_FALSE(CVUWebViewLayer::HandlePointer(50, 100, 0, VU_ACTION_DOWN));
        bridge.Close();
        EXPECT_EQ(0u, CVUWebViewLayer::GetCount());
    }
    CVUAppContext::GetInstance()->SetSurface(nullptr);
}

TEST(WebViewLayerPixels, FramesOfOneSizeShareOneBitmapAndAFrameRunsWebKitOnce)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    Stage stage;
    ASSERT_TRUE(stage.frameContext.context->IsValid()) << stage.frameContext.context->GetError();
    CVUTestEngine& engine = stage.engine;
    WhiteFrame& frame = stage.frame;
    {
        CVUWebViewBridgeLinux bridge;
        // Green, then blue after a press: two frames of one size.
        bridge.SetResource(CVUString("<html><body style='margin:0;background:#00ff00'><script>"
                                     "document.addEventListener('mousedown',function(){"
                                     "document.body.style.background='#0000ff';});"
                                     "</script></body></html>"),
                           CVUWebViewBridge::RESOURCE_TYPE_HTML);
        ASSERT_TRUE(bridge.Open(0, 0, W, 150, CVUString("/nonexistent")));
        CVUWebViewController* controller = bridge.GetController();
        ASSERT_TRUE(UpdateUntilFrameShows(*controller, 10, 10, 0, 255, 0));
        CVUSharedPtr<CVUAssetTexture> texture = CVUWebViewLayer::GetTexture(controller);
        ASSERT_TRUE(texture);
        const CVUBitmap* first = texture->GetBitmap().Get();
        ASSERT_NE(nullptr, first);
        controller->SendPointer(0, 20, 20);
        controller->SendPointer(2, 20, 20);
        ASSERT_TRUE(UpdateUntilFrameShows(*controller, 10, 10, 0, 0, 255));
        EXPECT_EQ(first, texture->GetBitmap().Get());
        // The reused bitmap still reaches the picture.
        engine.RunFrame();
        frame.Draw();
        CVUWebViewLayer::Draw();
        EXPECT_TRUE(Near(At(10, 10), 0, 0, 255)) << At(10, 10).r << " " << At(10, 10).g << " " << At(10, 10).b;

        // One frame runs what WebKit's main context has ready once: work that
        // stays ready waits for the next frame instead of holding this one. (At
        // the highest priority, so that no other ready work goes first.)
        int runs = 0;
        const guint source = g_idle_add_full(G_PRIORITY_HIGH - 1000, CountRun, &runs, nullptr);
        CVUWebViewLayer::Update();
        EXPECT_EQ(1, runs);
        CVUWebViewLayer::Update();
        EXPECT_EQ(2, runs);
        if (runs < 1000)
            g_source_remove(source);
        bridge.Close();
    }
    CVUAppContext::GetInstance()->SetSurface(nullptr);
}
