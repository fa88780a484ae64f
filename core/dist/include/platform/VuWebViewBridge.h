#ifndef VUWEBVIEWBRIDGE_H
#define VUWEBVIEWBRIDGE_H

#include "signal/VuSignal.h"
#include "utility/VuString.h"

// A native web view over the engine's surface showing a web page, a file of the
// application's resources or an HTML text, with an optional navigation bar.
// The platform side reports loads, failures, authentication requests and the
// user's wish to close through the signals. On Linux the bridge is
// CVUWebViewBridgeLinux (WPE WebKit).
class CVUWebViewBridge
{
public:
    enum RESOURCE_TYPE
    {
        RESOURCE_TYPE_URL = 0,
        RESOURCE_TYPE_FILE = 1,
        RESOURCE_TYPE_HTML = 2
    };

    enum WEBVIEW_EVENT
    {
        WEBVIEW_EVENT_LOAD_STARTED = 0,
        WEBVIEW_EVENT_LOAD_FINISHED = 1,
        WEBVIEW_EVENT_LOAD_ERROR = 2,
        WEBVIEW_EVENT_CLOSE = 3
    };

    virtual ~CVUWebViewBridge() {}

    virtual void SetResource(const CVUString& resource, RESOURCE_TYPE type) = 0;
    virtual const CVUString& GetResource() const = 0;
    virtual RESOURCE_TYPE GetResourceType() const = 0;
    virtual void SetTitle(const CVUString& title) = 0;
    virtual const CVUString& GetTitle() const = 0;
    virtual const CVUString& GetLastRequestUrl() const = 0;
    virtual void SetDisplayWebView(bool display) = 0;
    virtual bool ShouldDisplayWebView() const = 0;
    virtual void SetDisplayNavigationBar(bool display) = 0;
    virtual bool ShouldDisplayNavigationBar() const = 0;
    virtual void SetNavigationBarBackButtonText(const CVUString& text) = 0;
    virtual const CVUString& GetNavigationBarBackButtonText() const = 0;

    // Host, realm.
    CVUSignal<const CVUString&, const CVUString&> AuthenticationRequested;
    // The URL about to load.
    CVUSignal<const CVUString&> PageLoadStarted;
    // The last request URL.
    CVUSignal<const CVUString&> PageLoadFinished;
    // The last request URL.
    CVUSignal<const CVUString&> PageLoadFailed;
    // Back was pressed with no page to go back to.
    CVUSignal<> CloseRequested;
};

#endif
