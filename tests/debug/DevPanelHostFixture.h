#ifndef DEVPANELHOSTFIXTURE_H
#define DEVPANELHOSTFIXTURE_H

// The real application with the developer panel on llvmpipe: the host's
// headless shell runs the host tests' application with the panel's assets and
// the test screen (three coloured squares and a button, drawn 375 x 667 from
// its 750 x 1334 layout unless a case asks for another size), on a
// hand-stepped clock. Keys and presses take the
// host's own input path, as the window's X events do.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "VuHost_Linux.h"
#include "debug/VuDevPanel.h"
#include "event/VuActionEvent.h"
#include "event/VuEvent.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuApp.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "renderer/VuGL.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestHeadlessHost.h"
#include "support/VuTestPick.h"
#include "thread/VuTime.h"
#include "utility/VuAABB.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"

namespace devpanelhost
{
const CVUHostBuildInfoLinux kBuildInfo = {"VuroEngineDevPanelHostTest", "4.1.1", "1"};
const int kWidth = 375;
const int kHeight = 667;

// A pixel of the drawn frame.
struct Rgb
{
    int r, g, b;
};

// The node's rectangle on the surface in pixels from the top left: its mesh,
// or the size of a view without one (what the automation server measures).
inline CVUAABB ScreenBox(CVUSceneNode* node)
{
    CVUAABB box;
    if (!node->GetMesh().IsNull())
    {
        box = node->GetMesh()->GetAxisAlignedBoundingBox();
    }
    else
    {
        const glm::vec3& size = node->GetSize();
        box.SetCorners(glm::vec3(0.0f), glm::vec3(size.x, size.y, 0.0f));
    }
    box.Transform(node->GetWorldTransform());
    return CVUSceneNodeUtility::WorldToScreenSpace(node, box);
}

inline glm::ivec2 Centre(const CVUAABB& box)
{
    const glm::vec3 half = box.GetHalfDimensions();
    return glm::ivec2(static_cast<int>(box.GetTopLeft().x + half.x), static_cast<int>(box.GetTopLeft().y + half.y));
}

inline bool Inside(const glm::ivec2& point, const CVUAABB& box)
{
    return point.x > box.GetTopLeft().x && point.x < box.GetBottomRight().x && point.y > box.GetTopLeft().y &&
           point.y < box.GetBottomRight().y;
}

class DevPanelHost : public testing::Test
{
protected:
    // The window's size (the test screen's own, 750 x 1334, or half of it),
    // the screen the host tests' application shows (none: it only clears the
    // frame) and the assets folder.
    explicit DevPanelHost(int width = kWidth, int height = kHeight, const char* screen = "DevPanelTestScreen.layout",
                          const char* assets = VU_TEST_DEBUG_ASSETS)
        : m_nWidth(width), m_nHeight(height), m_pScreen(screen), m_pAssets(assets)
    {
    }

    // Settings of the host tests' application, made before it is launched.
    virtual void PrepareApp(CVUHostTestApp::Control&) {}

    void SetUp() override
    {
        CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
        PrepareApp(CVUHostTestApp::GetControl());
        if (m_pScreen != nullptr)
            setenv("VU_TEST_APP_SCREEN", m_pScreen, 1);
        else
            unsetenv("VU_TEST_APP_SCREEN");
        CVUHostOptionsLinux options = m_home.Options(CVUHostOptionsLinux::MODE_HEADLESS, m_nWidth, m_nHeight);
        options.assetsDirectory = m_pAssets;
        const bool launched = VuTestLaunchHeadlessHost(m_host, options, kBuildInfo, &VuTestHandClock);
        unsetenv("VU_TEST_APP_SCREEN");
        ASSERT_TRUE(launched);
        m_pApp = m_host->GetRenderSurfaceViewController()->pApp();
        ASSERT_NE(nullptr, m_pApp);
        m_pPanel = m_pApp->GetDevPanel();
        ASSERT_NE(nullptr, m_pPanel);
        m_pManager = m_pApp->GetSceneManager();
        ASSERT_NE(nullptr, m_pManager);
        if (m_pScreen != nullptr)
        {
            ASSERT_TRUE(m_pManager->IsSceneStaged(CVUString(m_pScreen))) << "the test screen";
        }
        Step(2);
    }

