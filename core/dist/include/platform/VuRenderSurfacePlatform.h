#ifndef VURENDERSURFACEPLATFORM_H
#define VURENDERSURFACEPLATFORM_H

#include "utility/VuString.h"

class CVUApp;

// A rectangle of the shell's views, in points (64-bit floats).
struct VuViewRect
{
    double x;
    double y;
    double width;
    double height;
};

// A size in points.
struct VuViewSize
{
    double width;
    double height;
};

// What the render-surface controller needs of the platform it runs on: the GL
// context and drawable, the frame timer, the application state, the main screen,
// the bundle's folders and version, the console, the window, and the application
// factory. The host shell implements it; tests give a recording fake.
class CVURenderSurfacePlatform
{
public:
    virtual ~CVURenderSurfacePlatform() {}

    // Creates a GL context of the client version (3: OpenGL ES 3.0, 2: 2.0) and
    // keeps it; false when the platform has none of that version.
    virtual bool CreateContext(int clientVersion) = 0;
    // Makes the kept context current on the calling thread (nothing without one).
    virtual void MakeContextCurrent() = 0;
    // The drawable gets a 24-bit depth buffer.
    virtual void SetDrawableDepth24() = 0;
    // Binds the drawable's framebuffer, so that GL calls draw into it.
    virtual void BindDrawable() = 0;
    // The frame timer calls update and the draw callback this often.
    virtual void SetPreferredFramesPerSecond(int framesPerSecond) = 0;
    // The controller wants to hear when the application becomes active.
    virtual void ObserveDidBecomeActive() = 0;
    // Whether the application state is active (only then do frames run).
    virtual bool IsApplicationActive() = 0;
    // The main screen's bounds in points, and its points-to-pixels scale.
    virtual VuViewRect GetMainScreenBounds() = 0;
    virtual double GetMainScreenScale() = 0;
    // The assets path (the bundle's resources directory followed by "/assets/",
    // or the folder the user chose); false when it cannot be found.
    virtual bool GetAssetsPath(CVUString& path) = 0;
    // The user's library (data) directory; false when there is none.
    virtual bool GetLibraryDirectory(CVUString& path) = 0;
    // The bundle's short version string ("CFBundleShortVersionString").
    virtual CVUString GetBundleShortVersion() = 0;
    // One console line (the system log).
    virtual void ConsoleLine(const char* text) = 0;
    // Paints the window behind the GL view black.
    virtual void SetWindowBackgroundBlack() = 0;
    // The application factory's two functions.
    virtual CVUApp* CreateAppFromFactory() = 0;
    virtual int GetScreenDensityFromFactory() = 0;
};

#endif
