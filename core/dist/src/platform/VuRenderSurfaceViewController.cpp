/*
 * Runs the application and its render surface on top of a platform object. viewDidLoad() creates
 * the GL context, then the application, then the surface, and calls Init() last; a failure on the
 * way goes through failStart(), which removes whatever exists by then. After a good start,
 * update() decides whether a frame is due and drawInRect() draws and swaps it. Resize, activation,
 * memory, tab and paste events are forwarded to the application or the current keyboard receiver.
 * A controller can live on without an application, so the handlers test g_pApp before using it.
 */
#include "platform/VuRenderSurfaceViewController.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/VuPasteboard.h"
#include "platform/VuSoftKeyboardPriv.h"
#include "view/VuKeyboardInputMethod.h"

#include "event/VuKeyEvent.h"
#include "framework/VuApp.h"
#include "logging/VuLog.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderer.h"

const char* const VuRenderSurfaceViewController::LOG_TAG = "view";
const char* const VuRenderSurfaceViewController::ALERT_TITLE = "Error Loading";
const char* const VuRenderSurfaceViewController::ALERT_MESSAGE =
    "Vuro Engine application failed to load. Check console output.";

namespace
{
VuRenderSurfaceViewController* g_pTheController = nullptr;

VuViewRect ZeroRect()
{
    return VuViewRect{0.0, 0.0, 0.0, 0.0};
}
}  // namespace

// The null test sits in the argument because the bounds are read before the delegated constructor
// runs. A null platform gives an all-zero frame here, but viewDidLoad() needs a real one.
VuRenderSurfaceViewController::VuRenderSurfaceViewController(CVURenderSurfacePlatform* platform)
    : VuRenderSurfaceViewController(platform, platform != nullptr ? platform->GetMainScreenBounds() : ZeroRect())
{
}

// Creates neither application nor surface: both pointers stay null until viewDidLoad(). The bounds
// start equal to the frame and are worked out again from it there and on each resize.
VuRenderSurfaceViewController::VuRenderSurfaceViewController(CVURenderSurfacePlatform* platform,
                                                             const VuViewRect& frame)
    : g_pApp(nullptr)
    , g_pSurface(nullptr)
    , m_pPlatform(platform)
    , m_interfaceOrientation(0)
    , m_viewFrame(frame)
    , m_viewBounds(frame)
    , m_bHasContext(false)
    , m_bViewLoaded(false)
    , m_bStartFailed(false)
    , m_bShouldDraw(false)
    , m_bForceDraw(false)
{
    m_view.setKeyEventDelegate(this);
}

VuRenderSurfaceViewController::~VuRenderSurfaceViewController()
{
    // The test keeps the destruction of one controller from clearing the pointer when another has
    // registered since.
    if (g_pTheController == this)
        g_pTheController = nullptr;
    // The application first (its teardown releases GPU objects through the
    // surface's context), then the surface.
    delete g_pApp;
    g_pApp = nullptr;
    delete g_pSurface;
    g_pSurface = nullptr;
}

// Null until viewDidLoad() reaches one of its exits. It is also set after a failed start, so a
// non-null result does not prove that there is an application.
VuRenderSurfaceViewController* VuRenderSurfaceViewController::sharedInstance()
{
    return g_pTheController;
}

// Keeps what stands before the first dash: "1.2.3-45" gives "1.2.3". When the split yields no
// parts the result is an empty string.
CVUString VuRenderSurfaceViewController::VersionFromShortVersionString(const CVUString& shortVersion)
{
    const std::vector<CVUString> parts = shortVersion.Split("-", true);
    return parts.empty() ? CVUString() : parts[0];
}

