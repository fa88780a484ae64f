#include "platform/VuApplicationOrientationBridgeLinux.h"

#include "logging/VuLog.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "platform/VuRootViewController.h"

void CVUApplicationOrientationBridgeLinux::SetOrientation(VUViewProperty::Orientation orientation)
{
    VuRootViewController* root = VuRootViewController::sharedInstance();
    VuRenderSurfaceViewController_Linux* controller =
        root != nullptr ? root->renderSurfaceViewController() : nullptr;
    // The window is the device: its aspect is both orientations.
    const long aspect = controller != nullptr ? controller->getPlatformOrientation() : 0;
    const Decision decision = Decide(orientation, aspect, aspect);
    if (controller != nullptr)
        controller->setAppOrientation(decision.mask);
    if (decision.force)
        VU_LOG("CVUApplicationOrientationBridgeLinux", VU_LOG_SEVERITY_DEBUG,
               "Orientation %d would turn the interface to %ld; the window keeps its size.",
               static_cast<int>(orientation), decision.target);
    // Turning to the device's orientation is nothing here; the handler re-reads
    // the aspect against the new mask.
    if (controller != nullptr)
        controller->didRotateDeviceChangeNotification();
}
