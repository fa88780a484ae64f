#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/VuAppLifecycleDeleteQueue.h"
#include "platform/VuAudioBridgeLocator.h"
#include "platform/VuAudioVolumeBridgeLinux.h"
#include "platform/VuSystemVolumeObserverLinux.h"
#include "signal/VuSignal.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestServices.h"
#include "support/VuTestProgramWait.h"

namespace
{
// Counts the changes and reads the volume inside the signal, on the thread that
// delivers it; connected to the bridge's signal while it lives.
struct VolumeListener : public CVUSignalHandler
{
    explicit VolumeListener(CVUAudioVolumeBridge* bridge) : bridge(bridge)
    {
        bridge->VolumeChanged.Connect(*this, &VolumeListener::OnVolumeChanged, VU_CONNECTION_DIRECT);
    }
    ~VolumeListener() override { bridge->VolumeChanged.Disconnect(*this, &VolumeListener::OnVolumeChanged); }
    void OnVolumeChanged()
    {
        float volume = -1.0f;
        const bool read = bridge->GetVolume(volume);
        std::lock_guard<std::mutex> lock(mutex);
        volumes.push_back(read ? volume : -1.0f);
        ++count;
    }
    int Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return count;
    }
    float Last()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return volumes.empty() ? -2.0f : volumes.back();
    }
    CVUAudioVolumeBridge* bridge;
    std::mutex mutex;
    std::vector<float> volumes;
    int count = 0;
};

class AudioVolumeBridge : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CVUSystemVolumeObserverLinux::GetSharedInstance()->StopObserving();
        CVUAppLifecycleDeleteQueue::DestroyInstance();
        unsetenv("PULSE_SERVER");
    }

    // A private server with a null sink; false (with the test skipped or failed) without.
    void StartServer() { StartServer(m_server); }
    void StartServer(CVUTestSoundServer& server)
    {
        if (server.Start())
            return;
        if (server.IsMissing())
            GTEST_SKIP() << server.GetError();
        FAIL() << server.GetError();
    }

    // Waits for the listener's count-th change, which reads `expected`, then makes a
    // round trip to the server (any further event would have come before its
    // answer) and checks that no other change came.
    static void ExpectChanges(VolumeListener& listener, int count, float expected)
    {
        ASSERT_TRUE(VuTestWaitForProgram([&] { return listener.Count() >= count; }));
        EXPECT_NEAR(expected, listener.Last(), 0.01f);
        float volume = 0.0f;
        ASSERT_TRUE(listener.bridge->GetVolume(volume));
        EXPECT_EQ(count, listener.Count());
    }

    CVUTestSoundServer m_server;
};

// The server's process stopped (SIGSTOP) until the end of the scope, whatever
// the checks there give: it answers nothing meanwhile.
class PausedServer
{
public:
    explicit PausedServer(pid_t pid) : m_pid(pid), m_bPaused(pid > 0 && kill(pid, SIGSTOP) == 0) {}
    ~PausedServer()
    {
        if (m_bPaused)
            kill(m_pid, SIGCONT);
    }
    bool IsPaused() const { return m_bPaused; }

private:
    pid_t m_pid;
    bool m_bPaused;
};

// Whether the thread of the given system identity waits with a deadline (a futex
// wait with a time-out), as a query waits on its answer.
bool IsInTimedWait(pid_t thread)
{
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    unsigned long address = 0;
    unsigned long operation = 0;
    unsigned long value = 0;
    unsigned long timeout = 0;
    in >> number >> std::hex >> address >> operation >> value >> timeout;
    return in && number == SYS_futex && timeout != 0;
}
}  // namespace

TEST_F(AudioVolumeBridge, WithoutServerGetVolumeFailsWithOneLogLineAndObservingDoesNothing)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/vu-no-sound-server", 1);
    CVUAudioVolumeBridge* bridge = CVUAudioBridgeLocator::GetAudioVolumeBridge();
    ASSERT_NE(nullptr, bridge);
    EXPECT_EQ(bridge, CVUAudioBridgeLocator::GetAudioVolumeBridge());
    CVUTestLogCapture capture;
    float volume = 0.25f;
    EXPECT_FALSE(bridge->GetVolume(volume));
    EXPECT_FLOAT_EQ(0.25f, volume);
    EXPECT_EQ(1u, capture.Lines().size());
    capture.Clear();
    bridge->StartObservingVolumeChanges();
    EXPECT_FALSE(CVUSystemVolumeObserverLinux::GetSharedInstance()->IsObserving());
    bridge->StopObservingVolumeChanges();
    EXPECT_LE(capture.Lines().size(), 1u);
    EXPECT_FALSE(bridge->AdjustVolume(0.5f));
    EXPECT_FALSE(bridge->SetMuteEnabled(true));
}

