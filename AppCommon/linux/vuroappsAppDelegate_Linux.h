#ifndef VUROAPPSAPPDELEGATE_LINUX_H
#define VUROAPPSAPPDELEGATE_LINUX_H

#include <memory>
#include <string>

class CVUHostLinux;
class VuRootViewController;

// The application delegate: it publishes the bundle's version numbers in the
// user defaults at every launch, creates the root view controller (whose load
// starts the engine application), logs every lifecycle transition under
// "Lifecycle" and reports background and foreground to the lifecycle bridge.
class vuroappsAppDelegate
{
public:
    static const char* const LOG_TAG;           // "Lifecycle"
    static const char* const USER_DEFAULTS_FILE;  // the store's file in the library folder

    explicit vuroappsAppDelegate(CVUHostLinux& host);
    ~vuroappsAppDelegate();

    // Launch: the user defaults, then the root controller and its views.
    bool applicationDidFinishLaunching();
    // Writes "bundle_version", then "bundle_short_version_string".
    void setVersionInfoInSettingsBundle();

    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    VuRootViewController* rootViewController() const { return m_pRootViewController.get(); }

    // The user defaults of a library folder: the store is loaded first so that
    // other keys survive, the two keys are set and the store is saved safely; a
    // new file is made with mode 0600 first. False when it cannot be written.
    static bool WriteVersionInfo(const std::string& libraryDirectory, const char* bundleVersion,
                                 const char* shortVersion);

private:
    vuroappsAppDelegate(const vuroappsAppDelegate&) = delete;
    vuroappsAppDelegate& operator=(const vuroappsAppDelegate&) = delete;

    CVUHostLinux& m_host;
    std::unique_ptr<VuRootViewController> m_pRootViewController;
};

#endif