void VuRenderSurfaceViewController::viewDidLoad()
{
    m_bViewLoaded = true;
    CVURenderSurfacePlatform* platform = m_pPlatform;

    // Context: OpenGL ES 3.0, else 2.0.
    if (platform->CreateContext(3))
    {
        m_bHasContext = true;
        platform->ConsoleLine("Created ES 3.0 context.");
    }
    else if (platform->CreateContext(2))
    {
        m_bHasContext = true;
        platform->ConsoleLine("Created ES 2.0 context.");
    }
    else
    {
        platform->ConsoleLine("Failed to create ES context");
    }

    // These calls run with or without a context; the test for a missing one comes after setupGL().
    platform->ObserveDidBecomeActive();
    platform->SetDrawableDepth24();
    platform->SetPreferredFramesPerSecond(60);
    setupGL();

    // Without a context the application could only run blank: the start fails.
    if (!m_bHasContext)
    {
        failStart();
        g_pTheController = this;
        return;
    }

    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_INFO, "Creating CVUApp, Surface, Screen, etc.");
    g_pApp = platform->CreateAppFromFactory();
    if (g_pApp == nullptr)
    {
        failStart();
        g_pTheController = this;
        return;
    }
    // The defaults are set before Init(), so the application already has them when it initialises.
    setDefaultAppOrientation();
    setDefaultStatusVisibility();

    CVUString assetsPath;
    CVUString dataPath;
    const bool haveAssets = platform->GetAssetsPath(assetsPath);
    const bool haveData = platform->GetLibraryDirectory(dataPath);
    g_pApp->SetAssetsPath(assetsPath);
    g_pApp->SetDataPath(dataPath);
    g_pApp->SetExternalPath(CVUString());
    g_pApp->SetVersion(VersionFromShortVersionString(platform->GetBundleShortVersion()));
    // Both directories are required. No surface exists yet at this point, so failStart() has just
    // the application to delete.
    if (!haveAssets || !haveData)
    {
        failStart();
        g_pTheController = this;
        return;
    }

    m_viewBounds = getViewDimensionsFromViewFrame(m_viewFrame);
    // The config is built from the view bounds, the orientation and the screen scale. Its width
    // and height, not those of the view, are what the application receives as screen size below.
    CVUSurface::Config config = getSurfaceConfig(m_viewBounds, getPlatformOrientation());
    g_pSurface = CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE);
    if (g_pSurface == nullptr)
    {
        // A start without a surface would run blank for ever.
        failStart();
        g_pTheController = this;
        return;
    }
    platform->BindDrawable();
    g_pApp->SetSurface(g_pSurface);
    const int xDpi = VuGetDPI();
    const int yDpi = VuGetDPI();
    g_pApp->SetScreenProperties(config.nWidth, config.nHeight, xDpi, yDpi);

    // When Init() fails, failStart() deletes both surface and application, yet the controller is
    // still registered below with both pointers null.
    if (!g_pApp->Init())
        failStart();
    g_pTheController = this;
}

// Can be called at any stage of viewDidLoad(), since it tests each object before deleting it. It
// leaves both pointers null, which turns later update(), drawInRect() and resize calls into
// harmless no-ops for the application.
void VuRenderSurfaceViewController::failStart()
{
    if (g_pSurface != nullptr)
    {
        // The application must not keep a pointer to the surface about to go.
        if (g_pApp != nullptr)
            g_pApp->SetSurface(nullptr);
        delete g_pSurface;
        g_pSurface = nullptr;
    }
    if (g_pApp != nullptr)
    {
        delete g_pApp;
        g_pApp = nullptr;
    }
    m_bStartFailed = true;
    showAlert(ALERT_TITLE, ALERT_MESSAGE);
}

// While the application is inactive nothing is changed, so a forced draw that is pending waits for
// the first active update.
void VuRenderSurfaceViewController::update()
{
    if (!m_pPlatform->IsApplicationActive())
        return;
    if (g_pApp != nullptr)
    {
        m_bShouldDraw = g_pApp->Update(m_bForceDraw, true);
        // The force flag counts for one Update() call; left set, it would force each later frame
        // too.
        m_bForceDraw = false;
    }
}

// Returns true when a frame was drawn and swapped. It does not clear m_bShouldDraw, so the answer
// of the last update() holds until the next one.
bool VuRenderSurfaceViewController::drawInRect()
{
    if (!m_pPlatform->IsApplicationActive() || !m_bShouldDraw || g_pApp == nullptr)
        return false;
    g_pApp->Draw();
    g_pApp->Swap();
    return true;
}

CVUSurface::Config VuRenderSurfaceViewController::getSurfaceConfig(const VuViewRect& frame, long orientation)
{
    const double scale = m_pPlatform->GetMainScreenScale();
    const VuViewSize size = adjustDimensions(VuViewSize{frame.width, frame.height}, orientation);
    return SurfaceConfigForSize(size, scale);
}

// The frame and bounds are stored even without an application. The bounds must be renewed before
// the config is built, as the config takes its size from them. The surface object is not touched
// here; the application is told the new size.
void VuRenderSurfaceViewController::resizeSurfaceWithFrame(const VuViewRect& frame, long orientation)
{
    m_viewFrame = frame;
    m_viewBounds = getViewDimensionsFromViewFrame(m_viewFrame);
    const CVUSurface::Config config = getSurfaceConfig(m_viewBounds, orientation);
    if (g_pApp != nullptr)
        g_pApp->SurfaceWasResized(config.nWidth, config.nHeight);
}

// Passes 0 as orientation. The Linux class has its own one-argument form, which passes the
// platform orientation instead.
void VuRenderSurfaceViewController::resizeSurfaceWithFrame(const VuViewRect& frame)
{
    resizeSurfaceWithFrame(frame, 0);
}

