#include "thread/VuThread.h"

#include <cinttypes>
#include <cstddef>
#include <cstdint>

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "logging/VuLog.h"
#include "signal/VuCourse.h"
#include "signal/VuMemberList.h"
#include "smartptr/VuLazy.h"
#include "thread/VuAtomic.h"
#include "thread/VuMutex.h"
#include "thread/VuWaitCondition.h"
#include "thread/VuThreadHandlePriv.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace
{
enum RunState
{
    STATE_NOT_STARTED = 0,
    STATE_STARTING = 1,
    STATE_RUNNING = 2,
    STATE_FINISHED = 3
};

VU_UINT64 MonotonicMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<VU_UINT64>(now.tv_sec) * 1000ull + static_cast<VU_UINT64>(now.tv_nsec) / 1000000ull;
}

// Engine priorities never select real-time scheduling: a real-time policy found on a
// thread is replaced by the default one.
int NonRealTimePolicy(int policy)
{
    return (policy == SCHED_FIFO || policy == SCHED_RR) ? SCHED_OTHER : policy;
}
} // namespace

// The state of one CVUThread.
class CVUThreadPriv
{
public:
    CVUThreadPriv(CVUThread* owner, const CVUString& name, VU_PRIORITY priority, VU_UINT32 stackSize)
        : m_name(name),
          m_state(STATE_NOT_STARTED),
          m_priority(priority),
          m_stackSize(stackSize),
          m_bTerminationRequested(false),
          m_bTerminationEnabled(true),
          m_bJoined(true),
          m_thread(),
          m_pPublic(owner)
    {
    }

    virtual ~CVUThreadPriv();

    static void* ThreadMain(void* argument);
    static void CleanUp(void* argument);
    static void ConfigureThreadAttribute(pthread_attr_t* attribute, VU_PRIORITY priority, VU_UINT32 stackSize);

    bool StartThread(CVUThread::VU_START_TYPE type);
    void Terminate();
    bool Join(bool timed, VU_UINT32 timeoutMs);
    CVUThreadHandle GetThreadId();
    void WaitWhileStarting();
    bool Notify(VU_THREAD_LISTENER_EVENT event);
    CVUMutex* GetListenerMutex(bool create);
    bool IsCalledElsewhere(CVUThread::Listener* listener) const;
    void MarkCallsWaitingForStart(bool waiting);
    bool IsActive() const { return m_state == STATE_STARTING || m_state == STATE_RUNNING; }
    // True on the thread whose ending (and its hooks) holds the lock.
    bool IsEndingThread() const { return m_bEnding && pthread_equal(m_ending, pthread_self()); }

    // The waits of joins and deletions, to refuse one that would wait for itself.
    // The calling thread is the one that runs this thread (from its start to the
    // ending's last hook), or holds the lock across a listener walk.
    void MarkRun(bool running);
    void MarkWalk(bool walking);
    // Takes the lock for a join or a deletion; false, with nothing taken, when the
    // lock is held across a walk that waits for the calling thread.
    bool LockUnlessWaitingForCaller();
    // Before a join waits for the run to end (or, timed, for the lock afterwards):
    // false when that would wait for the calling thread. EndWait follows a wait.
    bool BeginWait(bool forRun);
    void EndWait();
    void ForgetWaits();
    bool WaitsForCaller(bool forRun) const;
    void LogCycle(const char* tag) const;

    CVUString m_name;
    int m_state;
    VU_PRIORITY m_priority;
    CVUAtomic<unsigned int> m_stackSize;
    bool m_bTerminationRequested;
    bool m_bTerminationEnabled;
    bool m_bJoined;
    pthread_t m_thread;
    bool m_bHasIdentity = false;
    // m_thread from its creation until the ending begins, else 0 (no thread has
    // that identity): written under the lock, read without it.
    std::atomic<pthread_t> m_running{};
    int m_startWaiters = 0;  // callers in WaitWhileStarting
    // The thread in the clean-up function, which holds the lock across its hooks.
    pthread_t m_ending{};
    bool m_bEnding = false;
    // Guarded by the lock of the waits: the system thread of the run in progress,
    // from the start to the ending's last hook, and the one that holds the lock
    // across a listener walk.
    pthread_t m_runner{};
    bool m_bRunner = false;
    pthread_t m_walker{};
    bool m_bWalker = false;
    CVURecursiveMutex m_lock;
    CVUWaitCondition m_started;
    CVUWaitCondition m_finished;
    // A listener's call in progress, on the stack of the walk that makes it.
    struct ListenerCall
    {
        CVUThread::Listener* pListener;  // null between two calls
        pthread_t thread;
        ListenerCall* pNext;
        bool bWaitsForStart;  // an ending hook's, waiting for the run it started
    };

