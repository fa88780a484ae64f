#include "platform/VuAppLifeCycleBridge.h"

#include "framework/VuApp.h"
#include "framework/VuAppContext.h"
#include "thread/VuTimer.h"

namespace
{
// Carries the deferred foreground report to the next frame-clock update.
CVUTimer s_ForegroundTimer;
}  // namespace

CVUAppLifeCycleBridge::CVUAppLifeCycleBridge()
{
    s_ForegroundTimer.SetInterval(0);
    s_ForegroundTimer.TimerExpired.Connect(ForegroundEntered, &CVUSignal<>::Emit);
}

CVUAppLifeCycleBridge::~CVUAppLifeCycleBridge()
{
    // The application is going away: a report still pending belongs to it. Stopping
    // here (the frame clock still exists) lets the next application's first report
    // start the timer again.
    s_ForegroundTimer.Stop();
    s_ForegroundTimer.TimerExpired.Disconnect(ForegroundEntered, &CVUSignal<>::Emit);
}

void CVUAppLifeCycleBridge::OnForegroundEntered()
{
    CVUApp* app = CVUAppContext::GetInstance()->GetApp();
    if (app != nullptr && app->IsInitialized())
    {
        s_ForegroundTimer.Start();
        return;
    }
    ForegroundEntered();
}

void CVUAppLifeCycleBridge::OnBackgroundEntered()
{
    if (s_ForegroundTimer.GetState() == CVUTimer::TIMER_RUNNING)
    {
        s_ForegroundTimer.Stop();
        CVUCourse::Watch watch(m_course);
        ForegroundEntered();
        if (!watch.Lives())
        {
            return;
        }
    }
    BackgroundEntered();
}
