/*
 * Takes single tasks and their futures through pending, executing, cancelled and completed, mostly
 * by calling Execute directly instead of going through a pool. Where a task must be caught in the
 * middle of its run, a Gate holds its body: the test waits for reached, acts, and has to open the
 * gate before it joins the worker. Signals are connected directly to a FutureRecorder, so its
 * counts can be read without an event loop. The last tests cover who deletes a task or future, and
 * tasks carried by events.
 */
#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "ThreadTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "thread/VuTask.h"
#include "thread/VuTaskEvent.h"

#include <chrono>

namespace
{
// What Run returns becomes the result of the future, which the test reads back with GetResult.
class BoolTask : public CVUTask<bool>
{
public:
    BoolTask(CVUFuture<bool>& future, bool value) : CVUTask<bool>(future), m_value(value) {}
    bool Run() override { return m_value; }

private:
    bool m_value;
};

// A future that reports its destruction.
class TrackedFuture : public CVUFuture<void>
{
public:
    explicit TrackedFuture(bool* destroyed) : m_pDestroyed(destroyed) {}
    // The flag must outlive the future. The base destructor is virtual, so this one also runs when
    // a task deletes the future it owns.
    ~TrackedFuture() override { *m_pDestroyed = true; }

private:
    bool* m_pDestroyed;
};
}  // namespace

TEST(TaskTest, CancelOfPendingTaskCleansUpOnceAndWakesWaiters)
{
    CVUFuture<void> future;
    FutureRecorder recorder;
    recorder.Watch(future);
    FunctionTask task(future);
    // No thread is going to run this task, so the cancel alone decides its end.
    ASSERT_TRUE(task.MarkPendingExecution());

    // -1 means that Wait has not returned yet; 0 and 1 stand for its false and true.
    std::atomic<int> waitResult{-1};
    CFunctionThread waiter("Waiter", [&](CFunctionThread&) { waitResult = future.Wait() ? 1 : 0; });
    waiter.StartThread();

    // True because the cancel itself ended the task. The waiter may enter Wait before or after
    // this point and must get false either way.
    EXPECT_TRUE(future.Cancel());
    waiter.Join();
    EXPECT_EQ(0, waitResult.load());
    EXPECT_EQ(1, task.cleanUps.load());
    EXPECT_EQ(CVUTaskBase::TASK_CANCELLED, task.GetState());
    EXPECT_EQ(1, recorder.cancelled.load());
    EXPECT_TRUE(future.IsCancelled());
    EXPECT_FALSE(future.Wait());
    EXPECT_FALSE(task.Execute());

    // A second cancel changes and emits nothing.
    EXPECT_FALSE(future.Cancel());
    EXPECT_EQ(1, recorder.cancelled.load());
    EXPECT_EQ(1, task.cleanUps.load());
    // Started belongs to the run, which never began.
    EXPECT_EQ(0, recorder.started.load());
}

TEST(TaskTest, CancelWhileExecutingOnlyRequestsCancellation)
{
    struct Case
    {
        bool honour;
        bool cancelled;
        CVUTaskBase::TASK_STATE state;
    } cases[] = {{true, true, CVUTaskBase::TASK_CANCELLED}, {false, false, CVUTaskBase::TASK_COMPLETED}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.honour);
        CVUFuture<void> future;
        FutureRecorder recorder;
        recorder.Watch(future);
        future.Completed.Connect(recorder, &FutureRecorder::OnCompleted, VU_CONNECTION_DIRECT);
        Gate gate;
        FunctionTask task(future, [&](FunctionTask& self) {
            gate.Pass();
            // With honour set, the body sees the request and confirms it, so the task ends
            // cancelled. Without it, the body simply returns and the same request leads to
            // completed.
            if (c.honour && self.IsCancellationRequested())
                self.SetCancellationRequestSucceeded();
        });
        CFunctionThread worker("Worker", [&](CFunctionThread&) { task.Execute(); });
        worker.StartThread();
        // Without this wait the cancel could arrive before the run and end the task at once.
        ASSERT_TRUE(WaitUntil([&] { return gate.reached.load(); }));
        EXPECT_EQ(CVUTaskBase::TASK_EXECUTING, task.GetState());

        // False here means only that the task was not cancelled on the spot; the request is still
        // recorded.
        EXPECT_FALSE(future.Cancel());
        EXPECT_TRUE(task.IsCancellationRequested());
        EXPECT_EQ(0, task.cleanUps.load());
        // Opened after the cancel, so the body is certain to find the request when it checks.
        gate.open = true;
        worker.Join();

        EXPECT_EQ(c.cancelled, future.IsCancelled());
        EXPECT_EQ(!c.cancelled, future.IsCompleted());
        EXPECT_EQ(c.state, task.GetState());
        EXPECT_EQ(1, recorder.started.load());
        EXPECT_EQ(c.cancelled ? 1 : 0, recorder.cancelled.load());
        EXPECT_EQ(c.cancelled ? 0 : 1, recorder.completed.load());
    }
}

