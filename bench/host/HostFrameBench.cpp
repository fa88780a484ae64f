// The host's own cost: an idle frame (the poll pass with nothing ready, the
// application update and the draw gating) against a bare poll() with a zero
// time-out; presenting a 750 x 1334 frame in a window on Xvfb (blit and swap)
// against a clear plus finish of the same size on llvmpipe; and the CPU share of
// a still application over five seconds of the real loop.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "HostTestApp.h"
#include "HostTestSupport.h"
#include "HostXvfb.h"
#include "VuHost_Linux.h"
#include "renderer/VuGL.h"

namespace
{
const CVUHostBuildInfoLinux kBuildInfo = {"VuroEngineHostBench", "1.0", "1"};

// glFinish through the engine's entry-point table (the engine has no wrapper).
void Finish()
{
    typedef void(GL_APIENTRY * FinishProc)();
    FinishProc finish = reinterpret_cast<FinishProc>(CVUGL::CurrentAPI.procs[CVUGL::glFinish_PROC]);
    if (finish != nullptr)
        finish();
}

}  // namespace

static void BM_IdleHostFrame(benchmark::State& state)
{
    CVUHostTestHome home;
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    {
        CVUHostLinux host(home.Options(CVUHostOptionsLinux::MODE_HEADLESS, 64, 48), kBuildInfo);
        if (!host.Open(nullptr) || !host.Launch())
        {
            state.SkipWithError("the host did not start");
            return;
        }
        host.StepFrame();  // the forced first frame
        for (auto _ : state)
            host.StepFrame();
        state.counters["drawn"] = host.GetDrawnFrameCount();
        host.Terminate();
    }
}
BENCHMARK(BM_IdleHostFrame);

static void BM_BarePollZeroTimeout(benchmark::State& state)
{
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
    {
        state.SkipWithError("no pipe");
        return;
    }
    pollfd fd = {fds[0], POLLIN, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(poll(&fd, 1, 0));
    close(fds[0]);
    close(fds[1]);
}
BENCHMARK(BM_BarePollZeroTimeout);

static void BM_PresentWindow750x1334(benchmark::State& state)
{
    CVUHostTestXvfb xvfb;
    if (xvfb.GetDisplay().empty())
    {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    CVUHostWindowLinux window;
    CVUHostGLContextLinux gl;
    if (!window.Open(xvfb.GetDisplay().c_str(), 750, 1334, "VuroEngineHostBench") ||
        !gl.Open(window.GetDisplay(), window.GetWindow(), 750, 1334) || !gl.CreateContext(3) || !gl.MakeCurrent() ||
        !gl.BindDrawable())
    {
        state.SkipWithError("no window context");
        return;
    }
    window.Map();
    VuGLClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    VuGLClear(GL_COLOR_BUFFER_BIT);
    for (auto _ : state)
    {
        gl.Present();
        Finish();
    }
    gl.Destroy();
}
BENCHMARK(BM_PresentWindow750x1334)->Unit(benchmark::kMillisecond);

static void BM_ClearAndFinish750x1334(benchmark::State& state)
{
    CVUHostGLContextLinux gl;
    if (!gl.Open(nullptr, 0, 750, 1334) || !gl.CreateContext(3) || !gl.MakeCurrent() || !gl.BindDrawable())
    {
        state.SkipWithError("no headless context");
        return;
    }
    for (auto _ : state)
    {
        VuGLClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        VuGLClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Finish();
    }
    gl.Destroy();
}
BENCHMARK(BM_ClearAndFinish750x1334)->Unit(benchmark::kMillisecond);

// Five seconds of the real loop with a still application: the process's CPU
// time over the wall time (a figure, not a speed).
static void BM_StillApplicationCpuShare(benchmark::State& state)
{
    CVUHostTestHome home;
    CVUHostTestApp::GetControl() = CVUHostTestApp::Control();
    for (auto _ : state)
    {
        CVUHostLinux host(home.Options(CVUHostOptionsLinux::MODE_HEADLESS, 750, 1334), kBuildInfo);
        if (!host.Open(nullptr) || !host.Launch())
        {
            state.SkipWithError("the host did not start");
            break;
        }
        struct rusage before;
        getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        const pid_t self = getpid();
        std::thread stopper([self] {
            std::this_thread::sleep_for(std::chrono::seconds(5));
            kill(self, SIGTERM);
        });
        host.Run();
        stopper.join();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        struct rusage after;
        getrusage(RUSAGE_SELF, &after);
        auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                           seconds(before.ru_stime);
        state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
        state.counters["updates_per_s"] = CVUHostTestApp::GetControl().nUpdates / wall;
        state.counters["draws"] = CVUHostTestApp::GetControl().nDraws;
    }
}
BENCHMARK(BM_StillApplicationCpuShare)->Iterations(1)->Unit(benchmark::kSecond);
