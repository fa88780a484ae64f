#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <wpe/webkit.h>

#include "event/VuEvent.h"
#include "event/VuKeyEvent.h"
#include "platform/VuWebViewBridgeLinux.h"
#include "platform/VuWebViewController.h"
#include "platform/VuWebViewLayer.h"
#include "signal/VuSignal.h"
#include "support/VuTestFrameworkScope.h"
#include "support/VuTestKeyboardReceiver.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestProgramWait.h"
#include "support/VuTestServices.h"
#include "support/VuTestSlotCalls.h"

namespace
{
// The bridge's signals in the order they came.
struct Recorder : public CVUSignalHandler
{
    explicit Recorder(CVUWebViewBridge& bridge)
    {
        bridge.PageLoadStarted.Connect(*this, &Recorder::OnStarted, VU_CONNECTION_DIRECT);
        bridge.PageLoadFinished.Connect(*this, &Recorder::OnFinished, VU_CONNECTION_DIRECT);
        bridge.PageLoadFailed.Connect(*this, &Recorder::OnFailed, VU_CONNECTION_DIRECT);
        bridge.AuthenticationRequested.Connect(*this, &Recorder::OnAuthentication, VU_CONNECTION_DIRECT);
        bridge.CloseRequested.Connect(*this, &Recorder::OnClose, VU_CONNECTION_DIRECT);
    }
    void OnStarted(const CVUString& url) { events.push_back(std::string("started ") + url.GetData()); }
    void OnFinished(const CVUString& url) { events.push_back(std::string("finished ") + url.GetData()); }
    void OnFailed(const CVUString& url) { events.push_back(std::string("failed ") + url.GetData()); }
    void OnAuthentication(const CVUString& host, const CVUString& realm)
    {
        events.push_back(std::string("authenticate ") + host.GetData() + " " + realm.GetData());
    }
    void OnClose() { events.push_back("close"); }
    bool Has(const std::string& prefix) const
    {
        for (const std::string& event : events)
            if (event.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
    std::vector<std::string> events;
};

// Pumps the web view's loop every 5 ms until the condition holds, for as long
// as a wait on a started program (the page's web process) allows.
template <typename Condition>
bool PumpUntil(Condition condition)
{
    return VuTestWaitForProgram(
        [&] {
            if (condition())
                return true;
            CVUWebViewController::Pump();
            return false;
        },
        5);
}

// RGB of a pixel of the controller's last frame.
unsigned int FramePixel(const CVUWebViewController& controller, int x, int y)
{
    const std::vector<unsigned char>& pixels = controller.GetFramePixels();
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(controller.GetFrameWidth()) + x) * 4;
    return (static_cast<unsigned int>(pixels[at]) << 16) | (static_cast<unsigned int>(pixels[at + 1]) << 8) |
           pixels[at + 2];
}

const char* const kBlockPage =
    "<html><body style='margin:0;background:#00ff00'>"
    "<div style='position:absolute;left:100px;top:50px;width:100px;height:100px;background:#ff0000'></div>"
    "</body></html>";

// A page that is drawn: the green ground and the red block where the page put them.
void ExpectBlockDrawn(CVUWebViewController& controller)
{
    ASSERT_TRUE(PumpUntil([&] {
        return controller.GetFrameCount() > 0 && controller.GetFrameWidth() == 200 &&
               FramePixel(controller, 150, 100) == 0xff0000;
    }));
    EXPECT_EQ(150, controller.GetFrameHeight());
    EXPECT_EQ(0x00ff00u, FramePixel(controller, 10, 10));
    EXPECT_EQ(0xff0000u, FramePixel(controller, 150, 100));
    EXPECT_EQ(0x00ff00u, FramePixel(controller, 90, 100));
}

// Opens the bridge's web view on a URL.
bool OpenUrl(CVUWebViewBridgeLinux& bridge, const std::string& url)
{
    bridge.SetResource(CVUString(url.c_str()), CVUWebViewBridge::RESOURCE_TYPE_URL);
    return bridge.Open(0, 0, 200, 150, CVUString("/nonexistent"));
}

// A one-thread HTTP server on 127.0.0.1 that asks for Basic credentials and
// serves the block page once they are "user" and "pa55-word".
class BasicAuthServer
{
public:
    BasicAuthServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_listener, 8) != 0)
            return;
        socklen_t length = sizeof(address);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~BasicAuthServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        close(m_listener);
    }
    int GetPort() const { return m_port; }
    // The page behind the challenge.
    std::string PageUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/secret.html"; }
    int GetAuthorizedCount() const { return m_authorized; }