TEST(TaskTest, CancelOrWaitBlocksUntilTheRunningTaskEnds)
{
    CVUFuture<void> future;
    Gate gate;
    std::atomic<bool> finished{false};
    FunctionTask task(future, [&](FunctionTask&) {
        gate.Pass();
        finished = true;
    });
    CFunctionThread worker("Worker", [&](CFunctionThread&) { task.Execute(); });
    worker.StartThread();
    ASSERT_TRUE(WaitUntil([&] { return gate.reached.load(); }));
    // The test thread is about to block in CancelOrWait, so another thread has to open the gate.
    // The delay gives that call time to start waiting first.
    CFunctionThread opener("Opener", [&](CFunctionThread&) {
        CVUThread::Sleep(20);
        gate.open = true;
    });
    opener.StartThread();
    // The body ignores the request and completes, hence false. As finished is set after the gate,
    // finding it true shows that the call did not return early.
    EXPECT_FALSE(future.CancelOrWait());
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(future.IsCompleted());
    worker.Join();
    opener.Join();
}

TEST(TaskTest, TimedWaitOnSlowTaskReturnsFalseAfterItsLimit)
{
    CVUFuture<void> future;
    Gate gate;
    FunctionTask task(future, [&](FunctionTask&) { gate.Pass(); });
    CFunctionThread worker("Worker", [&](CFunctionThread&) { task.Execute(); });
    worker.StartThread();
    ASSERT_TRUE(WaitUntil([&] { return gate.reached.load(); }));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(future.Wait(10));
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The cast drops fractions, so an elapsed 9.9 ms counts as 9; the bound leaves room for that.
    EXPECT_GE(elapsed, 9);
    // The gate opens only after the wait: a wait without its limit would never end.
    EXPECT_LT(elapsed, 20000);

    gate.open = true;
    EXPECT_TRUE(future.Wait());
    // Once the task has completed, a limit no longer matters and the timed wait succeeds too.
    EXPECT_TRUE(future.Wait(10));
    worker.Join();
}

TEST(TaskTest, BoolFutureCarriesTheResult)
{
    CVUFuture<bool> future;
    FutureRecorder recorder;
    // The Completed signal of this future carries the value, so it needs the slot that takes one.
    future.Completed.Connect(recorder, &FutureRecorder::OnCompletedWith, VU_CONNECTION_DIRECT);
    BoolTask task(future, true);
    EXPECT_TRUE(task.Execute());
    EXPECT_TRUE(future.Wait());
    EXPECT_TRUE(future.GetResult());
    EXPECT_EQ(1, recorder.completed.load());
    EXPECT_TRUE(recorder.lastValue.load());
    EXPECT_FALSE(task.Execute());
    EXPECT_FALSE(future.Cancel());
}

TEST(TaskTest, FutureDestroyedBeforeItsTaskRunsCancelsTheTask)
{
    CVUFuture<void>* future = new CVUFuture<void>();
    FunctionTask task(*future);
    task.MarkPendingExecution();
    // The task outlives its future here, so it must not touch the future again, neither in Execute
    // nor in its own destructor.
    delete future;
    EXPECT_EQ(CVUTaskBase::TASK_CANCELLED, task.GetState());
    EXPECT_EQ(1, task.cleanUps.load());
    EXPECT_FALSE(task.Execute());
}

TEST(TaskTest, TaskDestroyedUnrunCancelsItsFuture)
{
    CVUFuture<void> future;
    FutureRecorder recorder;
    recorder.Watch(future);
    FunctionTask* task = new FunctionTask(future);
    std::atomic<int> waitResult{-1};
    CFunctionThread waiter("Waiter", [&](CFunctionThread&) { waitResult = future.Wait() ? 1 : 0; });
    waiter.StartThread();
    // Deleting a task that never ran has to wake the waiter, which would otherwise wait for a
    // result nobody can deliver.
    delete task;
    waiter.Join();
    EXPECT_EQ(0, waitResult.load());
    EXPECT_TRUE(future.IsCancelled());
    EXPECT_EQ(1, recorder.cancelled.load());
    // A task may connect to it no more.
    FunctionTask other;
    EXPECT_FALSE(future.SetTask(&other));
}

TEST(TaskTest, TaskThatOwnsItsFutureDeletesIt)
{
    bool destroyed = false;
    TrackedFuture* future = new TrackedFuture(&destroyed);
    FunctionTask* task = new FunctionTask(*future);
    // Ownership is granted while the task is new and connected. From here on the test must not
    // delete the future itself.
    EXPECT_TRUE(task->TakeOwnershipOfFuture());
    EXPECT_TRUE(task->IsFutureOwner());
    delete task;
    EXPECT_TRUE(destroyed);

    CVUFuture<void> kept;
    FunctionTask pending(kept);
    pending.MarkPendingExecution();
    // Refused because the task is already pending. If it were granted, the task would delete a
    // future that lives on the stack.
    EXPECT_FALSE(pending.TakeOwnershipOfFuture());
    FunctionTask lonely;
    EXPECT_FALSE(lonely.TakeOwnershipOfFuture());
}

