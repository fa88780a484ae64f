/*
 * Runs the application as a Linux process. VuHostMain() reads the options and drives one
 * CVUHostLinux through Open(), Launch() and Run(). Open() prepares GL and, when wanted, the
 * window; Launch() starts the delegate that owns the controllers; Run() repeats Frame() until the
 * loop is stopped, then terminates. Window events return through the listener methods, which pass
 * input and sizes to the render-surface controller and move m_eState between inactive, active and
 * background. The delegate gets the host itself, so it must be gone before GL and the window are.
 */
#include "VuHost_Linux.h"

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "VuAppFactory.h"
#include "VuHostKeyboard_Linux.h"
#include "VuHostPaths_Linux.h"
#include "platform/VuDevicePowerManagementBridgeLinux.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "platform/VuHostSettings.h"
#include "platform/VuPollLoop.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "platform/VuRootViewController.h"
#include "platform/VuSystemLog.h"
#include "vuroappsAppDelegate_Linux.h"

CVUHostLinux::CVUHostLinux(const CVUHostOptionsLinux& options, const CVUHostBuildInfoLinux& info)
    : m_options(options)
    , m_info(info)
    , m_appName(info.appName != nullptr ? info.appName : "")
    , m_runLoop(60)
    , m_eState(STATE_INACTIVE)
    , m_nWidth(options.nWidth)
    , m_nHeight(options.nHeight)
    , m_bObserved(false)
    , m_bWindow(false)
    , m_bMappedOnce(false)
    , m_bLaunched(false)
    , m_bTerminated(false)
    , m_bFrameKept(false)
    , m_nPresentCount(0)
    , m_nDrawnFrames(0)
{
}

CVUHostLinux::~CVUHostLinux()
{
    // Does the whole cleanup after a failed Open() or Launch(); after Terminate() it is a second
    // pass over what is already released.
    Teardown();
}

// On failure, whatever was opened so far stays for the destructor to release.
bool CVUHostLinux::Open(const char* displayVariable)
{
    m_bWindow = m_options.WantsWindow(displayVariable);
    if (m_bWindow)
    {
        // The null name lets Xlib read DISPLAY itself; displayVariable only serves the choice
        // between window and headless.
        if (!m_window.Open(nullptr, m_nWidth, m_nHeight, m_appName))
        {
            fprintf(stderr, "%s\n", m_window.GetError().c_str());
            return false;
        }
        if (!m_gl.Open(m_window.GetDisplay(), m_window.GetWindow(), m_nWidth, m_nHeight))
        {
            fprintf(stderr, "%s\n", m_gl.GetError().c_str());
            return false;
        }
        // The pasteboard borrows the display and the window, so Teardown() has to drop it before
        // the window closes.
        m_pPasteboard.reset(new CVUHostPasteboardLinux(m_window.GetDisplay(), m_window.GetWindow()));
        CVUPasteboard::SetGeneralPasteboard(m_pPasteboard.get());
        // Keeping the screen on suspends this display's screen saver.
        CVUDevicePowerManagementBridgeLinux::SetScreenSaverControl(
            [this](bool suspend) { m_window.SuspendScreenSaver(suspend); });
        const int fd = m_window.GetDescriptor();
        // The callback holds this host's address and must be removed from the process-wide poll
        // loop before the host goes.
        CVUPollLoop::GetInstance().AddDescriptor(fd, POLLIN, [this](int, short) { m_window.ProcessEvents(*this); });
    }
    else if (!m_gl.Open(nullptr, 0, m_nWidth, m_nHeight))
    {
        fprintf(stderr, "%s\n", m_gl.GetError().c_str());
        return false;
    }
    return m_runLoop.Start();
}

