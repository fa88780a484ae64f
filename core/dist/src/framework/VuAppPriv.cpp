/*
 * Runs the application's life: start-up, surface changes, input, the frame and the teardown. Init
 * builds the draw dispatcher, render system, framework and scene manager, app dispatcher and
 * finally the user's own start, each step resting on those before it. Input is offered to the dev
 * panel and web views and then posted to the app dispatcher, which Update empties before the user
 * and scene updates; Draw empties the draw dispatcher, whose GPU events come back to HandleEvent.
 * The surface in the shared context gates the work: without one, Update, Draw, Swap and pointer
 * input return at once. Update also refreshes the statistics text, which is laid out later, when
 * drawn or measured.
 */
#include "framework/VuAppPriv.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iomanip>

#include "logging/VuLoggerPriv.h"
#include "renderer/VuRendererPriv.h"
#include "state/VuStateMachinePriv.h"
#include "asset/VuAssetDecoderBif.h"
#include "asset/VuAssetDecoderGIF.h"
#include "asset/VuAssetDecoderJPG.h"
#include "asset/VuAssetDecoderNPatchPNG.h"
#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetDecoderShaderObject.h"
#include "asset/VuAssetDecoderTGA.h"
#include "asset/VuAssetDecoderTemplate.h"
#include "asset/VuAssetDecoderTimelineSource.h"
#include "asset/VuAssetDecoderTranslation.h"
#include "asset/VuAssetDecoderWEBP.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetManager.h"
#include "debug/VuDevPanel.h"
#include "platform/VuWebViewLayer.h"
#include "event/VuActionEvent.h"
#include "event/VuKeyEvent.h"
#include "framework/VuApp.h"
#include "framework/VuAppContext.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "framework/VuFramework.h"
#include "framework/VuScreen.h"
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextAtlas.h"
#include "layout/VuLayout.h"
#include "logging/VuLog.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuGPUEvent.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderer.h"
#include "renderer/VuSurface.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "thread/VuThread.h"
#include "thread/VuTime.h"
#include "utility/VuMath.h"
#include "utility/VuStdLib.h"
#include "view/VuSceneView.h"

namespace
{
const unsigned int PROFILE_AVERAGE_WINDOW = 16;
const VU_UINT64 FPS_REFRESH_INTERVAL_US = 1000000;

CVUSurface* CurrentSurface()
{
    return CVUAppContext::GetInstance()->GetSurface();
}

// The frame-statistics overlay's cell: the built-in font's at scale 1.
const int FPS_CELL_WIDTH = 9;
const int FPS_CELL_HEIGHT = 16;

// The bytes of the colour code at p, 0 when none is there: a caret and the
// three characters after it, which the geometry batch's text takes as the
// colour and does not draw (fewer at the end of the text).
size_t ColourCodeLength(const char* p)
{
    if (p[0] != '^')
    {
        return 0;
    }
    size_t length = 1;
    // Stops at the terminator, so a code cut off by the end of the text is taken whole without
    // reading past it: "^9" gives 2.
    while (length < 4 && p[length] != '\0')
    {
        ++length;
    }
    return length;
}

// Returns the first character that is not part of a code, so several codes in a row are passed in
// one call: from "^555^911 fps" it returns the blank.
const char* SkipColourCodes(const char* p)
{
    while (ColourCodeLength(p) > 0)
    {
        p += ColourCodeLength(p);
    }
    return p;
}
}  // namespace

CVUAppPriv::CVUAppPriv()
    : m_pFramework(nullptr),
      m_pRenderSystem(nullptr),
      m_pSceneManager(nullptr),
      m_bShowFPS(true),
      m_bInitialized(false),
      m_eDefaultOrientation(VUViewProperty::ORIENTATION_PORTRAIT),
      m_eDefaultStatusBarVisibility(VUViewProperty::STATUS_BAR_HIDDEN),
      m_eDefaultNavigationBarVisibility(VUViewProperty::NAVIGATION_BAR_SHOWN),
      m_pPub(nullptr),
      m_uLastFPSUpdateTime(0),
      m_pDevPanel(nullptr),
      m_bFPSLayoutDirty(true),
      m_nFPSLayoutCellsPerLine(0),
      m_nFPSBandHeight(0)
{
    CVULoggerPriv::Startup();
    m_UpdateProfile.ConfigureAvgWindow(PROFILE_AVERAGE_WINDOW);
    m_DrawProfile.ConfigureAvgWindow(PROFILE_AVERAGE_WINDOW);
    m_SwapProfile.ConfigureAvgWindow(PROFILE_AVERAGE_WINDOW);
    CVUSceneView::RegisterAllViews();
    CVUSceneNode::RegisterAllSceneNodes();
    CVULayout::RegisterAllLayouts();
}