private:
    void Serve()
    {
        while (!m_stop)
        {
            struct pollfd fd = {m_listener, POLLIN, 0};
            if (poll(&fd, 1, 50) <= 0)
                continue;
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536)
            {
                struct pollfd in = {client, POLLIN, 0};
                if (poll(&in, 1, 5000) <= 0)
                    break;
                const ssize_t got = read(client, buffer, sizeof(buffer));
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            std::string response;
            // "user:pa55-word" in base64.
            if (request.find("Authorization: Basic dXNlcjpwYTU1LXdvcmQ=") != std::string::npos)
            {
                ++m_authorized;
                response = std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                                       "Content-Length: ") +
                           std::to_string(strlen(kBlockPage)) + "\r\n\r\n" + kBlockPage;
            }
            else
                response =
                    "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"vu-test\"\r\n"
                    "Content-Type: text/html\r\nConnection: close\r\nContent-Length: 6\r\n\r\ndenied";
            if (write(client, response.data(), response.size()) < 0)
            {
                // The client went; nothing to answer.
            }
            close(client);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_authorized{0};
    std::thread m_thread;
};
}  // namespace

TEST(WebViewController, HtmlStringIsDrawnAndLoadEventsComeInOrder)
{
    CVUWebViewBridgeLinux bridge;
    Recorder recorder(bridge);
    bridge.SetResource(CVUString(kBlockPage), CVUWebViewBridge::RESOURCE_TYPE_HTML);
    ASSERT_TRUE(bridge.Open(0, 0, 200, 150, CVUString("/nonexistent")));
    ExpectBlockDrawn(*bridge.GetController());
    ASSERT_TRUE(PumpUntil([&] { return recorder.Has("finished"); }));
    EXPECT_EQ((std::vector<std::string>{"started about:blank", "finished about:blank"}), recorder.events);
    EXPECT_STREQ("about:blank", bridge.GetLastRequestUrl().GetData());

    // Back without history asks to close, once.
    bridge.NavigationBarBack();
    EXPECT_EQ("close", recorder.events.back());
    EXPECT_EQ(3u, recorder.events.size());
}

TEST(WebViewController, AssetsFileIsDrawnAndAMissingOneLoadsNothing)
{
    CVUTestServiceFolder folder;
    {
        std::ofstream file(folder.GetPath() + "/page.html");
        file << kBlockPage;
    }
    CVUWebViewBridgeLinux bridge;
    Recorder recorder(bridge);
    bridge.SetResource(CVUString("page.html"), CVUWebViewBridge::RESOURCE_TYPE_FILE);
    ASSERT_TRUE(bridge.Open(0, 0, 200, 150, CVUString(folder.GetPath().c_str())));
    ExpectBlockDrawn(*bridge.GetController());
    ASSERT_TRUE(PumpUntil([&] { return recorder.Has("finished"); }));
    const std::string url = "file://" + folder.GetPath() + "/page.html";
    EXPECT_EQ((std::vector<std::string>{"started " + url, "finished " + url}), recorder.events);

    CVUTestLogCapture capture;
    recorder.events.clear();
    bridge.SetResource(CVUString("missing.html"), CVUWebViewBridge::RESOURCE_TYPE_FILE);
    ASSERT_TRUE(bridge.Open(0, 0, 200, 150, CVUString(folder.GetPath().c_str())));
    bool reported = false;
    for (const CVUTestLogCapture::Line& line : capture.Lines())
        reported = reported || (line.severity == VU_LOG_SEVERITY_FATAL &&
                                line.text.find("Assertion failed: Can't create NSURL object for (missing.html)") !=
                                    std::string::npos);
    EXPECT_TRUE(reported);
    CVUWebViewController::Pump();
    EXPECT_TRUE(recorder.events.empty());
}

// A request to "js-frame:" is refused without a signal; the page's next request loads.
// The page goes on only once its load event is over: a navigation by script
// before that takes the place of the page's own history entry (WebKit treats it
// as a redirect), and Back would close instead.
TEST(WebViewController, JsFrameRequestIsRefusedWithoutSignal)
{
    CVUTestServiceFolder folder;
    {
        std::ofstream first(folder.GetPath() + "/first.html");
        first << "<html><body><script>addEventListener('load',function(){setTimeout(function(){"
                 "location.href='js-frame:ping';setTimeout(function(){location.href='next.html'},50)},0)})"
                 "</script></body></html>";
        std::ofstream next(folder.GetPath() + "/next.html");
        next << "<html><body>next</body></html>";
    }
    CVUWebViewBridgeLinux bridge;
    Recorder recorder(bridge);
    bridge.SetResource(CVUString("first.html"), CVUWebViewBridge::RESOURCE_TYPE_FILE);
    ASSERT_TRUE(bridge.Open(0, 0, 200, 150, CVUString(folder.GetPath().c_str())));
    ASSERT_TRUE(PumpUntil([&] { return recorder.events.size() >= 4; }));
    const std::string first = "file://" + folder.GetPath() + "/first.html";
    const std::string next = "file://" + folder.GetPath() + "/next.html";
    EXPECT_EQ((std::vector<std::string>{"started " + first, "finished " + first, "started " + next,
                                        "finished " + next}),
              recorder.events);
    EXPECT_TRUE(CVUWebViewController::IsRefusedRequest("js-frame:anything"));
    EXPECT_FALSE(CVUWebViewController::IsRefusedRequest("http://js-frame:80/"));

    // Back with history goes back and emits no close request.
    bridge.NavigationBarBack();
    ASSERT_TRUE(PumpUntil([&] { return recorder.events.size() >= 6; }));
    EXPECT_EQ("finished " + first, recorder.events.back());
    for (const std::string& event : recorder.events)
        EXPECT_NE("close", event);
}

