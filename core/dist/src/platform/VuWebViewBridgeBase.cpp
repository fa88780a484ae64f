/*
 * Holds the resource a web view is to show and turns web view events into the matching page or
 * close notifications, which carry the last request's URL. SetResource stores files and HTML as
 * given but completes URLs that lack a scheme. URLs are shortened for the log by RedactUrlForLog.
 */
#include "platform/VuWebViewBridgeBase.h"

#include <string>

#include "logging/VuLog.h"

const char* const CVUWebViewBridgeBase::LOG_TAG = "CVUWebViewBridgeBase";

CVUWebViewBridgeBase::CVUWebViewBridgeBase()
    : m_eResourceType(RESOURCE_TYPE_URL)
    , m_bDisplayWebView(true)
    , m_bDisplayNavigationBar(false)
    , m_navigationBarBackButtonText("Back")
{
}

CVUWebViewBridgeBase::~CVUWebViewBridgeBase()
{
}

void CVUWebViewBridgeBase::SetResource(const CVUString& resource, RESOURCE_TYPE type)
{
    m_eResourceType = type;
    m_resource = CVUString();
    if (type != RESOURCE_TYPE_URL)
    {
        m_resource = resource;
        return;
    }
    if (!resource.StartsWith("http://", CVUString::CASE_INSENSITIVE) &&
        !resource.StartsWith("https://", CVUString::CASE_INSENSITIVE))
        m_resource = CVUString("http://");
    const std::string text(resource.GetData());
    m_resource = CVUString((std::string(m_resource.GetData()) + text).c_str());
}

CVUString CVUWebViewBridgeBase::RedactUrlForLog(const CVUString& url)
{
    std::string text(url.GetData());
    // Query and fragment go first: either may hold an "@" or a "/".
    const size_t end = text.find_first_of("?#");
    if (end != std::string::npos)
        text.erase(end);
    // Without "://" the authority is taken to start at the first character.
    size_t authority = 0;
    const size_t scheme = text.find("://");
    if (scheme != std::string::npos)
        authority = scheme + 3;
    size_t pathStart = text.find('/', authority);
    if (pathStart == std::string::npos)
        pathStart = text.size();
    // User information ends at the last "@" of the authority.
    const size_t at = text.rfind('@', pathStart == 0 ? 0 : pathStart - 1);
    if (at != std::string::npos && at >= authority && at < pathStart)
        text.erase(authority, at + 1 - authority);
    return CVUString(text.c_str());
}

void CVUWebViewBridgeBase::OnWebViewEvent(WEBVIEW_EVENT event)
{
    switch (event)
    {
    case WEBVIEW_EVENT_LOAD_STARTED:
        PageLoadStarted(m_lastRequestUrl);
        break;
    case WEBVIEW_EVENT_LOAD_FINISHED:
        PageLoadFinished(m_lastRequestUrl);
        break;
    case WEBVIEW_EVENT_LOAD_ERROR:
        // Only the log line gets the shortened URL; the failure notification carries the full one.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "WebView loading error: %s", RedactUrlForLog(m_lastRequestUrl).GetData());
        PageLoadFailed(m_lastRequestUrl);
        break;
    case WEBVIEW_EVENT_CLOSE:
        CloseRequested();
        break;
    default:
        break;
    }
}
