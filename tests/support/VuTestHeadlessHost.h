#ifndef VUTESTHEADLESSHOST_H
#define VUTESTHEADLESSHOST_H

#include <memory>

#include "VuHost_Linux.h"
#include "framework/VuFramework.h"
#include "thread/VuTime.h"

// The clock of a headless host's frames, stepped by hand, in microseconds.
inline VU_UINT64& VuTestHandClockNow()
{
    static VU_UINT64 now = 1000000;
    return now;
}

inline VU_UINT64 VuTestHandClock()
{
    return VuTestHandClockNow();
}

// One frame at about 60 a second: the hand clock moves on by 17 ms and the
// host steps a frame.
inline void VuTestStepHeadlessFrame(CVUHostLinux& host)
{
    VuTestHandClockNow() += 17000;
    host.StepFrame();
}

// A headless host opened and launched with the options given, its frames timed by
// the clock given (stepped by hand). False when it could not open or launch.
inline bool VuTestLaunchHeadlessHost(std::unique_ptr<CVUHostLinux>& host, const CVUHostOptionsLinux& options,
                                     const CVUHostBuildInfoLinux& buildInfo, CVUTime::TimeSource clock)
{
    host.reset(new CVUHostLinux(options, buildInfo));
    if (!host->Open(nullptr) || !host->Launch())
        return false;
    CVUFramework::GetInstance()->GetTime()->SetTimeSource(clock);
    return true;
}

// Ends the host's application and gives the framework its own clock back.
// The framework is peeked, not got: one made here would outlive the test and
// serve the process's next application without its built-in shaders (built-ins
// are made only while a draw dispatcher exists).
inline void VuTestEndHeadlessHost(std::unique_ptr<CVUHostLinux>& host)
{
    if (host)
        host->Terminate();
    CVUFramework* framework = CVUFramework::PeekInstance();
    if (framework != nullptr)
        framework->GetTime()->SetTimeSource(nullptr);
    host.reset();
}

#endif
