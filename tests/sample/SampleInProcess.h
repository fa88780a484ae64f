#ifndef SAMPLEINPROCESS_H
#define SAMPLEINPROCESS_H

#include <memory>

#include "../host/HostTestSupport.h"
#include "Transition.h"
#include "VuHost_Linux.h"
#include "VuroEngineVaruzoSampleApp.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "scenetree/VuSceneManager.h"
#include "screen/VuAbstractScreenViewController.h"
#include "support/VuTestHeadlessHost.h"

// The sample in-process on the headless host at the size given, with its
// packed assets (the developer panel's among them), its frame clock stepped by
// hand: its application, or null when the host did not launch.
inline VuroEngineVaruzoSampleApp* VuTestLaunchSample(std::unique_ptr<CVUHostLinux>& host, CVUHostTestHome& home,
                                                     int width, int height)
{
    static const CVUHostBuildInfoLinux buildInfo = {"VuroEngineVaruzoSample", "4.1.1", "1"};
    CVUHostOptionsLinux options = home.Options(CVUHostOptionsLinux::MODE_HEADLESS, width, height);
    options.assetsDirectory = VU_TEST_SAMPLE_ASSETS;
    if (!VuTestLaunchHeadlessHost(host, options, buildInfo, &VuTestHandClock))
        return nullptr;
    return static_cast<VuroEngineVaruzoSampleApp*>(host->GetRenderSurfaceViewController()->pApp());
}

// Hand-stepped frames, at most 600, until the screen is on top of the stack,
// loaded and staged, and no screen change runs: whether it settled.
inline bool VuTestSettleSample(CVUHostLinux& host, VuroEngineVaruzoSampleApp& app, const char* screenName)
{
    CVUScreenTransitionManager& manager = app.GetTransition().GetScreenTransitionManager();
    const auto settled = [&] {
        CVUAbstractScreenViewController* top = manager.PeekScreen();
        return top != nullptr && top->IsLoaded() && !manager.IsTransitionActive() &&
               app.GetSceneManager()->IsSceneStaged(screenName);
    };
    for (int i = 0; i < 600 && !settled(); ++i)
        VuTestStepHeadlessFrame(host);
    return settled();
}

#endif
