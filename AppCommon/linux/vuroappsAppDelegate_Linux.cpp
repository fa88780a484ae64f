/*
 * Writes the version texts into a store file in the library folder at launch, then creates the
 * root controller and loads its view. After that it handles the host's lifecycle calls: each one
 * logs a line, and background and foreground are also passed to the lifecycle bridge when there is
 * one. The host is held by reference and must outlive the delegate, which reads the build info and
 * library folder from it and hands its address to the root controller.
 */
#include "vuroappsAppDelegate_Linux.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "VuHost_Linux.h"
#include "framework/VuPersistentStore.h"
#include "logging/VuLog.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAppLifeCycleBridgeLocator.h"
#include "platform/VuRootViewController.h"

const char* const vuroappsAppDelegate::LOG_TAG = "Lifecycle";
const char* const vuroappsAppDelegate::USER_DEFAULTS_FILE = "UserDefaults.json";

namespace
{
void LifecycleLine(const char* function, const char* message)
{
    // The message goes in as an argument of "%s", so a percent sign in it is not read as a format.
    // File and line are those of this helper, so only the function text tells the transitions
    // apart.
    VuLog(__FILE__, function, __LINE__, vuroappsAppDelegate::LOG_TAG, "%s", VU_LOG_SEVERITY_INFO, message);
}
}  // namespace

vuroappsAppDelegate::vuroappsAppDelegate(CVUHostLinux& host) : m_host(host)
{
}

vuroappsAppDelegate::~vuroappsAppDelegate()
{
    // The root controller goes first: with it the application and its surface.
    m_pRootViewController.reset();
}

bool vuroappsAppDelegate::WriteVersionInfo(const std::string& libraryDirectory, const char* bundleVersion,
                                           const char* shortVersion)
{
    // With an empty folder the path would become "/UserDefaults.json", a file in the root of the
    // file system.
    if (libraryDirectory.empty())
        return false;
    const std::string path = libraryDirectory + "/" + USER_DEFAULTS_FILE;
    // A new store is made private before the first save; the safe save keeps the
    // mode of the file it replaces.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL lets the open succeed only if this call created the file. EEXIST therefore means a
    // store is already there, and its contents are kept for the load below; other errors end the
    // write.
    if (fd >= 0)
    {
        // The new file starts as an empty JSON object, so the load does not meet a file of zero
        // bytes.
        const ssize_t written = write(fd, "{}", 2);
        close(fd);
        if (written != 2)
            return false;
    }
    else if (errno != EEXIST)
    {
        return false;
    }
    CVUPersistentStore store;
    store.Load(path.c_str());
    store.AddString("bundle_version", bundleVersion != nullptr ? bundleVersion : "");
    store.AddString("bundle_short_version_string", shortVersion != nullptr ? shortVersion : "");
    return store.Save(path.c_str());
}

void vuroappsAppDelegate::setVersionInfoInSettingsBundle()
{
    const CVUHostBuildInfoLinux& info = m_host.GetBuildInfo();
    WriteVersionInfo(m_host.GetLibraryDirectoryPath(), info.bundleVersion, info.shortVersion);
}

bool vuroappsAppDelegate::applicationDidFinishLaunching()
{
    setVersionInfoInSettingsBundle();
    // The window exists already (or there is none); status-bar style and band
    // colour mean nothing without a status bar.
    m_pRootViewController.reset(new VuRootViewController(&m_host));
    // The controller is stored before its view loads, so rootViewController() already returns it
    // during the load.
    m_pRootViewController->loadView();
    return true;
}

void vuroappsAppDelegate::applicationWillResignActive()
{
    LifecycleLine("vuroappsAppDelegate::applicationWillResignActive", "Application will resign active");
}

void vuroappsAppDelegate::applicationDidEnterBackground()
{
    LifecycleLine("vuroappsAppDelegate::applicationDidEnterBackground", "Application did enter background");
    CVUAppLifeCycleBridge* bridge = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    if (bridge != nullptr)
        bridge->OnBackgroundEntered();
}

void vuroappsAppDelegate::applicationWillEnterForeground()
{
    CVUAppLifeCycleBridge* bridge = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    // The bridge is told before the line is logged, the reverse of the background order.
    if (bridge != nullptr)
        bridge->OnForegroundEntered();
    LifecycleLine("vuroappsAppDelegate::applicationWillEnterForeground", "Application will enter foreground");
}

void vuroappsAppDelegate::applicationDidBecomeActive()
{
    LifecycleLine("vuroappsAppDelegate::applicationDidBecomeActive", "Application did become active");
}

void vuroappsAppDelegate::applicationWillTerminate()
{
    LifecycleLine("vuroappsAppDelegate::applicationWillTerminate", "Application will terminate");
}