bool CVUHostLinux::Launch()
{
    if (m_bLaunched)
    {
        // Launching happens once; a second call reports how the first ended.
        const VuRenderSurfaceViewController_Linux* controller = GetRenderSurfaceViewController();
        return controller != nullptr && !controller->startFailed();
    }
    // Set before anything can fail, so a failed launch is reported again by later calls but not
    // repeated.
    m_bLaunched = true;
    std::string library;
    // The data folder is not required: without one m_libraryDirectory stays empty,
    // GetLibraryDirectory() returns false and the launch goes on. It is settled before the
    // delegate exists, so a request during the delegate's launch finds the answer.
    if (CVUHostPathsLinux::GetLibraryDirectory(m_appName.c_str(), getenv("XDG_DATA_HOME"), getenv("HOME"),
                                               library) &&
        CVUHostPathsLinux::CreatePrivateDirectory(library))
        m_libraryDirectory = library;
    m_pDelegate.reset(new vuroappsAppDelegate(*this));
    m_pDelegate->applicationDidFinishLaunching();
    VuRenderSurfaceViewController_Linux* controller = GetRenderSurfaceViewController();
    // A failure leaves the window unmapped, so it does not appear for an application that did not
    // start.
    if (controller == nullptr || controller->startFailed())
        return false;
    controller->viewDidAppear();
    if (m_bWindow)
        m_window.Map();  // did-become-active follows the first map
    else
        BecomeActive();
    return true;
}

// Null before Launch() and after Teardown(). Events and frames can arrive at such times, so the
// callers test the result.
VuRenderSurfaceViewController_Linux* CVUHostLinux::GetRenderSurfaceViewController() const
{
    if (!m_pDelegate || m_pDelegate->rootViewController() == nullptr)
        return nullptr;
    return m_pDelegate->rootViewController()->renderSurfaceViewController();
}

void CVUHostLinux::BecomeActive()
{
    // The state changes before the calls below, so code they reach already finds the host active.
    m_eState = STATE_ACTIVE;
    if (m_pDelegate)
        m_pDelegate->applicationDidBecomeActive();
    if (!m_bObserved)
        return;
    // The notification's observers in the order they registered: the
    // render-surface controller, then the root controller.
    VuRenderSurfaceViewController_Linux* controller = GetRenderSurfaceViewController();
    if (controller != nullptr)
        controller->applicationDidBecomeActive();
    if (m_pDelegate && m_pDelegate->rootViewController() != nullptr)
        m_pDelegate->rootViewController()->applicationDidBecomeActive();
}

// An active application passes through inactive: will-resign-active, then did-enter-background.
// One that is only inactive skips the first call, and a repeated unmap does nothing.
void CVUHostLinux::EnterBackground()
{
    if (m_eState == STATE_BACKGROUND)
        return;
    if (m_eState == STATE_ACTIVE)
    {
        m_eState = STATE_INACTIVE;
        if (m_pDelegate)
            m_pDelegate->applicationWillResignActive();
    }
    m_eState = STATE_BACKGROUND;
    if (m_pDelegate)
        m_pDelegate->applicationDidEnterBackground();
}

// From the background this gives will-enter-foreground, then did-become-active. When already
// active neither is called, so a repeated map is harmless to the sequence.
void CVUHostLinux::EnterForeground()
{
    if (m_eState == STATE_BACKGROUND)
    {
        m_eState = STATE_INACTIVE;
        if (m_pDelegate)
            m_pDelegate->applicationWillEnterForeground();
    }
    if (m_eState != STATE_ACTIVE)
        BecomeActive();
}

void CVUHostLinux::Frame()
{
    // A clipboard read, for one, can pull input into Xlib's queue and leave it there. The socket
    // then shows nothing to read, and without this call the input would wait for the next
    // unrelated event.
    if (m_bWindow)
        m_window.ProcessEvents(*this);  // events Xlib read ahead of the poll
    VuRenderSurfaceViewController_Linux* controller = GetRenderSurfaceViewController();
    // Tested after the events, because one of them may have been the close button.
    if (controller == nullptr || m_runLoop.IsStopping())
        return;
    controller->update();
    // Buffers are presented only when the controller reports that it drew; otherwise the screen
    // keeps the last frame and OnExpose() can show it again.
    if (controller->drawInRect())
    {
        ++m_nDrawnFrames;
        m_gl.Present();
        ++m_nPresentCount;
        m_bFrameKept = true;
    }
    // The loop may sleep next, and requests still in Xlib's buffer would wait with it.
    if (m_bWindow)
        m_window.Flush();
}

void CVUHostLinux::Run()
{
    m_runLoop.Run([this] { Frame(); });
    // Reached however the loop ended: close button, signal or a direct Stop().
    Terminate();
}

