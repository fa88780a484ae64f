#ifndef SAMPLEINPROCESS_H
#define SAMPLEINPROCESS_H

#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "../host/HostTestSupport.h"
#include "Transition.h"
#include "VuHost_Linux.h"
#include "VuroEngineVaruzoSampleApp.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeUtility.h"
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

// The node's box on the surface in pixels from the top left, as the
// automation server measures it: its mesh (a text's laid-out glyphs, a solid's
// quad), or the size of a node without one.
inline CVUAABB VuTestScreenBox(CVUSceneNode* node)
{
    CVUAABB box;
    if (!node->GetMesh().IsNull())
        box = node->GetMesh()->GetAxisAlignedBoundingBox();
    else
        box.SetCorners(glm::vec3(0.0f), glm::vec3(node->GetSize().x, node->GetSize().y, 0.0f));
    box.Transform(node->GetWorldTransform());
    return CVUSceneNodeUtility::WorldToScreenSpace(node, box);
}

// A size of the surface that a case runs the sample at.
struct VuTestSampleSize
{
    int width;
    int height;
};

inline void PrintTo(const VuTestSampleSize& size, std::ostream* out)
{
    *out << size.width << "x" << size.height;
}

// The cases are named after the size, "750x1334".
inline std::string VuTestSampleSizeName(const ::testing::TestParamInfo<VuTestSampleSize>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

#endif