// The order matters. Queued items are deleted first, while the dispatchers, scene manager and
// framework still exist. The app dispatcher lets go of the scene manager before that is deleted.
// The draw dispatcher stays registered until the render system and framework are gone, so their
// destructors can still find it.
CVUAppPriv::~CVUAppPriv()
{
    CVUAppLifecycleDeleteQueue::DestroyInstance();
    CVUStateMachinePriv::Teardown();
    if (m_pAppDispatcher)
    {
        m_pAppDispatcher->Shutdown();
        m_pAppDispatcher->UnregisterEventHandler(m_pSceneManager);
        // The entry is looked up by the calling thread, so destruction belongs on the thread that
        // ran Init_AppEventLoop.
        CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
        CVUEventDispatcher::RemoveDefaultDispatcher();
        m_pAppDispatcher.Reset();
    }
    if (m_pDrawDispatcher)
    {
        m_pDrawDispatcher->UnregisterEventHandler(this);
    }
    delete m_pDevPanel;
    m_pDevPanel = nullptr;
    delete m_pSceneManager;
    m_pSceneManager = nullptr;
    delete m_pRenderSystem;
    m_pRenderSystem = nullptr;
    delete m_pFramework;
    m_pFramework = nullptr;
    if (m_pDrawDispatcher)
    {
        CVUEventDispatcher::RemoveDrawDispatcher();
        m_pDrawDispatcher.Reset();
    }
    // PeekInstance returns null when there is no context, which delete ignores; GetInstance would
    // create one just to destroy it.
    delete CVUAppContext::PeekInstance();
    CVULoggerPriv::Shutdown();
}

// Runs from the CVUApp constructors, so the shared context exists and knows its application before
// Init is called.
void CVUAppPriv::SetPub(CVUApp* pub)
{
    m_pPub = pub;
    CVUAppContext::GetInstance()->SetApp(pub);
}

// ---- Start-up ----------------------------------------------------------------------

bool CVUAppPriv::Init()
{
    // The && chain stops at the first step that fails. What earlier steps built stays in the
    // members and is released by the destructor.
    bool result = Init_DrawEventLoop() && Init_RenderSystem();
    if (result)
    {
        const CVUFrameworkConfiguration configuration = m_pPub->UserConfiguration();
        result = Init_Framework(configuration);
    }
    result = result && Init_AppEventLoop() && Init_Start();
    VU_LOG("CVUAppPriv::Init", VU_LOG_SEVERITY_DEBUG, "Draw skip is enabled.");
    m_bInitialized = result;
    return result;
}

bool CVUAppPriv::Init_DrawEventLoop()
{
    if (m_pDrawDispatcher)
    {
        VU_LOG("CVUApp::Init_DrawEventLoop", VU_LOG_SEVERITY_WARNING, "Draw event loop already exists, deleting it.");
        m_pDrawDispatcher->UnregisterEventHandler(this);
        m_pDrawDispatcher.Reset();
    }
    m_pDrawDispatcher = CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher());
    if (!m_pDrawDispatcher)
    {
        VU_LOG("CVUAppPriv::Init_DrawEventLoop", VU_LOG_SEVERITY_ERROR, "Could not create draw event loop.");
        return false;
    }
    CVUEventDispatcher::SetDrawDispatcher(m_pDrawDispatcher);
    // Registering this object is what brings GPU events to HandleEvent when Draw processes the
    // queue.
    m_pDrawDispatcher->RegisterEventHandler(this);
    return true;
}

