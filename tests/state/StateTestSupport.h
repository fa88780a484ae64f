#ifndef STATETESTSUPPORT_H
#define STATETESTSUPPORT_H

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "state/VuAbstractStatePriv.h"
#include "state/VuHistoryStatePriv.h"
#include "state/VuStateMachinePriv.h"
#include "state/VuStatePriv.h"
#include "event/VuEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventDispatcherThread.h"
#include "state/VuHistoryState.h"
#include "state/VuState.h"
#include "state/VuStateMachine.h"
#include "state/VuTransition.h"
#include "support/VuTestThreads.h"
#include "thread/VuTask.h"
#include "thread/VuTaskEvent.h"

// What the hooks saw, in order: "+X" entry of X, "-X" exit of X, ">T" transition T
// taken. Kind -1 stands for a null event.
struct HookRecord
{
    std::string what;
    int kind;
    std::thread::id thread;
};

class HookLog
{
public:
    void Add(const std::string& what, CVUEvent* event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.push_back(HookRecord{what, event != nullptr ? static_cast<int>(event->GetType()) : -1,
                                       std::this_thread::get_id()});
    }
    std::vector<HookRecord> Records() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }
    std::vector<std::string> Names() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> names;
        for (const HookRecord& record : m_records)
            names.push_back(record.what);
        return names;
    }
    size_t Size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records.size();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<HookRecord> m_records;
};

// A standard state whose hooks write to a log.
class LoggedState : public CVUState
{
public:
    LoggedState(CVUCompoundState* parent, const char* name, HookLog* log) : CVUState(parent, name), m_pLog(log) {}
    void OnEntry(CVUEvent* event) override { m_pLog->Add(std::string("+") + GetName().GetData(), event); }
    void OnExit(CVUEvent* event) override { m_pLog->Add(std::string("-") + GetName().GetData(), event); }

private:
    HookLog* m_pLog;
};

// A transition enabled by events of one kind (any kind with VU_ACTION_NONE).
class KindTransition : public CVUTransition
{
public:
    KindTransition(CVUCompoundState* source, CVUAbstractState* target, VU_EVENT_TYPE kind, HookLog* log = nullptr,
                   const char* name = "")
        : CVUTransition(source, target), m_kind(kind), m_pLog(log)
    {
        SetName(name);
    }
    bool TestEvent(CVUEvent* event) override
    {
        return event != nullptr && (m_kind == VU_ACTION_NONE || event->GetType() == m_kind);
    }
    void OnTransitionStart(CVUEvent* event) override
    {
        if (m_pLog != nullptr)
            m_pLog->Add(std::string(">") + GetName().GetData(), event);
    }

private:
    VU_EVENT_TYPE m_kind;
    HookLog* m_pLog;
};

// Private kinds of state the engine honours through the kind queries.
class FinalStatePriv : public CVUAbstractStatePriv
{
public:
    bool IsFinal() override { return true; }
};

class FinalState : public CVUAbstractState
{
public:
    FinalState(CVUCompoundState* parent, const char* name) : CVUAbstractState(new FinalStatePriv(), parent, name) {}
};

class ParallelStatePriv : public CVUStatePriv
{
public:
    bool IsParallel() override { return true; }
};

class ParallelState : public CVUState
{
public:
    explicit ParallelState(CVUCompoundState* parent) : CVUState(new ParallelStatePriv(), parent) {}
};

// An event that counts its destructions.
class CountedEvent : public CVUEvent
{
public:
    CountedEvent(VU_EVENT_TYPE kind, std::atomic<int>* deleted) : CVUEvent(kind), m_pDeleted(deleted) {}
    ~CountedEvent() override { ++*m_pDeleted; }

private:
    std::atomic<int>* m_pDeleted;
};

// Runs a function on the shared thread after everything queued there (steps included).
class FunctionTask : public CVUTask<void>
{
public:
    explicit FunctionTask(std::function<void()> function) : m_function(std::move(function)) {}
    void Run() override { m_function(); }

private:
    std::function<void()> m_function;
};

inline bool RunOnMachineThread(const std::function<void()>& function, VU_EVENT_PRIORITY priority = INT_MIN)
{
    CVUEventDispatcherThread* thread = CVUStateMachinePriv::GetEventDispatcherThread();
    if (thread == nullptr)
        return false;
    CVUSharedPtr<CVUEventDispatcher> dispatcher = thread->GetEventDispatcher();
    // Shared with the task, which may outlive a wait that gave up.
    std::shared_ptr<std::atomic<bool> > done = std::make_shared<std::atomic<bool> >(false);
    std::function<void()> work = function;
    dispatcher->PostEvent(new CVUTaskEvent(new FunctionTask([work, done] {
                              work();
                              *done = true;
                          })),
                          dispatcher->GetTaskEventHandler(), priority, false);
    return WaitUntil([done] { return done->load(); }, 30000);
}

// Waits until the shared thread has handled everything queued, steps included.
inline bool DrainMachineThread()
{
    return RunOnMachineThread([] {});
}

inline std::thread::id MachineThreadId()
{
    std::thread::id id;
    RunOnMachineThread([&] { id = std::this_thread::get_id(); });
    return id;
}

// The shared thread for the test, and a default dispatcher on the test's thread.
class MachineThreadFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CVUStateMachinePriv::Init(nullptr));
        m_dispatcher = CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher());
        CVUEventDispatcher::SetDefaultDispatcher(m_dispatcher);
        CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), m_dispatcher);
    }
    void TearDown() override
    {
        CVUStateMachinePriv::Teardown();
        CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
        CVUEventDispatcher::RemoveDefaultDispatcher();
        m_dispatcher.Reset();
    }

    CVUSharedPtr<CVUEventDispatcher> m_dispatcher;
};

// M with A {A1 initial, A2}, B {B1 initial, B2 {B2a initial, B2b}, shallow history
// HS, deep history HD} and an error state E. Built per test.
struct Chart
{
    explicit Chart(HookLog* log)
    {
        M = new CVUStateMachine();
        A = new LoggedState(M, "A", log);
        A1 = new LoggedState(A, "A1", log);
        A2 = new LoggedState(A, "A2", log);
        B = new LoggedState(M, "B", log);
        B1 = new LoggedState(B, "B1", log);
        B2 = new LoggedState(B, "B2", log);
        B2a = new LoggedState(B2, "B2a", log);
        B2b = new LoggedState(B2, "B2b", log);
        HS = new CVUHistoryState(VU_STATEMACHINE_HISTORY_SHALLOW, B, "HS");
        HD = new CVUHistoryState(VU_STATEMACHINE_HISTORY_DEEP, B, "HD");
        E = new LoggedState(M, "E", log);
        M->SetInitialState(A);
        M->SetErrorState(E);
        A->SetInitialState(A1);
        B->SetInitialState(B1);
        B2->SetInitialState(B2a);
    }
    ~Chart() { delete M; }

    std::vector<std::string> Active() const
    {
        std::vector<std::string> names;
        for (CVUAbstractState* state : M->GetConfiguration())
            names.push_back(state->GetName().GetData());
        return names;
    }

    CVUStateMachine* M;
    LoggedState *A, *A1, *A2, *B, *B1, *B2, *B2a, *B2b, *E;
    CVUHistoryState *HS, *HD;
};

#endif
