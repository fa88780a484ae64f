// The thread's listener walks through the one table of changes made from a
// member's call: the started and the finished notification. Each walk is one run
// of the thread, made on the thread itself; a walk that does not end within the
// bound fails the row instead of holding the test program.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "ThreadTestSupport.h"
#include "support/VuTestWalkRows.h"

namespace thread_walks
{
enum Hook { STARTED, FINISHED };

template <Hook hook>
class ThreadListeners : public VuTestWalk
{
public:
    ThreadListeners() : m_pThread(new CFunctionThread("Walk", nullptr))
    {
        for (int member = 0; member < 4; ++member)
        {
            m_members[member].walk = this;
            m_members[member].member = member;
        }
    }
    ~ThreadListeners() override
    {
        if (!m_bHung)
            m_pThread.reset();  // tells the listeners destroyed while they live
    }

    void Register(int member) override { m_pThread->AddThreadListener(&m_members[member]); }
    void Unregister(int member) override { m_pThread->RemoveThreadListener(&m_members[member]); }
    void Walk() override
    {
        if (m_bHung)
            return;
        // Started and joined by a thread of its own: a walk that hangs holds the
        // thread's lock, and a join waits for that lock before its time-out counts.
        struct Run
        {
            std::mutex mutex;
            std::condition_variable ended;
            bool bEnded = false;
            bool bStarted = false;
        };
        std::shared_ptr<Run> run = std::make_shared<Run>();
        CFunctionThread* thread = m_pThread.get();
        CStderrCapture capture;  // the join's "still running" message
        std::thread walker([run, thread] {
            const bool started = thread->StartThread(CVUThread::VU_START_TYPE_NO_WAIT);
            thread->Join();
            std::lock_guard<std::mutex> lock(run->mutex);
            run->bStarted = started;
            run->bEnded = true;
            run->ended.notify_all();
        });
        std::unique_lock<std::mutex> lock(run->mutex);
        if (!run->ended.wait_for(lock, std::chrono::seconds(10), [&run] { return run->bEnded; }))
        {
            // The hung threads keep their objects: destroying them would wait.
            lock.unlock();
            walker.detach();
            m_bHung = true;
            m_pThread.release();
            capture.Finish();
            ADD_FAILURE() << "the walk did not end";
            return;
        }
        lock.unlock();
        walker.join();
        capture.Finish();
        EXPECT_TRUE(run->bStarted);
    }

private:
    class Member : public CVUThread::Listener
    {
    public:
        void OnThreadStarted(CVUThread*) override
        {
            if (hook == STARTED) walk->Reached(member);
        }
        void OnThreadFinished(CVUThread*) override
        {
            if (hook == FINISHED) walk->Reached(member);
        }
        VuTestWalk* walk = nullptr;
        int member = 0;
    };

    Member m_members[4];  // outlive the thread, which tells them destroyed
    std::unique_ptr<CFunctionThread> m_pThread;
    bool m_bHung = false;
};

VU_TEST_WALK_TABLE(ThreadStartedListenersWalk, ThreadListeners<STARTED>);
VU_TEST_WALK_TABLE(ThreadFinishedListenersWalk, ThreadListeners<FINISHED>);
} // namespace thread_walks
