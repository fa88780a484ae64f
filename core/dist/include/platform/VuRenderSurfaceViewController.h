#ifndef VURENDERSURFACEVIEWCONTROLLER_H
#define VURENDERSURFACEVIEWCONTROLLER_H

#include <cmath>
#include <cstdint>

#include "platform/VuKeyGLKView.h"
#include "platform/VuRenderSurfacePlatform.h"
#include "renderer/VuSurface.h"
#include "utility/VuString.h"

class CVUApp;

// The GL host of the engine: owns the context (through the platform), creates the
// application through the factory, hands it its paths, version, surface and
// screen, starts it, and then drives it once per frame: update() runs the
// application update, and drawInRect() draws and swaps only when that update
// reported a change. The platform form (VuRenderSurfaceViewController_Linux)
// replaces the hooks marked virtual.
class VuRenderSurfaceViewController : public VuKeyGLKViewProtocol
{
public:
    static const char* const LOG_TAG;            // "view"
    static const char* const ALERT_TITLE;        // "Error Loading"
    static const char* const ALERT_MESSAGE;

    // The platform is not owned and must outlive the controller.
    explicit VuRenderSurfaceViewController(CVURenderSurfacePlatform* platform);
    VuRenderSurfaceViewController(CVURenderSurfacePlatform* platform, const VuViewRect& frame);
    // Leaves the context; the application and surface are deleted (a host
    // addition: the mobile shell never tears them down).
    virtual ~VuRenderSurfaceViewController();

    // The start-up sequence: context, observer, view set-up, the application with
    // its paths, version, surface and screen, then Init. Afterwards the controller
    // is either running (application and surface held) or failed (both null, the
    // failure reported once through showAlert).
    virtual void viewDidLoad();
    // Runs the application update while the application is active.
    void update();
    // Draws and swaps when active and the last update asked for it; true when a
    // frame was drawn (the host presents only then).
    bool drawInRect();
    void forceDraw() { m_bForceDraw = true; }
    // Stores the frame, sizes the view and tells the application the new size.
    void resizeSurfaceWithFrame(const VuViewRect& frame, long orientation);
    virtual void resizeSurfaceWithFrame(const VuViewRect& frame);
    CVUSurface::Config getSurfaceConfig(const VuViewRect& frame, long orientation);
    // Rebinds the drawable and has the renderer record its framebuffer.
    virtual void applicationDidBecomeActive();
    void didReceiveMemoryWarning();
    virtual void viewDidAppear();
    // A typed Tab: one key-up event of key code 86 with character 9.
    void handleTabEvent() override;

    // The key view: it receives the keyboard's text; the controller is its
    // key-event delegate.
    VuKeyGLKView& view() { return m_view; }
    // The keyboard notifications: did-show marks the keyboard as showing;
    // did-hide (the keyboard closing) clears the mark and, unless the keyboard
    // is only being reopened, releases the receiver that had it.
    void keyboardDidShow();
    void keyboardDidHide();
    // The edit menu offers Paste alone: true for the action "paste:" only.
    bool canPerformAction(const char* action, const void* sender) const;
    // Hands the general pasteboard's text (the empty text when it holds none)
    // to the current receiver; nothing without one.
    void paste();
    void setupGL();
    void tearDownGL();
    void appLostSurface();
    void appGotSurface();
    bool shouldAutorotate() const { return true; }

    // The controller whose start-up ran last (null before).
    static VuRenderSurfaceViewController* sharedInstance();

    CVUApp* pApp() const { return g_pApp; }
    CVUSurface* pSurface() const { return g_pSurface; }
    long interfaceOrientation() const { return m_interfaceOrientation; }
    void setInterfaceOrientation(long orientation) { m_interfaceOrientation = orientation; }
    const VuViewRect& viewFrame() const { return m_viewFrame; }
    // The view's own frame (set from viewFrame through getViewDimensionsFromViewFrame).
    const VuViewRect& viewBounds() const { return m_viewBounds; }
    bool hasContext() const { return m_bHasContext; }
    // Whether start-up ended in the failed state.
    bool startFailed() const { return m_bStartFailed; }
    bool isViewLoaded() const { return m_bViewLoaded; }
    bool shouldDraw() const { return m_bShouldDraw; }

    // Hooks: the base behaviour, replaced by the platform form.
    virtual long getPlatformOrientation() { return 0; }
    virtual void setDefaultAppOrientation();
    virtual void setDefaultStatusVisibility();
    virtual void showAlert(const char* title, const char* message);
    virtual VuViewRect getViewDimensionsFromViewFrame(const VuViewRect& frame) { return frame; }
    virtual VuViewSize adjustDimensions(const VuViewSize& size, long orientation)
    {
        return AdjustDimensionsLongSideFirst(size);
    }
    virtual int VuGetDPI();

    // The version handed to the application: the short version string split at
    // "-" with empty parts skipped, first part; empty when there is none.
    static CVUString VersionFromShortVersionString(const CVUString& shortVersion);
    // The base sizing rule: (larger side, smaller side), each rounded to a float.
    static VuViewSize AdjustDimensionsLongSideFirst(const VuViewSize& size)
    {
        const float a = static_cast<float>(size.width);
        const float b = static_cast<float>(size.height);
        return VuViewSize{a > b ? a : b, a > b ? b : a};
    }
    // The surface configuration of a size in points at a scale: pixel sizes
    // truncated toward zero, depth 32, flag false, no window.
    static CVUSurface::Config SurfaceConfigForSize(const VuViewSize& size, double scale)
    {
        CVUSurface::Config config;
        config.nWidth = static_cast<VU_INT32>(std::trunc(size.width * scale));
        config.nHeight = static_cast<VU_INT32>(std::trunc(size.height * scale));
        config.nDepth = 32;
        config.bFlag = false;
        config.pPlatformData = nullptr;
        return config;
    }

protected:
    CVURenderSurfacePlatform* platform() const { return m_pPlatform; }
    // Fails the start: the application (when any) and the surface go, then one alert.
    void failStart();

    CVUApp* g_pApp;
    CVUSurface* g_pSurface;

private:
    VuRenderSurfaceViewController(const VuRenderSurfaceViewController&) = delete;
    VuRenderSurfaceViewController& operator=(const VuRenderSurfaceViewController&) = delete;

    CVURenderSurfacePlatform* m_pPlatform;
    VuKeyGLKView m_view;
    long m_interfaceOrientation;
    VuViewRect m_viewFrame;
    VuViewRect m_viewBounds;
    bool m_bHasContext;
    bool m_bViewLoaded;
    bool m_bStartFailed;
    bool m_bShouldDraw;
    bool m_bForceDraw;
};

#endif