// The challenge server's page opened in a web view, with its signals recorded.
struct ChallengePage
{
    ChallengePage() : recorder(bridge), url(server.PageUrl()) {}
    bool Open() { return server.GetPort() != 0 && OpenUrl(bridge, url); }

    BasicAuthServer server;
    CVUWebViewBridgeLinux bridge;
    Recorder recorder;
    const std::string url;
};

// A page behind HTTP Basic authentication: the challenge reaches the signal with
// host and realm, the given credentials load the page, and they are never logged.
TEST(WebViewController, BasicAuthenticationChallengeIsAnsweredWithCredentials)
{
    CVUTestLogCapture capture;
    ChallengePage page;
    ASSERT_TRUE(page.Open());
    ASSERT_TRUE(PumpUntil([&] { return page.recorder.Has("authenticate"); }));
    EXPECT_EQ((std::vector<std::string>{"started " + page.url, "authenticate 127.0.0.1 vu-test"}),
              page.recorder.events);
    ASSERT_TRUE(page.bridge.GetController()->IsAuthenticationWaiting());

    page.bridge.AuthenticateWithUsername(CVUString("user"), CVUString("pa55-word"));
    EXPECT_FALSE(page.bridge.GetController()->IsAuthenticationWaiting());
    // A second answer finds nothing waiting.
    page.bridge.AuthenticateWithUsername(CVUString("user"), CVUString("pa55-word"));
    ExpectBlockDrawn(*page.bridge.GetController());
    ASSERT_TRUE(PumpUntil([&] { return page.recorder.Has("finished"); }));
    EXPECT_EQ("finished " + page.url, page.recorder.events.back());
    EXPECT_GE(page.server.GetAuthorizedCount(), 1);
    for (const CVUTestLogCapture::Line& line : capture.Lines())
        EXPECT_EQ(std::string::npos, line.text.find("pa55")) << line.text;
}

namespace
{
// The order of a loaded machine, replayed: the challenge of a load reaches the
// web view before the start of that load (they come from the network process
// and the page's process), and WebKit answers that start by cancelling the
// waiting request. The controller's handler of the start is held back until the
// challenge has come; then the request is cancelled as WebKit does and the start
// is let through.
class ChallengeBeforeStart
{
public:
    explicit ChallengeBeforeStart(CVUWebViewController* controller)
        : m_controller(controller)
        , m_loadChanged(g_signal_lookup("load-changed", WEBKIT_TYPE_WEB_VIEW))
        , m_startHook(g_signal_add_emission_hook(m_loadChanged, 0, OnLoadChanged, this, nullptr))
        , m_challengeHook(g_signal_add_emission_hook(g_signal_lookup("authenticate", WEBKIT_TYPE_WEB_VIEW), 0,
                                                     OnAuthenticate, this, nullptr))
    {
    }
    ~ChallengeBeforeStart()
    {
        if (m_startHook != 0)
            g_signal_remove_emission_hook(m_loadChanged, m_startHook);
        if (m_challengeHook != 0)
            g_signal_remove_emission_hook(g_signal_lookup("authenticate", WEBKIT_TYPE_WEB_VIEW), m_challengeHook);
        if (m_request != nullptr)
            g_object_unref(m_request);
    }
    // The start is held back and the challenge has come.
    bool IsHeld() const { return m_view != nullptr && m_request != nullptr; }
    void CancelAndLetTheStartThrough()
    {
        webkit_authentication_request_cancel(m_request);
        g_signal_handlers_unblock_matched(m_view,
                                          static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                          m_loadChanged, 0, nullptr, nullptr, m_controller);
        g_signal_emit(m_view, m_loadChanged, 0, WEBKIT_LOAD_STARTED);
    }

private:
    // Emission hooks run before the instance's handlers; each returns false to go after its first use.
    static gboolean OnLoadChanged(GSignalInvocationHint*, guint, const GValue* values, gpointer data)
    {
        ChallengeBeforeStart* self = static_cast<ChallengeBeforeStart*>(data);
        if (g_value_get_enum(&values[1]) != WEBKIT_LOAD_STARTED)
            return TRUE;
        self->m_view = g_value_get_object(&values[0]);
        g_signal_handlers_block_matched(self->m_view,
                                        static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                        self->m_loadChanged, 0, nullptr, nullptr, self->m_controller);
        self->m_startHook = 0;
        return FALSE;
    }
    static gboolean OnAuthenticate(GSignalInvocationHint*, guint, const GValue* values, gpointer data)
    {
        ChallengeBeforeStart* self = static_cast<ChallengeBeforeStart*>(data);
        self->m_request = WEBKIT_AUTHENTICATION_REQUEST(g_value_dup_object(&values[1]));
        self->m_challengeHook = 0;
        return FALSE;
    }

