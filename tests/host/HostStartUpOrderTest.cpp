// What an application may use before its start: a started timer, the
// framework itself, a translated text. Each makes the framework before any
// draw dispatcher exists; the start adopts it and the built-in assets are
// there all the same, so a red solid staged after the start is drawn red on
// llvmpipe over a green clear.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "VuHost_Linux.h"
#include "asset/VuAssetManager.h"
#include "framework/VuApp.h"
#include "framework/VuFramework.h"
#include "framework/VuTranslation.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "renderer/VuGL.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestStderrCapture.h"
#include "thread/VuTimer.h"
#include "utility/VuColor.h"
#include "view/VuSceneView.h"

namespace
{
const CVUHostBuildInfoLinux kBuildInfo = {"VuroEngineHostTest", "4.1.1", "1"};
const int kWidth = 64;
const int kHeight = 48;

// The values reach the test as plain ints and also index the table in FirstUseName, so the order
// here and the order of the names there must stay the same.
enum FirstUse
{
    FIRST_USE_TIMER,
    FIRST_USE_FRAMEWORK,
    FIRST_USE_TRANSLATE,
};

// Gives each case its readable suffix, such as StartedTimer for 0. The index is not checked, so a
// new enumerator needs its name at the same position.
std::string FirstUseName(const testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"StartedTimer", "FrameworkGetInstance", "VuTranslate"};
    return names[info.param];
}

struct Rgba
{
    int r, g, b, a;
};

Rgba ReadPixel(int x, int yFromTop)
{
    unsigned char pixel[4] = {};
    // OpenGL counts rows from the bottom, so a row from the top is turned over: 24 from the top
    // becomes 48 - 1 - 24 = 23.
    VuGLReadPixels(x, kHeight - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return Rgba{pixel[0], pixel[1], pixel[2], pixel[3]};
}

void ExpectColor(const Rgba& expected, const Rgba& actual, const char* where)
{
    // The trace adds the place to each failed channel below, so a failure tells which of the
    // sampled pixels was wrong.
    SCOPED_TRACE(where);
    EXPECT_EQ(expected.r, actual.r);
    EXPECT_EQ(expected.g, actual.g);
    EXPECT_EQ(expected.b, actual.b);
    EXPECT_EQ(expected.a, actual.a);
}

// A view of the surface's size cleared to green, with a red 20 x 20 solid at
// (22, 14): on the screen (22, 14)-(42, 34) from the top left.
CVUSceneView* NewSolidScene(CVUSceneManager* manager)
{
    // The view is handed back as a bare pointer; the test removes it from the manager and deletes
    // it itself.
    CVUSceneView* view = new CVUSceneView();
    view->SetName("Solid");
    view->SetSceneManager(manager);
    view->SetSize(glm::vec3(static_cast<float>(kWidth), static_cast<float>(kHeight), 0.0f), false);
    CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport()));
    // The application's OnPreDraw clears to (0.25, 0.5, 0.75), so green around the solid shows
    // that this target's own clear ran.
    target->SetClearColor(CVUColor(0.0f, 1.0f, 0.0f, 1.0f));
    target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, true);
    view->SetRenderTarget(target);
    CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, static_cast<float>(kWidth),
                                                        static_cast<float>(kHeight));
    view->AddChild(camera);
    CVUSceneNode* solid = CVUSceneNodeUtility::CreateSolid(manager, CVUColor(1.0f, 0.0f, 0.0f, 1.0f), 20, 20);
    solid->SetName("solid");
    // (64 - 20) / 2 = 22 and (48 - 20) / 2 = 14 centre the solid, which puts its middle at (32,
    // 24).
    solid->SetPosition(22.0f, 14.0f, 0.0f);
    view->AddChild(solid);
    // The rectangle has the view's own size, so stretching scales by 64 / 64 and 48 / 48 and the
    // solid keeps its 20 pixels.
    manager->UpdateScene(view, VU_RECT_REL(0, 0, kWidth, kHeight), CVUSceneManager::VU_SCALE_STRETCH,
                         CVUSceneManager::VU_V_ALIGN_CENTER, CVUSceneManager::VU_H_ALIGN_CENTER);
    return view;
}

