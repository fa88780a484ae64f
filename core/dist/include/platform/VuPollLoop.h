#ifndef VUPOLLLOOP_H
#define VUPOLLLOOP_H

#include "utility/VuTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <poll.h>

// The main thread's poll registry. File descriptors (sockets, pipes, the display
// connection) register with the events they are interested in and a callback;
// the host's frame loop runs one pass between frames, waiting in poll() until
// the next frame deadline, so that all of their work happens on the main thread.
// One-shot timers run from the same passes.
//
// Everything here belongs to the thread that runs the passes (the main thread);
// nothing locks. Callbacks may register, unregister and change any descriptor,
// their own included, and add or cancel timers: a descriptor unregistered during
// a pass gets no further callback in that pass, and a descriptor registered during
// a pass is first polled in the next one.
class CVUPollLoop
{
public:
    // Interest and event bits.
    enum EVENT
    {
        VU_POLL_READ = 0x01,     // readable, or a listening socket has a client to accept
        VU_POLL_WRITE = 0x02,    // writable
        VU_POLL_HANGUP = 0x04,   // the peer hung up (closed, or shut down its writing side); never asked for
        VU_POLL_ERROR = 0x08,    // an error is pending on the descriptor; never asked for
        VU_POLL_INVALID = 0x10   // the descriptor is not open; never asked for
    };

    // Called with the descriptor and the events that occurred (EVENT bits).
    typedef std::function<void(int fd, VU_UINT32 events)> Callback;
    // Called with the descriptor and the poll() events that occurred (POLLIN,
    // POLLOUT, POLLHUP, POLLERR, ...), for descriptors added with AddDescriptor.
    typedef std::function<void(int fd, short revents)> PollCallback;
    typedef std::function<void()> TimerCallback;

    // The process's loop, made on first use.
    static CVUPollLoop& GetInstance();

    CVUPollLoop();
    ~CVUPollLoop();

    // Adds a descriptor with its interest (VU_POLL_READ and/or VU_POLL_WRITE, or 0
    // to hear only of hang-ups and errors). False for a negative descriptor, an
    // empty callback or a descriptor already registered.
    bool Register(int fd, VU_UINT32 interest, Callback callback);
    // Removes a descriptor; false when it is not registered.
    bool Unregister(int fd);
    // Changes a registered descriptor's interest; false when it is not registered.
    bool SetInterest(int fd, VU_UINT32 interest);
    // The descriptor's interest (0 when it is not registered).
    VU_UINT32 GetInterest(int fd) const;

    // The same registry in poll()'s own terms: the events of interest are poll()
    // bits (POLLIN, POLLOUT, ...) and the callback hears the revents as poll()
    // reported them. A negative or already registered descriptor, or an empty
    // callback, is refused with false. A writer asks for POLLOUT only while it
    // waits to write, so that a writable descriptor never spins the loop.
    bool AddDescriptor(int fd, short events, PollCallback callback);
    // Changes the poll() events of interest; false when fd is not registered.
    bool SetEvents(int fd, short events);
    // Removes a descriptor (either kind); false when it is not registered.
    bool RemoveDescriptor(int fd);
    bool IsRegistered(int fd) const;
    size_t GetDescriptorCount() const;

    // Runs the callback once, at the end of the first pass that ends delayMs
    // milliseconds or more from now; a delay of 0 added from a descriptor's callback
    // runs at the end of the current pass (one added from a timer, in the next).
    // Returns the timer's id (never 0).
    VU_UINT64 AddTimer(VU_UINT32 delayMs, TimerCallback callback);
    // Cancels a timer that has not run; false when there is none with that id.
    bool CancelTimer(VU_UINT64 id);
    size_t GetTimerCount() const;

    // One pass: waits at most timeoutMs milliseconds (less when a timer is due
    // sooner, not at all when one is due; a negative time-out waits without limit,
    // unless nothing is registered and no timer is set) for events on the
    // registered descriptors, calls the callbacks of those that have any, then runs
    // the timers that are due. Returns the number of callbacks and timers run, or
    // -1 when poll() failed. A wait interrupted by a signal is taken up again for
    // the time that is left.
    // A pass started from a callback does nothing and returns 0.
    int RunOnce(int timeoutMs);

    // The number of passes run since the loop was made.
    VU_UINT64 GetPassCount() const { return m_passCount; }

private:
    CVUPollLoop(const CVUPollLoop&) = delete;
    CVUPollLoop& operator=(const CVUPollLoop&) = delete;

    struct Entry;
    struct Timer;

    Entry* Find(int fd) const;
    int RunDueTimers();

    std::vector<std::shared_ptr<Entry> > m_entries;
    std::vector<Timer> m_timers;
    // The running pass's descriptors, kept between passes to spare allocations.
    std::vector<std::shared_ptr<Entry> > m_passEntries;
    std::vector<pollfd> m_passFds;
    std::vector<std::pair<VU_UINT64, VU_UINT64> > m_dueTimers;
    bool m_bRunning = false;
    VU_UINT64 m_nextSerial = 1;
    VU_UINT64 m_nextTimerId = 1;
    VU_UINT64 m_passCount = 0;
};

#endif
