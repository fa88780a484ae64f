/*
 * Drives a TestApp on the null renderer, once with a user init that fails and once through init,
 * one frame and teardown. The hook counters show which stages ran, and the log capture shows what
 * was announced. The second test also checks that destroying the application clears the global
 * instances, so that another application can start in the same process.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "support/VuTestLogCapture.h"
#include "asset/VuAssetLoader.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuAppContext.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "framework/VuFramework.h"
#include "renderer/VuRenderSystem.h"

TEST(App, UserInitFailureStopsTheStagesButStillAnnouncesDrawSkip)
{
    // No surface is made in this test, so the null renderer that NewNullSurface would select is
    // selected by hand.
    CVURendererPriv::SetUseNullRenderer(true);
    TestApp app(false);
    CVUTestLogCapture capture;
    EXPECT_FALSE(app.Init());
    EXPECT_FALSE(app.IsInitialized());
    EXPECT_EQ(1, app.userInitCalls);
    EXPECT_EQ(0, app.userStartCalls);
    bool sawUserInit = false;
    bool sawDrawSkip = false;
    // Text, tag and severity must all match: a line with the right text under another tag leaves
    // its flag false.
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        if (line.text == "UserInit failed.")
        {
            sawUserInit = line.tag == "CVUAppPriv::Init_Start" && line.severity == VU_LOG_SEVERITY_ERROR;
        }
        if (line.text == "Draw skip is enabled.")
        {
            sawDrawSkip = line.tag == "CVUAppPriv::Init" && line.severity == VU_LOG_SEVERITY_DEBUG;
        }
    }
    EXPECT_TRUE(sawUserInit);
    EXPECT_TRUE(sawDrawSkip);
}

TEST(App, InitRunsFramesAndTeardownClearsEverySingleton)
{
    // Declared outside the inner scope because both applications use it through a raw pointer, one
    // after the other.
    std::unique_ptr<CVUSurface> surface = NewNullSurface(320, 480);
    ASSERT_NE(nullptr, surface);
    {
        TestApp app;
        EXPECT_EQ(&app, CVUAppContext::GetInstance()->GetApp());
        ASSERT_TRUE(app.SetSurface(surface.get()));
        ASSERT_TRUE(app.SetScreenProperties(320, 480, 160, 160));
        ASSERT_TRUE(app.Init());
        EXPECT_TRUE(app.IsInitialized());
        EXPECT_EQ(1, app.userStartCalls);
        EXPECT_EQ(11u, app.GetMainFramework()->GetAssetLoader()->GetDecoderCount());
        EXPECT_TRUE(app.Update(true, true));
        app.Draw();
        app.Swap();
        EXPECT_EQ(1, app.userUpdateCalls);
        EXPECT_EQ(1, app.preDrawCalls);
    }
    // PeekInstance is used because GetInstance would create the very object whose absence is
    // checked.
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
    EXPECT_EQ(nullptr, CVURenderSystem::PeekInstance());
    EXPECT_EQ(nullptr, CVUAppContext::PeekInstance());
    EXPECT_EQ(nullptr, CVUAppLifecycleDeleteQueue::PeekInstance());
    EXPECT_FALSE(CVUEventDispatcher::GetDefaultDispatcher());
    EXPECT_FALSE(CVUEventDispatcher::GetDrawDispatcher());

    // This application gets no screen properties, and Init must succeed all the same.
    TestApp second;
    ASSERT_TRUE(second.SetSurface(surface.get()));
    ASSERT_TRUE(second.Init());
    EXPECT_TRUE(second.Update(true, true));
}