class StartUpOrder : public testing::TestWithParam<int>
{
};
}  // namespace

TEST_P(StartUpOrder, BuiltInAssetsAreThereAndASolidIsDrawnWhateverWasAskedFirst)
{
    // With a framework already there the first use below would prove nothing, so the case stops
    // here.
    ASSERT_EQ(nullptr, CVUFramework::PeekInstance()) << "a framework left by an earlier case";
    CVUHostTestHome home;
    // The control is one static object for the whole process; fresh defaults drop the counts and
    // the stop-at-update of an earlier test.
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    CVUTestStderrCapture capture;
    // Declared outside the switch so that the started timer is still alive while the host opens,
    // launches and draws.
    std::unique_ptr<CVUTimer> timer;
    switch (GetParam())
    {
        case FIRST_USE_TIMER:
            timer.reset(new CVUTimer());
            timer->Start(600000);
            break;
        case FIRST_USE_FRAMEWORK:
            CVUFramework::GetInstance();
            break;
        case FIRST_USE_TRANSLATE:
            EXPECT_STREQ("Hello", VuTranslate(CVUString("Hello")).GetData());
            break;
    }
    // Checked before the host is constructed, so the framework can only come from the first use.
    ASSERT_NE(nullptr, CVUFramework::PeekInstance()) << "the first use makes the framework";
    {
        CVUHostLinux host(home.Options(CVUHostOptionsLinux::MODE_HEADLESS, kWidth, kHeight), kBuildInfo);
        ASSERT_TRUE(host.Open(nullptr));
        ASSERT_TRUE(host.Launch());
        CVUAssetManager* assets = CVUFramework::GetInstance()->GetAssetManager();
        for (const char* name : {CVUAssetManager::VU_PROGRAM_3D_RGB, CVUAssetManager::VU_PROGRAM_2D_GEOMETRY_BATCH,
                                 CVUAssetManager::VU_NORMALIZED_QUAD_VBO, CVUAssetManager::VU_CHECKERBOARD_TEXTURE})
        {
            // An expectation rather than an assertion, so one run names every missing asset.
            EXPECT_TRUE(assets->GetAsset(CVUString(name))) << name;
        }
        CVUApp* app = host.GetRenderSurfaceViewController()->pApp();
        ASSERT_NE(nullptr, app);
        CVUSceneManager* manager = app->GetSceneManager();
        ASSERT_NE(nullptr, manager);
        CVUSceneView* view = NewSolidScene(manager);
        ASSERT_TRUE(manager->AddScene("Solid", view, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
        ASSERT_TRUE(host.StepFrame());
        ASSERT_TRUE(host.StepFrame());
        ExpectColor({255, 0, 0, 255}, ReadPixel(32, 24), "the solid's centre");
        // (24, 16) lies two pixels inside the corner at (22, 14), while (50, 40) below is past the
        // far edges at 42 and 34.
        ExpectColor({255, 0, 0, 255}, ReadPixel(24, 16), "inside the solid's top-left corner");
        ExpectColor({0, 255, 0, 255}, ReadPixel(5, 5), "outside the solid");
        ExpectColor({0, 255, 0, 255}, ReadPixel(50, 40), "outside the solid");
        // The manager must let go of the view before it is deleted, and both come before
        // Terminate, which ends the application that supplied the manager.
        manager->RemoveScene(view);
        delete view;
        // Set only in the timer case; the timer is stopped while the framework it was started with
        // still exists.
        if (timer)
        {
            timer->Stop();
            timer.reset();
        }
        host.Terminate();
    }
    // The application took the framework over and deleted it at its end.
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
    capture.Finish();
}

INSTANTIATE_TEST_SUITE_P(FirstUses, StartUpOrder,
                         testing::Values(FIRST_USE_TIMER, FIRST_USE_FRAMEWORK, FIRST_USE_TRANSLATE), FirstUseName);
