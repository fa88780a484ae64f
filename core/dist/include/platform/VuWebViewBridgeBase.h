#ifndef VUWEBVIEWBRIDGEBASE_H
#define VUWEBVIEWBRIDGEBASE_H

#include "platform/VuWebViewBridge.h"
#include "thread/VuTimer.h"

// The platform-independent half of a web view bridge: what to show, the title,
// the last request URL, the display flags and the back button's text, and the
// translation of web view events into the bridge's signals.
class CVUWebViewBridgeBase : public CVUWebViewBridge
{
public:
    static const char* const LOG_TAG;  // "CVUWebViewBridgeBase"

    CVUWebViewBridgeBase();
    ~CVUWebViewBridgeBase() override;

    // A URL without "http://" or "https://" (any letter case) gains "http://";
    // files and HTML text are stored as given.
    void SetResource(const CVUString& resource, RESOURCE_TYPE type) override;
    const CVUString& GetResource() const override { return m_resource; }
    RESOURCE_TYPE GetResourceType() const override { return m_eResourceType; }
    void SetTitle(const CVUString& title) override { m_title = title; }
    const CVUString& GetTitle() const override { return m_title; }
    void SetLastRequestUrl(const CVUString& url) { m_lastRequestUrl = url; }
    const CVUString& GetLastRequestUrl() const override { return m_lastRequestUrl; }
    void SetDisplayWebView(bool display) override { m_bDisplayWebView = display; }
    bool ShouldDisplayWebView() const override { return m_bDisplayWebView; }
    void SetDisplayNavigationBar(bool display) override { m_bDisplayNavigationBar = display; }
    bool ShouldDisplayNavigationBar() const override { return m_bDisplayNavigationBar; }
    void SetNavigationBarBackButtonText(const CVUString& text) override { m_navigationBarBackButtonText = text; }
    const CVUString& GetNavigationBarBackButtonText() const override { return m_navigationBarBackButtonText; }

    // One web view event: the load signals carry the last request URL; a load
    // error is logged first with the URL's scheme, host, port and path only
    // (credentials, query and fragment stay out of the log). Other values do
    // nothing.
    void OnWebViewEvent(WEBVIEW_EVENT event);

    // A URL as the log shows it: without user information, query and fragment.
    static CVUString RedactUrlForLog(const CVUString& url);

protected:
    CVUString m_lastRequestUrl;
    // For the platform side; the base neither configures nor starts it.
    CVUTimer m_timer;
    CVUString m_resource;
    RESOURCE_TYPE m_eResourceType;
    CVUString m_title;
    bool m_bDisplayWebView;
    bool m_bDisplayNavigationBar;
    CVUString m_navigationBarBackButtonText;
};

#endif