// The drawable is bound first, and also when there is no application. The render system and its
// scene renderer may each be missing, in which case no framebuffer binding is reset.
void VuRenderSurfaceViewController::applicationDidBecomeActive()
{
    m_pPlatform->BindDrawable();
    if (g_pApp == nullptr)
        return;
    CVURenderSystem* renderSystem = g_pApp->GetMainRenderSystem();
    if (renderSystem != nullptr && renderSystem->GetSceneRenderer() != nullptr)
        renderSystem->GetSceneRenderer()->ResetFrameBufferBinding();
}

void VuRenderSurfaceViewController::didReceiveMemoryWarning()
{
    if (g_pApp != nullptr)
        g_pApp->HandleLowMemory(static_cast<CVUApp::MEMORY_LEVEL>(2));
    // The view is always in the window here: nothing is released. (A second load
    // of the view, which would make a second application, cannot happen.)
}

void VuRenderSurfaceViewController::viewDidAppear()
{
    m_pPlatform->SetWindowBackgroundBlack();
}

// A tab arrives as a single key-up event with no key-down before it; 9 is the ASCII code of the
// tab character.
void VuRenderSurfaceViewController::handleTabEvent()
{
    if (g_pApp == nullptr)
        return;
    CVUKeyEvent event(VU_KEY_UP);
    event.SetKeyCode(VU_KEY_TAB);
    event.SetCharacterCode(9);
    g_pApp->HandleKeyInputs(event);
}

void VuRenderSurfaceViewController::keyboardDidShow()
{
    CVUSoftKeyboardPriv::KeyboardDidShow();
}

// Shares the will-hide path, which clears the showing flag and, unless the keyboard is being
// reloaded, tells the input method that it is hidden.
void VuRenderSurfaceViewController::keyboardDidHide()
{
    CVUSoftKeyboardPriv::KeyboardWillHide();
}

// The name must match exactly, colon included, so "paste" is refused, as is a null action.
bool VuRenderSurfaceViewController::canPerformAction(const char* action, const void*) const
{
    return action != nullptr && std::strcmp(action, "paste:") == 0;
}

// The receiver is looked up first, so the pasteboard is not read when no text field is current.
void VuRenderSurfaceViewController::paste()
{
    CVUKeyboardInputMethod* method = CVUSoftKeyboardPriv::GetKeyboardInputMethod();
    CVUKeyboardInputMethod::Receiver* receiver = method != nullptr ? method->GetCurrentReceiver() : nullptr;
    if (receiver == nullptr)
        return;
    const std::string text = CVUPasteboard::GetGeneralPasteboard()->GetString();
    receiver->OnTextPasted(CVUString(text.data(), static_cast<VU_UINT32>(text.size())));
}

void VuRenderSurfaceViewController::setupGL()
{
    m_pPlatform->MakeContextCurrent();
}

void VuRenderSurfaceViewController::tearDownGL()
{
    m_pPlatform->MakeContextCurrent();
}

// The application lets go of the surface before it is deleted, so it never holds a dangling
// pointer. A repeated call finds no surface and merely passes null again.
void VuRenderSurfaceViewController::appLostSurface()
{
    if (g_pSurface != nullptr)
    {
        if (g_pApp != nullptr)
            g_pApp->SetSurface(nullptr);
        delete g_pSurface;
        g_pSurface = nullptr;
    }
    else if (g_pApp != nullptr)
    {
        g_pApp->SetSurface(nullptr);
    }
}

// Binds the drawable before handing over the surface, the same order as in viewDidLoad().
void VuRenderSurfaceViewController::appGotSurface()
{
    m_pPlatform->BindDrawable();
    if (g_pApp != nullptr)
        g_pApp->SetSurface(g_pSurface);
}

void VuRenderSurfaceViewController::setDefaultAppOrientation()
{
    if (g_pApp != nullptr)
        g_pApp->SetDefaultOrientation(VUViewProperty::ORIENTATION_LANDSCAPE);
}

void VuRenderSurfaceViewController::setDefaultStatusVisibility()
{
    if (g_pApp != nullptr)
        g_pApp->SetDefaultStatusBarVisibility(VUViewProperty::STATUS_BAR_HIDDEN);
}

// The title serves as the log tag. The message goes through "%s" so that a percent sign in it is
// not read as a format.
void VuRenderSurfaceViewController::showAlert(const char* title, const char* message)
{
    VU_LOG(title, VU_LOG_SEVERITY_INFO, "%s", message);
}

int VuRenderSurfaceViewController::VuGetDPI()
{
    return m_pPlatform->GetScreenDensityFromFactory();
}
