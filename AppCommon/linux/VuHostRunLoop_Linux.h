#ifndef VUHOSTRUNLOOP_LINUX_H
#define VUHOSTRUNLOOP_LINUX_H

#include <functional>

// The host's main-thread loop, in the display link's role: one frame callback
// every 1/60 s against absolute monotonic deadlines (resynchronised when late,
// never bursting to catch up), and between frames the poll loop's descriptors
// served until the next deadline. SIGINT and SIGTERM end the loop through a
// self-pipe on the poll loop (the handler only writes one byte); SIGPIPE is
// ignored.
class CVUHostRunLoopLinux
{
public:
    typedef std::function<void()> FrameCallback;

    explicit CVUHostRunLoopLinux(int framesPerSecond = 60);
    ~CVUHostRunLoopLinux();

    // Installs the signal handling and registers the signal pipe. False when the
    // pipe cannot be made.
    bool Start();

    // Runs frames until Stop() or a termination signal.
    void Run(const FrameCallback& frame);
    // Test hook: one frame now (descriptors polled without waiting, the deadline
    // ignored). False once the loop has been asked to stop.
    bool RunOneFrame(const FrameCallback& frame);

    void Stop() { m_bStop = true; }
    bool IsStopping() const { return m_bStop; }
    // The signal that stopped the loop (0 when none did).
    int GetStopSignal() const { return m_nStopSignal; }

    // Monotonic microseconds (CLOCK_MONOTONIC).
    static unsigned long long NowMicroseconds();

private:
    CVUHostRunLoopLinux(const CVUHostRunLoopLinux&) = delete;
    CVUHostRunLoopLinux& operator=(const CVUHostRunLoopLinux&) = delete;

    void OnSignalPipe();

    unsigned long long m_periodUs;
    bool m_bStop;
    int m_nStopSignal;
    int m_signalPipe[2];
    bool m_bStarted;
};

#endif