TEST_F(AudioVolumeBridge, GetVolumeReadsTheDefaultSinkAndSettingIsNotOffered)
{
    StartServer();
    if (IsSkipped() || HasFailure())
        return;
    CVUAudioVolumeBridge* bridge = CVUAudioBridgeLocator::GetAudioVolumeBridge();
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "50%"}));
    float volume = -1.0f;
    ASSERT_TRUE(bridge->GetVolume(volume));
    EXPECT_NEAR(0.5f, volume, 0.01f);
    EXPECT_FALSE(bridge->AdjustVolume(0.9f));
    EXPECT_FALSE(bridge->SetMuteEnabled(true));
    ASSERT_TRUE(bridge->GetVolume(volume));
    EXPECT_NEAR(0.5f, volume, 0.01f);
    // Above the normal volume is reported as full.
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "130%"}));
    ASSERT_TRUE(bridge->GetVolume(volume));
    EXPECT_FLOAT_EQ(1.0f, volume);
}

TEST_F(AudioVolumeBridge, EachChangeWhileObservingEmitsOnceAndNoneAfterStop)
{
    StartServer();
    if (IsSkipped() || HasFailure())
        return;
    CVUAudioVolumeBridge* bridge = CVUAudioBridgeLocator::GetAudioVolumeBridge();
    CVUSystemVolumeObserverLinux* observer = CVUSystemVolumeObserverLinux::GetSharedInstance();
    EXPECT_EQ(observer, CVUSystemVolumeObserverLinux::GetSharedInstance());
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "40%"}));
    VolumeListener listener(bridge);

    bridge->StopObservingVolumeChanges();  // without a start: nothing
    bridge->StartObservingVolumeChanges();
    bridge->StartObservingVolumeChanges();  // once only
    ASSERT_TRUE(observer->IsObserving());

    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "30%"}));
    ASSERT_TRUE(VuTestWaitForProgram([&] { return listener.Count() >= 1; }));
    EXPECT_NEAR(0.3f, listener.Last(), 0.01f);
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "70%"}));
    ExpectChanges(listener, 2, 0.7f);

    bridge->StopObservingVolumeChanges();
    EXPECT_FALSE(observer->IsObserving());
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "20%"}));
    float volume = 0.0f;
    ASSERT_TRUE(bridge->GetVolume(volume));
    EXPECT_NEAR(0.2f, volume, 0.01f);
    EXPECT_EQ(2, listener.Count());
}

TEST_F(AudioVolumeBridge, ObservingGoesOnAfterTheServerRestarts)
{
    StartServer();
    if (IsSkipped() || HasFailure())
        return;
    CVUAudioVolumeBridge* bridge = CVUAudioBridgeLocator::GetAudioVolumeBridge();
    CVUSystemVolumeObserverLinux* observer = CVUSystemVolumeObserverLinux::GetSharedInstance();
    // The volume a fresh server starts with, so that the restart itself is no change.
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "100%"}));
    VolumeListener listener(bridge);
    bridge->StartObservingVolumeChanges();
    ASSERT_TRUE(observer->IsObserving());

    // The same socket: the observer finds the new server by itself.
    m_server.Stop();
    ASSERT_TRUE(m_server.Start()) << m_server.GetError();
    EXPECT_TRUE(observer->IsObserving());
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "30%"}));
    ExpectChanges(listener, 1, 0.3f);
}

namespace
{
// Stops observing from inside the signal, on the observer's notifying thread,
// and starts again there when asked to.
struct StoppingListener : public CVUSignalHandler
{
    void OnVolumeChanged()
    {
        CVUSystemVolumeObserverLinux* observer = CVUSystemVolumeObserverLinux::GetSharedInstance();
        observer->StopObserving();
        if (startAgain)
            startedAgain = observer->StartObserving();
        ++count;
    }
    std::atomic<bool> startAgain{false};
    std::atomic<bool> startedAgain{false};
    std::atomic<int> count{0};
};
}  // namespace

