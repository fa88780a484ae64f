#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "VuHost_Linux.h"
#include "renderer/VuRendererGL2.h"
#include "framework/VuPersistentStore.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAppLifeCycleBridgeLocator.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "platform/VuRootViewController.h"
#include "renderer/VuGL.h"
#include "signal/VuSignalHandler.h"
#include "support/VuTestStderrCapture.h"
#include "vuroappsAppDelegate_Linux.h"

namespace
{
const CVUHostBuildInfoLinux kBuildInfo = {"VuroEngineHostTest", "4.1.1-beta", "7"};

CVUHostOptionsLinux HeadlessOptions(const CVUHostTestHome& home)
{
    return home.Options(CVUHostOptionsLinux::MODE_HEADLESS, 64, 48);
}

std::vector<unsigned char> ReadPixel(int x, int y)
{
    unsigned char pixel[4] = {};
    VuGLReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return std::vector<unsigned char>(pixel, pixel + 4);
}

void ExpectColor(const std::vector<unsigned char>& expected, const std::vector<unsigned char>& actual)
{
    ASSERT_EQ(4u, actual.size());
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1) << "channel " << i;
}

// The "Lifecycle" messages in the order they were written.
std::vector<std::string> LifecycleLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
    {
        if (line.find("Lifecycle") == std::string::npos)
            continue;
        for (const char* message : {"Application will resign active", "Application did enter background",
                                    "Application will enter foreground", "Application did become active",
                                    "Application will terminate"})
        {
            if (line.find(message) != std::string::npos)
                lines.push_back(message);
        }
    }
    return lines;
}
}  // namespace

// Headless start-up with the test factory: the context line, did-become-active
// before the first frame, a forced first frame that is drawn and readable, the
// drawable as SCREEN_FBO_ID 0, and a frame with no reported change that
// presents nothing and leaves the last frame in place.
TEST(HostShell, HeadlessStartDrawsTheFirstFrameAndSkipsUnchangedOnes)
{
    CVUHostTestHome home;
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    CVUTestStderrCapture capture;
    {
        CVUHostLinux host(HeadlessOptions(home), kBuildInfo);
        ASSERT_TRUE(host.Open(nullptr));
        ASSERT_TRUE(host.Launch());
        EXPECT_EQ(CVUHostLinux::STATE_ACTIVE, host.GetState());
        ASSERT_TRUE(host.StepFrame());
        EXPECT_EQ(1, host.GetPresentCount());
        EXPECT_EQ(1, CVUHostTestApp::GetControl().nDraws);
        ExpectColor({64, 128, 191, 255}, ReadPixel(10, 10));
        EXPECT_EQ(0u, CVURendererGL2::SCREEN_FBO_ID);

        // The colour changes, but nothing reports a change: nothing is drawn.
        CVUHostTestApp::GetControl().color[0] = 1.0f;
        ASSERT_TRUE(host.StepFrame());
        ASSERT_TRUE(host.StepFrame());
        EXPECT_EQ(1, host.GetPresentCount());
        EXPECT_EQ(1, CVUHostTestApp::GetControl().nDraws);
        EXPECT_EQ(3, CVUHostTestApp::GetControl().nUpdates);
        ExpectColor({64, 128, 191, 255}, ReadPixel(10, 10));
        host.Terminate();
    }
    const std::string text = capture.Finish();
    EXPECT_NE(std::string::npos, text.find("Created ES 3.0 context.")) << text;
    const std::vector<std::string> lines = LifecycleLines(text);
    ASSERT_FALSE(lines.empty()) << text;
    EXPECT_EQ("Application did become active", lines.front());
    // Termination while active: resign and background first.
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    EXPECT_EQ((std::vector<std::string>{"Application will resign active", "Application did enter background",
                                        "Application will terminate"}),
              tail);
}

