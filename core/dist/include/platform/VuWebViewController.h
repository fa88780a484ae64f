#ifndef VUWEBVIEWCONTROLLER_H
#define VUWEBVIEWCONTROLLER_H

#include <string>
#include <vector>

#include "signal/VuCourse.h"
#include "utility/VuString.h"

class CVUWebViewBridgeBase;

// The web view of a web view bridge, on WPE WebKit with its freedesktop back end:
// a headless web view the size of the given frame whose drawn frames arrive as
// shared-memory buffers and are kept as RGBA pixels for the engine to draw over
// its surface. It loads the bridge's resource (a URL, a file of the application's
// assets folder, or HTML text), answers the navigation policy ("js-frame:"
// requests are refused without a signal), reports loads and failures to the
// bridge (a cancelled load gives no signal), passes HTTP Basic, Digest and NTLM
// challenges on as AuthenticationRequested (other schemes are refused) and
// answers the waiting one with credentials or a cancellation. A challenge can
// reach the view before the start of its own load (the two come from different
// WebKit processes), and WebKit then cancels it, and the load, at that start:
// such a challenge still waits for the application, and its answer loads the
// page again and is given to the same challenge when it comes back, without
// asking again or a second load start. Its web context is ephemeral: cached
// responses and cookies go with the controller. Typed credentials are never
// logged. WebKit works on the GLib main context of the
// thread that made the controller; Pump() runs one pass of it without waiting
// (the web view layer does so once per frame).
//
// The bridge's signals come from inside WebKit's handlers, and a slot may
// delete the bridge, close it or open it again there. The controller then
// goes at once and its signals stop, but WebKit is still at work in the web
// view: the view and its context are released by the next pass of the loop,
// once WebKit's handler has returned. An emission that a slot superseded (a
// deletion, a close, a retry, Back) leaves the rest of its step undone: the
// navigation whose start was reported is not let through.
class CVUWebViewController
{
public:
    static const char* const LOG_TAG;  // "CVUWebViewController"
    // Height of the navigation bar drawn by the engine above the web view, in pixels.
    static const int NAVIGATION_BAR_HEIGHT = 44;

    // The frame in the engine's surface pixels; the assets folder stands in for
    // the application bundle for file resources.
    CVUWebViewController(int x, int y, int width, int height, CVUWebViewBridgeBase* bridge,
                         const CVUString& assetsFolder);
    ~CVUWebViewController();

    // Builds the web view (below the navigation bar when the bridge shows one)
    // and loads the resource. False when WebKit could not be set up.
    bool Load();
    // Runs one pass of WebKit's ready work without waiting: what is ready now,
    // not what that work makes ready (so a source that is always ready cannot
    // hold the caller).
    static void Pump();
    // Web views of controllers deleted inside WebKit's handlers wait for a pass
    // of the loop to be released.
    static bool IsReleasePending();

    // The web view's rectangle in the surface (below the bar when it is shown).
    int GetWebViewX() const { return m_nX; }
    int GetWebViewY() const;
    int GetWebViewWidth() const { return m_nWidth; }
    int GetWebViewHeight() const;
    bool IsHidden() const;
    const CVUWebViewBridgeBase* GetBridge() const { return m_pBridge; }

    // The last frame WebKit drew: RGBA rows from the top, GetFrameWidth() x
    // GetFrameHeight(); a counter that grows with each new frame.
    const std::vector<unsigned char>& GetFramePixels() const { return m_framePixels; }
    int GetFrameWidth() const { return m_nFrameWidth; }
    int GetFrameHeight() const { return m_nFrameHeight; }
    int GetFrameCount() const { return m_nFrameCount; }

    // The navigation bar's back button: back in the history, or CloseRequested
    // without one.
    void NavigationBarBack();

