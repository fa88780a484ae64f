/*
 * Splits the main screen into a status bar band at the top and the render area below it, and owns
 * the controller that draws in that area. The static functions do the arithmetic on given values,
 * and the const members feed them the platform's current bounds and bar thickness. loadView()
 * creates and starts the controller; later size and orientation changes compute both rectangles
 * again and pass the render area on. Until loadView() has run, a layout call updates the band
 * alone.
 */
#include "platform/VuRootViewController.h"

#include <algorithm>

#include "platform/VuRenderSurfaceViewController_Linux.h"

namespace
{
VuRootViewController* g_pRootViewControllerInstance = nullptr;
}  // namespace

VuRootViewController::VuRootViewController(CVURenderSurfacePlatform* platform)
    : m_pPlatform(platform)
    , m_pRenderSurfaceViewController(nullptr)
    , m_view{0.0, 0.0, 0.0, 0.0}
    , m_statusBarBackgroundView{0.0, 0.0, 0.0, 0.0}
{
}

// The global pointer is cleared before the controller is deleted, so sharedInstance() cannot
// return this object during the teardown. The test spares another instance that has registered
// since.
VuRootViewController::~VuRootViewController()
{
    if (g_pRootViewControllerInstance == this)
        g_pRootViewControllerInstance = nullptr;
    delete m_pRenderSurfaceViewController;
    m_pRenderSurfaceViewController = nullptr;
}

VuRootViewController* VuRootViewController::sharedInstance()
{
    return g_pRootViewControllerInstance;
}

// The band runs along the top and is as wide as the screen in the given orientation. For a 1280 by
// 720 screen and a thickness of 20 it is 1280 by 20 in landscape and 720 by 20 in portrait. Hidden
// gives an empty rectangle.
VuViewRect VuRootViewController::StatusBarBounds(const VuViewRect& screen, double statusBarThickness,
                                                 long orientation, bool hidden)
{
    if (hidden)
        return VuViewRect{0.0, 0.0, 0.0, 0.0};
    const float longSide = static_cast<float>(std::max(screen.width, screen.height));
    const float shortSide = static_cast<float>(std::min(screen.width, screen.height));
    return VuViewRect{0.0, 0.0, IsLandscape(orientation) ? longSide : shortSide,
                      static_cast<float>(statusBarThickness)};
}

// Sorts the sides before choosing, so it does not matter which way round the screen is reported:
// 720 by 1280 and 1280 by 720 both give 1280 by 720 in landscape.
VuViewSize VuRootViewController::ScreenSizeForOrientation(const VuViewRect& screen, long orientation)
{
    const float longSide = static_cast<float>(std::max(screen.width, screen.height));
    const float shortSide = static_cast<float>(std::min(screen.width, screen.height));
    return IsLandscape(orientation) ? VuViewSize{longSide, shortSide} : VuViewSize{shortSide, longSide};
}

// Moves the top down by the band height and takes the same amount off the height, so the two
// rectangles meet without overlap. A 1280 by 720 landscape screen with a band of 20 gives y = 20
// and height 700 when the screen starts at 0. With the bar hidden the full screen is left.
VuViewRect VuRootViewController::RenderSurfaceBounds(const VuViewRect& screen, double statusBarThickness,
                                                     long orientation, bool hidden)
{
    const VuViewSize size = ScreenSizeForOrientation(screen, orientation);
    const VuViewRect band = StatusBarBounds(screen, statusBarThickness, orientation, hidden);
    return VuViewRect{screen.x, screen.y + band.height, size.width, size.height - band.height};
}

// Takes the smaller side, so a frame of 1280 by 20 and one of 20 by 1280 both give 20.
double VuRootViewController::statusBarThickness() const
{
    const VuViewRect frame = statusBarFrame();
    return std::min(frame.width, frame.height);
}

// Derived from the screen's shape with the same function the surface controller uses, so the two
// agree on the orientation.
long VuRootViewController::statusBarOrientation() const
{
    const VuViewRect bounds = m_pPlatform->GetMainScreenBounds();
    return VuRenderSurfaceViewController_Linux::AspectOrientation(bounds.width, bounds.height);
}

