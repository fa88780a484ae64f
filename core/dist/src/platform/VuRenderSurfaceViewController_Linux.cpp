/*
 * Adapts the render surface controller to a desktop window, taking the orientation from the shape
 * of the screen or window instead of a sensor. Window resizes go through the root controller when
 * it owns this object and straight to the base class otherwise. Pointer positions are scaled from
 * view bounds to surface pixels before the application gets them. The density in use comes from
 * the host settings, while separate static functions look one up by device model.
 */
#include "platform/VuRenderSurfaceViewController_Linux.h"

#include <cmath>
#include <cstring>

#include "framework/VuApp.h"
#include "logging/VuLog.h"
#include "platform/VuHostSettings.h"
#include "platform/VuRootViewController.h"
#include "renderer/VuSurface.h"

namespace
{
struct DensityRow
{
    const char* model;
    int density;
};

// Screen densities of mobile device models, by machine identifier.
const DensityRow s_densityTable[] = {
    {"iPad1,1", 132},   {"iPad2,1", 132},   {"iPad2,2", 132},   {"iPad2,3", 132},   {"iPad2,4", 132},
    {"iPhone1,1", 163}, {"iPhone1,2", 163}, {"iPhone2,1", 163}, {"iPod1,1", 163},   {"iPod2,1", 163},
    {"iPod3,1", 163},   {"iPad2,5", 163},   {"iPad2,6", 163},   {"iPad2,7", 163},   {"iPad3,1", 264},
    {"iPad3,2", 264},   {"iPad3,3", 264},   {"iPad3,4", 264},   {"iPad3,5", 264},   {"iPad3,6", 264},
    {"iPad4,1", 264},   {"iPad4,2", 264},   {"iPad4,3", 264},   {"iPad5,3", 264},   {"iPad5,4", 264},
    {"iPad6,3", 264},   {"iPad6,4", 264},   {"iPad6,7", 264},   {"iPad6,8", 264},   {"iPhone3,1", 326},
    {"iPhone3,2", 326}, {"iPhone3,3", 326}, {"iPhone4,1", 326}, {"iPhone5,1", 326}, {"iPhone5,2", 326},
    {"iPhone5,3", 326}, {"iPhone6,1", 326}, {"iPhone7,2", 326}, {"iPhone8,2", 326}, {"iPhone8,4", 326},
    {"iPod4,1", 326},   {"iPod5,1", 326},   {"iPod7,1", 326},   {"iPad4,4", 326},   {"iPad4,5", 326},
    {"iPad4,7", 326},   {"iPad4,8", 326},   {"iPad5,1", 326},   {"iPad5,2", 326},   {"iPhone7,1", 401},
    {"iPhone8,1", 401},
};
}  // namespace

VuRenderSurfaceViewController_Linux::VuRenderSurfaceViewController_Linux(CVURenderSurfacePlatform* platform)
    : VuRenderSurfaceViewController(platform)
    , m_appOrientation(0)
{
}

long VuRenderSurfaceViewController_Linux::getPlatformOrientation()
{
    const VuViewRect bounds = platform()->GetMainScreenBounds();
    return AspectOrientation(bounds.width, bounds.height);
}

// The value is a bit mask indexed by orientation number: 30 is binary 11110, so bits 1 to 4 are
// set and 0 is not allowed. RotationApplies() tests it. Until this runs the mask is 0, which lets
// no rotation through.
void VuRenderSurfaceViewController_Linux::setDefaultAppOrientation()
{
    // Every orientation is allowed; the application's default stays portrait.
    m_appOrientation = 30;
}

void VuRenderSurfaceViewController_Linux::setDefaultStatusVisibility()
{
    if (g_pApp != nullptr)
        g_pApp->SetDefaultStatusBarVisibility(VUViewProperty::STATUS_BAR_HIDDEN);
}

