#ifndef VUHOST_LINUX_H
#define VUHOST_LINUX_H

#include <memory>
#include <string>

#include "VuHostGLContext_Linux.h"
#include "VuHostOptions_Linux.h"
#include "VuHostPasteboard_Linux.h"
#include "VuHostRunLoop_Linux.h"
#include "VuHostWindow_Linux.h"
#include "platform/VuRenderSurfacePlatform.h"

class VuRenderSurfaceViewController_Linux;
class VuRootViewController;
class vuroappsAppDelegate;

// What the executable is: the application's name (the data folder and the
// window title) and the bundle's two version texts.
struct CVUHostBuildInfoLinux
{
    const char* appName;
    const char* shortVersion;   // "CFBundleShortVersionString"
    const char* bundleVersion;  // "CFBundleVersion"
};

// The process that runs the engine on Linux, in the role the mobile platform's
// application object, screen, GL view and display link play: it owns the window
// (or none), the EGL context and drawable and the run loop, keeps the application
// state, carries the did-become-active notification to the controllers in the
// platform's order, turns window events into engine input, resizes and lifecycle
// changes, and presents every frame that was drawn.
class CVUHostLinux : public CVURenderSurfacePlatform, public CVUHostWindowLinux::Listener
{
public:
    enum STATE
    {
        STATE_ACTIVE = 0,
        STATE_INACTIVE = 1,
        STATE_BACKGROUND = 2
    };

    CVUHostLinux(const CVUHostOptionsLinux& options, const CVUHostBuildInfoLinux& info);
    ~CVUHostLinux() override;

    // Opens the window when one is wanted (displayVariable: $DISPLAY) and the EGL
    // display. False, with the reason on standard error, when that fails.
    bool Open(const char* displayVariable);
    // The delegate's launch (user defaults, root controller, the application's
    // start); headless, did-become-active follows at once, in window mode at the
    // first map. False when the start failed (the alert was shown).
    bool Launch();
    // Runs frames until termination, then the termination sequence.
    void Run();
    // Test hook: one frame now. False once termination was asked for.
    bool StepFrame();
    // Termination: resign and background first when active, then "will
    // terminate"; then the teardown (application, surface, drawable, context,
    // window).
    void Terminate();

    STATE GetState() const { return m_eState; }
    int GetPresentCount() const { return m_nPresentCount; }
    int GetDrawnFrameCount() const { return m_nDrawnFrames; }
    CVUHostGLContextLinux& GetGL() { return m_gl; }
    CVUHostWindowLinux& GetWindow() { return m_window; }
    CVUHostRunLoopLinux& GetRunLoop() { return m_runLoop; }
    vuroappsAppDelegate* GetDelegate() const { return m_pDelegate.get(); }
    VuRenderSurfaceViewController_Linux* GetRenderSurfaceViewController() const;
    const std::string& GetLibraryDirectoryPath() const { return m_libraryDirectory; }
    const CVUHostBuildInfoLinux& GetBuildInfo() const { return m_info; }
    bool IsTerminated() const { return m_bTerminated; }

    // The application state changes of the window system.
    void EnterBackground();   // unmap: resign, background
    void EnterForeground();   // map after an unmap: foreground, then active
    void BecomeActive();      // did-become-active to the delegate and the observers

    // CVURenderSurfacePlatform
    bool CreateContext(int clientVersion) override;
    void MakeContextCurrent() override;
    void SetDrawableDepth24() override {}
    void BindDrawable() override;
    void SetPreferredFramesPerSecond(int framesPerSecond) override {}
    void ObserveDidBecomeActive() override { m_bObserved = true; }
    bool IsApplicationActive() override { return m_eState == STATE_ACTIVE; }
    VuViewRect GetMainScreenBounds() override;
    double GetMainScreenScale() override { return 1.0; }
    bool GetAssetsPath(CVUString& path) override;
    bool GetLibraryDirectory(CVUString& path) override;
    CVUString GetBundleShortVersion() override;
    void ConsoleLine(const char* text) override;
    void SetWindowBackgroundBlack() override {}
    CVUApp* CreateAppFromFactory() override;
    int GetScreenDensityFromFactory() override;

    // CVUHostWindowLinux::Listener
    void OnPointer(int type, int x, int y, int z) override;
    void OnResize(int width, int height) override;
    void OnExpose() override;
    void OnMap() override;
    void OnUnmap() override;
    void OnClose() override;
    // Each key goes one way: to the key view (text, deletion, Tab, paste) while
    // a text view owns the keyboard, else as engine key events.
    void OnKey(unsigned long keysym, unsigned int state, bool press, const std::string& text) override;

private:
    CVUHostLinux(const CVUHostLinux&) = delete;
    CVUHostLinux& operator=(const CVUHostLinux&) = delete;

    void Frame();
    void Teardown();

    CVUHostOptionsLinux m_options;
    CVUHostBuildInfoLinux m_info;
    std::string m_appName;
    std::string m_libraryDirectory;
    CVUHostWindowLinux m_window;
    std::unique_ptr<CVUHostPasteboardLinux> m_pPasteboard;
    CVUHostGLContextLinux m_gl;
    CVUHostRunLoopLinux m_runLoop;
    std::unique_ptr<vuroappsAppDelegate> m_pDelegate;
    STATE m_eState;
    int m_nWidth;
    int m_nHeight;
    bool m_bObserved;
    bool m_bWindow;
    bool m_bMappedOnce;
    bool m_bLaunched;
    bool m_bTerminated;
    bool m_bFrameKept;
    int m_nPresentCount;
    int m_nDrawnFrames;
};

// The host's entry point: options, then launch, run loop, termination and
// teardown. Returns the process's exit status: 0 after a clean termination, 1
// when the start failed, 2 for a malformed option.
int VuHostMain(int argc, char** argv, const CVUHostBuildInfoLinux& info);

#endif
