/*
 * Drives the render surface controllers through start-up, frames, failure and resizing with a fake
 * platform and a recording application, and checks their static rules with tables. Platform calls,
 * controller hooks and some application calls append text to one shared list, which lets a test
 * compare their order across objects. The fixture points that list at its own vector for the
 * length of a test. Settings on the fake platform must be made before viewDidLoad() or loadView(),
 * since start-up reads them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer/VuRendererPriv.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventFilter.h"
#include "event/VuKeyEvent.h"
#include "framework/VuApp.h"
#include "framework/VuAppContext.h"
#include "framework/VuScreen.h"
#include "platform/VuHostSettings.h"
#include "platform/VuRenderSurfaceViewController.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "platform/VuRootViewController.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Borrowed pointer to the running fixture's list; null outside fixture tests, where recording does
// nothing.
std::vector<std::string>* g_pCalls = nullptr;

void Record(const std::string& call)
{
    if (g_pCalls != nullptr)
        g_pCalls->push_back(call);
}

// An application that records what the controller makes it do.
class RecordingApp : public CVUApp, public CVUEventFilter
{
public:
    // Result of UserInit(). The fake platform overwrites it right after construction, before the
    // controller sees the application.
    bool bInit = true;
    int nUpdates = 0;
    int nDraws = 0;
    std::vector<int> lowMemory;
    std::vector<std::pair<int, int> > keys;  // (key code, character)

    // The filter is removed here so that the dispatcher does not keep a pointer to a deleted
    // application. When UserStart() has not run, the dispatcher pointer is still null and there is
    // nothing to unregister.
    ~RecordingApp() override
    {
        Record("delete app");
        if (m_pDispatcher)
            m_pDispatcher->UnregisterEventFilter(this);
    }
    bool UserInit() override
    {
        Record("UserInit");
        return bInit;
    }
    bool UserStart() override
    {
        // The frame tests expect an unchanged update to draw nothing, so the frame rate display is
        // kept out of the picture.
        SetShowFPS(false);
        // The dispatcher is stored so that the destructor unregisters from the same object,
        // whatever the default is by then.
        m_pDispatcher = CVUEventDispatcher::GetDefaultDispatcher();
        m_pDispatcher->RegisterEventFilter(this);
        return true;
    }
    void UserUpdate() override { ++nUpdates; }
    void OnPreDraw() override { ++nDraws; }
    void HandleLowMemory(MEMORY_LEVEL level) override { lowMemory.push_back(static_cast<int>(level)); }
    bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event, CVUEventHandler*) override
    {
        // The type check makes the cast below valid, and counting key-ups alone means a press and
        // release pair gives one entry.
        if (event->GetType() == VU_KEY_UP)
        {
            const CVUKeyEvent* key = static_cast<const CVUKeyEvent*>(event);
            keys.push_back(std::make_pair(static_cast<int>(key->GetKeyCode()), static_cast<int>(key->GetCharacterCode())));
        }
        return false;
    }
    bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        return false;
    }

private:
    CVUSharedPtr<CVUEventDispatcher> m_pDispatcher;
};

// The platform as a recording fake: no GL, the null renderer's surface.
class FakePlatform : public CVURenderSurfacePlatform
{
public:
    // These switches steer the start: clearing bES3 leads to the ES 2 attempt, and clearing bES2
    // as well leaves no context at all.
    bool bES3 = true;
    bool bES2 = true;
    bool bActive = true;
    bool bAppInit = true;
    double width = 320.0;
    double height = 568.0;
    double scale = 2.0;
    // Borrowed from the controller and not reset when the application is deleted, so it may be
    // used only while the controller still has its application.
    RecordingApp* pApp = nullptr;
    std::vector<std::string> console;

    bool CreateContext(int version) override
    {
        Record("context " + std::to_string(version));
        // Any version other than 3 is answered with the ES 2 switch.
        return version == 3 ? bES3 : bES2;
    }
    void MakeContextCurrent() override { Record("make current"); }
    void SetDrawableDepth24() override { Record("depth 24"); }
    void BindDrawable() override { Record("bind"); }
    void SetPreferredFramesPerSecond(int fps) override { Record("fps " + std::to_string(fps)); }
    void ObserveDidBecomeActive() override { Record("observe"); }
    bool IsApplicationActive() override { return bActive; }
    VuViewRect GetMainScreenBounds() override { return VuViewRect{0.0, 0.0, width, height}; }
    double GetMainScreenScale() override { return scale; }
    bool GetAssetsPath(CVUString& path) override
    {
        Record("assets");
        path = "/nonexistent/assets/";
        return true;
    }
    bool GetLibraryDirectory(CVUString& path) override
    {
        Record("library");
        path = "/nonexistent/library";
        return true;
    }
    CVUString GetBundleShortVersion() override
    {
        Record("version");
        // The suffix is there to be cut: start-up has to hand the application "1.4.2".
        return "1.4.2-beta";
    }
    void ConsoleLine(const char* text) override
    {
        // Stored twice: in the shared list for its place among other calls, and in console for
        // tests that look at messages alone.
        Record(std::string("console ") + text);
        console.push_back(text);
    }
    void SetWindowBackgroundBlack() override {}
    CVUApp* CreateAppFromFactory() override
    {
        Record("factory");
        pApp = new RecordingApp();
        // Must happen before the return, because the controller calls UserInit() on the object it
        // receives.
        pApp->bInit = bAppInit;
        return pApp;
    }
    int GetScreenDensityFromFactory() override { return 72; }
};

// The base controller with its hooks recorded.
class RecordingController : public VuRenderSurfaceViewController
{
public:
    explicit RecordingController(CVURenderSurfacePlatform* platform) : VuRenderSurfaceViewController(platform) {}
    int nAlerts = 0;
    void setDefaultAppOrientation() override
    {
        // Records first and then runs the base version, so the default orientation the application
        // ends up with is still the real one.
        Record("default orientation");
        VuRenderSurfaceViewController::setDefaultAppOrientation();
    }
    void setDefaultStatusVisibility() override
    {
        Record("default status");
        VuRenderSurfaceViewController::setDefaultStatusVisibility();
    }
    VuViewRect getViewDimensionsFromViewFrame(const VuViewRect& frame) override
    {
        Record("view frame");
        // Passes the frame through unchanged, so the size comes from the fake screen: 320 by 568
        // at scale 2 ends as a 1136 by 640 surface.
        return frame;
    }
    long getPlatformOrientation() override
    {
        Record("orientation");
        return 0;
    }
    int VuGetDPI() override
    {
        Record("dpi");
        return 72;
    }
    void showAlert(const char* title, const char* message) override
    {
        // Counted as well as recorded, which lets tests show that later calls raise no second
        // alert.
        ++nAlerts;
        Record(std::string("alert ") + title + " / " + message);
        VuRenderSurfaceViewController::showAlert(title, message);
    }
};

// Gives each test a fresh platform and call list. Controllers are locals of the test body, so they
// are destroyed before TearDown() and their "delete app" entries still find a live list.
class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CVURendererPriv::SetUseNullRenderer(true);
        g_pCalls = &calls;
    }
    // Cleared before the fixture's vector is destroyed, so the global never points at a dead list.
    void TearDown() override { g_pCalls = nullptr; }

    std::vector<std::string> calls;
    FakePlatform platform;
};
}  // namespace

TEST(ControllerRules, VersionFromShortVersionString)
{
    // The result is the first non-empty piece between hyphens: "2.0-rc1" gives "2.0", "-2.0" skips
    // its leading hyphen, and "-" has no piece and gives an empty string.
    const std::pair<const char*, const char*> rows[] = {
        {"1.4.2-beta", "1.4.2"}, {"2.0-rc1", "2.0"}, {"-2.0", "2.0"}, {"3.1", "3.1"}, {"-", ""}, {"", ""}};
    for (const auto& row : rows)
        EXPECT_STREQ(row.second,
                     VuRenderSurfaceViewController::VersionFromShortVersionString(row.first).GetData())
            << row.first;
}

TEST(ControllerRules, SurfaceConfigurations)
{
    struct Row
    {
        double w, h, scale;
        bool linux;
        long orientation;
        int pw, ph;
    };
    // The base rule puts the long side first whatever the orientation: 375 by 667 at scale 3
    // becomes 667 * 3 = 2001 by 375 * 3 = 1125. The Linux rule follows the orientation, so 750 by
    // 1334 stays upright for 1.
    const Row rows[] = {
        {320, 568, 2.0, false, 0, 1136, 640}, {375, 667, 3.0, false, 0, 2001, 1125},
        {750, 1334, 1.0, true, 1, 750, 1334}, {1334, 750, 1.0, true, 4, 1334, 750},
    };
    for (const Row& row : rows)
    {
        const VuViewSize size{row.w, row.h};
        const VuViewSize adjusted =
            row.linux ? VuRenderSurfaceViewController_Linux::AdjustDimensionsForOrientation(size, row.orientation)
                      : VuRenderSurfaceViewController::AdjustDimensionsLongSideFirst(size);
        const CVUSurface::Config config = VuRenderSurfaceViewController::SurfaceConfigForSize(adjusted, row.scale);
        EXPECT_EQ(row.pw, config.nWidth) << row.w;
        EXPECT_EQ(row.ph, config.nHeight) << row.w;
        EXPECT_EQ(32, config.nDepth);
        EXPECT_FALSE(config.bFlag);
        EXPECT_EQ(nullptr, config.pPlatformData);
    }
}

TEST(ControllerRules, AdjustDimensionsAndTouchScaling)
{
    // Starting from 768 by 1024, only 3 and 4 swap the sides; 0, an unknown orientation, is
    // treated like portrait.
    const struct
    {
        long orientation;
        double w, h;
    } rows[] = {{4, 1024, 768}, {3, 1024, 768}, {1, 768, 1024}, {0, 768, 1024}, {2, 768, 1024}};
    for (const auto& row : rows)
    {
        const VuViewSize size =
            VuRenderSurfaceViewController_Linux::AdjustDimensionsForOrientation(VuViewSize{768, 1024}, row.orientation);
        EXPECT_EQ(row.w, size.width) << row.orientation;
        EXPECT_EQ(row.h, size.height) << row.orientation;
    }
    int x = 0;
    int y = 0;
    // Scaling comes before the cut to whole pixels: 10.7 * 640 / 320 = 21.4 gives 21, whereas
    // cutting first would give 10 * 2 = 20.
    VuRenderSurfaceViewController_Linux::ScalePoint(10.7, 20.2, 320, 568, 640, 1136, x, y);
    EXPECT_EQ(21, x);
    EXPECT_EQ(40, y);
    VuRenderSurfaceViewController_Linux::ScalePoint(100, 200, 750, 1334, 750, 1334, x, y);
    EXPECT_EQ(100, x);
    EXPECT_EQ(200, y);
}

TEST(ControllerRules, RootGeometry)
{
    const VuViewRect screen{0, 0, 320, 568};
    auto expectRect = [](const VuViewRect& expected, const VuViewRect& actual) {
        EXPECT_EQ(expected.x, actual.x);
        EXPECT_EQ(expected.y, actual.y);
        EXPECT_EQ(expected.width, actual.width);
        EXPECT_EQ(expected.height, actual.height);
    };
    // The arguments after the screen are bar height, orientation and whether the bar is hidden.
    // Upright, the surface starts below the bar and keeps 568 - 20 = 548. For 3 and 4 the screen's
    // sides are swapped first, leaving 320 - 20 = 300. A hidden bar has an empty rectangle and the
    // surface takes the whole screen.
    expectRect({0, 0, 320, 20}, VuRootViewController::StatusBarBounds(screen, 20, 1, false));
    expectRect({0, 20, 320, 548}, VuRootViewController::RenderSurfaceBounds(screen, 20, 1, false));
    expectRect({0, 0, 568, 20}, VuRootViewController::StatusBarBounds(screen, 20, 4, false));
    expectRect({0, 20, 568, 300}, VuRootViewController::RenderSurfaceBounds(screen, 20, 3, false));
    expectRect({0, 0, 0, 0}, VuRootViewController::StatusBarBounds(screen, 20, 1, true));
    expectRect({0, 0, 320, 568}, VuRootViewController::RenderSurfaceBounds(screen, 20, 1, true));
    expectRect({0, 0, 568, 320}, VuRootViewController::RenderSurfaceBounds(screen, 20, 4, true));
    // A square counts as landscape; width must be strictly smaller than height to give 1.
    EXPECT_EQ(4, VuRootViewController::TransitionOrientation(VuViewSize{500, 500}));
    EXPECT_EQ(1, VuRootViewController::TransitionOrientation(VuViewSize{499, 500}));
    EXPECT_EQ(4, VuRootViewController::TransitionOrientation(VuViewSize{800, 600}));
}

TEST(ControllerRules, DensityTable)
{
    // The number after the comma matters: "iPhone7,1" and "iPhone7,2" have different densities, so
    // matching on the family name would not do.
    const std::pair<const char*, int> rows[] = {{"iPhone7,1", 401}, {"iPhone8,1", 401}, {"iPhone7,2", 326},
                                                {"iPhone8,2", 326}, {"iPad2,5", 163},   {"iPad3,1", 264},
                                                {"iPad1,1", 132}};
    for (const auto& row : rows)
    {
        // Reset for each row, so a lookup that forgets to write its result cannot pass with the
        // previous density.
        int density = 0;
        EXPECT_TRUE(VuRenderSurfaceViewController_Linux::DensityForModel(row.first, 1.0, true, 0, density));
        EXPECT_EQ(row.second, density) << row.first;
    }
    // Pins the number of rows, so adding or removing a model means changing this value too.
    EXPECT_EQ(51, VuRenderSurfaceViewController_Linux::DensityTableSize());
    const struct
    {
        double scale;
        long idiom;
        int density;
    } simulator[] = {{2.0, 0, 326}, {2.0, 1, 264}, {3.0, 0, 163}, {3.0, 1, 132}, {1.0, 0, 163}};
    // For "x86_64" the scale and idiom decide. Only scale 2 selects the higher pair, 326 or 264;
    // scale 3 falls to the same 163 as scale 1.
    for (const auto& row : simulator)
    {
        int density = 0;
        EXPECT_TRUE(VuRenderSurfaceViewController_Linux::DensityForModel("x86_64", row.scale, true, row.idiom, density));
        EXPECT_EQ(row.density, density);
    }
    int density = 0;
    EXPECT_FALSE(VuRenderSurfaceViewController_Linux::DensityForModel("iPhone9,1", 2.0, true, 0, density));
    // A model with no row warns and falls back instead of stopping.
    CVUTestLogCapture log;
    // The last argument is the fallback and comes back unchanged.
    EXPECT_EQ(72, VuRenderSurfaceViewController_Linux::DensityForModelOrFallback("iPhone9,1", 2.0, 0, 72));
    EXPECT_EQ(1u, log.Texts(VU_LOG_SEVERITY_WARNING).size());
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_FATAL).empty());
}

TEST(ControllerRules, RotationRule)
{
    // A rotation applies when the device orientation is 1 to 4, its bit is in the mask, and it
    // changes between portrait and landscape. Device 3 needs bit 8, which mask 6 lacks. A last
    // value of 0 belongs to neither group, so the first landscape report passes.
    const struct
    {
        long device, statusBar, last;
        unsigned long mask;
        bool applies;
    } rows[] = {
        {2, 2, 1, 30, false},  // portrait to upside down
        {3, 3, 4, 30, false},  // landscape right to left
        {3, 3, 1, 6, false},   // landscape not allowed
        {0, 3, 1, 30, false},  {5, 3, 1, 30, false}, {6, 3, 1, 30, false},
        {3, 3, 0, 30, true},   // the first landscape report after start-up
        {1, 1, 4, 30, true},   {4, 4, 1, 30, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.applies, VuRenderSurfaceViewController_Linux::RotationApplies(row.device, row.statusBar,
                                                                                    row.last, row.mask))
            << row.device << " " << row.statusBar << " " << row.last;
}

// Start-up calls the platform, the hooks and the application in the order the
// mobile shell does.
TEST_F(ControllerTest, StartUpOrder)
{
    CVUTestLogCapture log;
    RecordingController controller(&platform);
    // Constructing a controller does not publish it; the shared pointer is set during
    // viewDidLoad().
    EXPECT_EQ(nullptr, VuRenderSurfaceViewController::sharedInstance());
    controller.viewDidLoad();
    // The whole list is compared, so one more recorded call anywhere in start-up breaks this test.
    // There is no "context 2" because the first attempt succeeds, and the context is made current
    // before the factory runs. UserInit comes last, after surface and density are known.
    const std::vector<std::string> expected = {
        "context 3",  "console Created ES 3.0 context.", "observe", "depth 24", "fps 60", "make current",
        "factory",    "default orientation", "default status", "assets", "library", "version", "view frame",
        "orientation", "bind", "dpi", "dpi", "UserInit"};
    EXPECT_EQ(expected, calls);
    EXPECT_TRUE(log.Contains("Creating CVUApp, Surface, Screen, etc."));
    ASSERT_NE(nullptr, controller.pApp());
    ASSERT_NE(nullptr, controller.pSurface());
    // The upright 320 by 568 screen at scale 2 gives a long side of 568 * 2 = 1136, placed first
    // by the base controller.
    EXPECT_EQ(1136, controller.pSurface()->GetWidth());
    EXPECT_EQ(640, controller.pSurface()->GetHeight());
    EXPECT_STREQ("1.4.2", controller.pApp()->GetVersion().GetData());
    EXPECT_STREQ("/nonexistent/assets/", controller.pApp()->GetAssetsPath().GetData());
    EXPECT_EQ(VUViewProperty::ORIENTATION_LANDSCAPE, controller.pApp()->GetDefaultOrientation());
    ASSERT_NE(nullptr, CVUAppContext::GetInstance()->GetScreen());
    EXPECT_EQ(&controller, VuRenderSurfaceViewController::sharedInstance());
    EXPECT_FALSE(controller.startFailed());
}

TEST_F(ControllerTest, ContextFallbackAndNoContext)
{
    platform.bES3 = false;
    {
        // The block destroys this controller before the next one starts, as both would otherwise
        // claim the shared instance at once.
        RecordingController controller(&platform);
        controller.viewDidLoad();
        EXPECT_EQ((std::vector<std::string>{"Created ES 2.0 context."}), platform.console);
        EXPECT_NE(nullptr, controller.pApp());
    }
    // No context at all fails the start instead of running blank.
    platform.bES2 = false;
    // The platform outlives the first controller, so its earlier message has to go before the next
    // comparison.
    platform.console.clear();
    RecordingController controller(&platform);
    controller.viewDidLoad();
    EXPECT_EQ((std::vector<std::string>{"Failed to create ES context"}), platform.console);
    EXPECT_TRUE(controller.startFailed());
    EXPECT_EQ(nullptr, controller.pApp());
    EXPECT_EQ(1, controller.nAlerts);
}

// A failed Init: the surface and the application go, one alert, and later frames,
// resizes, the tab key and re-activation touch no application.
TEST_F(ControllerTest, FailedInit)
{
    // The factory copies this into the application, so setting it after viewDidLoad() would have
    // no effect.
    platform.bAppInit = false;
    RecordingController controller(&platform);
    controller.viewDidLoad();
    EXPECT_EQ(nullptr, controller.pApp());
    EXPECT_EQ(nullptr, controller.pSurface());
    EXPECT_EQ(1, controller.nAlerts);
    EXPECT_EQ("alert Error Loading / Vuro Engine application failed to load. Check console output.",
              calls.back());
    // The entry just before the alert: the application is already deleted when the user is told.
    EXPECT_EQ("delete app", calls[calls.size() - 2]);
    // The controller stays published after the failure, so code reaching it through the shared
    // instance must expect a null application.
    EXPECT_EQ(&controller, VuRenderSurfaceViewController::sharedInstance());
    controller.update();
    EXPECT_FALSE(controller.drawInRect());
    controller.resizeSurfaceWithFrame(VuViewRect{0, 0, 100, 200});
    // The view frame is still stored although no surface is left to resize.
    EXPECT_EQ(100.0, controller.viewFrame().width);
    controller.handleTabEvent();
    controller.applicationDidBecomeActive();
    controller.didReceiveMemoryWarning();
    EXPECT_EQ(1, controller.nAlerts);
}

// Frames run only while active; an update without change draws nothing; after
// forceDraw the next update is forced and the one after is not.
TEST_F(ControllerTest, FrameGating)
{
    RecordingController controller(&platform);
    controller.viewDidLoad();
    // The same object the controller runs, kept under its concrete type to reach the counters.
    RecordingApp* app = platform.pApp;
    ASSERT_NE(nullptr, app);

    platform.bActive = false;
    // Requested while inactive on purpose: the update below is skipped, and the request has to
    // survive until the application is active again.
    controller.forceDraw();
    controller.update();
    EXPECT_FALSE(controller.drawInRect());
    EXPECT_EQ(0, app->nUpdates);

    platform.bActive = true;
    controller.update();
    EXPECT_EQ(1, app->nUpdates);
    EXPECT_TRUE(controller.drawInRect());  // the pending forced redraw
    EXPECT_EQ(1, app->nDraws);
    controller.update();
    EXPECT_FALSE(controller.drawInRect());  // nothing changed
    EXPECT_EQ(1, app->nDraws);

    controller.forceDraw();
    controller.update();
    EXPECT_TRUE(controller.drawInRect());
    controller.update();
    EXPECT_FALSE(controller.drawInRect());
    // Two draws for five updates: one for each forced redraw that was carried out.
    EXPECT_EQ(2, app->nDraws);
}

// Re-activation binds the drawable; a memory warning only reaches the
// application's low-memory hook with level 2; a typed Tab is one key-up.
TEST_F(ControllerTest, ActivationMemoryWarningAndTab)
{
    RecordingController controller(&platform);
    controller.viewDidLoad();
    RecordingApp* app = platform.pApp;
    // Drops the start-up entries, which already contain one "bind".
    calls.clear();
    controller.applicationDidBecomeActive();
    EXPECT_EQ((std::vector<std::string>{"bind"}), calls);
    controller.didReceiveMemoryWarning();
    EXPECT_EQ(std::vector<int>{2}, app->lowMemory);
    EXPECT_NE(nullptr, controller.pApp());
    controller.handleTabEvent();
    // The key is looked for only after an update has run. Character 9 is the ASCII tab.
    controller.update();
    EXPECT_EQ((std::vector<std::pair<int, int> >{{86, 9}}), app->keys);
}

// The Linux form: mask 30 with the application default left portrait, the
// host's density, the aspect as orientation and every resize as screen and
// surface.
TEST_F(ControllerTest, LinuxControllerFollowsTheWindow)
{
    platform.width = 750;
    platform.height = 1334;
    platform.scale = 1.0;
    // The settings are a process-wide singleton; without the reset, values left by another test
    // could change the density expected below.
    CVUHostSettings::GetInstance().Reset();
    VuRootViewController root(&platform);
    root.loadView();
    VuRenderSurfaceViewController_Linux* controller = root.renderSurfaceViewController();
    ASSERT_NE(nullptr, controller);
    ASSERT_NE(nullptr, controller->pApp());
    EXPECT_EQ(&root, VuRootViewController::sharedInstance());
    EXPECT_EQ(30u, controller->appOrientation());
    EXPECT_EQ(30u, root.supportedInterfaceOrientations());
    EXPECT_EQ(VUViewProperty::ORIENTATION_PORTRAIT, controller->pApp()->GetDefaultOrientation());
    EXPECT_EQ(VUViewProperty::STATUS_BAR_HIDDEN, controller->pApp()->GetDefaultStatusBarVisibility());
    // The factory of the fake platform offers 72, so 326 shows that the host's value wins.
    EXPECT_EQ(326, controller->VuGetDPI());
    // At scale 1 the window size is the surface size, and the upright shape is kept where the base
    // controller would put 1334 first.
    EXPECT_EQ(750, controller->pSurface()->GetWidth());
    EXPECT_EQ(1334, controller->pSurface()->GetHeight());

    std::vector<std::pair<int, int> > resized;
    CVUApp* app = controller->pApp();
    struct Receiver : CVUSignalHandler
    {
        std::vector<std::pair<int, int> >* out;
        void OnResized(int w, int h) { out->push_back(std::make_pair(w, h)); }
    } receiver;
    // The pointer has no initial value, so it must be set before the signal can reach the handler.
    receiver.out = &resized;
    app->SurfaceResized.Connect(receiver, &Receiver::OnResized);

    // The fake screen is changed along with the reported size, so both sources agree whichever one
    // the controller reads.
    platform.width = 800;
    platform.height = 600;
    controller->windowDidResize(800, 600);
    // One resize must raise exactly one signal; a second would make the application lay itself out
    // twice.
    ASSERT_EQ(1u, resized.size());
    EXPECT_EQ(std::make_pair(800, 600), resized[0]);
    CVUScreen* screen = CVUAppContext::GetInstance()->GetScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(800, screen->GetWidthPixels());
    // 800 is not smaller than 600, so the aspect counts as landscape and gives 4.
    EXPECT_EQ(4, controller->interfaceOrientation());
    EXPECT_EQ(800, controller->pSurface()->GetWidth());
    EXPECT_EQ(600, controller->pSurface()->GetHeight());
    // The receiver is declared after root and is therefore destroyed first; disconnecting here
    // leaves the still living application with no link to it.
    app->SurfaceResized.Disconnect(receiver, &Receiver::OnResized);
}