bool CVUAppPriv::InitSceneRenderer()
{
    // Every scene renderer derives from the back-end-independent one.
    CVURendererPriv* renderer = static_cast<CVURendererPriv*>(m_pRenderSystem->GetSceneRenderer());
    return renderer != nullptr && renderer->Init();
}

bool CVUAppPriv::Init_RenderSystem()
{
    static const char* const TAG = "CVUAppPriv::Init_RenderSystem";
    if (m_pRenderSystem != nullptr)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_WARNING, "Render system already exists, using current.");
        return true;
    }
    m_pRenderSystem = CVURenderSystem::GetInstance();
    if (m_pRenderSystem == nullptr)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not create render system.");
        return false;
    }
    // With no surface yet, the renderer's initialization is put off until SetSurface brings one. A
    // surface set before Init takes the other path: SetSurface only stores it, and the renderer is
    // initialized here.
    if (CurrentSurface() != nullptr && !InitSceneRenderer())
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not initialize scene renderer.");
        return false;
    }
    return true;
}

bool CVUAppPriv::Init_Framework(const CVUFrameworkConfiguration& configuration)
{
    static const char* const TAG = "CVUAppPriv::Init_Framework";
    if (m_pFramework != nullptr)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_WARNING, "Framework already exists, using current.");
    }
    else
    {
        // A framework asked for before the start (a timer started, a text
        // translated) is adopted; it was made without a draw dispatcher, so
        // its asset manager gets the built-in assets now.
        const bool adopted = CVUFramework::PeekInstance() != nullptr;
        // Set ahead of GetInstance, so that a framework created by that call can already find the
        // configuration.
        CVUFramework::SetFrameworkConfiguration(configuration);
        m_pFramework = CVUFramework::GetInstance();
        if (m_pFramework == nullptr)
        {
            VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not create framework.");
            return false;
        }
        if (adopted)
        {
            m_pFramework->GetAssetManager()->AddBuiltInAssets();
        }
    }
    m_pSceneManager = new CVUSceneManager();

    // The loader puts each added decoder in front, so it consults them in the
    // reverse of this order.
    CVUAssetLoader* loader = m_pFramework->GetAssetLoader();
    loader->AddDecoder(new CVUAssetDecoderTimelineSource());
    loader->AddDecoder(new CVUAssetDecoderShaderObject());
    loader->AddDecoder(new CVUAssetDecoderTranslation());
    loader->AddDecoder(new CVUAssetDecoderTemplate());
    loader->AddDecoder(new CVUAssetDecoderWEBP());
    loader->AddDecoder(new CVUAssetDecoderGIF());
    loader->AddDecoder(new CVUAssetDecoderTGA());
    loader->AddDecoder(new CVUAssetDecoderJPG());
    loader->AddDecoder(new CVUAssetDecoderPNG());
    // Added after the plain PNG decoder so that it is consulted before it; in the other order the
    // plain decoder would get the first chance at an N-patch image.
    loader->AddDecoder(new CVUAssetDecoderNPatchPNG());
    loader->AddDecoder(new CVUAssetDecoderBif());

#if defined(VU_DEV_PANEL_ENABLED)
    InitializeDevPanel();
#endif
    return true;
}

// Must follow Init_Framework, because the scene manager created there is registered as the
// handler. The calling thread gets this dispatcher as its own, and it also becomes the default
// one.
bool CVUAppPriv::Init_AppEventLoop()
{
    static const char* const TAG = "CVUAppPriv::Init_AppEventLoop";
    if (m_pAppDispatcher)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "App event loop already exists, deleting it.");
        m_pAppDispatcher->UnregisterEventHandler(m_pSceneManager);
        m_pAppDispatcher.Reset();
    }
    m_pAppDispatcher = CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher());
    if (!m_pAppDispatcher)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not create app event loop.");
        return false;
    }
    CVUEventDispatcher::SetDefaultDispatcher(m_pAppDispatcher);
    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), m_pAppDispatcher);
    m_pAppDispatcher->RegisterEventHandler(m_pSceneManager);
    return true;
}