    CVUWebViewController* m_controller;
    guint m_loadChanged;
    gulong m_startHook;
    gulong m_challengeHook;
    gpointer m_view = nullptr;
    WebKitAuthenticationRequest* m_request = nullptr;
};
}  // namespace

// A challenge that came before the start of its own load, which made WebKit
// drop it and the load, still waits for the answer: the application is asked
// once, and its answer loads the page.
TEST(WebViewController, ChallengeBeforeTheStartOfItsLoadIsAskedOnceAndAnswered)
{
    ChallengePage page;
    ASSERT_TRUE(page.Open());
    ChallengeBeforeStart replay(page.bridge.GetController());
    ASSERT_TRUE(PumpUntil([&] { return replay.IsHeld() && page.recorder.Has("authenticate"); }));
    replay.CancelAndLetTheStartThrough();
    ASSERT_TRUE(page.bridge.GetController()->IsAuthenticationWaiting());

    page.bridge.AuthenticateWithUsername(CVUString("user"), CVUString("pa55-word"));
    EXPECT_FALSE(page.bridge.GetController()->IsAuthenticationWaiting());
    ExpectBlockDrawn(*page.bridge.GetController());
    ASSERT_TRUE(PumpUntil([&] { return page.recorder.Has("finished"); }));
    EXPECT_EQ((std::vector<std::string>{"started " + page.url, "authenticate 127.0.0.1 vu-test",
                                        "finished " + page.url}),
              page.recorder.events);
    EXPECT_GE(page.server.GetAuthorizedCount(), 1);
}

// A load interrupted by a navigation fails (cancelled) and finishes after the
// next navigation was let through: the next load's finish is still reported,
// once, and the interrupted one gives no signal.
TEST(WebViewController, ALoadThatFailsAfterTheNextNavigationLeavesThatOnesFinish)
{
    CVUWebViewBridgeLinux bridge;
    Recorder recorder(bridge);
    bridge.SetResource(CVUString(kBlockPage), CVUWebViewBridge::RESOURCE_TYPE_HTML);
    ASSERT_TRUE(bridge.Open(0, 0, 200, 150, CVUString("/nonexistent")));
    ASSERT_TRUE(PumpUntil([&] { return recorder.Has("finished"); }));
    recorder.events.clear();
    // WebKit's reports, in the order of an interrupted load.
    CVUWebViewController* controller = bridge.GetController();
    GError* cancelled = g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, "cancelled");
    controller->OnLoadFailed("about:blank", cancelled);
    g_error_free(cancelled);
    controller->OnLoadChanged(WEBKIT_LOAD_FINISHED);
    EXPECT_TRUE(recorder.events.empty());
    controller->OnLoadChanged(WEBKIT_LOAD_STARTED);
    controller->OnLoadChanged(WEBKIT_LOAD_COMMITTED);
    controller->OnLoadChanged(WEBKIT_LOAD_FINISHED);
    EXPECT_EQ((std::vector<std::string>{"finished about:blank"}), recorder.events);
}

TEST(WebViewController, UnreachablePageFailsWithTheLastRequestUrl)
{
    // A port that was free a moment ago: nothing listens there.
    int port = 0;
    {
        BasicAuthServer probe;
        port = probe.GetPort();
    }
    CVUTestLogCapture capture;
    CVUWebViewBridgeLinux bridge;
    Recorder recorder(bridge);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/gone.html";
    ASSERT_TRUE(OpenUrl(bridge, url));
    ASSERT_TRUE(PumpUntil([&] { return recorder.Has("failed"); }));
    CVUWebViewController::Pump();
    EXPECT_EQ((std::vector<std::string>{"started " + url, "failed " + url}), recorder.events);
    EXPECT_TRUE(capture.Contains("WebView loading error: " + url));
}

TEST(WebViewController, NavigationBarTakesItsHeightFromTheWebView)
{
    CVUWebViewBridgeLinux bridge;
    bridge.SetDisplayNavigationBar(true);
    CVUWebViewController controller(10, 20, 300, 400, &bridge, CVUString("/nonexistent"));
    EXPECT_EQ(10, controller.GetWebViewX());
    EXPECT_EQ(20 + CVUWebViewController::NAVIGATION_BAR_HEIGHT, controller.GetWebViewY());
    EXPECT_EQ(400 - CVUWebViewController::NAVIGATION_BAR_HEIGHT, controller.GetWebViewHeight());
    bridge.SetDisplayNavigationBar(false);
    EXPECT_EQ(20, controller.GetWebViewY());
    EXPECT_EQ(400, controller.GetWebViewHeight());
    EXPECT_FALSE(controller.IsHidden());
    bridge.SetDisplayWebView(false);
    EXPECT_TRUE(controller.IsHidden());
}

