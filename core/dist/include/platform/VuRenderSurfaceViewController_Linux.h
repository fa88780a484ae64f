#ifndef VURENDERSURFACEVIEWCONTROLLER_LINUX_H
#define VURENDERSURFACEVIEWCONTROLLER_LINUX_H

#include "platform/VuRenderSurfaceViewController.h"

// The render-surface controller on Linux. The window is the screen: its aspect is
// the orientation (1 portrait when narrower than high, else 4 landscape left),
// every size change becomes new screen properties and a surface resize, the
// mouse's button 1 is pointer 0 and the wheel gives wheel steps, the density is
// the host's setting, and a failed start is reported on standard error.
class VuRenderSurfaceViewController_Linux : public VuRenderSurfaceViewController
{
public:
    explicit VuRenderSurfaceViewController_Linux(CVURenderSurfacePlatform* platform);

    // The mask of allowed interface orientations (bit n allows orientation n).
    unsigned long appOrientation() const { return m_appOrientation; }
    void setAppOrientation(unsigned long mask) { m_appOrientation = mask; }
    unsigned long supportedInterfaceOrientations() const { return m_appOrientation; }

    long getPlatformOrientation() override;
    void setDefaultAppOrientation() override;
    void setDefaultStatusVisibility() override;
    void showAlert(const char* title, const char* message) override;
    VuViewRect getViewDimensionsFromViewFrame(const VuViewRect& frame) override { return frame; }
    VuViewSize adjustDimensions(const VuViewSize& size, long orientation) override
    {
        return AdjustDimensionsForOrientation(size, orientation);
    }
    int VuGetDPI() override;
    using VuRenderSurfaceViewController::resizeSurfaceWithFrame;
    void resizeSurfaceWithFrame(const VuViewRect& frame) override;

    // Pointer input at a point of the view (points): the engine action type
    // (down, move, up or wheel) and the wheel step. Ignored without an
    // application or a surface.
    void handlePointer(double x, double y, int actionType, int z);

    // The orientation handler: the device orientation and the status bar's both
    // follow the window's aspect here (no rotation is ever forced).
    void didRotateDeviceChangeNotification();

    // The window took a new size in pixels: new screen properties, then the
    // surface resize through the root controller's size transition, then the
    // interface orientation of the new aspect.
    void windowDidResize(int width, int height);

    // Pure rules.
    // 1 (portrait) when the width is less than the height, else 4 (landscape left).
    static long AspectOrientation(double width, double height) { return width < height ? 1 : 4; }
    // (long, short) for the landscape orientations 3 and 4, else (short, long).
    static VuViewSize AdjustDimensionsForOrientation(const VuViewSize& size, long orientation);
    // A point of the view in surface pixels: scaled by surface size over view
    // bounds in double precision, truncated toward zero.
    static void ScalePoint(double x, double y, double boundsWidth, double boundsHeight, int surfaceWidth,
                           int surfaceHeight, int& outX, int& outY);
    // Whether a device orientation report resizes: a valid device orientation
    // (1 to 4), a change between portrait and landscape against the last handled
    // interface orientation, and an allowed status-bar orientation.
    static bool RotationApplies(long deviceOrientation, long statusBarOrientation, long lastInterfaceOrientation,
                                unsigned long mask);
    // The screen density of a device model (mobile devices), from the model table
    // and the simulator rule; false for a model with no row.
    static bool DensityForModel(const char* model, double screenScale, bool answersDisplayLink, long idiom,
                                int& density);
    // The number of model identifiers in the table.
    static int DensityTableSize();
    // The density of the model with the fallback for a model with no row: a
    // warning (tag "view") and the given fallback density.
    static int DensityForModelOrFallback(const char* model, double screenScale, long idiom, int fallback);

private:
    unsigned long m_appOrientation;
};

#endif