    // Answers the waiting challenge once (nothing waits: nothing happens).
    void AuthenticateWithUsername(const CVUString& user, const CVUString& password);
    // Cancels the waiting challenge; it stays the waiting one until it goes (one
    // that WebKit already dropped at its load's start goes at once).
    void CancelAuthentication();
    bool IsAuthenticationWaiting() const
    {
        return m_pPendingAuthentication != nullptr || m_retry.state == Retry::ASKED;
    }

    // The navigation policy and the challenge filter (also used by WebKit's callbacks).
    static bool IsRefusedRequest(const std::string& url);
    // Scheme values of WebKit's authentication request.
    static bool CanAuthenticateAgainstScheme(int scheme);

    // Modifier bits of SendKey.
    enum MODIFIER
    {
        MODIFIER_CONTROL = 1 << 0,
        MODIFIER_SHIFT = 1 << 1,
        MODIFIER_ALT = 1 << 2,
        MODIFIER_META = 1 << 3
    };

    // Web view input in the web view's own pixels: pointer (button 1 down, move,
    // up; moves while the button is down carry it, as a drag) and wheel steps,
    // keys as X keysyms with the modifiers held (MODIFIER bits).
    void SendPointer(int type, int x, int y);
    void SendWheel(int x, int y, int steps);
    void SendKey(unsigned int keysym, unsigned int modifiers, bool pressed);
    // The X keysym of an engine key: its key code (an engine VU_KEY_CODE) for
    // the named keys (arrows, Enter, Backspace, function keys, modifiers...),
    // else its character (UTF-32; control characters as their named keys).
    // The location tells left and right modifiers apart. 0 when it has none.
    static unsigned int KeysymOfKey(int keyCode, int character, int location);

    // Whether the web view has the keyboard focus (a page's text field takes
    // typed text only then); the web view layer gives it to the one pressed last.
    void SetFocused(bool focused);

    // The page's title ("" before it has one).
    CVUString GetPageTitle() const;

    // Callbacks of WebKit (not for application code).
    bool OnDecidePolicy(void* decision, int type);
    void OnLoadChanged(int event);
    void OnLoadFailed(const char* uri, const void* error);
    bool OnAuthenticate(void* request);
    void OnAuthenticationCancelled(void* request);
    void OnFrame(void* buffer);

private:
    CVUWebViewController(const CVUWebViewController&) = delete;
    CVUWebViewController& operator=(const CVUWebViewController&) = delete;

    void ForgetAuthentication();
    void ForgetRetry();
    void LoadAgainForTheAnswer();

    // A challenge that WebKit dropped at the start of its own load.
    struct Retry
    {
        // Asked and not answered yet; answered, the dropped load not ended yet;
        // the page asked for again, the answer kept for its challenge.
        enum STATE
        {
            NONE,
            ASKED,
            ANSWERED,
            LOADING
        };
        STATE state = NONE;
        bool droppedLoadEnded = false;
        bool loadLetThrough = false;
        std::string url;
        std::string host;
        unsigned int port = 0;
        std::string realm;
        int scheme = 0;
        std::string user;
        std::string password;
    };

    int m_nX;
    int m_nY;
    int m_nWidth;
    int m_nHeight;
    CVUWebViewBridgeBase* m_pBridge;
    CVUString m_assetsFolder;
    void* m_pExportable;
    // Where the back end hands the drawn frames: it outlives the controller
    // when the view's release waits.
    void* m_pFrameSink;
    void* m_pContext;
    void* m_pWebView;
    void* m_pPendingAuthentication;
    // A navigation was let through and its load has not started yet; the waiting
    // challenge came in that time.
    bool m_bAwaitingLoadStart;
    bool m_bChallengeBeforeLoadStart;
    std::string m_navigationUrl;
    Retry m_retry;
    bool m_bLoadFailed;
    bool m_bButtonDown;
    std::vector<unsigned char> m_framePixels;
    int m_nFrameWidth;
    int m_nFrameHeight;
    int m_nFrameCount;
    CVUCourse m_course;
};

#endif
