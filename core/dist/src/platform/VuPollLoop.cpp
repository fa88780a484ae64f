#include "platform/VuPollLoop.h"

#include "utility/VuStdLib.h"

#include <errno.h>
#include <poll.h>

#include <algorithm>
#include <limits>

struct CVUPollLoop::Entry
{
    int m_fd;
    VU_UINT32 m_interest;     // EVENT bits (Register)
    short m_pollEvents;       // poll() bits (AddDescriptor)
    Callback m_callback;      // set for Register
    PollCallback m_pollCallback;  // set for AddDescriptor
    bool m_bRemoved;
};

struct CVUPollLoop::Timer
{
    VU_UINT64 m_id;
    VU_UINT64 m_dueMs;
    TimerCallback m_callback;
};

namespace
{
VU_UINT64 NowMs()
{
    return VuGetTimeuS() / 1000;
}

short PollEventsFor(VU_UINT32 interest)
{
    short events = 0;
    if (interest & CVUPollLoop::VU_POLL_READ)
        events |= POLLIN | POLLRDHUP;
    if (interest & CVUPollLoop::VU_POLL_WRITE)
        events |= POLLOUT;
    return events;
}

VU_UINT32 EventsFromPoll(short revents)
{
    VU_UINT32 events = 0;
    if (revents & POLLIN)
        events |= CVUPollLoop::VU_POLL_READ;
    if (revents & POLLOUT)
        events |= CVUPollLoop::VU_POLL_WRITE;
    if (revents & (POLLHUP | POLLRDHUP))
        events |= CVUPollLoop::VU_POLL_HANGUP;
    if (revents & POLLERR)
        events |= CVUPollLoop::VU_POLL_ERROR;
    if (revents & POLLNVAL)
        events |= CVUPollLoop::VU_POLL_INVALID;
    return events;
}
}  // namespace

CVUPollLoop& CVUPollLoop::GetInstance()
{
    static CVUPollLoop* s_pLoop = new CVUPollLoop();  // lives until the process ends
    return *s_pLoop;
}

CVUPollLoop::CVUPollLoop()
{
}

CVUPollLoop::~CVUPollLoop()
{
}

CVUPollLoop::Entry* CVUPollLoop::Find(int fd) const
{
    for (const std::shared_ptr<Entry>& entry : m_entries)
    {
        if (entry->m_fd == fd)
            return entry.get();
    }
    return nullptr;
}

bool CVUPollLoop::Register(int fd, VU_UINT32 interest, Callback callback)
{
    if (fd < 0 || !callback || Find(fd) != nullptr)
        return false;
    std::shared_ptr<Entry> entry(new Entry{fd, interest, 0, std::move(callback), PollCallback(), false});
    m_entries.push_back(std::move(entry));
    return true;
}

bool CVUPollLoop::AddDescriptor(int fd, short events, PollCallback callback)
{
    if (fd < 0 || !callback || Find(fd) != nullptr)
        return false;
    std::shared_ptr<Entry> entry(new Entry{fd, 0, events, Callback(), std::move(callback), false});
    m_entries.push_back(std::move(entry));
    return true;
}

bool CVUPollLoop::SetEvents(int fd, short events)
{
    Entry* entry = Find(fd);
    if (entry == nullptr || !entry->m_pollCallback)
        return false;
    entry->m_pollEvents = events;
    return true;
}

bool CVUPollLoop::RemoveDescriptor(int fd)
{
    return Unregister(fd);
}