bool CVUAppPriv::Init_Start()
{
    static const char* const TAG = "CVUAppPriv::Init_Start";
    if (!CVUStateMachinePriv::Init(nullptr))
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Init state machine failed.");
        return false;
    }
    CVUAssetLocator locator;
    locator.SetBase(m_AssetsPath);
    // The locator is installed before UserInit, so the application's own start-up code can already
    // load assets relative to the assets path.
    CVUAssetLoader::SetAssetLocator(locator);
    if (!m_pPub->UserInit())
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "UserInit failed.");
        return false;
    }
    if (!m_pPub->UserStart())
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "UserStart failed.");
        return false;
    }
    return true;
}

// The panel is handed the scene manager as it is now, so call this after Init_Framework has
// created it. A second call is logged and changes nothing.
void CVUAppPriv::InitializeDevPanel()
{
    if (m_pDevPanel != nullptr)
    {
        VU_LOG("CVUAppPriv::InitializeDevPanel", VU_LOG_SEVERITY_ERROR, "The dev panel is already initialized.");
        return;
    }
    m_pDevPanel = new CVUDevPanel(m_pSceneManager, m_pPub);
    CVUSharedPtr<CVULogPolicy> policy = CVULogger::GetLogPolicy();
    if (policy)
    {
        policy->SetUseLinesCache(true);
    }
}

// ---- Surface and screen ------------------------------------------------------------

void CVUAppPriv::RefreshAssetLocator()
{
    CVUAssetLocator* current = CVUAssetLoader::GetAssetLocator();
    // Before Init there is no framework or base path to refresh from; Init_Start installs the
    // first locator itself, so an early SetScreenProperties skips this.
    if (m_pFramework == nullptr || current == nullptr || current->GetBase().IsEmpty())
    {
        return;
    }
    CVUAssetLocator locator(*current);
    locator.Refresh();
    CVUAssetLoader::SetAssetLocator(locator);
}

// Each call makes a new screen, even for unchanged numbers, and the context deletes the old one,
// so pointers to the previous screen must not be kept. The locator is refreshed afterwards, when
// the new screen is already in place.
bool CVUAppPriv::SetScreenProperties(int widthPixels, int heightPixels, int xDensity, int yDensity)
{
    CVUScreen* screen = new CVUScreen(widthPixels, heightPixels, xDensity, yDensity);
    CVUAppContext::GetInstance()->SetScreen(screen);
    RefreshAssetLocator();
    return true;
}

// A null surface means the current one is gone, and it has to be reported before the next surface
// is set. Going from one surface straight to another, or setting the same one twice, aborts the
// process.
bool CVUAppPriv::SetSurface(CVUSurface* surface)
{
    CVUAppContext* context = CVUAppContext::GetInstance();
    if (surface == nullptr)
    {
        context->SetSurface(nullptr);
        if (m_pFramework != nullptr)
        {
            // Hardware assets belong to the surface that went away; RestoreHardwareAssets below is
            // the counterpart for the next one.
            m_pFramework->GetAssetManager()->InvalidateHardwareAssets();
        }
        return true;
    }
    if (context->GetSurface() != nullptr)
    {
        VU_LOG("CVUAppPriv", VU_LOG_SEVERITY_FATAL, "Assertion failed: Surface was not previously invalidated");
        abort();
    }
    context->SetSurface(surface);
    if (m_pFramework == nullptr)
    {
        return true;
    }
    // The renderer has to be ready before hardware assets are restored. If it fails, the new
    // surface stays in the context, so another attempt must start with SetSurface(nullptr).
    if (!InitSceneRenderer())
    {
        VU_LOG("CVUAppPriv::SetSurface", VU_LOG_SEVERITY_ERROR, "Could not initialize scene renderer.");
        return false;
    }
    RefreshAssetLocator();
    m_pFramework->GetAssetManager()->RestoreHardwareAssets();
    return true;
}

// The surface learns its new size first, so handlers of the two notifications that follow can read
// it. The watch is needed because the first of them may delete this object, after which no member
// may be touched.
void CVUAppPriv::SurfaceWasResized(int width, int height)
{
    CVUSurface* surface = CurrentSurface();
    if (surface != nullptr)
    {
        surface->SurfaceWasResized(width, height);
    }
    CVUCourse::Watch watch(m_course);
    m_pPub->SurfaceResized(width, height);
    if (!watch.Lives())
    {
        return;  // a slot deleted the application
    }
    m_pPub->OnSurfaceSizeChanged(width, height);
}

