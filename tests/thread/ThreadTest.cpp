/*
 * Exercises CVUThread: starting, joining, terminating and restarting, listeners, handles,
 * priority, stack size and the conditions under which a deletion is fatal. Most tests use
 * CFunctionThread, whose run calls a given function, together with a listener that records events
 * and a capture of the log lines on stderr. A run that must stay alive polls a release flag for a
 * bounded number of sleeps, so a failing test ends instead of hanging. Values written by a run are
 * read only after Join. The fatal cases run in the child process of a death test.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <fstream>
#include <thread>

#include "ThreadTestSupport.h"

namespace
{
// Reads the calling thread's name from the kernel, as a second source beside pthread_getname_np.
// The directory is named by the kernel thread id, which is why gettid is used and not
// pthread_self. The line read has its newline removed.
std::string OwnComm()
{
    std::ifstream in("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The pointer in lower-case hexadecimal digits, without a prefix (the lines
// write "0x" themselves).
std::string Hex(const void* p)
{
    char buffer[32];
    // PRIxPTR fits the width of a pointer. Even 16 digits and the terminator fill only 17 of the
    // 32 bytes.
    snprintf(buffer, sizeof(buffer), "%" PRIxPTR, reinterpret_cast<uintptr_t>(p));
    return buffer;
}
} // namespace

TEST(Thread, EmptyRunStartedWithTypeOneTellsStartedThenFinished)
{
    // Declared outside the block because the thread's destructor still reports "destroyed" to it.
    CRecordingListener listener;
    {
        CFunctionThread thread("Empty", nullptr);
        EXPECT_TRUE(thread.AddThreadListener(&listener));
        EXPECT_TRUE(thread.AddThreadListener(&listener));  // listed once
        // An empty run can be over almost at once, so this start must also return when the running
        // state has already passed.
        EXPECT_TRUE(thread.StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING));
        EXPECT_TRUE(thread.Join());
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_EQ(std::vector<std::string>({"started", "finished"}), listener.Events());
        EXPECT_EQ(&thread, listener.LastThread());
    }
    EXPECT_EQ(std::vector<std::string>({"started", "finished", "destroyed"}), listener.Events());
}

TEST(Thread, LongNameReachesTheSystemAsItsFirstFifteenBytes)
{
    std::string seen;
    std::string seenByProc;
    // Both names are read inside the run, because both sources are asked about the calling thread.
    CFunctionThread thread("ABCDEFGHIJKLMNOPQRST", [&](CFunctionThread&) {
        char name[32] = {0};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        seen = name;
        seenByProc = OwnComm();
    });
    ASSERT_TRUE(thread.StartThread());
    thread.Join();
    // Linux keeps 15 bytes and a terminator: of the 20 letters A to T the system gets A to O,
    // while the thread object keeps the full name.
    EXPECT_EQ("ABCDEFGHIJKLMNO", seen);
    EXPECT_EQ("ABCDEFGHIJKLMNO", seenByProc);
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRST", thread.GetName().GetData());
}

TEST(Thread, JoinOfItselfIsRefusedWithAWarning)
{
    // Starts as true, so that only a refused Join can make it false.
    bool result = true;
    // Kept for printing the address in the expected message; it is not dereferenced after the
    // thread is gone.
    CFunctionThread* self = nullptr;
    CStderrCapture capture;
    {
        CFunctionThread thread("Selfie", [&](CFunctionThread& t) { result = t.Join(); });
        self = &thread;
        ASSERT_TRUE(thread.StartThread());
        // Lets the run, and with it the refused Join, end before the outer Join is tried.
        while (thread.IsRunning())
            CVUThread::Sleep(1);
        // The refused attempt leaves the thread joinable from outside.
        EXPECT_TRUE(thread.Join());
    }
    const std::string text = capture.Finish();
    EXPECT_FALSE(result);
    EXPECT_NE(std::string::npos,
              text.find(" W/CVUThreadPriv::Join: Cannot join 'Selfie' (0x" + Hex(self) +
                        ") to itself. Deadlock Avoided.\n"))
        << text;
}

TEST(Thread, JoinRulesAndTimedJoin)
{
    CFunctionThread idle("Idle", nullptr);
    EXPECT_TRUE(idle.Join());  // never started: at once

    std::atomic<bool> release(false);
    CFunctionThread thread("Waiter", [&](CFunctionThread&) {
        // Up to 5000 sleeps of 1 ms: the run ends after some seconds even if release is never set.
        for (int i = 0; i < 5000 && !release.load(); ++i)
            CVUThread::Sleep(1);
    });
    ASSERT_TRUE(thread.StartThread());
    CStderrCapture capture;
    // A timeout of 0 only asks whether the run has ended, and 20 ms pass while it is still held.
    // Both return false and leave the thread joinable.
    EXPECT_FALSE(thread.Join(0));
    EXPECT_FALSE(thread.Join(20));
    release = true;
    EXPECT_TRUE(thread.Join(0xFFFFFFFFu));
    const std::string text = capture.Finish();
    // The pointer once, with one "0x".
    EXPECT_NE(std::string::npos, text.find(" I/CVUThreadPriv::Join: Thread 'Waiter' (0x" + Hex(&thread) +
                                           ") is still running. Waiting for thread to finish.\n"))
        << text;
    EXPECT_EQ(std::string::npos, text.find("0x0x")) << text;
    // Finished: joining again is immediate.
    EXPECT_TRUE(thread.Join(0));
}

TEST(Thread, StartWhileRunningIsRefusedAndAFinishedThreadStartsAgain)
{
    std::atomic<int> runs(0);
    std::atomic<bool> release(false);
    CFunctionThread thread("Again", [&](CFunctionThread&) {
        ++runs;
        for (int i = 0; i < 5000 && !release.load(); ++i)
            CVUThread::Sleep(1);
    });
    ASSERT_TRUE(thread.StartThread());
    CStderrCapture capture;
    // Must fail without disturbing the current run; the count of 2 at the end shows that this call
    // started nothing.
    EXPECT_FALSE(thread.StartThread());
    const std::string text = capture.Finish();
    EXPECT_NE(std::string::npos, text.find(" W/CVUThreadPriv::StartThread: Thread 'Again' (0x" + Hex(&thread) +
                                           ") is already running.\n"))
        << text;
    // Stays true from here on, so the second run leaves its loop at once.
    release = true;
    while (thread.IsRunning())
        CVUThread::Sleep(1);
    // Finished but not joined: the old run is reclaimed and a new one starts.
    EXPECT_TRUE(thread.StartThread());
    EXPECT_TRUE(thread.Join());
    EXPECT_EQ(2, runs.load());
}

TEST(Thread, TerminateWithTerminationDisabledOnlySetsTheFlag)
{
    CRecordingListener listener;
    std::atomic<bool> sawRequest(false);
    CFunctionThread thread("Polite", [&](CFunctionThread& t) {
        for (int i = 0; i < 5000; ++i)
        {
            if (t.IsTerminationRequested())
            {
                sawRequest = true;
                return;
            }
            CVUThread::Sleep(1);
        }
    });
    // Set before the start. With termination disabled, Terminate does not cancel the thread, so
    // the run has to look at the flag and return by itself.
    thread.DisableTermination();
    EXPECT_FALSE(thread.IsTerminationEnabled());
    thread.AddThreadListener(&listener);
    ASSERT_TRUE(thread.StartThread());
    CStderrCapture capture;
    thread.Terminate();
    EXPECT_TRUE(thread.Join());
    const std::string text = capture.Finish();
    EXPECT_TRUE(sawRequest.load());
    // The run returned normally, yet after a termination request its ending is reported as
    // "terminated" and not as "finished".
    EXPECT_EQ(std::vector<std::string>({"started", "terminated"}), listener.Events());
    // Checked in two parts, since the address between them is not compared.
    EXPECT_NE(std::string::npos, text.find(" W/CVUThreadPriv::threadCleanUpFunction: thread 'Polite' (0x")) << text;
    EXPECT_NE(std::string::npos, text.find(") execution was aborted.\n")) << text;
}

// Not in the ThreadSanitizer build: a thread cancelled inside a blocking call that
// the sanitizer wraps (the sleep here) leaves the wrapper without undoing it, and
// the sanitizer then sees none of that thread's locking, the ending's included, and
// reports the lock-guarded data the ending reads as a race. A cancellation at a
// cancellation point of the thread's own is covered there (ThreadConcurrency).
#if !defined(__SANITIZE_THREAD__)
TEST(Thread, TerminateCancelsARunningThreadAndItsCleanUpRuns)
{
    CRecordingListener listener;
    CFunctionThread thread("Doomed", [](CFunctionThread&) {
        for (int i = 0; i < 10000; ++i)
            CVUThread::Sleep(1);  // a cancellation point
    });
    thread.AddThreadListener(&listener);
    ASSERT_TRUE(thread.StartThread());
    CStderrCapture capture;
    // Termination is left enabled, and the run never looks at the flag: it is the cancellation
    // inside Sleep that ends it.
    thread.Terminate();
    EXPECT_TRUE(thread.Join());
    capture.Finish();
    // The listener is told from the thread's clean-up, which has run by the time Join returns.
    EXPECT_EQ(std::vector<std::string>({"started", "terminated"}), listener.Events());
}
#endif

// A request made before the start does not carry over. StartThread clears the flag, otherwise the
// new run would see itself as already asked to stop.
TEST(Thread, TerminateBeforeStartIsClearedByTheStart)
{
    CFunctionThread thread("Fresh", nullptr);
    thread.Terminate();
    EXPECT_TRUE(thread.IsTerminationRequested());
    ASSERT_TRUE(thread.StartThread());
    thread.Join();
    EXPECT_FALSE(thread.IsTerminationRequested());
}

TEST(Thread, HandlesCompareByThreadIdentity)
{
    CVUThreadHandle a;
    CVUThreadHandle b;
    // Two handles without a thread are equal to each other, and neither is valid.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.IsValid());

    CVUThreadHandle inside;
    CFunctionThread thread("Handle", [&](CFunctionThread&) { inside = CVUThread::GetCurrentThreadId(); });
    CStderrCapture capture;
    EXPECT_TRUE(thread.GetThreadId() == CVUThreadHandle());  // not started: null identity, warned
    const std::string text = capture.Finish();
    EXPECT_NE(std::string::npos, text.find(" W/CVUThreadPriv::GetThreadId: Thread 'Handle' (0x")) << text;
    ASSERT_TRUE(thread.StartThread());
    thread.Join();
    // The identity is still available after Join, and equals the one the run saw for itself.
    const CVUThreadHandle id = thread.GetThreadId();
    EXPECT_TRUE(id == inside);
    EXPECT_TRUE(id != a);
    EXPECT_TRUE(CVUThread::GetCurrentThreadId() != id);
    CVUThreadHandle copy(id);
    // Assigning a handle to itself must leave its identity as it was.
    copy = copy;
    EXPECT_TRUE(copy == id);
    // Different identities must be ordered one way or the other; which one comes first is not
    // fixed.
    EXPECT_TRUE(a < id || id < a);
}

TEST(Thread, PriorityMappingSplitsThePolicyRange)
{
    // The range 15 to 47 is 32 wide and is split into four steps of 8 between the five priorities:
    // 15, 23, 31, 39, 47. A range of 0 to 0 leaves only 0, whatever the priority.
    EXPECT_EQ(15, CVUThread::MapPriority(VU_PRIORITY_LOWEST, 15, 47));
    EXPECT_EQ(23, CVUThread::MapPriority(VU_PRIORITY_LOW, 15, 47));
    EXPECT_EQ(31, CVUThread::MapPriority(VU_PRIORITY_NORMAL, 15, 47));
    EXPECT_EQ(39, CVUThread::MapPriority(VU_PRIORITY_HIGH, 15, 47));
    EXPECT_EQ(47, CVUThread::MapPriority(VU_PRIORITY_HIGHEST, 15, 47));
    EXPECT_EQ(0, CVUThread::MapPriority(VU_PRIORITY_HIGH, 0, 0));
}

TEST(Thread, ExplicitPriorityNeverSelectsRealTimeScheduling)
{
    int policy = -1;
    CFunctionThread thread("Prio", [&](CFunctionThread&) {
        sched_param param;
        pthread_getschedparam(pthread_self(), &policy, &param);
    });
    thread.SetPriority(VU_PRIORITY_HIGHEST);
    EXPECT_EQ(VU_PRIORITY_HIGHEST, thread.GetPriority());
    ASSERT_TRUE(thread.StartThread());
    thread.Join();
    // The policy was read inside the run, so this checks what the system applied and not just the
    // stored priority. Even the highest one must stay out of the two real-time policies.
    EXPECT_NE(SCHED_FIFO, policy);
    EXPECT_NE(SCHED_RR, policy);
}

// Not in the ThreadSanitizer build: the sanitizer raises a thread's stack to at
// least its own thread-local data and 128 KiB (near 0xE7000 bytes), above the
// engine's default checked here.
#if !defined(__SANITIZE_THREAD__)
TEST(Thread, StackSizeAppliesAtTheNextStart)
{
    size_t stack = 0;
    std::atomic<bool> release(false);
    CFunctionThread thread("Stack", [&](CFunctionThread&) {
        pthread_attr_t attr;
        // Returns the attributes of the running thread, not the defaults, so the size is the one
        // this run really got. The attribute object has to be destroyed afterwards.
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
        for (int i = 0; i < 5000 && !release.load(); ++i)
            CVUThread::Sleep(1);
    });
    EXPECT_EQ(0x20000u, thread.GetStackSize());
    ASSERT_TRUE(thread.StartThread());
    CStderrCapture capture;
    // False here means "not for the current run": the new size is stored all the same. The run
    // keeps its 0x20000 bytes, while GetStackSize returns 0x40000 afterwards.
    EXPECT_FALSE(thread.SetStackSize(0x40000));
    const std::string text = capture.Finish();
    EXPECT_NE(std::string::npos, text.find(" E/CVUThread::SetStackSize: Please restart thread 'Stack' (0x")) << text;
    release = true;
    thread.Join();
    EXPECT_EQ(0x20000u, stack);
    EXPECT_EQ(0x40000u, thread.GetStackSize());
    // With no run in progress nothing has to be restarted, so the call returns true.
    EXPECT_TRUE(thread.SetStackSize(0x20000));
}
#endif

TEST(Thread, RemovingAListenerFromAThreadWithoutListenersFails)
{
    CFunctionThread thread("NoListeners", nullptr);
    CRecordingListener listener;
    // There is nothing to remove yet, so the result is false. It turns true once the listener has
    // been added.
    EXPECT_FALSE(thread.RemoveThreadListener(&listener));
    EXPECT_TRUE(thread.AddThreadListener(&listener));
    EXPECT_TRUE(thread.RemoveThreadListener(&listener));
    ASSERT_TRUE(thread.StartThread());
    thread.Join();
    // The listener was removed before the start, so it hears nothing of the run.
    EXPECT_TRUE(listener.Events().empty());
}

TEST(Thread, ReportDefaultsLogsFourDebugLines)
{
    CStderrCapture capture;
    CVUThread::ReportDefaults();
    const std::string text = capture.Finish();
    EXPECT_NE(std::string::npos,
              text.find(" D/CVUThreadPriv::ReportDefaults: \tDetach state        = PTHREAD_CREATE_JOINABLE\n"))
        << text;
    // Only the first line is matched with its level and source; the others are matched from their
    // tab to the end of the line.
    EXPECT_NE(std::string::npos, text.find("\tScheduling policy   = SCHED_OTHER\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\tScheduling priority = 0\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\tStack size          = 0x20000 bytes\n")) << text;
    EXPECT_EQ(0u, CVUThread::GetOSIdealThreadCount());
}

TEST(ThreadDeathTest, DestroyingAStartedThreadThatWasNotJoinedIsFatal)
{
    // Derives from CVUThread directly, with an empty run, so nothing but the missing Join stands
    // out.
    class Unjoined : public CVUThread
    {
    public:
        Unjoined() : CVUThread("Unjoined") {}
        void Run() override {}
    };
    // The block runs in a child process, so the fatal end does not stop the other tests. The
    // pattern is a regular expression, hence the escaped brackets and dots around the variable
    // address.
    EXPECT_DEATH(
        {
            Unjoined* thread = new Unjoined();
            thread->StartThread();
            while (thread->IsRunning())
                CVUThread::Sleep(1);
            delete thread;  // finished, but never joined
        },
        "F/CVUThreadPriv::~CVUThreadPriv: Thread 'Unjoined' \\(0x[0-9a-f]+\\) has not been Join\\(\\)'ed prior to "
        "destruction\\. It is highly recommended");
}

// A started hook runs before the run: the thread cannot join itself there, so a
// deletion from it is the unjoined destruction, fatal with its message.
TEST(ThreadDeathTest, DeletingTheThreadFromItsStartedHookIsFatal)
{
    struct Deleting : CVUThread::Listener
    {
        void OnThreadStarted(CVUThread* thread) override
        {
            // The hook runs on the new thread itself, so this is a join of its own thread and is
            // refused. The thread therefore still counts as unjoined at the delete.
            EXPECT_FALSE(thread->Join());  // "Cannot join ... to itself"
            delete thread;
        }
    };
    EXPECT_DEATH(
        {
            Deleting listener;
            CFunctionThread* thread = new CFunctionThread("Deleted", nullptr);
            thread->AddThreadListener(&listener);
            thread->StartThread();
            for (;;)
                pause();  // the deletion ends the process
        },
        "F/CVUThreadPriv::~CVUThreadPriv: Thread 'Deleted' \\(0x[0-9a-f]+\\) has not been Join\\(\\)'ed prior to "
        "destruction\\.");
}

// Two threads' finished hooks each join their own thread and delete the other once
// both endings have begun: each deletion waits for the other's ending, which holds
// its thread's lock. The deletion that would close the cycle cannot be refused (it
// would leave the object half destroyed), so it is fatal with its message instead
// of waiting for ever.
TEST(ThreadDeathTest, DeletionsThatWouldWaitForEachOtherAreFatal)
{
    // Meets the other thread's hook and then deletes the other thread. Both fields must be set
    // before either thread starts, since the hook uses them without a check.
    struct Deleting : CVUThread::Listener
    {
        void OnThreadFinished(CVUThread* thread) override
        {
            // Neither hook goes on until both have arrived. Both endings are then in progress
            // before the first deletion, which is what closes the cycle.
            ++*arrived;
            while (arrived->load() < 2)
                CVUThread::YieldCurrentThread();
            thread->Join();  // its run has finished
            delete other;
        }
        std::atomic<int>* arrived = nullptr;
        CVUThread* other = nullptr;
    };
    // The thread DeletesB deletes b while DeletesA deletes a. Either deletion may come second and
    // be the fatal one, so the pattern accepts both names. If both waited, the child would print
    // another text after 10 seconds and exit, and the test would fail instead of hanging.
    EXPECT_DEATH(
        {
            std::atomic<int> arrived(0);
            Deleting first;
            Deleting second;
            CFunctionThread* a = new CFunctionThread("DeletesB", nullptr);
            CFunctionThread* b = new CFunctionThread("DeletesA", nullptr);
            first.arrived = &arrived;
            second.arrived = &arrived;
            first.other = b;
            second.other = a;
            a->AddThreadListener(&first);
            b->AddThreadListener(&second);
            a->StartThread();
            b->StartThread();
            // The second deletion ends the process; a bound, should it wait instead.
            std::this_thread::sleep_for(std::chrono::seconds(10));
            fprintf(stderr, "the deletions wait for each other\n");
            _Exit(1);
        },
        "F/CVUThreadPriv::~CVUThreadPriv: Thread 'Deletes[AB]' \\(0x[0-9a-f]+\\) cannot be deleted here: its ending "
        "waits for this thread");
}


TEST(Thread, NewNameAppliesFromTheNextStart)
{
    std::string seen;
    std::atomic<bool> release(false);
    CFunctionThread thread("First", [&](CFunctionThread&) {
        char name[32] = {0};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        seen = name;
        for (int i = 0; i < 5000 && !release.load(); ++i)
            CVUThread::Sleep(1);
    });
    ASSERT_TRUE(thread.StartThread());
    // The system name was set at the start, so the current run keeps "First" whether it reads its
    // name before or after this call.
    thread.SetName("Second");
    release = true;
    thread.Join();
    EXPECT_EQ("First", seen);
    // Reset while no run is active, so the second run is held in the same way until it is
    // released.
    release = false;
    ASSERT_TRUE(thread.StartThread());
    release = true;
    thread.Join();
    EXPECT_EQ("Second", seen);
    EXPECT_STREQ("Second", thread.GetName().GetData());
}
