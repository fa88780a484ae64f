#include "platform/VuWebViewController.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <sys/stat.h>
#include <wayland-server.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include <chrono>
#include <cstring>

#include "asset/VuAssetLocator.h"
#include "event/VuKeyEvent.h"
#include "logging/VuLog.h"
#include "platform/VuWebViewBridgeBase.h"
#include "platform/VuWebViewLayer.h"

const char* const CVUWebViewController::LOG_TAG = "CVUWebViewController";

namespace
{
// The freedesktop back end, loaded and set up once per process for frames in
// shared memory (no GPU buffer sharing needed, headless included).
bool InitializeBackend()
{
    static int state = 0;  // 0 untried, 1 ready, -1 failed
    if (state == 0)
        state = wpe_loader_init("libWPEBackend-fdo-1.0.so.1") && wpe_fdo_initialize_shm() ? 1 : -1;
    return state == 1;
}

WebKitWebView* View(void* view)
{
    return static_cast<WebKitWebView*>(view);
}

wpe_view_backend_exportable_fdo* Exportable(void* exportable)
{
    return static_cast<wpe_view_backend_exportable_fdo*>(exportable);
}

uint32_t NowMilliseconds()
{
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// WebKit's handlers of the controllers now on this thread's stack. A slot of
// the bridge may delete a controller inside one; its view waits until none is.
int g_handlerDepth = 0;

struct HandlerScope
{
    HandlerScope() { ++g_handlerDepth; }
    ~HandlerScope() { --g_handlerDepth; }
};

// Views and contexts of deleted controllers, for the loop's next pass.
struct HeldView
{
    void* view;
    void* context;
};

std::vector<HeldView>& HeldViews()
{
    static std::vector<HeldView> held;
    return held;
}

guint g_releaseSource = 0;

void Release(const HeldView& held)
{
    // The view owns its back end, which frees the exportable.
    if (held.view != nullptr)
        g_object_unref(held.view);
    if (held.context != nullptr)
        g_object_unref(held.context);
}

gboolean ReleaseHeldViews(gpointer)
{
    // A pass run from inside a handler (a slot that pumps) is too early.
    if (g_handlerDepth > 0)
        return G_SOURCE_CONTINUE;
    g_releaseSource = 0;
    std::vector<HeldView> held;
    held.swap(HeldViews());
    for (const HeldView& entry : held)
        Release(entry);
    return G_SOURCE_REMOVE;
}

// Where the back end hands the drawn frames; the controller leaves it when it goes.
struct FrameSink
{
    CVUWebViewController* controller;
    wpe_view_backend_exportable_fdo* exportable;
};

gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer self)
{
    HandlerScope scope;
    return static_cast<CVUWebViewController*>(self)->OnDecidePolicy(decision, static_cast<int>(type)) ? TRUE
                                                                                                       : FALSE;
}

void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self)
{
    HandlerScope scope;
    static_cast<CVUWebViewController*>(self)->OnLoadChanged(static_cast<int>(event));
}

gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self)
{
    HandlerScope scope;
    static_cast<CVUWebViewController*>(self)->OnLoadFailed(uri, error);
    return TRUE;  // no error page
}

gboolean Authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer self)
{
    HandlerScope scope;
    return static_cast<CVUWebViewController*>(self)->OnAuthenticate(request) ? TRUE : FALSE;
}

void AuthenticationCancelled(WebKitAuthenticationRequest* request, gpointer self)
{
    HandlerScope scope;
    static_cast<CVUWebViewController*>(self)->OnAuthenticationCancelled(request);
}

void ExportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer)
{
    HandlerScope scope;
    FrameSink* sink = static_cast<FrameSink*>(data);
    if (sink->controller != nullptr)
    {
        sink->controller->OnFrame(buffer);
        return;
    }
    // The controller has gone and its view waits for release: the frame is dropped.
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(sink->exportable, buffer);
    wpe_view_backend_exportable_fdo_dispatch_frame_complete(sink->exportable);
}
}  // namespace

