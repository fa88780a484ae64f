/*
 * Checks how the life-cycle bridge turns foreground and background calls into signals. With an
 * initialised application, a foreground call is held until the next clock update, while a
 * background call is signalled at once, after any foreground still held. A recorder writes one
 * letter per signal, so a single string shows both order and count. The tests fetch the bridge
 * again when they replace the application.
 */
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "framework/VuFramework.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAppLifeCycleBridgeLocator.h"
#include "signal/VuSignalHandler.h"
#include "thread/VuTime.h"

namespace
{
// Records the bridge's emissions in order: "F" foreground, "B" background.
class Recorder : public CVUSignalHandler
{
public:
    explicit Recorder(CVUAppLifeCycleBridge* bridge)
    {
        bridge->ForegroundEntered.Connect(*this, &Recorder::OnForeground);
        bridge->BackgroundEntered.Connect(*this, &Recorder::OnBackground);
    }
    void OnForeground() { log += "F"; }
    void OnBackground() { log += "B"; }
    std::string log;
};

void StepClock()
{
    // The clock belongs to the framework, so this may be called only while an initialised
    // application exists.
    CVUTime* time = CVUFramework::GetInstance()->GetTime();
    time->UpdateTime(16);
}

class LifeCycleBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_surface = NewNullSurface(320, 480);
        m_app.reset(new TestApp());
        ASSERT_TRUE(m_app->SetSurface(m_surface.get()));
        ASSERT_TRUE(m_app->Init());
        m_pBridge = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    }
    void TearDown() override
    {
        // Ends the application while the surface it was given is still alive.
        m_app.reset();
    }

    std::unique_ptr<CVUSurface> m_surface;
    std::unique_ptr<TestApp> m_app;
    CVUAppLifeCycleBridge* m_pBridge = nullptr;
};
}  // namespace

TEST(LifeCycleBridge, ForegroundWithoutInitialisedApplicationIsImmediate)
{
    CVUAppLifeCycleBridge* bridge = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    Recorder recorder(bridge);
    // With no application running there is no clock update to wait for, so the signal comes inside
    // the call.
    bridge->OnForegroundEntered();
    EXPECT_EQ("F", recorder.log);

    CVURendererPriv::SetUseNullRenderer(true);
    TestApp app;  // constructed, not initialised
    bridge = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    Recorder second(bridge);
    bridge->OnForegroundEntered();
    EXPECT_EQ("F", second.log);
}

TEST_F(LifeCycleBridgeTest, ForegroundIsDeliveredOnceAtTheNextClockUpdate)
{
    Recorder recorder(m_pBridge);
    m_pBridge->OnForegroundEntered();
    // A second call before the clock moves joins the first: one signal follows, not two.
    m_pBridge->OnForegroundEntered();
    EXPECT_EQ("", recorder.log);
    StepClock();
    EXPECT_EQ("F", recorder.log);
    // Another update shows that the held signal was used up.
    StepClock();
    EXPECT_EQ("F", recorder.log);
}

TEST_F(LifeCycleBridgeTest, BackgroundDeliversThePendingForegroundFirst)
{
    Recorder recorder(m_pBridge);
    m_pBridge->OnForegroundEntered();
    // The held foreground is sent early, so listeners do not see a background before the
    // foreground that preceded it. The later clock update has nothing left to send.
    m_pBridge->OnBackgroundEntered();
    EXPECT_EQ("FB", recorder.log);
    StepClock();
    EXPECT_EQ("FB", recorder.log);

    // Background calls are not merged; a repeat is signalled again.
    m_pBridge->OnBackgroundEntered();
    EXPECT_EQ("FBB", recorder.log);
}

TEST_F(LifeCycleBridgeTest, PendingForegroundDoesNotOutliveTheApplication)
{
    m_pBridge->OnForegroundEntered();
    // The application goes away with a foreground still held. If that survived, it would show up
    // in the new application's log.
    m_app.reset();

    m_app.reset(new TestApp());
    ASSERT_TRUE(m_app->SetSurface(m_surface.get()));
    ASSERT_TRUE(m_app->Init());
    CVUAppLifeCycleBridge* bridge = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    Recorder recorder(bridge);
    bridge->OnForegroundEntered();
    EXPECT_EQ("", recorder.log);
    StepClock();
    EXPECT_EQ("F", recorder.log);
}
