#ifndef VUROOTVIEWCONTROLLER_H
#define VUROOTVIEWCONTROLLER_H

#include "platform/VuRenderSurfacePlatform.h"

class VuRenderSurfaceViewController_Linux;

// The window's root controller: it lays out the status-bar band and the render
// surface below it, creates the render-surface controller (whose load starts the
// application), answers the orientation questions on its behalf and forces a
// redraw whenever the application becomes active. Its views are plain frames;
// the status bar is always hidden here, so the band is empty and the surface
// fills the window.
class VuRootViewController
{
public:
    // The platform is not owned and must outlive the controller.
    explicit VuRootViewController(CVURenderSurfacePlatform* platform);
    // Deletes the render-surface controller (and with it the application).
    ~VuRootViewController();

    // Builds the view tree: root view, band, the render-surface controller and
    // its view (which runs the application's start-up), the first resize; then
    // this controller becomes the shared instance.
    void loadView();
    // The platform's did-become-active: a forced redraw.
    void applicationDidBecomeActive();
    // The window is about to take the size: the surface is laid out for the
    // aspect's orientation.
    void viewWillTransitionToSize(const VuViewSize& size);
    // The older rotation callback: the same layout for the target orientation.
    void willRotateToInterfaceOrientation(long orientation);
    // Lays out again for the status bar's current orientation and visibility.
    void updateSize();
    bool shouldAutorotate() const { return true; }
    unsigned long supportedInterfaceOrientations() const;

    VuViewRect getStatusBarBoundsForOrientation(long orientation, bool statusBarHidden) const;
    VuViewSize getScreenSizeForOrientation(long orientation) const;
    VuViewRect getRenderSurfaceBoundsForOrientation(long orientation, bool statusBarHidden) const;

    // The controller whose loadView ran last (null before).
    static VuRootViewController* sharedInstance();

    VuRenderSurfaceViewController_Linux* renderSurfaceViewController() const { return m_pRenderSurfaceViewController; }
    const VuViewRect& view() const { return m_view; }
    const VuViewRect& statusBarBackgroundView() const { return m_statusBarBackgroundView; }
    const VuViewRect& renderSurfaceView() const;

    // The status bar: always hidden here, so it has no thickness.
    bool isStatusBarHidden() const { return true; }
    VuViewRect statusBarFrame() const { return VuViewRect{0.0, 0.0, 0.0, 0.0}; }
    // The status bar's orientation: the aspect of the main screen.
    long statusBarOrientation() const;

    // Pure geometry of a screen of the given bounds and a status bar of the given
    // thickness (points).
    static bool IsLandscape(long orientation) { return orientation == 3 || orientation == 4; }
    static VuViewRect StatusBarBounds(const VuViewRect& screen, double statusBarThickness, long orientation,
                                      bool hidden);
    static VuViewSize ScreenSizeForOrientation(const VuViewRect& screen, long orientation);
    static VuViewRect RenderSurfaceBounds(const VuViewRect& screen, double statusBarThickness, long orientation,
                                          bool hidden);
    // The orientation a size transition lays out for: 1 when narrower than high,
    // else 4 (a square counts as landscape).
    static long TransitionOrientation(const VuViewSize& size) { return size.width < size.height ? 1 : 4; }

private:
    VuRootViewController(const VuRootViewController&) = delete;
    VuRootViewController& operator=(const VuRootViewController&) = delete;

    double statusBarThickness() const;
    void layoutFor(long orientation);

    CVURenderSurfacePlatform* m_pPlatform;
    VuRenderSurfaceViewController_Linux* m_pRenderSurfaceViewController;
    VuViewRect m_view;
    VuViewRect m_statusBarBackgroundView;
};

#endif