void VuRenderSurfaceViewController_Linux::showAlert(const char* title, const char* message)
{
    VuRenderSurfaceViewController::showAlert(title, message);
    platform()->ConsoleLine(title);
    platform()->ConsoleLine(message);
}

// Reads the host settings, where the base class asks the platform for the factory density.
int VuRenderSurfaceViewController_Linux::VuGetDPI()
{
    return CVUHostSettings::GetInstance().GetScreenDensity();
}

// The orientation comes from the main screen, not from the given frame. A caller that knows the
// orientation uses the two-argument form.
void VuRenderSurfaceViewController_Linux::resizeSurfaceWithFrame(const VuViewRect& frame)
{
    VuRenderSurfaceViewController::resizeSurfaceWithFrame(frame, getPlatformOrientation());
}

// Relies on the helper putting the longer side first. A size of 600 by 800 gives 800 by 600 for
// orientation 3 or 4, and 600 by 800 for any other value, 0 included.
VuViewSize VuRenderSurfaceViewController_Linux::AdjustDimensionsForOrientation(const VuViewSize& size,
                                                                             long orientation)
{
    const VuViewSize longFirst = AdjustDimensionsLongSideFirst(size);
    if (orientation == 3 || orientation == 4)
        return longFirst;
    return VuViewSize{longFirst.height, longFirst.width};
}

// Each axis has its own factor. With bounds 400 wide and a surface 800 wide the factor is 2, so x
// = 33.4 becomes 66.8 and is cut to 66. Empty bounds give 0 instead of a division by zero. Points
// outside the bounds are not clamped.
void VuRenderSurfaceViewController_Linux::ScalePoint(double x, double y, double boundsWidth, double boundsHeight,
                                                     int surfaceWidth, int surfaceHeight, int& outX, int& outY)
{
    const double scaleX = boundsWidth > 0.0 ? surfaceWidth / boundsWidth : 0.0;
    const double scaleY = boundsHeight > 0.0 ? surfaceHeight / boundsHeight : 0.0;
    outX = static_cast<int>(std::trunc(x * scaleX));
    outY = static_cast<int>(std::trunc(y * scaleY));
}

// The surface is needed for its pixel size, so events that come before it exists are dropped.
void VuRenderSurfaceViewController_Linux::handlePointer(double x, double y, int actionType, int z)
{
    if (g_pApp == nullptr || g_pSurface == nullptr)
        return;
    const VuViewRect& bounds = viewBounds();
    int px = 0;
    int py = 0;
    ScalePoint(x, y, bounds.width, bounds.height, g_pSurface->GetWidth(), g_pSurface->GetHeight(), px, py);
    const VU_EVENT_TYPE type = static_cast<VU_EVENT_TYPE>(actionType);
    // The wheel has its own overload because it carries z; for other actions z is ignored.
    if (type == VU_ACTION_WHEEL)
        g_pApp->HandleActionInputs(px, py, z, 0, type, 0, false);
    else
        g_pApp->HandleActionInputs(px, py, type, 0, false);
}

// Three conditions must hold: a device orientation from 1 to 4, a switch between landscape and
// portrait since the last one, and a set mask bit. For orientation 3 and mask 30 the bit is 1 << 3
// = 8, and 30 & 8 is not zero, so it is allowed. A turn between two landscape orientations is no
// change.
bool VuRenderSurfaceViewController_Linux::RotationApplies(long deviceOrientation, long statusBarOrientation,
                                                          long lastInterfaceOrientation, unsigned long mask)
{
    const bool valid = deviceOrientation >= 1 && deviceOrientation <= 4;
    const bool changed = VuRootViewController::IsLandscape(statusBarOrientation) !=
                         VuRootViewController::IsLandscape(lastInterfaceOrientation);
    // The range test must come before the shift, since a negative count or one of 64 and more is
    // undefined.
    const bool allowed = statusBarOrientation >= 0 && statusBarOrientation < 64 &&
                         ((1ul << statusBarOrientation) & mask) != 0;
    return valid && changed && allowed;
}

