#ifndef VUTHREAD_H
#define VUTHREAD_H

#include "thread/VuThreadHandle.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

// Thread priority, 0 lowest to 4 highest; 5 inherits the creating thread's scheduling.
// Priorities never select real-time scheduling.
enum VU_PRIORITY
{
    VU_PRIORITY_LOWEST = 0,
    VU_PRIORITY_LOW = 1,
    VU_PRIORITY_NORMAL = 2,
    VU_PRIORITY_HIGH = 3,
    VU_PRIORITY_HIGHEST = 4,
    VU_PRIORITY_INHERIT = 5
};

// What a thread tells its listeners.
enum VU_THREAD_LISTENER_EVENT
{
    VU_THREAD_LISTENER_EVENT_STARTED = 0,
    VU_THREAD_LISTENER_EVENT_TERMINATED = 1,
    VU_THREAD_LISTENER_EVENT_FINISHED = 2,
    VU_THREAD_LISTENER_EVENT_DESTROYED = 3
};

class CVUThreadPriv;

// Base of every thread the engine starts: a subclass implements Run. Every getter and
// setter may be called from any thread. A started thread must be joined before it is
// destroyed: subclasses call Join() at the top of their destructor.
class CVUThread
{
public:
    // 1: StartThread returns once the new thread runs; any other value: at once.
    enum VU_START_TYPE
    {
        VU_START_TYPE_NO_WAIT = 0,
        VU_START_TYPE_WAIT_UNTIL_RUNNING = 1
    };

    // Hooks a thread calls, in order: started, then terminated or finished, then
    // destroyed, one call at a time. Started and terminated/finished run on the thread
    // itself with its lock held; destroyed runs on the destroying thread, and the pointer
    // is then only an identity. A hook may add or remove listeners of that thread, itself
    // included: every listener listed when the notification began and still listed at its
    // turn hears it once, and one added meanwhile hears the next. A finished or
    // terminated hook may join the thread (its run has finished), and the thread may then
    // be deleted. Deleted on another thread, it tells "destroyed" once the ending's last
    // hook has returned: the deletion waits for it (hooks of two threads that wait for
    // each other so: see Join). Deleted by the hook itself, on the thread, the ending
    // touches nothing of it afterwards (every listener hears "destroyed" within that
    // hook's call, those after it without the ending), and the operating-system thread
    // reclaims itself. A started hook cannot join the thread it runs on, so a deletion
    // from there is the unjoined destruction, which is fatal. A finished or terminated
    // hook may start the thread again: the ending thread is then left to reclaim itself,
    // a start that waits for the new run lets it start, and the new run runs like any
    // other, but that hook cannot join it (false, as for a join of the thread to itself);
    // a later hook of the new run can.
    class Listener
    {
    public:
        virtual ~Listener() {}
        virtual void OnThreadStarted(CVUThread*) {}
        virtual void OnThreadTerminated(CVUThread*) {}
        virtual void OnThreadFinished(CVUThread*) {}
        virtual void OnThreadDestroyed(CVUThread*) {}
    };

    // The engine's threads use priority 5 and a 128 KiB stack.
    static constexpr VU_UINT32 DEFAULT_STACK_SIZE = 0x20000;

    CVUThread(const CVUString& name, VU_PRIORITY priority = VU_PRIORITY_INHERIT,
              VU_UINT32 stackSize = DEFAULT_STACK_SIZE);
    virtual ~CVUThread();

    // The thread's body.
    virtual void Run() = 0;

    // True when the thread was created.
    bool StartThread(VU_START_TYPE type = VU_START_TYPE_WAIT_UNTIL_RUNNING);

    // Requests termination, and cancels the thread when termination is enabled. The
    // cancellation takes effect in Run: not during the started hooks (one may
    // terminate its own thread) nor during the ending.
    void Terminate();
    void EnableTermination();
    void DisableTermination();
    bool IsTerminationEnabled() const;
    bool IsTerminationRequested() const;

    // Waits until the thread is no longer running; false when called by the thread itself.
    // Also false, with an error and without waiting, when the wait could never end: when
    // the thread to join, or the thread whose started or ending hooks hold its lock,
    // waits in a join or a deletion for the caller, directly or through other threads.
    // So of two endings whose hooks join each other, or of a ring of such joins, the
    // last join made is refused, whichever thread makes it, and the others return once
    // that caller has gone on. A deletion that would close such a cycle is fatal.
    // Other calls that wait for each other from two threads' hooks (a start, a
    // getter) deadlock, as two system threads that join each other do.
    bool Join();
    // As Join with a time-out in milliseconds (0xFFFFFFFF: no limit); false when the
    // thread still runs. Refused likewise when the lock it takes back afterwards is held
    // by hooks that wait for the caller.
    bool Join(VU_UINT32 timeoutMs);

    bool IsRunning() const;
    CVUThreadHandle GetThreadId() const;
    // The identity of the run in progress, or a handle naming no thread when the
    // thread is not running. Unlike IsRunning and GetThreadId it takes no lock, so
    // its caller never waits for the thread's start or ending and the hooks they run.
    CVUThreadHandle GetRunningThreadId() const;

    // A running thread keeps its name until its next start. The operating system gets
    // at most the first 15 bytes.
    void SetName(const CVUString& name);
    const CVUString& GetName() const;

    void SetPriority(VU_PRIORITY priority);
    VU_PRIORITY GetPriority() const;

    // False (and applied at the next start) while the thread runs.
    bool SetStackSize(VU_UINT32 size);
    VU_UINT32 GetStackSize() const;

    bool AddThreadListener(Listener* listener);
    bool RemoveThreadListener(Listener* listener);

    // Holds off the deletion of the thread object: once it has told "destroyed",
    // the deletion waits until every hold is released before it frees anything. A
    // listener that keeps a pointer to the thread and may be told "destroyed" on
    // another thread while it removes itself takes a hold while it knows that the
    // object lives (its destroyed hook has not returned, kept so by a lock that hook
    // takes), lets that lock go, and may then remove itself, which waits for a
    // destroyed call of it in progress, before it releases the hold.
    void HoldDeletion();
    void ReleaseDeletion();

    static CVUThreadHandle GetCurrentThreadId();
    static void Sleep(VU_UINT32 milliseconds);
    static void YieldCurrentThread();
    // 0 on this platform: callers read the processor count themselves.
    static VU_UINT32 GetOSIdealThreadCount();
    // Logs the default thread attributes (debug lines).
    static void ReportDefaults();

    // The scheduling priority for an engine priority 0 to 4 within a policy's range.
    static int MapPriority(VU_PRIORITY priority, int minimum, int maximum);
    // The longest thread name the operating system takes, in bytes.
    static constexpr unsigned int MAX_OS_NAME_BYTES = 15;

private:
    CVUThread(const CVUThread&) = delete;
    CVUThread& operator=(const CVUThread&) = delete;

    friend class CVUThreadPriv;
    CVUThreadPriv* m_pPriv;
};

#endif