// Basic, Digest and NTLM are passed on; every other scheme is refused.
TEST(WebViewController, OnlyBasicDigestAndNtlmChallengesArePassedOn)
{
    const struct
    {
        int scheme;
        bool passed;
    } rows[] = {{WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC, true},
                {WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST, true},
                {WEBKIT_AUTHENTICATION_SCHEME_NTLM, true},
                {WEBKIT_AUTHENTICATION_SCHEME_DEFAULT, false},
                {WEBKIT_AUTHENTICATION_SCHEME_HTML_FORM, false},
                {WEBKIT_AUTHENTICATION_SCHEME_NEGOTIATE, false},
                {WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED, false},
                {WEBKIT_AUTHENTICATION_SCHEME_SERVER_TRUST_EVALUATION_REQUESTED, false},
                {WEBKIT_AUTHENTICATION_SCHEME_UNKNOWN, false}};
    for (const auto& row : rows)
        EXPECT_EQ(row.passed, CVUWebViewController::CanAuthenticateAgainstScheme(row.scheme)) << row.scheme;
}

// A cancelled challenge stays the waiting one until WebKit drops the request;
// credentials given after that find nothing waiting.
TEST(WebViewController, CancelledChallengeIsForgottenWhenTheRequestGoes)
{
    ChallengePage page;
    ASSERT_TRUE(page.Open());
    ASSERT_TRUE(PumpUntil([&] { return page.recorder.Has("authenticate"); }));
    page.bridge.CancelAuthentication();
    ASSERT_TRUE(PumpUntil([&] { return !page.bridge.GetController()->IsAuthenticationWaiting(); }));
    page.bridge.AuthenticateWithUsername(CVUString("user"), CVUString("pa55-word"));
    CVUWebViewController::Pump();
    EXPECT_EQ(0, page.server.GetAuthorizedCount());
}

// A file name is checked as the asset locator checks names: one with ".." inside
// a part ("a..b.html") is an ordinary file, one with a ".." part or an absolute
// one is refused without loading.
TEST(WebViewController, FileNamesAreCheckedAsAssetNames)
{
    CVUTestServiceFolder folder;
    {
        std::ofstream file(folder.GetPath() + "/a..b.html");
        file << kBlockPage;
        std::ofstream inside(folder.GetPath() + "/page.html");
        inside << kBlockPage;
    }
    mkdir((folder.GetPath() + "/sub").c_str(), 0700);
    {
        CVUWebViewBridgeLinux bridge;
        Recorder recorder(bridge);
        bridge.SetResource(CVUString("a..b.html"), CVUWebViewBridge::RESOURCE_TYPE_FILE);
        ASSERT_TRUE(bridge.Open(0, 0, 200, 150, CVUString(folder.GetPath().c_str())));
        ExpectBlockDrawn(*bridge.GetController());
        ASSERT_TRUE(PumpUntil([&] { return recorder.Has("finished"); }));
        EXPECT_EQ("finished file://" + folder.GetPath() + "/a..b.html", recorder.events.back());
    }
    // Each would reach an existing file.
    const struct
    {
        std::string name;
        std::string base;
    } refused[] = {{"sub/../page.html", folder.GetPath()},
                   {"../page.html", folder.GetPath() + "/sub"},
                   {folder.GetPath() + "/page.html", "/"}};
    for (const auto& row : refused)
    {
        const std::string& name = row.name;
        CVUTestLogCapture capture;
        CVUWebViewBridgeLinux bridge;
        Recorder recorder(bridge);
        bridge.SetResource(CVUString(name.c_str()), CVUWebViewBridge::RESOURCE_TYPE_FILE);
        ASSERT_TRUE(bridge.Open(0, 0, 200, 150, CVUString(row.base.c_str())));
        bool reported = false;
        for (const CVUTestLogCapture::Line& line : capture.Lines())
            reported = reported || line.text.find("Assertion failed: Can't create NSURL object for (" + name + ")") !=
                                       std::string::npos;
        EXPECT_TRUE(reported) << name;
        CVUWebViewController::Pump();
        EXPECT_TRUE(recorder.events.empty()) << name;
    }
}

