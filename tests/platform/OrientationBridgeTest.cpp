/*
 * Checks how an orientation request becomes a mask, a target and a force flag, then how the Linux
 * bridge applies a request to a loaded controller. The second test builds a root controller on a
 * stub platform with a 400 by 300 window, so the mask can be followed from the bridge to the
 * controller and the root while the surface size stays put. The root must be loaded before a
 * request can reach a controller.
 */
#include <gtest/gtest.h>

#include "renderer/VuRendererPriv.h"
#include "framework/VuApp.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "platform/VuApplicationOrientationBridge.h"
#include "platform/VuApplicationUIBridgeLocator.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "platform/VuRootViewController.h"

TEST(OrientationBridge, RequestTable)
{
    using VUViewProperty::Orientation;
    // Mask bits are 1 shifted by the orientation number: landscape is 8 + 16 = 24 for 3 and 4,
    // portrait 2 + 4 = 6. The target is the device orientation when the mask allows it: device 4
    // stays 4 in the first row, device 1 becomes 3 in the second. Force is normally set when the
    // status bar lies outside the mask, but the last row expects false although bit 4 is absent
    // from 26.
    const struct
    {
        Orientation request;
        long statusBar, device;
        unsigned long mask;
        long target;
        bool force;
    } rows[] = {
        {VUViewProperty::ORIENTATION_LANDSCAPE, 1, 4, 24, 4, true},
        {VUViewProperty::ORIENTATION_LANDSCAPE, 1, 1, 24, 3, true},
        {VUViewProperty::ORIENTATION_LANDSCAPE, 3, 1, 24, 3, false},
        {VUViewProperty::ORIENTATION_LANDSCAPE_RIGHT, 4, 4, 8, 3, true},
        {VUViewProperty::ORIENTATION_PORTRAIT_UPRIGHT, 2, 2, 2, 1, true},
        {VUViewProperty::ORIENTATION_PORTRAIT, 4, 2, 6, 2, true},
        {VUViewProperty::ORIENTATION_ANY, 1, 1, 30, 1, false},
        {VUViewProperty::ORIENTATION_ANY_BUT_UPSIDE_DOWN, 2, 2, 26, 1, false},
    };
    for (const auto& row : rows)
    {
        const CVUApplicationOrientationBridge::Decision decision =
            CVUApplicationOrientationBridge::Decide(row.request, row.statusBar, row.device);
        EXPECT_EQ(row.mask, decision.mask) << row.request << " " << row.statusBar;
        EXPECT_EQ(row.target, decision.target) << row.request << " " << row.statusBar;
        EXPECT_EQ(row.force, decision.force) << row.request << " " << row.statusBar;
    }
}

namespace
{
// Both hooks succeed, so loading runs through and the controller keeps an application for the
// bridge to work with.
class StillApp : public CVUApp
{
public:
    bool UserInit() override { return true; }
    bool UserStart() override { return true; }
};

class WindowPlatform : public CVURenderSurfacePlatform
{
public:
    // Wider than high on purpose: the window's aspect conflicts with a portrait request and agrees
    // with ORIENTATION_ANY.
    double width = 400;
    double height = 300;
    bool CreateContext(int) override { return true; }
    void MakeContextCurrent() override {}
    void SetDrawableDepth24() override {}
    void BindDrawable() override {}
    void SetPreferredFramesPerSecond(int) override {}
    void ObserveDidBecomeActive() override {}
    bool IsApplicationActive() override { return true; }
    VuViewRect GetMainScreenBounds() override { return VuViewRect{0, 0, width, height}; }
    double GetMainScreenScale() override { return 1.0; }
    bool GetAssetsPath(CVUString& path) override
    {
        path = "/nonexistent/";
        return true;
    }
    bool GetLibraryDirectory(CVUString& path) override
    {
        path = "/nonexistent";
        return true;
    }
    CVUString GetBundleShortVersion() override { return "1.0"; }
    void ConsoleLine(const char*) override {}
    void SetWindowBackgroundBlack() override {}
    // No pointer is kept here, so this platform never deletes the application it hands out.
    CVUApp* CreateAppFromFactory() override { return new StillApp(); }
    int GetScreenDensityFromFactory() override { return 72; }
};
}  // namespace

// The Linux bridge stores the mask in the controller (the root controller's
// supported orientations follow at once), never turns the window, and is one
// object per application, deleted with it.
TEST(OrientationBridge, LinuxBridgeKeepsTheMaskAndNeverTurnsTheWindow)
{
    // Selected before loading, because the stub platform creates no real GL context to draw with.
    CVURendererPriv::SetUseNullRenderer(true);
    WindowPlatform platform;
    {
        // Before any root controller the request is stored nowhere.
        CVUApplicationOrientationBridge* early = CVUApplicationUIBridgeLocator::GetApplicationOrientationBridge();
        ASSERT_NE(nullptr, early);
        early->SetOrientation(VUViewProperty::ORIENTATION_PORTRAIT);
        // Tears down what the early lookup set up. The pointer stays inside this block, and the
        // test looks the bridge up again once a controller exists.
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
    VuRootViewController root(&platform);
    // Creates the render surface controller that the next line fetches.
    root.loadView();
    VuRenderSurfaceViewController_Linux* controller = root.renderSurfaceViewController();
    ASSERT_NE(nullptr, controller->pApp());
    CVUApplicationOrientationBridge* bridge = CVUApplicationUIBridgeLocator::GetApplicationOrientationBridge();
    ASSERT_NE(nullptr, bridge);
    EXPECT_EQ(bridge, CVUApplicationUIBridgeLocator::GetApplicationOrientationBridge());
    // The locator has no navigation bar or status bar bridge here, so callers have to accept null
    // from both.
    EXPECT_EQ(nullptr, CVUApplicationUIBridgeLocator::GetApplicationNavigationBarBridge());
    EXPECT_EQ(nullptr, CVUApplicationUIBridgeLocator::GetApplicationStatusBarBridge());

    // A landscape window asked for portrait: the mask changes, nothing turns.
    bridge->SetOrientation(VUViewProperty::ORIENTATION_PORTRAIT);
    // 6 is 2 + 4, the bits of orientations 1 and 2; the root reports the same value without being
    // told separately.
    EXPECT_EQ(6u, controller->appOrientation());
    EXPECT_EQ(6u, root.supportedInterfaceOrientations());
    EXPECT_EQ(400, controller->pSurface()->GetWidth());
    // The handler ran: the window's landscape aspect is not allowed, so the
    // interface orientation stays as it was.
    EXPECT_EQ(0, controller->interfaceOrientation());

    bridge->SetOrientation(VUViewProperty::ORIENTATION_ANY);
    EXPECT_EQ(30u, root.supportedInterfaceOrientations());
    // Mask 30 includes bit 16, so the 400 by 300 aspect is now accepted as orientation 4. Under
    // mask 6 that bit was missing and the value stayed 0.
    EXPECT_EQ(4, controller->interfaceOrientation());
}