CVUWebViewController::CVUWebViewController(int x, int y, int width, int height, CVUWebViewBridgeBase* bridge,
                                           const CVUString& assetsFolder)
    : m_nX(x)
    , m_nY(y)
    , m_nWidth(width > 0 ? width : 1)
    , m_nHeight(height > 0 ? height : 1)
    , m_pBridge(bridge)
    , m_assetsFolder(assetsFolder)
    , m_pExportable(nullptr)
    , m_pFrameSink(nullptr)
    , m_pContext(nullptr)
    , m_pWebView(nullptr)
    , m_pPendingAuthentication(nullptr)
    , m_bAwaitingLoadStart(false)
    , m_bChallengeBeforeLoadStart(false)
    , m_bLoadFailed(false)
    , m_bButtonDown(false)
    , m_nFrameWidth(0)
    , m_nFrameHeight(0)
    , m_nFrameCount(0)
{
}

CVUWebViewController::~CVUWebViewController()
{
    CVUWebViewLayer::Remove(this);
    ForgetAuthentication();
    ForgetRetry();
    if (m_pFrameSink != nullptr)
        static_cast<FrameSink*>(m_pFrameSink)->controller = nullptr;
    if (m_pWebView != nullptr)
    {
        g_signal_handlers_disconnect_by_data(m_pWebView, this);
        webkit_web_view_stop_loading(View(m_pWebView));
        // Cookies and cached responses: the context is ephemeral, and cleared
        // here as well before it goes.
        WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(
            static_cast<WebKitWebContext*>(m_pContext));
        webkit_website_data_manager_clear(
            data, static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE |
                                                      WEBKIT_WEBSITE_DATA_COOKIES),
            0, nullptr, nullptr, nullptr);
    }
    const HeldView held = {m_pWebView, m_pContext};
    m_pWebView = nullptr;
    m_pContext = nullptr;
    m_pExportable = nullptr;
    m_pFrameSink = nullptr;
    m_pBridge = nullptr;
    if (g_handlerDepth == 0)
    {
        Release(held);
        return;
    }
    // Deleted from inside WebKit's handler, which goes on with the view when
    // the slot returns: released by the loop's next pass.
    HeldViews().push_back(held);
    if (g_releaseSource == 0)
        g_releaseSource = g_idle_add_full(G_PRIORITY_HIGH, ReleaseHeldViews, nullptr, nullptr);
}

bool CVUWebViewController::IsReleasePending()
{
    return !HeldViews().empty();
}

int CVUWebViewController::GetWebViewY() const
{
    return m_pBridge != nullptr && m_pBridge->ShouldDisplayNavigationBar() ? m_nY + NAVIGATION_BAR_HEIGHT : m_nY;
}

int CVUWebViewController::GetWebViewHeight() const
{
    int height = m_nHeight;
    if (m_pBridge != nullptr && m_pBridge->ShouldDisplayNavigationBar())
        height -= NAVIGATION_BAR_HEIGHT;
    return height > 1 ? height : 1;
}

bool CVUWebViewController::IsHidden() const
{
    return m_pBridge == nullptr || !m_pBridge->ShouldDisplayWebView();
}