void VuRenderSurfaceViewController_Linux::didRotateDeviceChangeNotification()
{
    const long device = getPlatformOrientation();
    const long statusBar = getPlatformOrientation();
    if (!RotationApplies(device, statusBar, interfaceOrientation(), m_appOrientation))
        return;
    // Recorded even without an application, so the same rotation is not taken for a new one next
    // time.
    setInterfaceOrientation(statusBar);
    if (g_pApp == nullptr)
        return;
    const CVUSurface::Config config = getSurfaceConfig(viewBounds(), getPlatformOrientation());
    const int xDpi = VuGetDPI();
    const int yDpi = VuGetDPI();
    // The screen properties go in before the resize notice, so the application handles the resize
    // with the new values in place.
    g_pApp->SetScreenProperties(config.nWidth, config.nHeight, xDpi, yDpi);
    g_pApp->SurfaceWasResized(config.nWidth, config.nHeight);
}

// Empty sizes are ignored, so the last valid layout stays.
void VuRenderSurfaceViewController_Linux::windowDidResize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (g_pApp != nullptr)
    {
        const int xDpi = VuGetDPI();
        const int yDpi = VuGetDPI();
        g_pApp->SetScreenProperties(width, height, xDpi, yDpi);
    }
    const VuViewSize size{static_cast<double>(width), static_cast<double>(height)};
    // The root leaves room for the status bar and reads the dimensions from the main screen
    // bounds, using this size to pick the orientation. The direct path gives the whole window to
    // the surface. It is also taken during loadView(), because the root registers itself at the
    // end of that.
    VuRootViewController* root = VuRootViewController::sharedInstance();
    if (root != nullptr && root->renderSurfaceViewController() == this)
        root->viewWillTransitionToSize(size);
    else
        VuRenderSurfaceViewController::resizeSurfaceWithFrame(VuViewRect{0.0, 0.0, size.width, size.height},
                                                              AspectOrientation(size.width, size.height));
    // Stored last, so a rotation notice that follows with the same shape finds no change.
    setInterfaceOrientation(AspectOrientation(size.width, size.height));
}

int VuRenderSurfaceViewController_Linux::DensityTableSize()
{
    return static_cast<int>(sizeof(s_densityTable) / sizeof(s_densityTable[0]));
}

// Writes density only when it returns true. Names are compared exactly, with the table searched
// first. The two processor names have no row: they get 264 or 132 for idiom 1 and 326 or 163
// otherwise, the higher value needing both a display link and a scale of exactly 2.0. With idiom
// 0, scale 2.0 gives 326 and scale 3.0 gives 163.
bool VuRenderSurfaceViewController_Linux::DensityForModel(const char* model, double screenScale,
                                                          bool answersDisplayLink, long idiom, int& density)
{
    if (model == nullptr)
        return false;
    for (const DensityRow& row : s_densityTable)
    {
        if (std::strcmp(row.model, model) == 0)
        {
            density = row.density;
            return true;
        }
    }
    if (std::strcmp(model, "i386") == 0 || std::strcmp(model, "x86_64") == 0)
    {
        const bool retina = answersDisplayLink && screenScale == 2.0;
        if (idiom == 1)
            density = retina ? 264 : 132;
        else
            density = retina ? 326 : 163;
        return true;
    }
    return false;
}

// Assumes a display link, so for the processor names the scale alone picks the higher density. A
// null model ends in the fallback too and is logged as an empty name.
int VuRenderSurfaceViewController_Linux::DensityForModelOrFallback(const char* model, double screenScale,
                                                                   long idiom, int fallback)
{
    int density = 0;
    if (DensityForModel(model, screenScale, true, idiom, density))
        return density;
    // A model newer than the table is not a reason to stop: warn and go on.
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "There is no DPI entry specified for the current device: %s",
           model != nullptr ? model : "");
    return fallback;
}