bool CVUHostLinux::StepFrame()
{
    if (m_bTerminated)
        return false;
    return m_runLoop.RunOneFrame([this] { Frame(); });
}

void CVUHostLinux::Terminate()
{
    if (m_bTerminated)
        return;
    // Set before the delegate is called, so a Terminate() from within those calls returns at once.
    m_bTerminated = true;
    m_runLoop.Stop();
    if (m_pDelegate)
    {
        // An active application hears will-resign-active and did-enter-background before
        // will-terminate; an inactive or background one goes straight to the last.
        if (m_eState == STATE_ACTIVE)
            EnterBackground();
        m_pDelegate->applicationWillTerminate();
    }
    Teardown();
}

void CVUHostLinux::Teardown()
{
    // The application and its surface (with the controllers), then the drawable
    // and the context, then the window.
    m_pDelegate.reset();
    m_gl.Destroy();
    // Must come before the window closes, since GetDescriptor() gives -1 afterwards and the poll
    // loop would keep a callback into this host.
    if (m_window.GetDescriptor() >= 0)
        CVUPollLoop::GetInstance().RemoveDescriptor(m_window.GetDescriptor());
    if (m_pPasteboard)
    {
        // The global pointer is cleared before the object it points to is destroyed.
        CVUPasteboard::SetGeneralPasteboard(nullptr);
        m_pPasteboard.reset();
    }
    // The installed function captures this host, so it must not outlive it.
    CVUDevicePowerManagementBridgeLinux::SetScreenSaverControl(nullptr);
    m_window.Close();
}

bool CVUHostLinux::CreateContext(int clientVersion)
{
    return m_gl.CreateContext(clientVersion);
}

void CVUHostLinux::MakeContextCurrent()
{
    // Having no context yet is not an error and prints nothing.
    if (m_gl.HasContext() && !m_gl.MakeCurrent())
        fprintf(stderr, "%s\n", m_gl.GetError().c_str());
}

void CVUHostLinux::BindDrawable()
{
    m_gl.BindDrawable();
}

VuViewRect CVUHostLinux::GetMainScreenBounds()
{
    return VuViewRect{0.0, 0.0, static_cast<double>(m_nWidth), static_cast<double>(m_nHeight)};
}

bool CVUHostLinux::GetAssetsPath(CVUString& path)
{
    std::string assets;
    if (!CVUHostPathsLinux::GetAssetsPath(m_options.bAssetsGiven, m_options.assetsDirectory, assets))
        return false;
    path = assets.c_str();
    return true;
}

bool CVUHostLinux::GetLibraryDirectory(CVUString& path)
{
    if (m_libraryDirectory.empty())
        return false;
    path = m_libraryDirectory.c_str();
    return true;
}

CVUString CVUHostLinux::GetBundleShortVersion()
{
    return CVUString(m_info.shortVersion != nullptr ? m_info.shortVersion : "");
}

void CVUHostLinux::ConsoleLine(const char* text)
{
    // The fixed format keeps percent signs in the text from being read as conversions.
    VuSystemLog("%s", text);
}

CVUApp* CVUHostLinux::CreateAppFromFactory()
{
    return vu_create_app_from_factory();
}

int CVUHostLinux::GetScreenDensityFromFactory()
{
    return vu_get_screen_density_from_factory();
}

void CVUHostLinux::OnPointer(int type, int x, int y, int z)
{
    VuRenderSurfaceViewController_Linux* controller = GetRenderSurfaceViewController();
    // Input that arrives while no controller exists is dropped.
    if (controller != nullptr)
        controller->handlePointer(x, y, type, z);
}

void CVUHostLinux::OnResize(int width, int height)
{
    if (width == m_nWidth && height == m_nHeight)
        return;
    m_nWidth = width;
    m_nHeight = height;
    // The drawable first, then the engine.
    m_gl.Resize(width, height);
    // Until the next draw an expose must not present, because the resized drawable no longer holds
    // a finished frame.
    m_bFrameKept = false;
    VuRenderSurfaceViewController_Linux* controller = GetRenderSurfaceViewController();
    if (controller != nullptr)
    {
        controller->windowDidResize(width, height);
        // The resized drawable lost its frame: the next frame is drawn whatever
        // the update reports.
        controller->forceDraw();
    }
}