    void TearDown() override { VuTestEndHeadlessHost(m_host); }

    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            VuTestStepHeadlessFrame(*m_host);
        }
    }

    // A key's press and release, with the modifier state given (1: Shift).
    void Key(unsigned long keysym, const char* text = "", unsigned int state = 0)
    {
        m_host->OnKey(keysym, state, true, text);
        m_host->OnKey(keysym, state, false, text);
    }

    // A press and its release at a surface pixel, a frame after each.
    void Press(const glm::ivec2& at)
    {
        m_host->OnPointer(VU_ACTION_DOWN, at.x, at.y, 0);
        Step(1);
        m_host->OnPointer(VU_ACTION_UP, at.x, at.y, 0);
        Step(1);
    }

    // F3, then frames until the open animation has ended.
    void OpenThePanel()
    {
        Key(XK_F3);
        Step(20);
        ASSERT_TRUE(m_pPanel->IsFullyOpen());
    }

    // A press on the configure arrow of the widget's item, then frames until
    // its configuration subpanel is open.
    void OpenTheConfigurationOf(unsigned int widget)
    {
        CVUSceneView* item = m_pPanel->GetPanelItem(widget);
        ASSERT_NE(nullptr, item);
        CVUSceneNode* arrow = item->GetNode(CVUString("Btn-ConfigureArrow"));
        ASSERT_TRUE(arrow != nullptr && arrow->IsVisible());
        Press(Centre(ScreenBox(arrow)));
        Step(20);
        ASSERT_TRUE(m_pPanel->IsConfigurationSubpanelOpen());
    }

    // The open subpanel's configuration item with the button id given, or null.
    CVUPushButtonView* ConfigurationItem(int id) const
    {
        CVUSceneView* subpanel = m_pPanel->GetConfigurationSubpanel();
        CVUSceneNode* list = subpanel != nullptr ? subpanel->GetNode(CVUString("ScrollingConfigurationPanel")) : nullptr;
        for (unsigned int i = 0; list != nullptr && i < list->GetChildCount(); ++i)
        {
            CVUPushButtonView* button = VuDynamicCast<CVUPushButtonView>(list->GetChild(i));
            if (button != nullptr && button->GetButtonID() == id)
                return button;
        }
        return nullptr;
    }

    // Frames until the close animation has ended (at most 60), then two more:
    // a closed panel whose widgets show nothing leaves the stage.
    void StepUntilClosed()
    {
        for (int i = 0; i < 60 && m_pPanel->IsVisible(); ++i)
        {
            Step(1);
        }
        Step(2);
    }

    // The node a press at the surface pixel goes to: the scene manager's own
    // pick from its logical root (null when nothing is hit).
    CVUSceneNode* PickedAt(const glm::ivec2& at) const { return VuTestPickedAt(m_pManager, m_nHeight, at); }

    // A pixel of the drawn frame, counted from the top left.
    Rgb ReadPixel(int x, int y) const
    {
        unsigned char pixel[4] = {};
        VuGLReadPixels(x, m_nHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return Rgb{pixel[0], pixel[1], pixel[2]};
    }

    bool IsPanelStaged() const { return m_pPanel->GetPanelView()->GetParent() != nullptr; }

    const int m_nWidth;
    const int m_nHeight;
    const char* const m_pScreen;
    const char* const m_pAssets;
    CVUHostTestHome m_home;
    std::unique_ptr<CVUHostLinux> m_host;
    CVUApp* m_pApp = nullptr;
    CVUDevPanel* m_pPanel = nullptr;
    CVUSceneManager* m_pManager = nullptr;
};
}  // namespace devpanelhost

#endif