    // The listeners, the calls in progress, the holds on the deletion and the end of
    // a call or of a hold are guarded by the listener lock.
    CVUMemberList<CVUThread::Listener*> m_listeners;
    ListenerCall* m_pCalls = nullptr;
    int m_deletionHolds = 0;
    CVUWaitCondition m_callEnded;
    CVULazy<CVUMutex> m_listenerMutex;  // created by the first AddThreadListener
    CVUThread* m_pPublic;
    // Tells a notification in progress whether a hook deleted the thread. Its
    // watches are those of the walks, one thread at a time: the started and the
    // ending walks run under the thread lock, and the destruction's walk after
    // the ending's has returned.
    CVUCourse m_life;
};

CVUMutex* CVUThreadPriv::GetListenerMutex(bool create)
{
    return create ? m_listenerMutex.Get() : m_listenerMutex.TryGet();
}

namespace
{
// A thread that waits in a join or a deletion, for the lock of a thread object or
// for its run to end as well.
struct ThreadWait
{
    pthread_t waiter;
    const CVUThreadPriv* target;
    bool forRun;
};

// The waits in progress and every thread object's runner and walker. A leaf lock:
// taken under thread locks, and nothing is taken or waited for under it. Never
// destroyed, as threads may still end after static destruction.
CVUMutex& WaitsLock()
{
    static CVUMutex* lock = new CVUMutex();
    return *lock;
}

std::vector<ThreadWait>& Waits()
{
    static std::vector<ThreadWait>* waits = new std::vector<ThreadWait>();
    return *waits;
}
}  // namespace

void CVUThreadPriv::MarkRun(bool running)
{
    CVUAutoMutex lock(WaitsLock());
    if (running)
    {
        m_runner = pthread_self();
        m_bRunner = true;
    }
    else if (m_bRunner && pthread_equal(m_runner, pthread_self()))
    {
        m_bRunner = false;  // a restart made meanwhile has a runner of its own
    }
}

void CVUThreadPriv::MarkWalk(bool walking)
{
    CVUAutoMutex lock(WaitsLock());
    m_walker = pthread_self();
    m_bWalker = walking;
}

// Under the lock of the waits. Follows the threads that hold up a wait for this
// thread (its walker, and its runner when the wait is for the run), then what each
// of them waits for, and so on: true when the calling thread is among them. The
// runner and walker are marked before their thread can wait for anything and
// cleared before it lets the lock go, and a wait is listed until it has ended, so a
// path to the calling thread is a wait that can never end.
bool CVUThreadPriv::WaitsForCaller(bool forRun) const
{
    const pthread_t self = pthread_self();
    std::vector<ThreadWait>& waits = Waits();
    typedef std::pair<const CVUThreadPriv*, bool> Target;
    std::vector<Target> pending(1, Target(this, forRun));
    std::vector<Target> seen(pending);
    while (!pending.empty())
    {
        const CVUThreadPriv* target = pending.back().first;
        const bool run = pending.back().second;
        pending.pop_back();
        pthread_t holders[2];
        int count = 0;
        if (target->m_bWalker)
            holders[count++] = target->m_walker;
        if (run && target->m_bRunner)
            holders[count++] = target->m_runner;
        for (int i = 0; i < count; ++i)
        {
            if (pthread_equal(holders[i], self))
                return true;
            for (const ThreadWait& wait : waits)
            {
                if (!pthread_equal(wait.waiter, holders[i]))
                    continue;
                const Target next(wait.target, wait.forRun);
                if (std::find(seen.begin(), seen.end(), next) == seen.end())
                {
                    seen.push_back(next);
                    pending.push_back(next);
                }
            }
        }
    }
    return false;
}

bool CVUThreadPriv::LockUnlessWaitingForCaller()
{
    if (m_lock.TryLock())
        return true;
    if (!BeginWait(false))
        return false;
    m_lock.Lock();
    EndWait();
    return true;
}

bool CVUThreadPriv::BeginWait(bool forRun)
{
    CVUAutoMutex lock(WaitsLock());
    if (WaitsForCaller(forRun))
        return false;
    const ThreadWait wait = {pthread_self(), this, forRun};
    Waits().push_back(wait);
    return true;
}