namespace
{
// A page that writes what it receives into its title: "log|field value", with
// " unfocused" when the page does not have the keyboard focus.
const char* const kInputPage =
    "<html><body style='margin:0'><input id='f' style='width:150px'><script>"
    "var log=[];var f=document.getElementById('f');"
    "function note(t){log.push(t);document.title=log.join(' ')+'|'+f.value+(document.hasFocus()?'':' unfocused');}"
    "function mods(e){return (e.ctrlKey?'^':'')+(e.shiftKey?'+':'')+(e.altKey?'!':'');}"
    "document.addEventListener('keydown',function(e){note('d'+mods(e)+e.key);});"
    "document.addEventListener('keyup',function(e){note('u'+mods(e)+e.key);});"
    "document.addEventListener('mousedown',function(e){note('down'+e.buttons);});"
    "var dragged=false;document.addEventListener('mousemove',function(e){"
    "if(e.buttons&&!dragged){dragged=true;note('drag'+e.buttons);}});"
    "document.addEventListener('mouseup',function(e){note('up'+e.buttons);});"
    "f.focus();document.title='ready';</script></body></html>";

// Opens the input page and waits for its script.
void OpenInputPage(CVUWebViewBridgeLinux& bridge)
{
    bridge.SetResource(CVUString(kInputPage), CVUWebViewBridge::RESOURCE_TYPE_HTML);
    ASSERT_TRUE(bridge.Open(0, 0, 200, 150, CVUString("/nonexistent")));
    ASSERT_TRUE(PumpUntil([&] { return std::string(bridge.GetController()->GetPageTitle().GetData()) == "ready"; }));
}

// A key as the desktop host makes it: down and up with the same key code and character.
void Key(int keyCode, int character, bool shift = false, bool control = false)
{
    for (VU_EVENT_TYPE type : {VU_KEY_DOWN, VU_KEY_UP})
    {
        CVUKeyEvent event(type);
        event.SetKeyCode(static_cast<VU_KEY_CODE>(keyCode));
        event.SetCharacterCode(character);
        event.SetShift(shift);
        event.SetControl(control);
        EXPECT_TRUE(CVUWebViewLayer::HandleKey(event)) << keyCode << " " << character;
    }
}
}  // namespace

TEST(WebViewController, KeysReachThePageAsTheirKeysWithModifiersAndReleases)
{
    EXPECT_EQ(0xff51u, CVUWebViewController::KeysymOfKey(VU_KEY_LEFT_ARROW, 0, VU_KEY_LOCATION_STANDARD));
    EXPECT_EQ(0xff0du, CVUWebViewController::KeysymOfKey(VU_KEY_DEFAULT, 13, VU_KEY_LOCATION_STANDARD));
    EXPECT_EQ(0xffe2u, CVUWebViewController::KeysymOfKey(VU_KEY_SHIFT, 0, VU_KEY_LOCATION_RIGHT));
    EXPECT_EQ(0u, CVUWebViewController::KeysymOfKey(VU_KEY_DEFAULT, 0, VU_KEY_LOCATION_STANDARD));
    EXPECT_EQ(0u, CVUWebViewController::KeysymOfKey(VU_KEY_DEFAULT, 0x110000, VU_KEY_LOCATION_STANDARD));

    // The keyboard input method belongs to a framework: made for this case only.
    CVUTestFrameworkScope framework;
    CVUWebViewBridgeLinux bridge;
    OpenInputPage(bridge);
    if (HasFatalFailure())
        return;
    CVUWebViewController* controller = bridge.GetController();
    // Keys go to the web view that was pressed last.
    CVUKeyEvent early(VU_KEY_DOWN);
    early.SetCharacterCode('q');
    EXPECT_FALSE(CVUWebViewLayer::HandleKey(early));
    // A press on the text field; an engine text view that had the keyboard lets
    // it go, so that the host sends the keys as key events.
    RecordingReceiver engineField;
    MakeCurrent(&engineField);
    ASSERT_TRUE(CVUWebViewLayer::HandlePointer(20, 10, 0, VU_ACTION_DOWN));
    ASSERT_TRUE(CVUWebViewLayer::HandlePointer(20, 10, 0, VU_ACTION_UP));
    EXPECT_EQ(nullptr, TheKeyboardInputMethod()->GetCurrentReceiver());
    EXPECT_EQ(std::vector<std::string>{"hidden"}, engineField.calls);
    MakeCurrent(nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] { return std::string(controller->GetPageTitle().GetData()).find("down1 up0|") == 0; }));

    Key(VU_KEY_DEFAULT, 'a');
    Key(VU_KEY_DEFAULT, 'B', true);
    Key(VU_KEY_DEFAULT, 0x434);  // a Cyrillic letter
    Key(VU_KEY_LEFT_ARROW, 0);
    Key(VU_KEY_BACKSPACE, 8);  // removes the B before the caret
    Key(VU_KEY_ENTER, 13);
    Key(VU_KEY_DEFAULT, 'c', false, true);
    const std::string expected = "down1 up0 da ua d+B u+B d\xd0\xb4 u\xd0\xb4 dArrowLeft uArrowLeft dBackspace "
                                 "uBackspace dEnter uEnter d^c u^c|a\xd0\xb4";
    PumpUntil([&] { return std::string(controller->GetPageTitle().GetData()).find("u^c") != std::string::npos; });
    EXPECT_EQ(expected, std::string(controller->GetPageTitle().GetData()));
    bridge.Close();
}