TEST_F(AudioVolumeBridge, AListenerOnTheNotifierMayStopAndStartObserving)
{
    StartServer();
    if (IsSkipped() || HasFailure())
        return;
    CVUAudioVolumeBridge* bridge = CVUAudioBridgeLocator::GetAudioVolumeBridge();
    CVUSystemVolumeObserverLinux* observer = CVUSystemVolumeObserverLinux::GetSharedInstance();
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "40%"}));
    StoppingListener listener;
    bridge->VolumeChanged.Connect(listener, &StoppingListener::OnVolumeChanged, VU_CONNECTION_DIRECT);
    bridge->StartObservingVolumeChanges();

    // Stopped and started again inside the signal: observing goes on.
    listener.startAgain = true;
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "30%"}));
    ASSERT_TRUE(VuTestWaitForProgram([&] { return listener.count >= 1; }));
    EXPECT_TRUE(listener.startedAgain);
    EXPECT_TRUE(observer->IsObserving());

    // Stopped inside the signal: no more changes until the next start.
    listener.startAgain = false;
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "50%"}));
    ASSERT_TRUE(VuTestWaitForProgram([&] { return listener.count >= 2; }));
    EXPECT_FALSE(observer->IsObserving());
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "60%"}));
    float volume = 0.0f;
    ASSERT_TRUE(bridge->GetVolume(volume));
    EXPECT_EQ(2, listener.count);

    // A start from elsewhere joins the notifier that ended and observes again.
    bridge->StartObservingVolumeChanges();
    ASSERT_TRUE(observer->IsObserving());
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "70%"}));
    ASSERT_TRUE(VuTestWaitForProgram([&] { return listener.count >= 3; }));
    bridge->VolumeChanged.Disconnect(listener, &StoppingListener::OnVolumeChanged);
}

// A query the server never answers, then the server gone: the query fails at
// its deadline and nothing of it is kept (the leak check of the test program
// would find it), and the next query fails at once.
TEST_F(AudioVolumeBridge, AQueryLeftUnansweredByAServerThatDiesIsReleased)
{
    StartServer();
    if (IsSkipped() || HasFailure())
        return;
    CVUSystemVolumeObserverLinux* observer = CVUSystemVolumeObserverLinux::GetSharedInstance();
    float volume = 0.0f;
    const char* reason = nullptr;
    ASSERT_TRUE(observer->QueryVolume(volume, reason));
    {
        PausedServer paused(m_server.GetPid());
        ASSERT_TRUE(paused.IsPaused());
        EXPECT_FALSE(observer->QueryVolume(volume, reason));
        EXPECT_STREQ("the server did not answer in time", reason);
        ASSERT_EQ(0, kill(m_server.GetPid(), SIGKILL));
    }
    m_server.Stop();
    EXPECT_FALSE(observer->QueryVolume(volume, reason));
}

// A server that answers the start of observing only after its deadline: the late
// answer is the volume that changes are measured from. It is no change itself;
// the first change after it emits once, with the new volume, also when it is
// the first event; an event of the sink that leaves its volume as it was emits
// nothing.
TEST_F(AudioVolumeBridge, AStartAnsweredAfterItsDeadlineMeasuresTheFirstChange)
{
    StartServer();
    if (IsSkipped() || HasFailure())
        return;
    CVUAudioVolumeBridge* bridge = CVUAudioBridgeLocator::GetAudioVolumeBridge();
    CVUSystemVolumeObserverLinux* observer = CVUSystemVolumeObserverLinux::GetSharedInstance();
    for (const bool sinkEventFirst : {false, true})
    {
        SCOPED_TRACE(sinkEventFirst ? "a sink event first" : "the change first");
        bridge->StopObservingVolumeChanges();
        ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "40%"}));
        VolumeListener listener(bridge);
        // Connected first, so that the start waits on the volume's answer alone.
        float volume = 0.0f;
        ASSERT_TRUE(bridge->GetVolume(volume));
        {
            PausedServer paused(m_server.GetPid());
            ASSERT_TRUE(paused.IsPaused());
            const auto start = std::chrono::steady_clock::now();
            bridge->StartObservingVolumeChanges();
            const auto waited = std::chrono::steady_clock::now() - start;
            ASSERT_TRUE(observer->IsObserving());
            // It gave up on the volume at its deadline.
            EXPECT_GE(waited, std::chrono::milliseconds(CVUSystemVolumeObserverLinux::DEADLINE_MS));
        }
        // The server answers in order: the start's late answer has come before this one.
        ASSERT_TRUE(bridge->GetVolume(volume));
        EXPECT_NEAR(0.4f, volume, 0.01f);
        if (sinkEventFirst)
        {
            ASSERT_TRUE(m_server.Pactl({"suspend-sink", "vu_test_sink", "1"}));
            ASSERT_TRUE(m_server.Pactl({"suspend-sink", "vu_test_sink", "0"}));
            ASSERT_TRUE(bridge->GetVolume(volume));
            EXPECT_EQ(0, listener.Count());
        }

        ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "30%"}));
        ExpectChanges(listener, 1, 0.3f);
    }
}