TEST(TaskTest, SecondTaskOnOneFutureIsRefusedWithAWarning)
{
    CVUFuture<void> future;
    FunctionTask first(future);
    // Starts before the second task is built, as its constructor writes the warning.
    TaskLogCapture capture;
    FunctionTask second(future);
    const std::string log = capture.Finish();
    EXPECT_NE(std::string::npos,
              log.find("W/CVUAbstractTask: Could not connect this task to the provided CVUFuture object, likely "
                       "because it already has a connected task."));
    // The second task stays usable on its own.
    EXPECT_TRUE(second.Execute());
    // Running the refused task must leave the future alone, which still belongs to the first one.
    EXPECT_FALSE(future.IsCompleted());
    EXPECT_TRUE(first.Execute());
    EXPECT_TRUE(future.IsCompleted());
}

TEST(TaskTest, SetFutureOnlyWhileNewAndUnconnected)
{
    CVUFuture<void> a, b;
    FunctionTask task;
    EXPECT_TRUE(task.SetFuture(a));
    EXPECT_FALSE(task.SetFuture(b));
    FunctionTask pending;
    pending.MarkPendingExecution();
    // This task has no future yet, so being pending is the sole reason for the refusal.
    EXPECT_FALSE(pending.SetFuture(b));
}

TEST(TaskTest, SetOnVoidFutureWithoutTaskAndMarkPendingTwice)
{
    CVUFuture<void> future;
    // A void future without a task can be completed by hand, but once: the second Set and the
    // Cancel find it already final.
    EXPECT_TRUE(future.Set());
    EXPECT_FALSE(future.Set());
    EXPECT_FALSE(future.Cancel());

    FunctionTask task;
    EXPECT_TRUE(task.MarkPendingExecution());
    EXPECT_FALSE(task.MarkPendingExecution());
}

TEST(TaskTest, TaskEventsRunThroughTheDispatchersTaskHandler)
{
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    CVUTaskEventHandler* handler = dispatcher->GetTaskEventHandler();
    ASSERT_NE(nullptr, handler);

    // Other kinds are declined.
    CVUEvent other(VU_EVENT_NONE);
    EXPECT_FALSE(handler->HandleEvent(dispatcher, &other));

    // A clone is a plain kind-32 event without the task, which the handler declines.
    std::atomic<int> runs{0};
    // Handled directly instead of being posted, so the event stays with the test and can be
    // handled twice.
    CVUTaskEvent event(new FunctionTask([&](FunctionTask&) { ++runs; }));
    CVUEvent* clone = event.Clone();
    EXPECT_EQ(VU_TASK, clone->GetType());
    EXPECT_EQ(nullptr, dynamic_cast<CVUTaskEvent*>(clone));
    EXPECT_FALSE(handler->HandleEvent(dispatcher, clone));
    delete clone;

    EXPECT_TRUE(handler->HandleEvent(dispatcher, &event));
    EXPECT_EQ(1, runs.load());

    // Run a second time: the task refuses, with a warning.
    TaskLogCapture capture;
    // True says that the event was of the handler's kind, not that the task ran; the unchanged run
    // count shows that it did not.
    EXPECT_TRUE(handler->HandleEvent(dispatcher, &event));
    EXPECT_NE(std::string::npos,
              capture.Finish().find("W/CVUTaskEvent: Failed to execute a task queued for execution on event thread."));
    EXPECT_EQ(1, runs.load());
}

TEST(TaskTest, DiscardedTaskEventDeletesItsTaskUnrunAndCancelsTheFuture)
{
    CVUFuture<void> future;
    std::atomic<bool> destroyed{false};
    FunctionTask* task = new FunctionTask(future);
    // The task is deleted along with its event, so the flag, which outlives both, is the way to
    // observe it.
    task->m_pDestroyed = &destroyed;
    {
        CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
        // The event takes the task over, and the test does not use the pointer again.
        dispatcher->PostEvent(new CVUTaskEvent(task), dispatcher->GetTaskEventHandler());
        dispatcher->DiscardAllPosts();
    }
    EXPECT_TRUE(destroyed.load());
    EXPECT_TRUE(future.IsCancelled());
}

TEST(TaskDeathTest, DestroyingAnExecutingTaskStops)
{
    // This style runs the test binary afresh for the child instead of only forking, which matters
    // in a process that uses threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body deletes its own task while Run is still on the stack, so the destructor meets the
    // executing state. This happens in the child process, whose error output must match the text.
    EXPECT_DEATH(
        {
            FunctionTask* task = new FunctionTask([](FunctionTask& self) { delete &self; });
            task->Execute();
        },
        "Assertion failed: Task is being destroyed, but currently has TASK_EXECUTING state");
}