void CVUHostLinux::OnExpose()
{
    // The kept frame is shown again; the engine does not run.
    if (m_bFrameKept)
    {
        m_gl.Present();
        // Counted as a present but not as a drawn frame, so the two counters differ after an
        // expose.
        ++m_nPresentCount;
    }
}

void CVUHostLinux::OnMap()
{
    // The first map completes the launch and activates directly; later ones are returns from an
    // unmap and may need will-enter-foreground first.
    if (!m_bMappedOnce)
    {
        m_bMappedOnce = true;
        BecomeActive();
        return;
    }
    EnterForeground();
}

void CVUHostLinux::OnUnmap()
{
    EnterBackground();
}

void CVUHostLinux::OnKey(unsigned long keysym, unsigned int state, bool press, const std::string& text)
{
    CVUHostKeyboardLinux::Deliver(
        CVUHostKeyboardLinux::Translate(keysym, state, press, text, CVUHostKeyboardLinux::IsReceiverCurrent()),
        GetRenderSurfaceViewController());
}

void CVUHostLinux::OnClose()
{
    // Only asks the loop to stop. This runs inside the window's ProcessEvents(), so the teardown
    // is left to Run(), after the loop has returned.
    m_runLoop.Stop();
}

// The exit code is 2 for a bad command line, 1 for a failed start, and 0 for the help or a
// finished run, including one ended by SIGINT or SIGTERM.
int VuHostMain(int argc, char** argv, const CVUHostBuildInfoLinux& info)
{
    CVUHostOptionsLinux options;
    std::string error;
    if (!CVUHostOptionsLinux::Parse(argc, argv, options, error))
    {
        fprintf(stderr, "%s\n%s\n", error.c_str(), CVUHostOptionsLinux::Usage());
        return 2;
    }
    if (options.bHelp)
    {
        fprintf(stdout, "%s\n%s", CVUHostOptionsLinux::Usage(), CVUHostOptionsLinux::Help());
        return 0;
    }
    // A folder named by the user is checked now, before anything starts: a
    // missing one is a failed start with a plain reason.
    struct stat assets;
    if (options.bAssetsGiven &&
        (stat(options.assetsDirectory.c_str(), &assets) != 0 || !S_ISDIR(assets.st_mode)))
    {
        fprintf(stderr, "The assets folder '%s' does not exist or is not a folder (--assets).\n",
                options.assetsDirectory.c_str());
        return 1;
    }
    // A user sees warnings, errors and the application's lifecycle; the
    // engine's working notes are debug lines, shown with --verbose.
    CVUSharedPtr<CVULogPolicy> policy = CVULogger::GetLogPolicy();
    if (policy)
    {
        if (options.bVerbose)
        {
            policy->SetGeneralThreshold(VU_LOG_SEVERITY_DEBUG);
        }
        else
        {
            // The GL back end's notes on missing extensions are no user's concern.
            const std::string prefix = CVULogPolicy::PROP_TAG_PREFIX;
            // The general threshold hides what lies below a warning. The two tag thresholds depart
            // from it in opposite directions: "Lifecycle" is let through from info up, "CVUGL"
            // only from error up.
            policy->SetGeneralThreshold(VU_LOG_SEVERITY_WARNING);
            policy->SetSeverityThreshold(CVUString((prefix + "Lifecycle").c_str()), VU_LOG_SEVERITY_INFO);
            policy->SetSeverityThreshold(CVUString((prefix + "CVUGL").c_str()), VU_LOG_SEVERITY_ERROR);
        }
    }
    // Stored before the host is made, so its start already finds the chosen values.
    CVUHostSettings& settings = CVUHostSettings::GetInstance();
    settings.SetAutomationPort(options.nAutomationPort);
    settings.SetAutomationBindAll(options.bAutomationBindAll);
    settings.SetScreenDensity(options.nDensity);

    // A local object, so each return below runs its destructor and with it the teardown.
    CVUHostLinux host(options, info);
    if (!host.Open(getenv("DISPLAY")))
        return 1;
    if (!host.Launch())
        return 1;  // the alert is out; the host's destructor tears down what exists
    host.Run();
    return 0;
}