// ---- Fonts -------------------------------------------------------------------------

bool CVUAppPriv::LoadFont(const CVUString& path, VU_UID* id, bool relativeToCurrentDirectory)
{
    // The id is set to -1 up front, so a caller that ignores the result still sees no valid font
    // after a failure. Passing null means the id is not wanted.
    if (id != nullptr)
    {
        *id = -1;
    }
    CVUString fullPath(path);
    // With the flag set, "fonts/a.ttf" becomes the local directory, a slash and "fonts/a.ttf"; a
    // path that starts with a slash is used as given.
    if (relativeToCurrentDirectory && !path.StartsWith("/"))
    {
        fullPath = VuGetLocalDirectory();
        fullPath += "/";
        fullPath += path;
    }
    // Goes through GetInstance and not m_pFramework, which is null before Init; a framework
    // created by this call is adopted later by Init_Framework.
    CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
    const VU_UID font = engine != nullptr ? engine->AddFont(fullPath) : -1;
    if (font == -1)
    {
        VU_LOG("CVUAppPriv::LoadFont", VU_LOG_SEVERITY_ERROR, "Unable to load font.");
        return false;
    }
    if (id != nullptr)
    {
        *id = font;
    }
    return true;
}

bool CVUAppPriv::LoadFont(const VU_UINT8* data, VU_UINT32 size, VU_UID* id)
{
    if (id != nullptr)
    {
        *id = -1;
    }
    if (data == nullptr)
    {
        return false;
    }
    CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
    const VU_UID font = engine != nullptr ? engine->AddFont(data, size) : -1;
    if (font == -1)
    {
        VU_LOG("CVUAppPriv::LoadFont", VU_LOG_SEVERITY_ERROR, "Unable to load font.");
        return false;
    }
    if (id != nullptr)
    {
        *id = font;
    }
    return true;
}

// ---- Events and input --------------------------------------------------------------

bool CVUAppPriv::PostEvent(CVUEvent* event, VU_EVENT_PRIORITY priority, bool front)
{
    // False before Init has created the dispatcher. After a false result the event still belongs
    // to the caller, which is why the input handlers below delete theirs.
    return m_pAppDispatcher ? m_pAppDispatcher->PostEvent(event, priority, front) : false;
}

bool CVUAppPriv::PostEvent(CVUEvent* event, CVUEventHandler* handler, VU_EVENT_PRIORITY priority, bool front)
{
    return m_pAppDispatcher ? m_pAppDispatcher->PostEvent(event, handler, priority, front) : false;
}

bool CVUAppPriv::SendEvent(CVUEvent* event)
{
    return m_pAppDispatcher ? m_pAppDispatcher->SendEvent(event) : false;
}

bool CVUAppPriv::SendEvent(CVUEvent* event, CVUEventHandler* handler)
{
    return m_pAppDispatcher ? m_pAppDispatcher->SendEvent(event, handler) : false;
}

void CVUAppPriv::HandleKeyInputs(const CVUKeyEvent& event)
{
    if (m_pDevPanel != nullptr && m_pDevPanel->HandleKeyInputs(event))
    {
        return;
    }
    // A web view that was pressed last takes the keys it has a keysym for.
    if (CVUWebViewLayer::HandleKey(event))
    {
        return;
    }
    // The queue is processed later, in Update, when the caller's event may no longer exist, so a
    // copy is posted.
    CVUEvent* copy = event.Clone();
    if (!PostEvent(copy, 0, false))
    {
        // Refused (no dispatcher yet): the copy is still ours.
        delete copy;
    }
}