bool CVUWebViewController::Load()
{
    if (m_pBridge == nullptr || m_pWebView != nullptr)
        return false;
    if (!InitializeBackend())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "The web view's back end could not be set up");
        return false;
    }
    static const wpe_view_backend_exportable_fdo_client client = {nullptr, nullptr, ExportShmBuffer, nullptr,
                                                                  nullptr};
    FrameSink* sink = new FrameSink{this, nullptr};
    wpe_view_backend_exportable_fdo* exportable = wpe_view_backend_exportable_fdo_create(
        &client, sink, static_cast<uint32_t>(GetWebViewWidth()), static_cast<uint32_t>(GetWebViewHeight()));
    if (exportable == nullptr)
    {
        delete sink;
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "The web view's back end could not be set up");
        return false;
    }
    sink->exportable = exportable;
    m_pExportable = exportable;
    m_pFrameSink = sink;
    // The sink goes with the back end.
    WebKitWebViewBackend* backend = webkit_web_view_backend_new(
        wpe_view_backend_exportable_fdo_get_view_backend(exportable),
        [](gpointer data) {
            FrameSink* frames = static_cast<FrameSink*>(data);
            wpe_view_backend_exportable_fdo_destroy(frames->exportable);
            delete frames;
        },
        sink);
    // Shown in a window; the keyboard focus comes with a press on it.
    wpe_view_backend_add_activity_state(wpe_view_backend_exportable_fdo_get_view_backend(exportable),
                                        wpe_view_activity_state_visible | wpe_view_activity_state_in_window);
    m_pContext = webkit_web_context_new_ephemeral();
    m_pWebView = g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", backend, "web-context", m_pContext, nullptr);
    g_signal_connect(m_pWebView, "decide-policy", G_CALLBACK(DecidePolicy), this);
    g_signal_connect(m_pWebView, "load-changed", G_CALLBACK(LoadChanged), this);
    g_signal_connect(m_pWebView, "load-failed", G_CALLBACK(LoadFailed), this);
    g_signal_connect(m_pWebView, "authenticate", G_CALLBACK(Authenticate), this);
    CVUWebViewLayer::Add(this);

    const std::string resource(m_pBridge->GetResource().GetData());
    switch (m_pBridge->GetResourceType())
    {
    case CVUWebViewBridge::RESOURCE_TYPE_URL:
    {
        GUri* uri = g_uri_parse(resource.c_str(), G_URI_FLAGS_NONE, nullptr);
        if (uri == nullptr)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Can't create NSURL object for (%s)",
                   CVUWebViewBridgeBase::RedactUrlForLog(CVUString(resource.c_str())).GetData());
            break;
        }
        g_uri_unref(uri);
        webkit_web_view_load_uri(View(m_pWebView), resource.c_str());
        break;
    }
    case CVUWebViewBridge::RESOURCE_TYPE_FILE:
    {
        // The assets folder stands in for the bundle: the file must be there,
        // and a name that could leave the folder is refused as the locator does.
        const std::string path = std::string(m_assetsFolder.GetData()) + "/" + resource;
        struct stat info;
        gchar* uri = nullptr;
        if (!resource.empty() && CVUAssetLocator::StaysInsideFolder(CVUString(resource.c_str())) && stat(path.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        if (uri == nullptr)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Can't create NSURL object for (%s)",
                   resource.c_str());
            break;
        }
        webkit_web_view_load_uri(View(m_pWebView), uri);
        g_free(uri);
        break;
    }
    case CVUWebViewBridge::RESOURCE_TYPE_HTML:
        webkit_web_view_load_html(View(m_pWebView), resource.c_str(), nullptr);
        break;
    default:
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Unsupported URL type (%d)",
               static_cast<int>(m_pBridge->GetResourceType()));
        break;
    }
    return true;
}

void CVUWebViewController::Pump()
{
    // One iteration dispatches every source that is ready now (of the highest
    // ready priority); what that work schedules waits for the next pass.
    g_main_context_iteration(nullptr, FALSE);
}

void CVUWebViewController::SetFocused(bool focused)
{
    if (m_pExportable == nullptr)
        return;
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(Exportable(m_pExportable));
    if (focused)
        wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_focused);
    else
        wpe_view_backend_remove_activity_state(backend, wpe_view_activity_state_focused);
}

CVUString CVUWebViewController::GetPageTitle() const
{
    const char* title = m_pWebView != nullptr ? webkit_web_view_get_title(View(m_pWebView)) : nullptr;
    return CVUString(title != nullptr ? title : "");
}

bool CVUWebViewController::IsRefusedRequest(const std::string& url)
{
    return url.compare(0, 9, "js-frame:") == 0;
}

bool CVUWebViewController::CanAuthenticateAgainstScheme(int scheme)
{
    return scheme == WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC || scheme == WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST ||
           scheme == WEBKIT_AUTHENTICATION_SCHEME_NTLM;
}

