/*
 * Owns at most one web view controller: Open replaces it, Close deletes it, and the other calls
 * are forwarded to it while it exists.
 */
#include "platform/VuWebViewBridgeLinux.h"

#include "platform/VuWebViewController.h"

CVUWebViewBridgeLinux::CVUWebViewBridgeLinux()
{
}

CVUWebViewBridgeLinux::~CVUWebViewBridgeLinux()
{
    Close();
}

bool CVUWebViewBridgeLinux::Open(int x, int y, int width, int height, const CVUString& assetsFolder)
{
    Close();
    std::unique_ptr<CVUWebViewController> controller(
        new CVUWebViewController(x, y, width, height, this, assetsFolder));
    // A controller that fails to load is deleted on return, and the bridge stays closed, since the
    // previous one has already gone.
    if (!controller->Load())
        return false;
    m_pController = std::move(controller);
    return true;
}

void CVUWebViewBridgeLinux::Close()
{
    m_pController.reset();
}

void CVUWebViewBridgeLinux::NavigationBarBack()
{
    // With no controller there is no history to go back in, so back becomes a close event.
    if (m_pController)
        m_pController->NavigationBarBack();
    else
        OnWebViewEvent(WEBVIEW_EVENT_CLOSE);
}

void CVUWebViewBridgeLinux::AuthenticateWithUsername(const CVUString& user, const CVUString& password)
{
    if (m_pController)
        m_pController->AuthenticateWithUsername(user, password);
}

void CVUWebViewBridgeLinux::CancelAuthentication()
{
    if (m_pController)
        m_pController->CancelAuthentication();
}