void CVUAppPriv::HandleActionInputs(int x, int y, int z, unsigned char attribute, VU_EVENT_TYPE type,
                                    unsigned char pointerId, bool hover)
{
    CVUSurface* surface = CurrentSurface();
    if (surface == nullptr)
    {
        return;
    }
    if (m_pDevPanel != nullptr && m_pDevPanel->HandleActionInputs(x, y, z, attribute, type, pointerId, hover))
    {
        return;
    }
    // Web views lie over the scene: input on them is theirs.
    if (!hover && pointerId == 0 && CVUWebViewLayer::HandlePointer(x, y, z, static_cast<int>(type)))
    {
        return;
    }
    // The filter comes after the dev panel and web views, so those two are offered other types as
    // well, while the scene gets just these four.
    if (type != VU_ACTION_MOVE && type != VU_ACTION_DOWN && type != VU_ACTION_UP && type != VU_ACTION_WHEEL)
    {
        return;
    }
    CVUActionEvent* event = new CVUActionEvent(type);
    event->SetX(x);
    event->SetY(y);
    // Gives the same point measured from the lower edge: on a surface 800 high, y 100 becomes 700.
    event->SetYFromBottom(surface->GetHeight() - y);
    event->SetZ(z);
    event->SetButton(attribute);
    event->SetHover(hover);
    event->SetPointerId(pointerId);
    // Microseconds to milliseconds.
    event->SetTimestamp(VuGetTimeuS() / 1000);
    if (!PostEvent(event, 0, false))
    {
        delete event;
    }
}

bool CVUAppPriv::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event)
{
    const VU_EVENT_TYPE type = event->GetType();
    // Relies on the GPU event types having consecutive values. A type placed between these two
    // bounds must be carried by a CVUGPUEvent, or the cast is invalid.
    if (type >= VU_GPU_GENERATE_HANDLE && type <= VU_GPU_INVALIDATE_HANDLE)
    {
        static_cast<CVUGPUEvent*>(event)->Execute();
        return true;
    }
    VU_LOG("CVUAppPriv::HandleEvent", VU_LOG_SEVERITY_ERROR, "Unknown event type %s", event->GetName().GetData());
    return false;
}

// ---- Frame -------------------------------------------------------------------------

bool CVUAppPriv::Update(bool force, bool advanceTime)
{
    // While there is no surface, posted events stay queued and framework time is not advanced.
    if (CurrentSurface() == nullptr)
    {
        return false;
    }
    m_UpdateProfile.MarkBegin();
    const bool changed = OnUpdate(force, advanceTime);
    m_UpdateProfile.MarkEnd();
    return changed;
}

void CVUAppPriv::UpdateInputs()
{
}

// Posted events are handled before time advances, and the user's update runs before the scene's,
// so what either changes is picked up in the same frame. The result tells whether the panel,
// scene, web views or statistics text changed.
bool CVUAppPriv::OnUpdate(bool force, bool advanceTime)
{
    bool changed = false;
    UpdateInputs();
    if (m_pDevPanel != nullptr)
    {
        bool skip = false;
        changed = m_pDevPanel->Update(&skip);
        if (skip)
        {
            // A skipped frame leaves the posted events in the queue and updates neither time, user
            // code nor scene.
            return changed;
        }
    }
    if (m_pAppDispatcher)
    {
        m_pAppDispatcher->ProcessAllEvents();
    }
    CVULoggerPriv::UpdateConfigurationMonitor();
    if (advanceTime)
    {
        CVUFramework::GetInstance()->GetTime()->UpdateTime();
    }
    m_pPub->UserUpdate();
    if (m_pSceneManager != nullptr)
    {
        // The |= operator does not short-circuit, so this and the two updates below run even when
        // a change is already known.
        changed |= m_pSceneManager->Update(force);
    }
    changed |= CVUWebViewLayer::Update();
    changed |= UpdateFPSDisplay();
    return changed;
}

void CVUAppPriv::FormatFPSText(std::ostringstream& stream, const FPSFigures& figures, CVUString& text)
{
    // The stream is reused from one refresh to the next: str empties its buffer and clear resets
    // its error flags.
    stream.str(std::string());
    stream.clear();
    // At 24 the code is ^911, from 25 to 44 it is ^991 and from 45 up ^191.
    const char* colour = figures.fps < 25 ? "^911" : (figures.fps < 45 ? "^991" : "^191");
    // The width applies to the next item only, so it is given again for each figure. It pads with
    // blanks: 3 comes out as "update:   3". LayOutFPSText depends on this form, with a letter
    // after each blank that separates two statistics.
    stream << "update:" << std::setw(4) << figures.update << " draw:" << std::setw(4) << figures.draw
           << " swap:" << std::setw(4) << figures.swap << colour << " fps:" << std::setw(4) << figures.fps << "^555"
           << " atlas:" << std::setw(4) << figures.atlas << "%";
    text = stream.str().c_str();
}