bool CVUWebViewController::OnDecidePolicy(void* decision, int type)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || m_pBridge == nullptr)
        return false;  // WebKit's own decision
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = webkit_uri_request_get_uri(request);
    const std::string url(uri != nullptr ? uri : "");
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "request: %s",
           CVUWebViewBridgeBase::RedactUrlForLog(CVUString(url.c_str())).GetData());
    if (IsRefusedRequest(url))
    {
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        return true;
    }
    // The page asked for again for a dropped challenge is the load whose start
    // the application saw; any other navigation leaves that challenge behind.
    const bool loadedAgain = m_retry.state == Retry::LOADING && !m_retry.loadLetThrough && url == m_retry.url;
    if (loadedAgain)
        m_retry.loadLetThrough = true;
    else
        ForgetRetry();
    // A redirect goes on a load that has started.
    if (!webkit_navigation_action_is_redirect(action))
    {
        m_bAwaitingLoadStart = true;
        m_navigationUrl = url;
    }
    m_bChallengeBeforeLoadStart = false;
    m_bLoadFailed = false;
    m_pBridge->SetLastRequestUrl(CVUString(url.c_str()));
    if (!loadedAgain)
    {
        CVUCourse::Watch watch(m_course);
        m_pBridge->OnWebViewEvent(CVUWebViewBridge::WEBVIEW_EVENT_LOAD_STARTED);
        if (!watch.Holds())
        {
            // A slot deleted or closed the web view, opened it again or went
            // back: this navigation is not let through.
            webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
            return true;
        }
    }
    webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
    return true;
}

void CVUWebViewController::OnLoadChanged(int event)
{
    if (event == WEBKIT_LOAD_STARTED)
        m_bAwaitingLoadStart = false;
    if (event != WEBKIT_LOAD_FINISHED || m_pBridge == nullptr)
        return;
    if ((m_retry.state == Retry::ASKED || m_retry.state == Retry::ANSWERED) && !m_retry.droppedLoadEnded)
    {
        // The load of the dropped challenge has ended, cancelled: the answer,
        // once there, loads the page again.
        m_retry.droppedLoadEnded = true;
        if (m_retry.state == Retry::ANSWERED)
            LoadAgainForTheAnswer();
    }
    // A failed load finishes too; it was reported as a failure. The failure
    // ends with it: a load interrupted by a navigation may fail after the next
    // one was let through, and that one's finish is still reported.
    if (m_bLoadFailed)
    {
        m_bLoadFailed = false;
        return;
    }
    const char* uri = webkit_web_view_get_uri(View(m_pWebView));
    if (uri != nullptr && uri[0] != '\0')
        m_pBridge->SetLastRequestUrl(CVUString(uri));
    m_pBridge->OnWebViewEvent(CVUWebViewBridge::WEBVIEW_EVENT_LOAD_FINISHED);
}

void CVUWebViewController::OnLoadFailed(const char* uri, const void* errorPointer)
{
    const GError* error = static_cast<const GError*>(errorPointer);
    m_bLoadFailed = true;
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Error (%s) loading web page",
           error != nullptr && error->message != nullptr ? error->message : "unknown");
    // A cancelled load (and one the policy stopped) is no failure.
    if (error != nullptr && (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
                             g_error_matches(error, WEBKIT_POLICY_ERROR,
                                             WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)))
        return;
    if (m_pBridge == nullptr)
        return;
    const char* current = webkit_web_view_get_uri(View(m_pWebView));
    if (current != nullptr && current[0] != '\0')
        m_pBridge->SetLastRequestUrl(CVUString(current));
    else if (uri != nullptr && uri[0] != '\0')
        m_pBridge->SetLastRequestUrl(CVUString(uri));
    m_pBridge->OnWebViewEvent(CVUWebViewBridge::WEBVIEW_EVENT_LOAD_ERROR);
}

void CVUWebViewController::NavigationBarBack()
{
    if (m_pWebView != nullptr && webkit_web_view_can_go_back(View(m_pWebView)))
    {
        m_course.Change();
        webkit_web_view_go_back(View(m_pWebView));
    }
    else if (m_pBridge != nullptr)
        m_pBridge->OnWebViewEvent(CVUWebViewBridge::WEBVIEW_EVENT_CLOSE);
}