// Observing started on a server without a default sink, then one appears: its
// volume is a change (from none), emitted once.
TEST_F(AudioVolumeBridge, ADefaultSinkAppearingWhileObservingEmitsOnce)
{
    // No silent stream, which would end with the sink.
    CVUTestSoundServer server(CVUTestSoundServer::OUTPUT_SUSPENDS_WHEN_IDLE);
    StartServer(server);
    if (IsSkipped() || HasFailure())
        return;
    CVUAudioVolumeBridge* bridge = CVUAudioBridgeLocator::GetAudioVolumeBridge();
    CVUSystemVolumeObserverLinux* observer = CVUSystemVolumeObserverLinux::GetSharedInstance();
    ASSERT_TRUE(server.Pactl({"unload-module", "module-null-sink"}));
    float volume = 0.0f;
    const char* reason = nullptr;
    ASSERT_FALSE(observer->QueryVolume(volume, reason));
    EXPECT_STREQ("the server has no default sink", reason);
    VolumeListener listener(bridge);
    bridge->StartObservingVolumeChanges();
    ASSERT_TRUE(observer->IsObserving());

    // A new sink has the normal volume.
    ASSERT_TRUE(server.Pactl({"load-module", "module-null-sink", "sink_name=vu_new_sink"}));
    ExpectChanges(listener, 1, 1.0f);
    // Measured from it after that.
    ASSERT_TRUE(server.Pactl({"set-sink-volume", "vu_new_sink", "60%"}));
    ExpectChanges(listener, 2, 0.6f);
}

// The connection lost while the start of observing waits on the volume (the
// server dies then): observing still finds the server again by itself, without
// a query of the application's. The volume found on the new connection is a
// change (the start's was never known), emitted once; a change after it emits
// once.
TEST_F(AudioVolumeBridge, AServerLostDuringTheStartIsFoundAgainWhileObserving)
{
    StartServer();
    if (IsSkipped() || HasFailure())
        return;
    CVUAudioVolumeBridge* bridge = CVUAudioBridgeLocator::GetAudioVolumeBridge();
    CVUSystemVolumeObserverLinux* observer = CVUSystemVolumeObserverLinux::GetSharedInstance();
    // The volume a fresh server starts with.
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "100%"}));
    VolumeListener listener(bridge);
    // Connected first, so that the start waits on the volume's answer alone.
    float volume = 0.0f;
    ASSERT_TRUE(bridge->GetVolume(volume));
    {
        PausedServer paused(m_server.GetPid());
        ASSERT_TRUE(paused.IsPaused());
        // Killed once the start waits on the answer that will not come.
        const pid_t starter = static_cast<pid_t>(syscall(SYS_gettid));
        std::atomic<bool> started{false};
        std::atomic<bool> killed{false};
        std::thread killer([&] {
            while (!started.load())
            {
                if (IsInTimedWait(starter))
                {
                    killed = kill(m_server.GetPid(), SIGKILL) == 0;
                    return;
                }
                std::this_thread::yield();
            }
        });
        bridge->StartObservingVolumeChanges();
        started = true;
        killer.join();
        ASSERT_TRUE(killed);
        ASSERT_TRUE(observer->IsObserving());
    }
    // A new server on the same socket.
    m_server.Stop();
    ASSERT_TRUE(m_server.Start()) << m_server.GetError();
    ASSERT_TRUE(VuTestWaitForProgram([&] { return listener.Count() >= 1; }));
    EXPECT_FLOAT_EQ(1.0f, listener.Last());
    ASSERT_TRUE(m_server.Pactl({"set-sink-volume", "vu_test_sink", "30%"}));
    ExpectChanges(listener, 2, 0.3f);
}