TEST(WebViewController, APressOnThePageHoldsThePointerUntilItsReleaseOutside)
{
    CVUWebViewBridgeLinux bridge;
    OpenInputPage(bridge);
    if (HasFatalFailure())
        return;
    CVUWebViewController* controller = bridge.GetController();
    // Pressed on the page, dragged off it and released there: the page sees
    // the drag with its button held and the release.
    ASSERT_TRUE(CVUWebViewLayer::HandlePointer(180, 140, 0, VU_ACTION_DOWN));
    EXPECT_TRUE(CVUWebViewLayer::HandlePointer(190, 140, 0, VU_ACTION_MOVE));
    EXPECT_TRUE(CVUWebViewLayer::HandlePointer(260, 170, 0, VU_ACTION_MOVE));
    EXPECT_TRUE(CVUWebViewLayer::HandlePointer(260, 170, 0, VU_ACTION_UP));
    PumpUntil([&] { return std::string(controller->GetPageTitle().GetData()).find("up") != std::string::npos; });
    EXPECT_EQ("down1 drag1 up0|", std::string(controller->GetPageTitle().GetData()));
    // Released: the pointer off the page is the engine's again.
    EXPECT_FALSE(CVUWebViewLayer::HandlePointer(260, 170, 0, VU_ACTION_MOVE));
    EXPECT_FALSE(CVUWebViewLayer::HandlePointer(260, 170, 0, VU_ACTION_DOWN));
    EXPECT_FALSE(CVUWebViewLayer::HandlePointer(260, 170, 0, VU_ACTION_UP));
    bridge.Close();
}

namespace
{
// A call made once from the first emission of one of the bridge's signals, on
// page "a"; "b" is the page a retry opens.
struct PageSlotRow
{
    // "file", "unreachable", "challenge" or "history" (h1, h2, h3 by script).
    const char* page;
    // "started", "finished", "failed", "authenticate" or "close" (Back), or
    // one emission ("started h3").
    const char* signal;
    // "delete", "Close", "retry" (SetResource and Open on "b"), "Back" or "answer".
    const char* call;
    // The signals from the call on.
    std::vector<std::string> after;
    // The bridge is open afterwards.
    bool open;
};

std::ostream& operator<<(std::ostream& out, const PageSlotRow& row)
{
    return VuPrintSlotRow(out, {}, row.call, row.signal);
}

class WebViewPageSlotCalls : public testing::TestWithParam<PageSlotRow>, public CVUSignalHandler
{
protected:
    void OnStarted(const CVUString& url) { Reached("started", "started " + Name(url)); }
    void OnFinished(const CVUString& url) { Reached("finished", "finished " + Name(url)); }
    void OnFailed(const CVUString& url) { Reached("failed", "failed " + Name(url)); }
    void OnAuthentication(const CVUString& host, const CVUString& realm)
    {
        Reached("authenticate", std::string("authenticate ") + host.GetData() + " " + realm.GetData());
    }
    void OnClose() { Reached("close", "close"); }

    // "a" for page a, a file's name without ".html" for the folder's other pages.
    std::string Name(const CVUString& url) const
    {
        const std::string text(url.GetData());
        const std::string folderUrl = "file://" + folder.GetPath() + "/";
        if (text == urlA)
            return "a";
        if (text.compare(0, folderUrl.size(), folderUrl) == 0 && text.size() > folderUrl.size() + 5)
            return text.substr(folderUrl.size(), text.size() - folderUrl.size() - 5);
        return text;
    }

    void Reached(const std::string& signal, const std::string& event)
    {
        events.push_back(event);
        // A row names a signal, or one emission of it.
        if (fired || (signal != GetParam().signal && event != GetParam().signal))
            return;
        fired = true;
        const std::string call = GetParam().call;
        events.push_back("=> " + call);
        if (call == "delete")
        {
            delete bridge;
            bridge = nullptr;
        }
        else if (call == "Close")
            bridge->Close();
        else if (call == "retry")
        {
            bridge->SetResource(CVUString("b.html"), CVUWebViewBridge::RESOURCE_TYPE_FILE);
            EXPECT_TRUE(bridge->Open(0, 0, 200, 150, CVUString(folder.GetPath().c_str())));
        }
        else if (call == "Back")
            bridge->NavigationBarBack();
        else if (call == "answer")
            bridge->AuthenticateWithUsername(CVUString("user"), CVUString("pa55-word"));
        else
            ADD_FAILURE() << "unknown call " << call;
    }