bool CVUWebViewController::OnAuthenticate(void* requestPointer)
{
    WebKitAuthenticationRequest* request = static_cast<WebKitAuthenticationRequest*>(requestPointer);
    if (!CanAuthenticateAgainstScheme(static_cast<int>(webkit_authentication_request_get_scheme(request))))
    {
        // Client certificates, server trust and other schemes are refused.
        webkit_authentication_request_cancel(request);
        return true;
    }
    const char* host = webkit_authentication_request_get_host(request);
    const char* realm = webkit_authentication_request_get_realm(request);
    if (m_retry.state == Retry::LOADING && !webkit_authentication_request_is_retry(request) &&
        m_retry.host == (host != nullptr ? host : "") &&
        m_retry.port == webkit_authentication_request_get_port(request) &&
        m_retry.realm == (realm != nullptr ? realm : "") &&
        m_retry.scheme == static_cast<int>(webkit_authentication_request_get_scheme(request)))
    {
        // The dropped challenge again, on the page asked for again: answered
        // with the application's answer, at once, so no load start can drop it.
        WebKitCredential* credential = webkit_credential_new(m_retry.user.c_str(), m_retry.password.c_str(),
                                                             WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
        ForgetRetry();
        webkit_authentication_request_authenticate(request, credential);
        webkit_credential_free(credential);
        return true;
    }
    // One challenge waits at a time: a new one replaces the kept one.
    ForgetRetry();
    ForgetAuthentication();
    m_bChallengeBeforeLoadStart = m_bAwaitingLoadStart;
    m_pPendingAuthentication = g_object_ref(request);
    g_signal_connect(request, "cancelled", G_CALLBACK(AuthenticationCancelled), this);
    if (m_pBridge != nullptr)
        m_pBridge->AuthenticationRequested(CVUString(host != nullptr ? host : ""),
                                           CVUString(realm != nullptr ? realm : ""));
    return true;
}

void CVUWebViewController::OnAuthenticationCancelled(void* requestPointer)
{
    if (requestPointer != m_pPendingAuthentication)
        return;
    // WebKit cancels the waiting request when a load starts. A challenge that came
    // before the start of its own load (it comes from the network process, the
    // start from the page's process) is dropped by that start, together with its
    // load: it still waits for the application's answer.
    if (m_bChallengeBeforeLoadStart && m_bAwaitingLoadStart)
    {
        WebKitAuthenticationRequest* request = static_cast<WebKitAuthenticationRequest*>(requestPointer);
        const char* host = webkit_authentication_request_get_host(request);
        const char* realm = webkit_authentication_request_get_realm(request);
        m_retry = Retry();
        m_retry.state = Retry::ASKED;
        m_retry.url = m_navigationUrl;
        m_retry.host = host != nullptr ? host : "";
        m_retry.port = webkit_authentication_request_get_port(request);
        m_retry.realm = realm != nullptr ? realm : "";
        m_retry.scheme = static_cast<int>(webkit_authentication_request_get_scheme(request));
    }
    ForgetAuthentication();
}

void CVUWebViewController::ForgetAuthentication()
{
    if (m_pPendingAuthentication == nullptr)
        return;
    void* request = m_pPendingAuthentication;
    m_pPendingAuthentication = nullptr;
    g_signal_handlers_disconnect_by_data(request, this);
    g_object_unref(request);
}

void CVUWebViewController::ForgetRetry()
{
    m_retry = Retry();
}

void CVUWebViewController::LoadAgainForTheAnswer()
{
    m_retry.state = Retry::LOADING;
    m_retry.loadLetThrough = false;
    webkit_web_view_load_uri(View(m_pWebView), m_retry.url.c_str());
}

void CVUWebViewController::AuthenticateWithUsername(const CVUString& user, const CVUString& password)
{
    if (m_pPendingAuthentication == nullptr)
    {
        if (m_retry.state != Retry::ASKED)
            return;
        // Kept for the challenge of the page asked for again, once its dropped
        // load has ended.
        m_retry.user = user.GetData();
        m_retry.password = password.GetData();
        m_retry.state = Retry::ANSWERED;
        if (m_retry.droppedLoadEnded)
            LoadAgainForTheAnswer();
        return;
    }
    WebKitCredential* credential =
        webkit_credential_new(user.GetData(), password.GetData(), WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
    WebKitAuthenticationRequest* request = static_cast<WebKitAuthenticationRequest*>(m_pPendingAuthentication);
    g_object_ref(request);
    ForgetAuthentication();
    webkit_authentication_request_authenticate(request, credential);
    webkit_credential_free(credential);
    g_object_unref(request);
}

void CVUWebViewController::CancelAuthentication()
{
    if (m_pPendingAuthentication == nullptr)
    {
        if (m_retry.state == Retry::ASKED)
            ForgetRetry();
        return;
    }
    // Kept until WebKit reports the request gone.
    m_bChallengeBeforeLoadStart = false;
    webkit_authentication_request_cancel(static_cast<WebKitAuthenticationRequest*>(m_pPendingAuthentication));
}

void CVUWebViewController::OnFrame(void* bufferPointer)
{
    wpe_fdo_shm_exported_buffer* buffer = static_cast<wpe_fdo_shm_exported_buffer*>(bufferPointer);
    wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
    if (shm != nullptr)
    {
        wl_shm_buffer_begin_access(shm);
        const int width = wl_shm_buffer_get_width(shm);
        const int height = wl_shm_buffer_get_height(shm);
        const int stride = wl_shm_buffer_get_stride(shm);
        const uint32_t format = wl_shm_buffer_get_format(shm);
        const unsigned char* data = static_cast<const unsigned char*>(wl_shm_buffer_get_data(shm));
        if (data != nullptr && width > 0 && height > 0 && stride >= width * 4 &&
            (format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XRGB8888))
        {
            // Little-endian ARGB words are B, G, R, A bytes: turned into RGBA.
            m_framePixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            for (int row = 0; row < height; ++row)
            {
                const unsigned char* source = data + static_cast<size_t>(row) * static_cast<size_t>(stride);
                unsigned char* target = &m_framePixels[static_cast<size_t>(row) * static_cast<size_t>(width) * 4];
                for (int column = 0; column < width; ++column, source += 4, target += 4)
                {
                    target[0] = source[2];
                    target[1] = source[1];
                    target[2] = source[0];
                    target[3] = format == WL_SHM_FORMAT_ARGB8888 ? source[3] : 255;
                }
            }
            m_nFrameWidth = width;
            m_nFrameHeight = height;
            ++m_nFrameCount;
        }
        wl_shm_buffer_end_access(shm);
    }
    wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(Exportable(m_pExportable), buffer);
    wpe_view_backend_exportable_fdo_dispatch_frame_complete(Exportable(m_pExportable));
}

void CVUWebViewController::SendPointer(int type, int x, int y)
{
    if (m_pExportable == nullptr)
        return;
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(Exportable(m_pExportable));
    wpe_input_pointer_event event = {};
    event.time = NowMilliseconds();
    event.x = x;
    event.y = y;
    // type: 0 down, 1 move, 2 up (button 1). A move while the button is down
    // is a drag: WebKit learns the buttons held from the modifiers.
    if (type == 1)
    {
        event.type = wpe_input_pointer_event_type_motion;
    }
    else
    {
        event.type = wpe_input_pointer_event_type_button;
        event.button = 1;
        event.state = type == 0 ? 1 : 0;
        m_bButtonDown = type == 0;
    }
    event.modifiers = m_bButtonDown ? wpe_input_pointer_modifier_button1 : 0;
    wpe_view_backend_dispatch_pointer_event(backend, &event);
}

void CVUWebViewController::SendWheel(int x, int y, int steps)
{
    if (m_pExportable == nullptr)
        return;
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(Exportable(m_pExportable));
    wpe_input_axis_event event = {};
    event.type = wpe_input_axis_event_type_motion;
    event.time = NowMilliseconds();
    event.x = x;
    event.y = y;
    event.axis = 0;  // vertical
    event.value = -steps * 40;
    wpe_view_backend_dispatch_axis_event(backend, &event);
}

void CVUWebViewController::SendKey(unsigned int keysym, unsigned int modifiers, bool pressed)
{
    if (m_pExportable == nullptr || keysym == 0)
        return;
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(Exportable(m_pExportable));
    wpe_input_keyboard_event event = {};
    event.time = NowMilliseconds();
    // WebKit takes the key and its text from the keysym.
    event.key_code = keysym;
    event.pressed = pressed;
    if (modifiers & MODIFIER_CONTROL)
        event.modifiers |= wpe_input_keyboard_modifier_control;
    if (modifiers & MODIFIER_SHIFT)
        event.modifiers |= wpe_input_keyboard_modifier_shift;
    if (modifiers & MODIFIER_ALT)
        event.modifiers |= wpe_input_keyboard_modifier_alt;
    if (modifiers & MODIFIER_META)
        event.modifiers |= wpe_input_keyboard_modifier_meta;
    wpe_view_backend_dispatch_keyboard_event(backend, &event);
}

unsigned int CVUWebViewController::KeysymOfKey(int keyCode, int character, int location)
{
    const bool right = location == VU_KEY_LOCATION_RIGHT;
    switch (keyCode)
    {
    case VU_KEY_ENTER:
    case VU_KEY_CONFIRM:
        return XK_Return;
    case VU_KEY_TAB:
        return XK_Tab;
    case VU_KEY_BACKSPACE:
        return XK_BackSpace;
    case VU_KEY_ESCAPE:
        return XK_Escape;
    case VU_KEY_DELETE:
        return XK_Delete;
    case VU_KEY_INSERT:
        return XK_Insert;
    case VU_KEY_HOME:
        return XK_Home;
    case VU_KEY_END:
        return XK_End;
    case VU_KEY_PAGE_UP:
        return XK_Prior;
    case VU_KEY_PAGE_DOWN:
        return XK_Next;
    case VU_KEY_LEFT_ARROW:
        return XK_Left;
    case VU_KEY_RIGHT_ARROW:
        return XK_Right;
    case VU_KEY_UP_ARROW:
        return XK_Up;
    case VU_KEY_DOWN_ARROW:
        return XK_Down;
    case VU_KEY_PAUSE:
        return XK_Pause;
    case VU_KEY_HELP:
        return XK_Help;
    case VU_KEY_CANCEL:
        return XK_Cancel;
    case VU_KEY_CLEAR:
        return XK_Clear;
    case VU_KEY_SHIFT:
        return right ? XK_Shift_R : XK_Shift_L;
    case VU_KEY_CONTROL:
        return right ? XK_Control_R : XK_Control_L;
    case VU_KEY_ALT:
        return right ? XK_Alt_R : XK_Alt_L;
    case VU_KEY_META:
        return right ? XK_Super_R : XK_Super_L;
    case VU_KEY_PLAY_PAUSE:
        return XF86XK_AudioPlay;
    default:
        break;
    }
    if (keyCode >= VU_KEY_F1 && keyCode <= VU_KEY_F12)
        return XK_F1 + static_cast<unsigned int>(keyCode - VU_KEY_F1);
    switch (character)
    {
    case 8:
        return XK_BackSpace;
    case 9:
        return XK_Tab;
    case 10:
    case 13:
        return XK_Return;
    case 27:
        return XK_Escape;
    case 127:
        return XK_Delete;
    default:
        break;
    }
    if (character < 0x20 || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF) ||
        (character >= 0x7F && character < 0xA0))
        return 0;
    // Latin-1 keysyms are their characters; the others have keysyms of their own.
    if (character <= 0xFF)
        return static_cast<unsigned int>(character);
    return wpe_unicode_to_key_code(static_cast<uint32_t>(character));
}