// The library folder is private (0700); the user defaults are a private store
// (0600) holding the two bundle keys, and keys written by an earlier run survive.
TEST(HostShell, UserDefaultsAreWrittenAtEveryLaunch)
{
    CVUHostTestHome home;
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    const std::string library = home.GetLibrary(kBuildInfo.appName);
    {
        CVUHostLinux host(HeadlessOptions(home), kBuildInfo);
        ASSERT_TRUE(host.Open(nullptr));
        ASSERT_TRUE(host.Launch());
        host.Terminate();
    }
    struct stat info;
    ASSERT_EQ(0, stat(library.c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    const std::string file = library + "/" + vuroappsAppDelegate::USER_DEFAULTS_FILE;
    ASSERT_EQ(0, stat(file.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    CVUPersistentStore store;
    ASSERT_TRUE(store.Load(file.c_str()));
    CVUString value;
    ASSERT_TRUE(store.FindString("bundle_version", value));
    EXPECT_STREQ("7", value.GetData());
    ASSERT_TRUE(store.FindString("bundle_short_version_string", value));
    EXPECT_STREQ("4.1.1-beta", value.GetData());

    store.AddString("earlier_key", "kept");
    ASSERT_TRUE(store.Save(file.c_str()));
    {
        CVUHostLinux host(HeadlessOptions(home), kBuildInfo);
        ASSERT_TRUE(host.Open(nullptr));
        ASSERT_TRUE(host.Launch());
        // The version handed to the application is the short version's first part.
        EXPECT_STREQ("4.1.1", host.GetRenderSurfaceViewController()->pApp()->GetVersion().GetData());
        host.Terminate();
    }
    CVUPersistentStore again;
    ASSERT_TRUE(again.Load(file.c_str()));
    ASSERT_TRUE(again.FindString("earlier_key", value));
    EXPECT_STREQ("kept", value.GetData());
    ASSERT_EQ(0, stat(file.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
}

// A failed UserInit: the console names it, the alert is on standard error, no
// frame is drawn and the launch reports the failed start.
TEST(HostShell, FailedUserInitFailsTheStart)
{
    CVUHostTestHome home;
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    CVUHostTestApp::GetControl().bUserInitResult = false;
    CVUTestStderrCapture capture;
    {
        CVUHostLinux host(HeadlessOptions(home), kBuildInfo);
        ASSERT_TRUE(host.Open(nullptr));
        EXPECT_FALSE(host.Launch());
        VuRenderSurfaceViewController_Linux* controller = host.GetRenderSurfaceViewController();
        ASSERT_NE(nullptr, controller);
        EXPECT_TRUE(controller->startFailed());
        EXPECT_EQ(nullptr, controller->pApp());
        EXPECT_EQ(nullptr, controller->pSurface());
        EXPECT_EQ(controller, VuRenderSurfaceViewController::sharedInstance());
    }
    const std::string text = capture.Finish();
    EXPECT_NE(std::string::npos, text.find("UserInit failed.")) << text;
    EXPECT_NE(std::string::npos, text.find("Error Loading")) << text;
    EXPECT_NE(std::string::npos, text.find("Vuro Engine application failed to load. Check console output.")) << text;
    EXPECT_EQ(0, CVUHostTestApp::GetControl().nDraws);
}

namespace
{
struct BridgeListener : CVUSignalHandler
{
    int foreground = 0;
    int background = 0;
    void OnForeground() { ++foreground; }
    void OnBackground() { ++background; }
};
}  // namespace

// Background and foreground reach the lifecycle bridge: background at once,
// foreground on the next frame-clock update of the initialised application;
// while in the background no update runs, and coming back forces a frame.
TEST(HostShell, BackgroundAndForegroundReachTheLifecycleBridge)
{
    CVUHostTestHome home;
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    CVUHostLinux host(HeadlessOptions(home), kBuildInfo);
    ASSERT_TRUE(host.Open(nullptr));
    ASSERT_TRUE(host.Launch());
    ASSERT_TRUE(host.StepFrame());
    CVUAppLifeCycleBridge* bridge = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    ASSERT_NE(nullptr, bridge);
    BridgeListener listener;
    bridge->ForegroundEntered.Connect(listener, &BridgeListener::OnForeground);
    bridge->BackgroundEntered.Connect(listener, &BridgeListener::OnBackground);

    host.EnterBackground();
    EXPECT_EQ(CVUHostLinux::STATE_BACKGROUND, host.GetState());
    EXPECT_EQ(1, listener.background);
    const int updates = CVUHostTestApp::GetControl().nUpdates;
    ASSERT_TRUE(host.StepFrame());
    EXPECT_EQ(updates, CVUHostTestApp::GetControl().nUpdates);

    const int draws = CVUHostTestApp::GetControl().nDraws;
    host.EnterForeground();
    EXPECT_EQ(CVUHostLinux::STATE_ACTIVE, host.GetState());
    EXPECT_EQ(0, listener.foreground);
    ASSERT_TRUE(host.StepFrame());
    EXPECT_EQ(1, listener.foreground);
    EXPECT_EQ(draws + 1, CVUHostTestApp::GetControl().nDraws);

    bridge->ForegroundEntered.Disconnect(listener, &BridgeListener::OnForeground);
    bridge->BackgroundEntered.Disconnect(listener, &BridgeListener::OnBackground);
    host.Terminate();
}
