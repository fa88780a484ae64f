#ifndef VUWEBVIEWBRIDGELINUX_H
#define VUWEBVIEWBRIDGELINUX_H

#include <memory>

#include "platform/VuWebViewBridgeBase.h"

class CVUWebViewController;

// The web view bridge of this platform: opens a web view controller (WPE WebKit)
// over a frame of the engine's surface (WebKit's work runs from the web view
// layer, once per frame, while it is open), and passes the navigation bar's back button
// and the answers to authentication challenges on to the controller. A slot of
// the bridge's signals may delete the bridge or call any of its methods: a
// close or a new Open there ends the web view's signals at once.
class CVUWebViewBridgeLinux : public CVUWebViewBridgeBase, public CVUSignalHandler
{
public:
    CVUWebViewBridgeLinux();
    ~CVUWebViewBridgeLinux() override;

    // Shows the resource in a web view of the frame (surface pixels); the assets
    // folder holds the files of RESOURCE_TYPE_FILE. False when the web view could
    // not be made. An open web view is closed first.
    bool Open(int x, int y, int width, int height, const CVUString& assetsFolder);
    // Closes the web view: its cookies and cached responses go with it.
    void Close();
    bool IsOpen() const { return m_pController != nullptr; }
    CVUWebViewController* GetController() const { return m_pController.get(); }

    // The navigation bar's back button.
    void NavigationBarBack();
    void AuthenticateWithUsername(const CVUString& user, const CVUString& password);
    void CancelAuthentication();

private:
    std::unique_ptr<CVUWebViewController> m_pController;
};

#endif