bool CVUAppPriv::UpdateFPSDisplay()
{
    if (!m_bShowFPS)
    {
        return false;
    }
    const VU_UINT64 now = VuGetTimeuS();
    // Unless more than a second has passed, the old text stays, which keeps the figures readable
    // and avoids formatting them each frame.
    if (now - m_uLastFPSUpdateTime <= FPS_REFRESH_INTERVAL_US)
    {
        return false;
    }
    FPSFigures figures;
    figures.update = VU_ROUND(m_UpdateProfile.Avg() / 1000.0);
    figures.draw = VU_ROUND(m_DrawProfile.Avg() / 1000.0);
    figures.swap = VU_ROUND(m_SwapProfile.Avg() / 1000.0);
    figures.fps = VU_ROUND(m_UpdateProfile.CalulateFPS());
    figures.atlas = 0;
    CVUTextEngine* engine = m_pFramework != nullptr ? m_pFramework->GetTextEngine() : nullptr;
    if (engine != nullptr && engine->GetTextAtlas() != nullptr)
    {
        // The cast drops the fraction: 0.379 is shown as 37.
        figures.atlas = static_cast<unsigned int>(engine->GetTextAtlas()->GetAtlasPercentageUsed() * 100.0);
    }
    FormatFPSText(m_FPSStream, figures, m_FPSText);
    // The layout is only marked stale here and redone when the overlay is next drawn or measured.
    m_bFPSLayoutDirty = true;
    m_uLastFPSUpdateTime = now;
    return true;
}

// Needs a successful Init, since the dispatcher and scene manager are used directly. Queued GPU
// events run first, so their work is done before the scene is drawn. Web views, dev panel and
// statistics follow in that order, each over the one before.
void CVUAppPriv::Draw()
{
    if (CurrentSurface() == nullptr)
    {
        return;
    }
    m_DrawProfile.MarkBegin();
    m_pDrawDispatcher->ProcessAllEvents();
    m_pPub->OnPreDraw();
    m_pSceneManager->Draw();
    m_pPub->OnPostDraw();
    CVUWebViewLayer::Draw();
    if (m_pDevPanel != nullptr)
    {
        m_pDevPanel->Draw();
    }
    DrawFPS();
    m_DrawProfile.MarkEnd();
}

// Wraps the statistics between words and records how many visible cells each line has; colour
// codes are copied but not counted. With 20 cells per line, "update:   3 draw:   5" has words of
// 11 and 10 cells. 11 + 10 is over 20, so the second word moves down and loses its blank, and
// lineCells becomes 11, 9.
void CVUAppPriv::LayOutFPSText(const char* text, int cellsPerLine, std::string& laidOut,
                               std::vector<int>& lineCells)
{
    laidOut.clear();
    lineCells.clear();
    // Zero arrives when there is no surface or it is narrower than one cell. The equality test
    // that breaks long words needs at least 1 to work.
    cellsPerLine = std::max(cellsPerLine, 1);
    // Each statistic is a word: its leading blank (none for the first), its
    // name and its right-aligned figure.
    const char* p = text;
    int cells = 0;
    while (*p != '\0')
    {
        // The word ends at a blank (after the word's first cell) that comes
        // before a letter, colour codes between them skipped, or at the end.
        const char* end = p;
        int wordCells = 0;
        while (*end != '\0')
        {
            if (ColourCodeLength(end) > 0)
            {
                end += ColourCodeLength(end);
                continue;
            }
            // A blank before a digit or another blank is padding inside a figure, so it does not
            // end the word. Without the wordCells test a word would end on its own leading blank
            // and the outer loop would never advance. The cast is needed because isalpha is
            // undefined for negative values.
            if (wordCells > 0 && *end == ' ' && std::isalpha(static_cast<unsigned char>(*SkipColourCodes(end + 1))))
            {
                break;
            }
            ++wordCells;
            ++end;
        }
        if (cells > 0 && cells + wordCells > cellsPerLine)
        {
            // The word begins the next line without its leading blank; the
            // colour codes before the blank stay in the text, so the colour
            // carries on.
            const char* blank = SkipColourCodes(p);
            laidOut.append(p, static_cast<size_t>(blank - p));
            p = blank;
            if (*p == ' ')
            {
                ++p;
            }
            lineCells.push_back(cells);
            laidOut.push_back('\n');
            cells = 0;
        }
        // A word longer than a line breaks between cells.
        while (p != end)
        {
            const size_t code = ColourCodeLength(p);
            if (code > 0)
            {
                laidOut.append(p, code);
                p += code;
                continue;
            }
            // Tested before a cell is added, so a word that exactly fills the line does not leave
            // an empty line after it.
            if (cells == cellsPerLine)
            {
                lineCells.push_back(cells);
                laidOut.push_back('\n');
                cells = 0;
            }
            laidOut.push_back(*p);
            ++cells;
            ++p;
        }
    }
    // The last line is recorded even when it has no cells, so empty text gives a single 0.
    lineCells.push_back(cells);
}

