/*
 * Paces the frame callback by the monotonic clock and serves the poll loop's descriptors between
 * frames. A termination signal travels as one byte from the handler through a pipe to
 * OnSignalPipe(), which sets the same flag as Stop(), so the loop ends at its own check and not
 * inside the handler. Start() must precede Run() for this to work. The pipe's write end is
 * process-wide, so one started loop at a time gets the signals.
 */
#include "VuHostRunLoop_Linux.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "platform/VuPollLoop.h"

namespace
{
// The write end of the running loop's signal pipe (-1 when none).
volatile sig_atomic_t g_nSignalPipeWrite = -1;

// Restricted to what is allowed in a signal handler. errno is put back because the interrupted
// code may be about to read it, and the non-blocking pipe keeps a full buffer from hanging the
// process.
void OnTerminationSignal(int signalNumber)
{
    const int saved = errno;
    const int fd = g_nSignalPipeWrite;
    if (fd >= 0)
    {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        ssize_t written = write(fd, &byte, 1);
        (void)written;
    }
    errno = saved;
}
}  // namespace

CVUHostRunLoopLinux::CVUHostRunLoopLinux(int framesPerSecond)
    : m_periodUs(1000000ull / static_cast<unsigned long long>(framesPerSecond > 0 ? framesPerSecond : 60))
    , m_bStop(false)
    , m_nStopSignal(0)
    , m_signalPipe{-1, -1}
    , m_bStarted(false)
{
}

CVUHostRunLoopLinux::~CVUHostRunLoopLinux()
{
    if (m_bStarted)
    {
        // The default actions return before the pipe is closed, so no handler can write to a
        // closed or reused descriptor.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        g_nSignalPipeWrite = -1;
        CVUPollLoop::GetInstance().RemoveDescriptor(m_signalPipe[0]);
    }
    // Independent of m_bStarted, so a pipe left by a Start() that failed at the registration is
    // closed as well.
    for (int fd : m_signalPipe)
    {
        if (fd >= 0)
            close(fd);
    }
}

unsigned long long CVUHostRunLoopLinux::NowMicroseconds()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<unsigned long long>(now.tv_sec) * 1000000ull +
           static_cast<unsigned long long>(now.tv_nsec) / 1000ull;
}

bool CVUHostRunLoopLinux::Start()
{
    if (m_bStarted)
        return true;
    signal(SIGPIPE, SIG_IGN);
    if (pipe2(m_signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    if (!CVUPollLoop::GetInstance().AddDescriptor(m_signalPipe[0], POLLIN,
                                                   [this](int, short) { OnSignalPipe(); }))
        return false;
    // Published before the handlers are installed, so that the first signal already finds the
    // pipe.
    g_nSignalPipeWrite = m_signalPipe[1];
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    m_bStarted = true;
    return true;
}

void CVUHostRunLoopLinux::OnSignalPipe()
{
    unsigned char bytes[16];
    ssize_t got;
    while ((got = read(m_signalPipe[0], bytes, sizeof(bytes))) > 0)
    {
        // The first signal is kept: SIGINT followed by SIGTERM still reports SIGINT.
        if (m_nStopSignal == 0)
            m_nStopSignal = bytes[0];
        m_bStop = true;
    }
}

bool CVUHostRunLoopLinux::RunOneFrame(const FrameCallback& frame)
{
    CVUPollLoop::GetInstance().RunOnce(0);
    if (m_bStop)
        return false;
    frame();
    return !m_bStop;
}

void CVUHostRunLoopLinux::Run(const FrameCallback& frame)
{
    CVUPollLoop& loop = CVUPollLoop::GetInstance();
    unsigned long long deadline = NowMicroseconds();
    while (!m_bStop)
    {
        const unsigned long long now = NowMicroseconds();
        if (now >= deadline)
        {
            frame();
            deadline += m_periodUs;
            const unsigned long long after = NowMicroseconds();
            // With a start at 0 and a period of 16666, a frame ending at 10000 leaves the next
            // deadline at 16666; one ending at 40000 moves it to 56666, and the missed frames are
            // dropped.
            if (deadline <= after)
                deadline = after + m_periodUs;  // late: start again from now, never catch up
            continue;
        }
        // Serve descriptors until the next deadline (rounded up to whole ms).
        const unsigned long long waitUs = deadline - now;
        // Rounding down would turn a remaining 400 microseconds into a wait of 0 and spin; rounded
        // up it is 1 ms.
        loop.RunOnce(static_cast<int>((waitUs + 999) / 1000));
    }
}