void CVUThreadPriv::EndWait()
{
    CVUAutoMutex lock(WaitsLock());
    std::vector<ThreadWait>& waits = Waits();
    for (size_t i = 0; i < waits.size(); ++i)
    {
        if (pthread_equal(waits[i].waiter, pthread_self()))
        {
            waits.erase(waits.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// The deletion: nothing may name this thread object any more.
void CVUThreadPriv::ForgetWaits()
{
    CVUAutoMutex lock(WaitsLock());
    m_bRunner = false;
    m_bWalker = false;
}

void CVUThreadPriv::LogCycle(const char* tag) const
{
    VU_LOG(tag, VU_LOG_SEVERITY_ERROR,
           "Cannot join '%s' (0x%" PRIxPTR "): it waits for this thread, directly or through others. Deadlock avoided.",
           m_name.GetData(), reinterpret_cast<uintptr_t>(m_pPublic));
}

// A call that waits for the start of the run whose started hooks remove its listener
// returns only after those hooks: such a removal does not wait for it.
bool CVUThreadPriv::IsCalledElsewhere(CVUThread::Listener* listener) const
{
    bool inWalk = false;
    for (const ListenerCall* call = m_pCalls; call != nullptr; call = call->pNext)
        inWalk = inWalk || pthread_equal(call->thread, pthread_self());
    for (const ListenerCall* call = m_pCalls; call != nullptr; call = call->pNext)
    {
        if (call->pListener == listener && !pthread_equal(call->thread, pthread_self()) &&
            !(inWalk && call->bWaitsForStart))
            return true;
    }
    return false;
}

// Under the thread lock, on the ending thread.
void CVUThreadPriv::MarkCallsWaitingForStart(bool waiting)
{
    CVUMutex* mutex = GetListenerMutex(false);
    if (mutex == nullptr)
        return;
    mutex->Lock();
    for (ListenerCall* call = m_pCalls; call != nullptr; call = call->pNext)
    {
        if (pthread_equal(call->thread, pthread_self()))
            call->bWaitsForStart = waiting;
    }
    mutex->Unlock();
}

// The listener lock guards the list but is released around each call: a listener
// may add or remove listeners, itself included, from its call. Every listener listed
// when the walk began and still listed at its turn is called once; one added
// meanwhile waits for the next walk. A removal made on another thread waits until
// the listener's call in progress has returned (see RemoveThreadListener). False when
// a hook deleted the thread: nothing of it may be touched afterwards.
bool CVUThreadPriv::Notify(VU_THREAD_LISTENER_EVENT event)
{
    CVUMutex* mutex = GetListenerMutex(false);
    if (mutex == nullptr)
        return true;
    CVUCourse::Watch watch(m_life);
    mutex->Lock();
    {
        ListenerCall call = {nullptr, pthread_self(), m_pCalls, false};
        m_pCalls = &call;
        CVUMemberList<CVUThread::Listener*>::Walk walk(m_listeners);
        for (CVUThread::Listener* listener = nullptr; walk.Next(listener);)
        {
            call.pListener = listener;
            mutex->Unlock();
            switch (event)
            {
            case VU_THREAD_LISTENER_EVENT_STARTED: listener->OnThreadStarted(m_pPublic); break;
            case VU_THREAD_LISTENER_EVENT_TERMINATED: listener->OnThreadTerminated(m_pPublic); break;
            case VU_THREAD_LISTENER_EVENT_FINISHED: listener->OnThreadFinished(m_pPublic); break;
            case VU_THREAD_LISTENER_EVENT_DESTROYED: listener->OnThreadDestroyed(m_pPublic); break;
            }
            if (!watch.Lives())
                return false;  // its lock, list and calls went with it
            mutex->Lock();
            call.pListener = nullptr;
            m_callEnded.WakeAll();
        }
        ListenerCall** link = &m_pCalls;
        while (*link != &call)
            link = &(*link)->pNext;
        *link = call.pNext;
    }
    mutex->Unlock();
    return true;
}

// The thread's ending waits until every such caller has taken the lock back and
// left the wait: an ending hook may delete the thread. An ending hook that restarted
// the thread gives up the ending's hold of the lock as well while it waits here: the
// new run needs the lock to start, and its own ending waits for this caller.
void CVUThreadPriv::WaitWhileStarting()
{
    if (m_state != STATE_STARTING)
        return;
    ++m_startWaiters;
    const bool ending = IsEndingThread();
    if (ending)
    {
        MarkCallsWaitingForStart(true);
        MarkWalk(false);
        m_lock.Unlock();
    }
    while (m_state == STATE_STARTING)
        m_started.Wait(m_lock);
    if (ending)
    {
        m_lock.Lock();
        MarkWalk(true);
        MarkCallsWaitingForStart(false);
    }
    if (--m_startWaiters == 0)
        m_started.WakeAll();
}

void* CVUThreadPriv::ThreadMain(void* argument)
{
    CVUThreadPriv* priv = static_cast<CVUThreadPriv*>(argument);
    pthread_cleanup_push(&CVUThreadPriv::CleanUp, priv);
    // No cancellation while the start holds the lock: a termination requested from
    // the started hooks, whose output and waits are cancellation points, would end
    // the thread in the middle of its listener walk and with the lock held. It takes
    // effect in Run.
    int cancelState;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelState);
    priv->m_lock.Lock();
    priv->MarkRun(true);
    priv->MarkWalk(true);
    priv->m_state = STATE_RUNNING;
    // The platform names the calling thread only, with at most 15 bytes.
    char name[CVUThread::MAX_OS_NAME_BYTES + 1];
    const size_t bytes = std::min<size_t>(priv->m_name.GetSizeInBytes(), CVUThread::MAX_OS_NAME_BYTES);
    memcpy(name, priv->m_name.GetData(), bytes);
    name[bytes] = '\0';
    pthread_setname_np(pthread_self(), name);
    priv->Notify(VU_THREAD_LISTENER_EVENT_STARTED);
    priv->m_started.WakeAll();
    priv->MarkWalk(false);
    priv->m_lock.Unlock();
    pthread_setcancelstate(cancelState, nullptr);

    priv->m_pPublic->Run();

    pthread_cleanup_pop(1);
    return nullptr;
}

void CVUThreadPriv::CleanUp(void* argument)
{
#if defined(__SANITIZE_ADDRESS__)
    // A cancelled thread gets here through the cancellation unwinder, which leaves the
    // frames it abandoned marked as live: clear them before calling further.
    __asan_handle_no_return();
#endif
    CVUThreadPriv* priv = static_cast<CVUThreadPriv*>(argument);
    // The ending's waits are no cancellation points: a cancellation acted on
    // there would leave the thread lock held.
    int cancelState;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelState);
    priv->m_lock.Lock();
    // A caller woken by the start may still wait to take the lock back; a hook
    // that deletes the thread must not free it under that caller.
    while (priv->m_startWaiters > 0)
        priv->m_started.Wait(priv->m_lock);
    priv->MarkWalk(true);
    priv->m_state = STATE_FINISHED;
    priv->m_running.store(pthread_t(), std::memory_order_release);
    priv->m_ending = pthread_self();
    priv->m_bEnding = true;
    bool lives;
    if (priv->m_bTerminationRequested)
    {
        VU_LOG("CVUThreadPriv::threadCleanUpFunction", VU_LOG_SEVERITY_WARNING,
               "thread '%s' (0x%" PRIxPTR ") execution was aborted.", priv->m_name.GetData(), reinterpret_cast<uintptr_t>(priv->m_pPublic));
        lives = priv->Notify(VU_THREAD_LISTENER_EVENT_TERMINATED);
    }
    else
    {
        lives = priv->Notify(VU_THREAD_LISTENER_EVENT_FINISHED);
    }
    // A hook that joined and deleted the thread: the destructor released this hold
    // of the lock and left the operating-system thread to reclaim itself.
    if (!lives)
        return;
    priv->m_bEnding = false;
    priv->MarkWalk(false);
    priv->MarkRun(false);
    priv->m_finished.WakeAll();
    priv->m_lock.Unlock();
}

void CVUThreadPriv::ConfigureThreadAttribute(pthread_attr_t* attribute, VU_PRIORITY priority, VU_UINT32 stackSize)
{
    pthread_attr_setdetachstate(attribute, PTHREAD_CREATE_JOINABLE);
    if (priority == VU_PRIORITY_INHERIT)
    {
        pthread_attr_setinheritsched(attribute, PTHREAD_INHERIT_SCHED);
    }
    else if (priority >= VU_PRIORITY_LOWEST && priority <= VU_PRIORITY_HIGHEST)
    {
        int policy = SCHED_OTHER;
        pthread_attr_getschedpolicy(attribute, &policy);
        policy = NonRealTimePolicy(policy);
        sched_param param;
        memset(&param, 0, sizeof(param));
        param.sched_priority =
            CVUThread::MapPriority(priority, sched_get_priority_min(policy), sched_get_priority_max(policy));
        pthread_attr_setinheritsched(attribute, PTHREAD_EXPLICIT_SCHED);
        pthread_attr_setschedpolicy(attribute, policy);
        pthread_attr_setschedparam(attribute, &param);
    }
    if (stackSize > 0)
        pthread_attr_setstacksize(attribute, stackSize);
}

bool CVUThreadPriv::StartThread(CVUThread::VU_START_TYPE type)
{
    CVUAutoMutex lock(m_lock);
    if (type == CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING)
        WaitWhileStarting();
    if (m_state == STATE_FINISHED)
    {
        // A finished or terminated hook restarts the thread on the ending thread,
        // which cannot join itself: it is detached and reclaims itself when it ends.
        if (pthread_equal(m_thread, pthread_self()))
            pthread_detach(m_thread);
        else
            pthread_join(m_thread, nullptr);
        m_state = STATE_NOT_STARTED;
    }
    if (m_state != STATE_NOT_STARTED)
    {
        VU_LOG("CVUThreadPriv::StartThread", VU_LOG_SEVERITY_WARNING,
               "Thread '%s' (0x%" PRIxPTR ") is already running.", m_name.GetData(), reinterpret_cast<uintptr_t>(m_pPublic));
        return false;
    }
    m_state = STATE_STARTING;
    m_bTerminationRequested = false;

    pthread_attr_t attribute;
    pthread_attr_init(&attribute);
    ConfigureThreadAttribute(&attribute, m_priority, m_stackSize.Load());
    const int error = pthread_create(&m_thread, &attribute, &CVUThreadPriv::ThreadMain, this);
    pthread_attr_destroy(&attribute);
    if (error != 0)
    {
        VU_LOG("CVUThreadPriv::StartThread", VU_LOG_SEVERITY_ERROR,
               "Thread '%s' (0x%" PRIxPTR ") creation error : %d", m_name.GetData(), reinterpret_cast<uintptr_t>(m_pPublic), error);
        m_state = STATE_NOT_STARTED;
        return false;
    }
    m_bHasIdentity = true;
    m_running.store(m_thread, std::memory_order_release);
    m_bJoined = false;
    if (type == CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING)
        WaitWhileStarting();
    return true;
}

void CVUThreadPriv::Terminate()
{
    CVUAutoMutex lock(m_lock);
    m_bTerminationRequested = true;
    if (!m_bTerminationEnabled)
        return;  // Run is expected to poll IsTerminationRequested and return
    WaitWhileStarting();
    if (m_state == STATE_RUNNING)
    {
        const int error = pthread_cancel(m_thread);
        if (error != 0)
            VU_LOG("CVUThreadPriv::Terminate", VU_LOG_SEVERITY_ERROR,
                   "Thread '%s' (0x%" PRIxPTR ") termination error: %d", m_name.GetData(), reinterpret_cast<uintptr_t>(m_pPublic), error);
    }
}

bool CVUThreadPriv::Join(bool timed, VU_UINT32 timeoutMs)
{
    // A join waits for the lock, held across the hooks of a start or an ending,
    // and for the run to end: refused when the thread it would wait for waits for
    // the caller, directly or through other joins and deletions.
    if (!LockUnlessWaitingForCaller())
    {
        LogCycle("CVUThreadPriv::Join");
        return false;
    }
    struct Release
    {
        CVUMutex& mutex;
        ~Release() { mutex.Unlock(); }
    } release{m_lock};
    if (IsActive())
    {
        // A hook of the previous run that restarted the thread cannot wait for the
        // new run either: the new run's ending needs the lock that ending holds.
        if (pthread_equal(m_thread, pthread_self()) || IsEndingThread())
        {
            VU_LOG("CVUThreadPriv::Join", VU_LOG_SEVERITY_WARNING,
                   "Cannot join '%s' (0x%" PRIxPTR ") to itself. Deadlock Avoided.",
                   m_name.GetData(),
                   reinterpret_cast<uintptr_t>(m_pPublic));
            return false;
        }
        const bool forever = !timed || timeoutMs == 0xFFFFFFFFu;
        // A timed wait ends, but takes the lock back afterwards.
        if (!BeginWait(forever))
        {
            LogCycle("CVUThreadPriv::Join");
            return false;
        }
        VU_LOG("CVUThreadPriv::Join", VU_LOG_SEVERITY_INFO,
               "Thread '%s' (0x%" PRIxPTR ") is still running. Waiting for thread to finish.",
               m_name.GetData(),
               reinterpret_cast<uintptr_t>(m_pPublic));
        if (forever)
        {
            while (IsActive())
                m_finished.Wait(m_lock);
            EndWait();
        }
        else
        {
            // Waits out the whole time-out on the monotonic clock, also across
            // spurious wake-ups.
            const VU_UINT64 deadline = MonotonicMilliseconds() + timeoutMs;
            while (IsActive())
            {
                const VU_UINT64 now = MonotonicMilliseconds();
                if (now >= deadline)
                    break;
                m_finished.Wait(m_lock, deadline - now);
            }
            EndWait();
            if (IsActive())
                return false;
        }
    }
    m_bJoined = true;
    return true;
}

CVUThreadHandle CVUThreadPriv::GetThreadId()
{
    CVUAutoMutex lock(m_lock);
    if (m_state == STATE_NOT_STARTED)
        VU_LOG("CVUThreadPriv::GetThreadId", VU_LOG_SEVERITY_WARNING,
               "Thread '%s' (0x%" PRIxPTR ") Not started.", m_name.GetData(), reinterpret_cast<uintptr_t>(m_pPublic));
    // Before the first start the identity is null; afterwards it is the last thread's.
    if (!m_bHasIdentity)
        return CVUThreadHandle();
    CVUThreadHandlePriv identity(m_thread);
    return CVUThreadHandle(&identity);
}

CVUThreadPriv::~CVUThreadPriv()
{
    // Waits for an ending that holds the lock across its hooks (see below): fatal
    // when that ending waits for the deleting thread, as it never would return.
    if (!LockUnlessWaitingForCaller())
    {
        VU_LOG("CVUThreadPriv::~CVUThreadPriv", VU_LOG_SEVERITY_FATAL,
               "Thread '%s' (0x%" PRIxPTR ") cannot be deleted here: its ending waits for this thread, directly or "
               "through others.",
               m_name.GetData(),
               reinterpret_cast<uintptr_t>(m_pPublic));
        abort();
    }
    if (!m_bJoined)
    {
        VU_LOG("CVUThreadPriv::~CVUThreadPriv", VU_LOG_SEVERITY_FATAL,
               "Thread '%s' (0x%" PRIxPTR ") has not been Join()'ed prior to destruction. It is highly recommended that "
              "subclasses of CVUThread call Join() at the top of their destructor.",
               m_name.GetData(),
               reinterpret_cast<uintptr_t>(m_pPublic));
        abort();
    }
    // When an ending hook joined the thread and another thread deletes it, the lock
    // taken above waits for the ending: it holds the lock until its last hook has
    // returned (it lets go meanwhile only to wait for a restart, which leaves the
    // thread unjoined). So the listeners hear "destroyed" after the ending's calls,
    // never during one, and the walks over the course follow one another. Not told
    // under this hold of the lock: a destroyed hook may wait for a thread that is
    // still reading this one.
    m_lock.Unlock();
    Notify(VU_THREAD_LISTENER_EVENT_DESTROYED);
    // A listener that held the deletion off before its destroyed hook returned may
    // still be in a listener call on another thread: the listener lock, list and
    // calls stay until it lets go.
    CVUMutex* listenerMutex = GetListenerMutex(false);
    if (listenerMutex != nullptr && listenerMutex->Lock())
    {
        while (m_deletionHolds > 0)
            m_callEnded.Wait(*listenerMutex);
        listenerMutex->Unlock();
    }
    m_lock.Lock();
    if (m_state == STATE_FINISHED && pthread_equal(m_thread, pthread_self()))
    {
        // Deleted by an ending hook on the thread itself (a join from there succeeds
        // once the run has finished): the thread cannot join itself, so it is
        // detached and reclaimed when it ends, and the ending's hold of the lock is
        // released here, as the ending touches nothing of the object afterwards.
        pthread_detach(m_thread);
        m_lock.Unlock();
    }
    else if (m_state != STATE_NOT_STARTED)
    {
        pthread_join(m_thread, nullptr);
    }
    ForgetWaits();
    m_pPublic = nullptr;
    m_lock.Unlock();
}

CVUThread::CVUThread(const CVUString& name, VU_PRIORITY priority, VU_UINT32 stackSize)
    : m_pPriv(new CVUThreadPriv(this, name, priority, stackSize))
{
}

CVUThread::~CVUThread()
{
    delete m_pPriv;
}

bool CVUThread::StartThread(VU_START_TYPE type)
{
    return m_pPriv->StartThread(type);
}

void CVUThread::Terminate()
{
    m_pPriv->Terminate();
}

void CVUThread::EnableTermination()
{
    CVUAutoMutex lock(m_pPriv->m_lock);
    m_pPriv->m_bTerminationEnabled = true;
}

void CVUThread::DisableTermination()
{
    CVUAutoMutex lock(m_pPriv->m_lock);
    m_pPriv->m_bTerminationEnabled = false;
}

bool CVUThread::IsTerminationEnabled() const
{
    CVUAutoMutex lock(m_pPriv->m_lock);
    return m_pPriv->m_bTerminationEnabled;
}

bool CVUThread::IsTerminationRequested() const
{
    CVUAutoMutex lock(m_pPriv->m_lock);
    return m_pPriv->m_bTerminationRequested;
}

bool CVUThread::Join()
{
    return m_pPriv->Join(false, 0);
}

bool CVUThread::Join(VU_UINT32 timeoutMs)
{
    return m_pPriv->Join(true, timeoutMs);
}

bool CVUThread::IsRunning() const
{
    CVUAutoMutex lock(m_pPriv->m_lock);
    return m_pPriv->IsActive();
}

CVUThreadHandle CVUThread::GetThreadId() const
{
    return m_pPriv->GetThreadId();
}

CVUThreadHandle CVUThread::GetRunningThreadId() const
{
    const pthread_t running = m_pPriv->m_running.load(std::memory_order_acquire);
    if (running == pthread_t())
        return CVUThreadHandle();
    CVUThreadHandlePriv identity(running);
    return CVUThreadHandle(&identity);
}

void CVUThread::SetName(const CVUString& name)
{
    CVUAutoMutex lock(m_pPriv->m_lock);
    if (m_pPriv->m_name == name)
        return;
    m_pPriv->m_name = name;
    m_pPriv->WaitWhileStarting();
}

const CVUString& CVUThread::GetName() const
{
    CVUAutoMutex lock(m_pPriv->m_lock);
    return m_pPriv->m_name;
}

void CVUThread::SetPriority(VU_PRIORITY priority)
{
    CVUAutoMutex lock(m_pPriv->m_lock);
    if (priority == m_pPriv->m_priority)
        return;
    m_pPriv->m_priority = priority;
    m_pPriv->WaitWhileStarting();
    if (m_pPriv->m_state != STATE_RUNNING)
        return;
    if (priority == VU_PRIORITY_INHERIT)
    {
        VU_LOG("CVUThread::SetPriority", VU_LOG_SEVERITY_WARNING,
               "Please restart thread '%s' (0x%" PRIxPTR ") to make your thread priority inherit from a parent thread priority.",
               m_pPriv->m_name.GetData(),
               reinterpret_cast<uintptr_t>(this));
        return;
    }
    if (priority < VU_PRIORITY_LOWEST || priority > VU_PRIORITY_HIGHEST)
        return;
    int policy = SCHED_OTHER;
    sched_param param;
    memset(&param, 0, sizeof(param));
    if (pthread_getschedparam(m_pPriv->m_thread, &policy, &param) != 0)
        return;
    policy = NonRealTimePolicy(policy);
    param.sched_priority = MapPriority(priority, sched_get_priority_min(policy), sched_get_priority_max(policy));
    pthread_setschedparam(m_pPriv->m_thread, policy, &param);
}

VU_PRIORITY CVUThread::GetPriority() const
{
    CVUAutoMutex lock(m_pPriv->m_lock);
    return m_pPriv->m_priority;
}

bool CVUThread::SetStackSize(VU_UINT32 size)
{
    CVUAutoMutex lock(m_pPriv->m_lock);
    m_pPriv->m_stackSize = size;
    if (m_pPriv->IsActive())
    {
        VU_LOG("CVUThread::SetStackSize", VU_LOG_SEVERITY_ERROR,
               "Please restart thread '%s' (0x%" PRIxPTR ") to apply the new stack size.",
               m_pPriv->m_name.GetData(),
               reinterpret_cast<uintptr_t>(this));
        return false;
    }
    return true;
}

VU_UINT32 CVUThread::GetStackSize() const
{
    CVUAutoMutex lock(m_pPriv->m_lock);
    return m_pPriv->m_stackSize.Load();
}

bool CVUThread::AddThreadListener(Listener* listener)
{
    CVUMutex* mutex = m_pPriv->GetListenerMutex(true);
    if (mutex == nullptr || !mutex->Lock())
        return false;
    m_pPriv->m_listeners.Add(listener);
    return mutex->Unlock();
}

// Once the removal returns the listener is not called again, and a call of it in
// progress on another thread has returned: the caller may destroy it. A listener
// removed from its own call (or from another listener's call on the same thread)
// finishes that call, and so does one removed by a started hook while its ending hook
// waits for that start.
bool CVUThread::RemoveThreadListener(Listener* listener)
{
    CVUMutex* mutex = m_pPriv->GetListenerMutex(false);
    if (mutex == nullptr || !mutex->Lock())
        return false;
    m_pPriv->m_listeners.Remove(listener);
    while (m_pPriv->IsCalledElsewhere(listener))
        m_pPriv->m_callEnded.Wait(*mutex);
    return mutex->Unlock();
}

void CVUThread::HoldDeletion()
{
    CVUMutex* mutex = m_pPriv->GetListenerMutex(true);
    if (mutex == nullptr || !mutex->Lock())
        return;
    ++m_pPriv->m_deletionHolds;
    mutex->Unlock();
}

void CVUThread::ReleaseDeletion()
{
    CVUMutex* mutex = m_pPriv->GetListenerMutex(false);
    if (mutex == nullptr || !mutex->Lock())
        return;
    if (m_pPriv->m_deletionHolds > 0 && --m_pPriv->m_deletionHolds == 0)
        m_pPriv->m_callEnded.WakeAll();
    mutex->Unlock();
}

CVUThreadHandle CVUThread::GetCurrentThreadId()
{
    CVUThreadHandlePriv identity(pthread_self());
    return CVUThreadHandle(&identity);
}

void CVUThread::Sleep(VU_UINT32 milliseconds)
{
    // In steps, since usleep may refuse a second or more.
    VU_UINT64 remaining = static_cast<VU_UINT64>(milliseconds) * 1000ull;
    while (remaining > 0)
    {
        const VU_UINT64 step = std::min<VU_UINT64>(remaining, 500000ull);
        usleep(static_cast<useconds_t>(step));
        remaining -= step;
    }
}

void CVUThread::YieldCurrentThread()
{
    sched_yield();
}

VU_UINT32 CVUThread::GetOSIdealThreadCount()
{
    return 0;
}

int CVUThread::MapPriority(VU_PRIORITY priority, int minimum, int maximum)
{
    const int span = maximum - minimum;
    switch (priority)
    {
    case VU_PRIORITY_LOWEST: return minimum;
    case VU_PRIORITY_LOW: return minimum + span / 4;
    case VU_PRIORITY_NORMAL: return minimum + span / 2;
    case VU_PRIORITY_HIGH: return minimum + 3 * span / 4;
    case VU_PRIORITY_HIGHEST: return maximum;
    default: return minimum;
    }
}

void CVUThread::ReportDefaults()
{
    static const char* const TAG = "CVUThreadPriv::ReportDefaults";
    pthread_attr_t attribute;
    pthread_attr_init(&attribute);
    CVUThreadPriv::ConfigureThreadAttribute(&attribute, VU_PRIORITY_INHERIT, DEFAULT_STACK_SIZE);

    int detach = -1;
    pthread_attr_getdetachstate(&attribute, &detach);
    const char* detachText = detach == PTHREAD_CREATE_JOINABLE   ? "PTHREAD_CREATE_JOINABLE"
                             : detach == PTHREAD_CREATE_DETACHED ? "PTHREAD_CREATE_DETACHED"
                                                                 : "???";
    int policy = -1;
    pthread_attr_getschedpolicy(&attribute, &policy);
    const char* policyText = policy == SCHED_OTHER ? "SCHED_OTHER"
                             : policy == SCHED_FIFO ? "SCHED_FIFO"
                             : policy == SCHED_RR   ? "SCHED_RR"
                                                    : "???";
    sched_param param;
    memset(&param, 0, sizeof(param));
    pthread_attr_getschedparam(&attribute, &param);
    size_t stackSize = 0;
    pthread_attr_getstacksize(&attribute, &stackSize);

    VU_LOG(TAG, VU_LOG_SEVERITY_DEBUG, "%sDetach state        = %s", "\t", detachText);
    VU_LOG(TAG, VU_LOG_SEVERITY_DEBUG, "%sScheduling policy   = %s", "\t", policyText);
    VU_LOG(TAG, VU_LOG_SEVERITY_DEBUG, "%sScheduling priority = %d", "\t", param.sched_priority);
    VU_LOG(TAG, VU_LOG_SEVERITY_DEBUG,
           "%sStack size          = 0x%x bytes", "\t", static_cast<unsigned int>(stackSize));
    pthread_attr_destroy(&attribute);
}
