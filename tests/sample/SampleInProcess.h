#ifndef SAMPLEINPROCESS_H
#define SAMPLEINPROCESS_H

#include <X11/keysym.h>

#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "../host/HostTestSupport.h"
#include "Transition.h"
#include "VuHost_Linux.h"
#include "VuroEngineVaruzoSampleApp.h"
#include "debug/VuDevPanel.h"
#include "debug/VuDevWidget.h"
#include "event/VuEvent.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "screen/VuAbstractScreenViewController.h"
#include "support/VuTestHeadlessHost.h"
#include "view/VuSceneView.h"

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

namespace sampletest
{
// A rectangle on the surface in pixels from the top left.
struct Rect
{
    float left, top, right, bottom;
    float CenterX() const { return (left + right) * 0.5f; }
    float CenterY() const { return (top + bottom) * 0.5f; }
};

inline std::string Describe(const Rect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// The node's rectangle on the surface (VuTestScreenBox).
inline Rect ScreenRect(CVUSceneNode* node)
{
    const CVUAABB screen = VuTestScreenBox(node);
    return Rect{screen.GetTopLeft().x, screen.GetTopLeft().y, screen.GetBottomRight().x, screen.GetBottomRight().y};
}

// The screen rectangle of a node's mesh (for a text: its laid-out glyphs), or
// of a view's size; false for anything else.
inline bool ScreenRect(CVUSceneNode* node, Rect* rect)
{
    if (node->GetMesh().IsNull() && VuDynamicCast<CVUSceneView>(node) == nullptr)
    {
        return false;
    }
    *rect = ScreenRect(node);
    return true;
}

// What the in-process cases' fixtures share: the sample launched on the
// headless host, its frames stepped by hand, real key and pointer input
// through the host, and the developer panel opened as a user opens it.
class InProcessSample
{
protected:
    // The sample at the size given (VuTestLaunchSample): whether it launched.
    bool LaunchSample(int width, int height)
    {
        m_width = width;
        m_height = height;
        m_app = VuTestLaunchSample(m_host, m_home, width, height);
        m_panel = m_app != nullptr ? m_app->GetDevPanel() : nullptr;
        return m_app != nullptr;
    }
    void EndSample()
    {
        VuTestEndHeadlessHost(m_host);
        m_app = nullptr;
        m_panel = nullptr;
    }

    void Step() { VuTestStepHeadlessFrame(*m_host); }
    // Steps frames until the condition holds (true) or the frames given went
    // by (false).
    template <class F>
    bool StepUntil(F condition, int frames = 600)
    {
        for (int i = 0; i < frames && !condition(); ++i)
        {
            Step();
        }
        return condition();
    }
    bool Settle(const char* screenName) { return VuTestSettleSample(*m_host, *m_app, screenName); }
    // A key's press and release through the host's key input, then a frame.
    void Key(unsigned long keysym, const char* text = "")
    {
        m_host->OnKey(keysym, 0, true, text);
        m_host->OnKey(keysym, 0, false, text);
        Step();
    }
    // A press and release through the host's pointer input, a frame each.
    void Click(int x, int y)
    {
        m_host->OnPointer(VU_ACTION_DOWN, x, y, 0);
        Step();
        m_host->OnPointer(VU_ACTION_UP, x, y, 0);
        Step();
    }
    void Click(const Rect& rect) { Click(static_cast<int>(rect.CenterX()), static_cast<int>(rect.CenterY())); }
    // F3, then frames until the panel is open.
    void OpenThePanel()
    {
        Key(XK_F3);
        ASSERT_TRUE(StepUntil([&] { return m_panel->IsFullyOpen(); }));
    }
    // The panel's widget of the class given, or null.
    template <class T>
    T* PanelWidget() const
    {
        for (CVUDevWidget* widget : m_panel->GetWidgets())
        {
            if (T* found = dynamic_cast<T*>(widget))
            {
                return found;
            }
        }
        return nullptr;
    }

    int m_width = 0;
    int m_height = 0;
    CVUHostTestHome m_home;
    std::unique_ptr<CVUHostLinux> m_host;
    VuroEngineVaruzoSampleApp* m_app = nullptr;
    CVUDevPanel* m_panel = nullptr;
};
}  // namespace sampletest

#endif