VuViewRect VuRootViewController::getStatusBarBoundsForOrientation(long orientation, bool statusBarHidden) const
{
    return StatusBarBounds(m_pPlatform->GetMainScreenBounds(), statusBarThickness(), orientation, statusBarHidden);
}

VuViewSize VuRootViewController::getScreenSizeForOrientation(long orientation) const
{
    return ScreenSizeForOrientation(m_pPlatform->GetMainScreenBounds(), orientation);
}

VuViewRect VuRootViewController::getRenderSurfaceBoundsForOrientation(long orientation,
                                                                      bool statusBarHidden) const
{
    return RenderSurfaceBounds(m_pPlatform->GetMainScreenBounds(), statusBarThickness(), orientation,
                               statusBarHidden);
}

// Before loadView() the mask is 0, meaning no orientation.
unsigned long VuRootViewController::supportedInterfaceOrientations() const
{
    return m_pRenderSurfaceViewController != nullptr ? m_pRenderSurfaceViewController->supportedInterfaceOrientations()
                                                     : 0;
}

// The empty rectangle is static because a reference is returned, which must stay valid after the
// call.
const VuViewRect& VuRootViewController::renderSurfaceView() const
{
    static const VuViewRect s_none{0.0, 0.0, 0.0, 0.0};
    return m_pRenderSurfaceViewController != nullptr ? m_pRenderSurfaceViewController->viewBounds() : s_none;
}

// The order matters: the controller first starts with the whole screen as its frame, then is
// resized to the area below the status bar. The resize also runs after a failed start, when it
// just stores the frame.
void VuRootViewController::loadView()
{
    if (m_pRenderSurfaceViewController != nullptr)
        return;  // the views are built once
    m_view = m_pPlatform->GetMainScreenBounds();
    const long orientation = statusBarOrientation();
    m_statusBarBackgroundView = getStatusBarBoundsForOrientation(orientation, isStatusBarHidden());
    m_pRenderSurfaceViewController = new VuRenderSurfaceViewController_Linux(m_pPlatform);
    m_pRenderSurfaceViewController->viewDidLoad();
    m_pRenderSurfaceViewController->resizeSurfaceWithFrame(
        getRenderSurfaceBoundsForOrientation(statusBarOrientation(), isStatusBarHidden()));
    // Registered last, so sharedInstance() does not hand out a root whose controller is still
    // starting.
    g_pRootViewControllerInstance = this;
}

void VuRootViewController::applicationDidBecomeActive()
{
    if (m_pRenderSurfaceViewController != nullptr)
        m_pRenderSurfaceViewController->forceDraw();
}

// Both rectangles come from the same orientation and are computed before the controller is
// resized, so they fit together. The band is stored even when there is no controller.
void VuRootViewController::layoutFor(long orientation)
{
    const VuViewRect surface = getRenderSurfaceBoundsForOrientation(orientation, isStatusBarHidden());
    const VuViewRect band = getStatusBarBoundsForOrientation(orientation, isStatusBarHidden());
    if (m_pRenderSurfaceViewController != nullptr)
        m_pRenderSurfaceViewController->resizeSurfaceWithFrame(surface, orientation);
    m_statusBarBackgroundView = band;
}

// The size serves only to choose the orientation; the dimensions come from the main screen bounds,
// which must therefore already be up to date.
void VuRootViewController::viewWillTransitionToSize(const VuViewSize& size)
{
    m_view = m_pPlatform->GetMainScreenBounds();
    // No transition coordinator: the alongside updateSize would only repeat this.
    layoutFor(TransitionOrientation(size));
}

void VuRootViewController::willRotateToInterfaceOrientation(long orientation)
{
    layoutFor(orientation);
}

// Does the same work as layoutFor(), but reads the orientation from the current screen shape
// instead of being given one.
void VuRootViewController::updateSize()
{
    const VuViewRect surface = getRenderSurfaceBoundsForOrientation(statusBarOrientation(), isStatusBarHidden());
    const VuViewRect band = getStatusBarBoundsForOrientation(statusBarOrientation(), isStatusBarHidden());
    if (m_pRenderSurfaceViewController != nullptr)
        m_pRenderSurfaceViewController->resizeSurfaceWithFrame(surface, statusBarOrientation());
    m_statusBarBackgroundView = band;
}