    void Run()
    {
        {
            std::ofstream a(folder.GetPath() + "/a.html");
            a << kBlockPage;
            std::ofstream b(folder.GetPath() + "/b.html");
            b << kBlockPage;
            // History: h1 and h2 go on to the next page once their load is
            // over, unless they were reached by Back.
            const std::string block(kBlockPage);
            const size_t end = block.find("</body>");
            for (const char* name : {"h1", "h2"})
            {
                std::ofstream page(folder.GetPath() + "/" + name + ".html");
                page << block.substr(0, end)
                     << "<script>addEventListener('load',function(){if(performance.navigation.type!=2)"
                        "setTimeout(function(){location.href='"
                     << (std::string(name) == "h1" ? "h2" : "h3") << ".html'},0)})</script>" << block.substr(end);
            }
            std::ofstream last(folder.GetPath() + "/h3.html");
            last << kBlockPage;
        }
        std::unique_ptr<BasicAuthServer> server;
        bridge = new CVUWebViewBridgeLinux();
        bridge->PageLoadStarted.Connect(*this, &WebViewPageSlotCalls::OnStarted, VU_CONNECTION_DIRECT);
        bridge->PageLoadFinished.Connect(*this, &WebViewPageSlotCalls::OnFinished, VU_CONNECTION_DIRECT);
        bridge->PageLoadFailed.Connect(*this, &WebViewPageSlotCalls::OnFailed, VU_CONNECTION_DIRECT);
        bridge->AuthenticationRequested.Connect(*this, &WebViewPageSlotCalls::OnAuthentication,
                                                VU_CONNECTION_DIRECT);
        bridge->CloseRequested.Connect(*this, &WebViewPageSlotCalls::OnClose, VU_CONNECTION_DIRECT);
        const std::string page = GetParam().page;
        if (page == "file" || page == "history")
        {
            const std::string name = page == "file" ? "a.html" : "h1.html";
            urlA = "file://" + folder.GetPath() + "/" + name;
            bridge->SetResource(CVUString(name.c_str()), CVUWebViewBridge::RESOURCE_TYPE_FILE);
            ASSERT_TRUE(bridge->Open(0, 0, 200, 150, CVUString(folder.GetPath().c_str())));
        }
        else
        {
            if (page == "challenge")
            {
                server.reset(new BasicAuthServer());
                urlA = server->PageUrl();
            }
            else
            {
                // A port that was free a moment ago: nothing listens there.
                BasicAuthServer probe;
                urlA = "http://127.0.0.1:" + std::to_string(probe.GetPort()) + "/gone.html";
            }
            ASSERT_TRUE(OpenUrl(*bridge, urlA));
        }
        if (std::string(GetParam().signal) == "close")
        {
            ASSERT_TRUE(PumpUntil([&] { return !events.empty() && events.back() == "finished a"; }));
            bridge->NavigationBarBack();
        }
        ASSERT_TRUE(PumpUntil([&] { return fired; }));
        const std::vector<std::string>& expected = GetParam().after;
        ASSERT_TRUE(PumpUntil([&] { return VuEventsAfterCall(events).size() >= expected.size(); }));
        // With no web view left, the layer's pass still releases the closed one.
        ASSERT_TRUE(VuTestWaitForProgram(
            [&] {
                if (!CVUWebViewController::IsReleasePending())
                    return true;
                if (CVUWebViewLayer::GetCount() == 0)
                    CVUWebViewLayer::Update();
                else
                    CVUWebViewController::Pump();
                return false;
            },
            5));
        EXPECT_EQ(expected, VuEventsAfterCall(events));
        EXPECT_EQ(GetParam().open, bridge != nullptr && bridge->IsOpen());
        if (GetParam().open)
            ExpectBlockDrawn(*bridge->GetController());
        delete bridge;
        EXPECT_FALSE(CVUWebViewController::IsReleasePending());
    }

    CVUTestServiceFolder folder;
    CVUWebViewBridgeLinux* bridge = nullptr;
    std::string urlA;
    bool fired = false;
    std::vector<std::string> events;
};

// Each row runs in a process of its own: a crash inside WebKit fails that row alone.
TEST_P(WebViewPageSlotCalls, TakeEffectAndTheOldLoadSaysNoMore)
{
    VuRunInOwnProcess([&] { Run(); });
}

const PageSlotRow kPageSlotRows[] = {
    {"file", "started", "delete", {"=> delete"}, false},
    {"file", "started", "Close", {"=> Close"}, false},
    {"file", "started", "retry", {"=> retry", "started b", "finished b"}, true},
    {"file", "finished", "delete", {"=> delete"}, false},
    {"file", "finished", "Close", {"=> Close"}, false},
    {"file", "finished", "retry", {"=> retry", "started b", "finished b"}, true},
    {"unreachable", "failed", "delete", {"=> delete"}, false},
    {"unreachable", "failed", "Close", {"=> Close"}, false},
    {"unreachable", "failed", "retry", {"=> retry", "started b", "finished b"}, true},
    {"challenge", "authenticate", "delete", {"=> delete"}, false},
    {"challenge", "authenticate", "Close", {"=> Close"}, false},
    {"challenge", "authenticate", "retry", {"=> retry", "started b", "finished b"}, true},
    {"challenge", "authenticate", "answer", {"=> answer", "finished a"}, true},
    {"file", "close", "delete", {"=> delete"}, false},
    // Back while the start of the third page is reported: back from the second
    // page to the first ("a"), and the third is not loaded.
    {"history", "started h3", "Back", {"=> Back", "started a", "finished a"}, true},
};

INSTANTIATE_TEST_SUITE_P(FromPageSignals, WebViewPageSlotCalls, testing::ValuesIn(kPageSlotRows),
                         [](const testing::TestParamInfo<PageSlotRow>& info) {
                             std::string name = std::string(info.param.call) + "_from_" + info.param.signal;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });
}  // namespace