void CVUAppPriv::LayOutFPSTextForSurface()
{
    CVUSurface* surface = CurrentSurface();
    const int cellsPerLine = surface != nullptr ? surface->GetWidth() / FPS_CELL_WIDTH : 0;
    // The layout depends on whole cells, not pixels: widths of 640 and 647 both give 71 cells, so
    // that resize costs nothing.
    if (m_bFPSLayoutDirty || cellsPerLine != m_nFPSLayoutCellsPerLine)
    {
        m_bFPSLayoutDirty = false;
        m_nFPSLayoutCellsPerLine = cellsPerLine;
        LayOutFPSText(m_FPSText.GetData(), cellsPerLine, m_FPSLayoutBuffer, m_FPSLayoutLineCells);
        m_FPSLayoutText = m_FPSLayoutBuffer;
        // Line i's band is drawn from 16 i down; a line without cells draws none.
        int lines = 0;
        for (size_t line = 0; line < m_FPSLayoutLineCells.size(); ++line)
        {
            if (m_FPSLayoutLineCells[line] > 0)
            {
                lines = static_cast<int>(line) + 1;
            }
        }
        // The height runs down to the last line that has cells: two such lines give 32.
        m_nFPSBandHeight = lines * FPS_CELL_HEIGHT;
    }
}

int CVUAppPriv::GetFPSBandHeight()
{
    if (!m_bShowFPS)
    {
        return 0;
    }
    // Laying out first makes the answer fit the current text and width even when nothing has been
    // drawn since they changed.
    LayOutFPSTextForSurface();
    return m_nFPSBandHeight;
}

void CVUAppPriv::DrawFPS()
{
    if (!m_bShowFPS)
    {
        return;
    }
    // White text in the built-in font's 9 by 16 cells on a dark band behind
    // each line's cells, wrapped to the surface's width so that no statistic
    // is cut at its right edge.
    LayOutFPSTextForSurface();
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
    batch->Begin();
    // The bands go in ahead of the text so that the text lies on top. A second line of 9 cells
    // gets a band at y 16, 81 wide and 16 high.
    for (size_t line = 0; line < m_FPSLayoutLineCells.size(); ++line)
    {
        if (m_FPSLayoutLineCells[line] > 0)
        {
            batch->DrawRect(glm::vec4(0.0f, static_cast<float>(FPS_CELL_HEIGHT * line),
                                      static_cast<float>(FPS_CELL_WIDTH * m_FPSLayoutLineCells[line]),
                                      static_cast<float>(FPS_CELL_HEIGHT)),
                            glm::vec4(0.0f, 0.0f, 0.0f, 0.75f), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
        }
    }
    batch->DrawText(m_FPSLayoutText, glm::vec2(0.0f, 0.0f), glm::vec4(1.0f, 1.0f, 1.0f, 1.0f), 1.0f,
                    CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
    batch->End();
}

void CVUAppPriv::Swap()
{
    CVUSurface* surface = CurrentSurface();
    if (surface == nullptr)
    {
        return;
    }
    // Only the surface's own update is timed, so skipped swaps do not enter the average.
    m_SwapProfile.MarkBegin();
    surface->UpdateScreen();
    m_SwapProfile.MarkEnd();
}
