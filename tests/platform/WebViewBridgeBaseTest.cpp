#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/VuWebViewBridgeBase.h"
#include "signal/VuSignalHandler.h"
#include "support/VuTestLogCapture.h"

namespace
{
class Listener : public CVUSignalHandler
{
public:
    std::vector<std::string> seen;
    void Started(const CVUString& url) { seen.push_back("started " + std::string(url.GetData())); }
    void Finished(const CVUString& url) { seen.push_back("finished " + std::string(url.GetData())); }
    void Failed(const CVUString& url) { seen.push_back("failed " + std::string(url.GetData())); }
    void Close() { seen.push_back("close"); }
};

TEST(WebViewBridgeBase, StartsShowingTheWebViewWithoutNavigationBar)
{
    CVUWebViewBridgeBase bridge;
    EXPECT_TRUE(bridge.ShouldDisplayWebView());
    EXPECT_FALSE(bridge.ShouldDisplayNavigationBar());
    EXPECT_STREQ("Back", bridge.GetNavigationBarBackButtonText().GetData());
    EXPECT_STREQ("", bridge.GetTitle().GetData());
    EXPECT_EQ(CVUWebViewBridge::RESOURCE_TYPE_URL, bridge.GetResourceType());
}

TEST(WebViewBridgeBase, SetResourceGivesSchemelessAddressesHttp)
{
    struct Row
    {
        const char* resource;
        CVUWebViewBridge::RESOURCE_TYPE type;
        const char* stored;
    };
    const Row rows[] = {
        {"example.com/x", CVUWebViewBridge::RESOURCE_TYPE_URL, "http://example.com/x"},
        {"HTTPS://a", CVUWebViewBridge::RESOURCE_TYPE_URL, "HTTPS://a"},
        {"HTTP://a", CVUWebViewBridge::RESOURCE_TYPE_URL, "HTTP://a"},
        {"https://a", CVUWebViewBridge::RESOURCE_TYPE_URL, "https://a"},
        {"http:/a", CVUWebViewBridge::RESOURCE_TYPE_URL, "http://http:/a"},
        {"page.html", CVUWebViewBridge::RESOURCE_TYPE_FILE, "page.html"},
        {"<p>hi</p>", CVUWebViewBridge::RESOURCE_TYPE_HTML, "<p>hi</p>"},
    };
    CVUWebViewBridgeBase bridge;
    for (const Row& row : rows)
    {
        bridge.SetResource(row.resource, row.type);
        EXPECT_STREQ(row.stored, bridge.GetResource().GetData()) << row.resource;
        EXPECT_EQ(row.type, bridge.GetResourceType());
    }
}

TEST(WebViewBridgeBase, EventsBecomeSignalsAndTheLogKeepsNoSecrets)
{
    const std::string url = "https://user:pw@example.com/p?token=abc#f";
    CVUWebViewBridgeBase bridge;
    Listener listener;
    bridge.PageLoadStarted.Connect(listener, &Listener::Started);
    bridge.PageLoadFinished.Connect(listener, &Listener::Finished);
    bridge.PageLoadFailed.Connect(listener, &Listener::Failed);
    bridge.CloseRequested.Connect(listener, &Listener::Close);
    bridge.SetLastRequestUrl(url.c_str());

    CVUTestLogCapture log;
    bridge.OnWebViewEvent(CVUWebViewBridge::WEBVIEW_EVENT_LOAD_STARTED);
    bridge.OnWebViewEvent(CVUWebViewBridge::WEBVIEW_EVENT_LOAD_FINISHED);
    bridge.OnWebViewEvent(CVUWebViewBridge::WEBVIEW_EVENT_LOAD_ERROR);
    bridge.OnWebViewEvent(CVUWebViewBridge::WEBVIEW_EVENT_CLOSE);
    bridge.OnWebViewEvent(static_cast<CVUWebViewBridge::WEBVIEW_EVENT>(7));
    EXPECT_EQ((std::vector<std::string>{"started " + url, "finished " + url, "failed " + url, "close"}),
              listener.seen);
    EXPECT_EQ((std::vector<std::string>{"WebView loading error: https://example.com/p"}),
              log.Texts(VU_LOG_SEVERITY_ERROR));
    for (const CVUTestLogCapture::Line& line : log.Lines())
        EXPECT_EQ(std::string::npos, line.text.find("pw")) << line.text;
}

TEST(WebViewBridgeBase, RedactionKeepsSchemeHostPortAndPath)
{
    const char* const rows[][2] = {
        {"http://a:b@host:8080/x/y?q#f", "http://host:8080/x/y"},
        {"https://host", "https://host"},
        {"https://host?x=@y/z", "https://host"},
        {"https://u@host/p@q", "https://host/p@q"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(row[1], CVUWebViewBridgeBase::RedactUrlForLog(row[0]).GetData()) << row[0];
}
}  // namespace