bool CVUPollLoop::Unregister(int fd)
{
    for (std::vector<std::shared_ptr<Entry> >::iterator it = m_entries.begin(); it != m_entries.end(); ++it)
    {
        if ((*it)->m_fd == fd)
        {
            // A pass that is running may still hold the entry: it skips it from now on.
            (*it)->m_bRemoved = true;
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

bool CVUPollLoop::SetInterest(int fd, VU_UINT32 interest)
{
    Entry* entry = Find(fd);
    if (entry == nullptr)
        return false;
    entry->m_interest = interest;
    return true;
}

VU_UINT32 CVUPollLoop::GetInterest(int fd) const
{
    const Entry* entry = Find(fd);
    return entry != nullptr ? entry->m_interest : 0;
}

bool CVUPollLoop::IsRegistered(int fd) const
{
    return Find(fd) != nullptr;
}

size_t CVUPollLoop::GetDescriptorCount() const
{
    return m_entries.size();
}

VU_UINT64 CVUPollLoop::AddTimer(VU_UINT32 delayMs, TimerCallback callback)
{
    const VU_UINT64 id = m_nextTimerId++;
    m_timers.push_back(Timer{id, NowMs() + delayMs, std::move(callback)});
    return id;
}

bool CVUPollLoop::CancelTimer(VU_UINT64 id)
{
    for (std::vector<Timer>::iterator it = m_timers.begin(); it != m_timers.end(); ++it)
    {
        if (it->m_id == id)
        {
            m_timers.erase(it);
            return true;
        }
    }
    return false;
}

size_t CVUPollLoop::GetTimerCount() const
{
    return m_timers.size();
}

int CVUPollLoop::RunDueTimers()
{
    if (m_timers.empty())
        return 0;
    // Only the timers due now run; those their callbacks add wait for a later pass.
    const VU_UINT64 now = NowMs();
    std::vector<std::pair<VU_UINT64, VU_UINT64> >& due = m_dueTimers;  // (due time, id)
    due.clear();
    for (const Timer& timer : m_timers)
    {
        if (timer.m_dueMs <= now)
            due.push_back(std::make_pair(timer.m_dueMs, timer.m_id));
    }
    std::sort(due.begin(), due.end());
    int ran = 0;
    for (const std::pair<VU_UINT64, VU_UINT64>& item : due)
    {
        std::vector<Timer>::iterator it = m_timers.begin();
        while (it != m_timers.end() && it->m_id != item.second)
            ++it;
        if (it == m_timers.end())
            continue;  // cancelled by an earlier callback
        TimerCallback callback = std::move(it->m_callback);
        m_timers.erase(it);
        if (callback)
            callback();
        ++ran;
    }
    return ran;
}

int CVUPollLoop::RunOnce(int timeoutMs)
{
    if (m_bRunning)
        return 0;  // a callback cannot run a pass of its own
    ++m_passCount;

    if (!m_timers.empty())
    {
        VU_UINT64 earliest = std::numeric_limits<VU_UINT64>::max();
        for (const Timer& timer : m_timers)
            earliest = std::min(earliest, timer.m_dueMs);
        const VU_UINT64 now = NowMs();
        const VU_UINT64 wait = earliest > now ? earliest - now : 0;
        const int capped = static_cast<int>(std::min<VU_UINT64>(wait, std::numeric_limits<int>::max()));
        timeoutMs = timeoutMs < 0 ? capped : std::min(timeoutMs, capped);
    }
    else if (timeoutMs < 0 && m_entries.empty())
    {
        return 0;  // nothing could ever end the wait
    }

    // The pass works on its own list (kept from pass to pass): callbacks may
    // change the registry meanwhile.
    m_bRunning = true;
    std::vector<std::shared_ptr<Entry> >& entries = m_passEntries;
    std::vector<pollfd>& fds = m_passFds;
    entries.assign(m_entries.begin(), m_entries.end());
    fds.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        fds[i].fd = entries[i]->m_fd;
        fds[i].events = entries[i]->m_pollCallback ? entries[i]->m_pollEvents
                                                   : PollEventsFor(entries[i]->m_interest);
        fds[i].revents = 0;
    }

    // A signal that interrupts the wait does not end it early: the wait goes on
    // for the time that is left (a zero or negative time-out is retried as it is).
    const VU_UINT64 startUs = VuGetTimeuS();
    int waitMs = timeoutMs;
    int ready;
    for (;;)
    {
        ready = ::poll(fds.empty() ? nullptr : fds.data(), fds.size(), waitMs);
        if (ready >= 0 || errno != EINTR)
            break;
        if (timeoutMs > 0)
        {
            const VU_UINT64 elapsedMs = (VuGetTimeuS() - startUs) / 1000;
            waitMs = elapsedMs >= static_cast<VU_UINT64>(timeoutMs) ? 0 : timeoutMs - static_cast<int>(elapsedMs);
        }
    }
    const bool failed = ready < 0;

    int ran = 0;
    for (size_t i = 0; ready > 0 && i < fds.size(); ++i)
    {
        if (fds[i].revents == 0 || entries[i]->m_bRemoved)
            continue;
        if (entries[i]->m_pollCallback)
        {
            // Events of no current interest are not reported (errors and hang-ups
            // always are, as poll() reports them unasked).
            const short revents =
                fds[i].revents & (entries[i]->m_pollEvents | POLLHUP | POLLERR | POLLNVAL);
            if (revents == 0)
                continue;
            entries[i]->m_pollCallback(entries[i]->m_fd, revents);
            ++ran;
            continue;
        }
        // Events of no current interest (a write wish withdrawn by an earlier
        // callback of this pass) are not reported.
        VU_UINT32 events = EventsFromPoll(fds[i].revents);
        events &= entries[i]->m_interest | VU_POLL_HANGUP | VU_POLL_ERROR | VU_POLL_INVALID;
        if (events == 0)
            continue;
        entries[i]->m_callback(entries[i]->m_fd, events);
        ++ran;
    }
    // Entries removed during the pass (and what their callbacks hold) go now.
    entries.clear();
    if (!failed)
        ran += RunDueTimers();
    m_bRunning = false;
    return failed ? -1 : ran;
}
