/*
 * Runs hierarchical state machines on one event thread that they all share. For a running machine,
 * PreFilterEvent collects the transitions an event triggers in m_selected, and HandleEvent carries
 * them out in one step: leave the old states, run the transitions, enter the new states. Start
 * makes the first entry on the caller's thread instead. The configuration lock guards the list of
 * active states, while m_postMutex and m_bDetached keep Start and PostEvent from queuing events
 * for a machine being destroyed. Init has to come before Start, and Teardown ends the thread.
 */
#include "state/VuStateMachinePriv.h"

#include "state/VuEventTransitionHandler.h"
#include "state/VuEventTransitionPriv.h"
#include "state/VuHistoryStatePriv.h"
#include "state/VuSignalTransitionPriv.h"
#include "state/VuTransitionPriv.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventDispatcherThread.h"
#include "event/VuEventTarget.h"
#include "thread/VuTaskEvent.h"
#include "logging/VuLog.h"
#include "state/VuSignalEventGenerator.h"
#include "state/VuStateMachine.h"
#include "thread/VuAutoMutex.h"
#include "thread/VuReadWriteMutex.h"
#include "thread/VuTask.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

// One thread for all machines, set by Init and cleared by Teardown. While it is null, Start fails
// and PostEvent deletes the events it is given.
std::atomic<CVUEventDispatcherThread*> CVUStateMachinePriv::s_pEventDispatcherThread(nullptr);

namespace
{
// For the empty events that only make the machine look for further transitions.
const VU_EVENT_PRIORITY STEP_EVENT_PRIORITY = 2;
// Above the step events, so that a detachment is the next thing the thread does.
const VU_EVENT_PRIORITY DETACH_PRIORITY = 3;
const unsigned int THREAD_STACK_SIZE = 131072;

// Exit order: siblings in child-list order, descendants before their ancestors.
// Entry order: siblings in child-list order, ancestors before their descendants.
bool OrderLT(CVUAbstractStatePriv* a, CVUAbstractStatePriv* b, bool exit)
{
    if (a->GetParent() != nullptr && a->GetParent() == b->GetParent())
    {
        const CVUAbstractStatePriv::StateList& siblings = a->GetParent()->States();
        // The first of the two found in the list wins: with children A, B the pair (A, B) gives
        // true and (B, A) false. A state compared with itself would give true, so lists must be
        // free of repeats before they are sorted.
        for (size_t i = 0; i < siblings.size(); ++i)
        {
            if (siblings[i] == a)
                return true;
            if (siblings[i] == b)
                return false;
        }
        return false;
    }
    // An atomic state has no descendants, so the cheap test spares the walk. With a child and its
    // parent b, exit puts the child first and entry puts it second.
    if (!b->IsAtomic() && a->IsDescendantOf(b))
    {
        return exit;
    }
    if (!a->IsAtomic() && b->IsDescendantOf(a))
    {
        return !exit;
    }
    CVUAbstractStatePriv* ancestor = CVUStateMachinePriv::FindLeastCommonAncestor(a, b);
    // Only a standard state may be cast to CVUStatePriv below, so other cases count as unordered.
    if (ancestor == nullptr || !ancestor->IsStandard())
    {
        return false;
    }
    // The ancestor search skips parallel states. Two states deep in different regions of one
    // parallel state therefore meet above it, under the same child of the common state. With equal
    // indexes neither goes first, and the stable sort keeps their collected order.
    CVUStatePriv* common = static_cast<CVUStatePriv*>(ancestor);
    return common->IndexOfDescendant(a) < common->IndexOfDescendant(b);
}

bool ExitLT(CVUAbstractStatePriv* a, CVUAbstractStatePriv* b)
{
    return OrderLT(a, b, true);
}

bool EnterLT(CVUAbstractStatePriv* a, CVUAbstractStatePriv* b)
{
    return OrderLT(a, b, false);
}

// A stable top-down merge sort: on ties the left run goes first, so states that
// compare neither way keep the order in which they were collected. The scratch list
// keeps its storage between steps.
void MergeSort(CVUAbstractStatePriv::StateList& list, size_t begin, size_t end,
               bool (*less)(CVUAbstractStatePriv*, CVUAbstractStatePriv*), CVUAbstractStatePriv::StateList& scratch)
{
    if (end - begin < 2)
    {
        return;
    }
    // Halves the range without adding two indexes: for 0 to 5 the middle is 2, giving the runs 0-1
    // and 2-4.
    const size_t middle = begin + (end - begin) / 2;
    MergeSort(list, begin, middle, less, scratch);
    MergeSort(list, middle, end, less, scratch);
    // Both recursive calls have used the same scratch list, so it is emptied before this merge
    // fills it.
    scratch.clear();
    size_t left = begin;
    size_t right = middle;
    while (left < middle && right < end)
    {
        // The right item is taken only when it is strictly less. Asking the other way round would
        // lose the order of ties.
        if (less(list[right], list[left]))
        {
            scratch.push_back(list[right++]);
        }
        else
        {
            scratch.push_back(list[left++]);
        }
    }
    while (left < middle)
    {
        scratch.push_back(list[left++]);
    }
    while (right < end)
    {
        scratch.push_back(list[right++]);
    }
    std::copy(scratch.begin(), scratch.end(), list.begin() + begin);
}

void StableSort(CVUAbstractStatePriv::StateList& list, bool (*less)(CVUAbstractStatePriv*, CVUAbstractStatePriv*),
                CVUAbstractStatePriv::StateList& scratch)
{
    MergeSort(list, 0, list.size(), less, scratch);
    scratch.clear();
}

// Keeps the first occurrence of every state.
void DropRepeated(CVUAbstractStatePriv::StateList& list)
{
    // The front part of the list up to kept holds the unique states. For A, B, A, C the second A
    // is found there and skipped, C moves to index 2, and the list shrinks to 3.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (std::find(list.begin(), list.begin() + kept, list[i]) == list.begin() + kept)
        {
            list[kept++] = list[i];
        }
    }
    list.resize(kept);
}

bool Contains(const CVUAbstractStatePriv::StateList& list, const CVUAbstractStatePriv* state)
{
    return std::find(list.begin(), list.end(), state) != list.end();
}

// Takes one use off a counted registration; true when it was the last one. An
// uncounted item changes nothing.
template <typename T>
bool DropUse(std::map<T*, int>& counts, T* item)
{
    // With a count of 2 the first call leaves 1 and returns false. The next call erases the entry
    // and returns true, which tells the caller to delete the item.
    typename std::map<T*, int>::iterator count = counts.find(item);
    if (count == counts.end())
    {
        return false;
    }
    if (count->second > 1)
    {
        --count->second;
        return false;
    }
    counts.erase(count);
    return true;
}

// Runs on the shared thread: no queued post reaches the machine after it.
struct DetachSync
{
    std::mutex mutex;
    std::condition_variable condition;
    // Guarded by the mutex. It makes the wait correct even when the task has finished before the
    // waiting thread starts to wait.
    bool done = false;
};

// Carried by a posted event, so its Run happens between two deliveries and not during a step of
// the machine.
class DetachTask : public CVUTask<void>
{
public:
    DetachTask(CVUEventDispatcher* dispatcher, CVUEventHandler* handler, DetachSync* sync)
        : m_pDispatcher(dispatcher), m_pHandler(handler), m_pSync(sync)
    {
    }
    // Also when the task is discarded unrun: the waiting thread must go on.
    virtual ~DetachTask()
    {
        // Notifying under the mutex matters because the sync object lives on the waiter's stack:
        // the waiter cannot return and destroy it before this lock is released.
        std::lock_guard<std::mutex> lock(m_pSync->mutex);
        m_pSync->done = true;
        m_pSync->condition.notify_all();
    }
    virtual void Run() override
    {
        // Queued posts are dropped first, then the proxy loses its handler, so nothing that still
        // holds the proxy can reach the machine through it.
        m_pDispatcher->DiscardPosts(m_pHandler);
        m_pHandler->GetEventHandlerProxy()->ClearHandler();
    }

private:
    CVUEventDispatcher* m_pDispatcher;
    CVUEventHandler* m_pHandler;
    DetachSync* m_pSync;
};
}  // namespace

// Takes the lock only if this thread does not hold it yet, and remembers whether it did. Code
// using a guard can thus run both inside a step, where the lock is already held, and from Start,
// where it is not.
CVUStateMachinePriv::Guard::Guard(CVUStateMachinePriv* machine)
    : m_pMachine(machine), m_bLocked(machine != nullptr && !machine->HoldsConfigurationLock())
{
    if (m_bLocked)
    {
        m_pMachine->LockConfiguration();
    }
}

CVUStateMachinePriv::Guard::~Guard()
{
    if (m_bLocked)
    {
        m_pMachine->UnlockConfiguration();
    }
}

// A default thread id in m_lockWriter matches no running thread and so means that nobody holds the
// write lock.
CVUStateMachinePriv::CVUStateMachinePriv()
    : m_error(VU_STATEMACHINE_ERROR_NONE),
      m_runState(RUN_STATE_STOPPED),
      m_pConfigurationLock(new CVUReadWriteMutex()),
      m_lockWriter(std::thread::id()),
      m_bDetached(false),
      m_life(std::make_shared<std::atomic<bool> >(true))
{
    SetMachine(this);
    // Registered once for the machine's life: while the machine is not running the
    // filter selects nothing and lets every event through to HandleEvent.
    RegisterEventFilter(this);
}

CVUStateMachinePriv::~CVUStateMachinePriv()
{
    // Comes first, so that a step further up the call stack sees that the machine is gone and
    // returns without touching it.
    m_life->store(false);
    DetachFromSharedThread();
    if (IsRunning())
    {
        VU_LOG("CVUStateMachinePriv::~CVUStateMachinePriv", VU_LOG_SEVERITY_WARNING,
               "State machine is still running at deletion.");
    }
    // Children and transitions go while the lock and the registries still exist.
    DestroyChildrenAndTransitions();
    // Every handler still listed goes, counted or not (a lookup alone creates one),
    // and only after leaving its target's listeners, which would call it again.
    for (std::map<CVUEventTarget*, std::map<VU_EVENT_TYPE, CVUEventTransitionHandler*> >::iterator target =
             m_handlersByTarget.begin();
         target != m_handlersByTarget.end(); ++target)
    {
        for (std::map<VU_EVENT_TYPE, CVUEventTransitionHandler*>::iterator kind = target->second.begin();
             kind != target->second.end(); ++kind)
        {
            CVUEventTransitionHandler* handler = kind->second;
            if (target->first != nullptr)
            {
                target->first->RemoveEventListener(kind->first, handler, CVUEventTarget::EVENT_PHASE_CAPTURE);
            }
            delete handler;
        }
    }
    m_handlerCounts.clear();
    m_handlersByTarget.clear();
    for (std::map<CVUSignalEventGenerator*, int>::iterator it = m_generatorCounts.begin();
         it != m_generatorCounts.end(); ++it)
    {
        delete it->first;
    }
    m_generatorCounts.clear();
    m_generatorsBySignal.clear();
    // Deleted from a hook or a slot of its own step: the step holds the lock,
    // and ends without touching the machine again.
    if (HoldsConfigurationLock())
    {
        UnlockConfiguration();
    }
    delete m_pConfigurationLock;
    m_pConfigurationLock = nullptr;
}

// Cuts the machine off from the shared thread and returns only when no queued event can reach it
// any more. It is called from the destructors of both the public and the private machine; the flag
// makes the second call return at once. Setting the flag under m_postMutex means that a post in
// progress is finished first and is then discarded with the others.
void CVUStateMachinePriv::DetachFromSharedThread()
{
    {
        CVUAutoMutex lock(m_postMutex);
        if (m_bDetached)
        {
            return;
        }
        m_bDetached = true;
    }
    CVUEventHandler* handler = this;
    CVUEventDispatcherThread* thread = s_pEventDispatcherThread.load();
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    if (thread != nullptr)
    {
        dispatcher = thread->GetEventDispatcher();
    }
    // Waiting is possible only if another thread is there to run the task. On the delivering
    // thread itself the wait would never end, so that case does the work directly below, as does a
    // stopped dispatcher.
    if (dispatcher && dispatcher->IsRunning() && !dispatcher->IsDeliveringOnCurrentThread())
    {
        DetachSync sync;
        dispatcher->PostEvent(new CVUTaskEvent(new DetachTask(dispatcher.Get(), handler, &sync)),
                              dispatcher->GetTaskEventHandler(), DETACH_PRIORITY, true);
        std::unique_lock<std::mutex> lock(sync.mutex);
        // The predicate covers both an early finish and a spurious wake-up. The sync object must
        // outlive the task, so there is no way out before done is set.
        sync.condition.wait(lock, [&sync] { return sync.done; });
        return;
    }
    if (dispatcher)
    {
        dispatcher->DiscardPosts(handler);
    }
    GetEventHandlerProxy()->ClearHandler();
}

// Creates the shared thread on the first call. A later call only reports whether that thread is
// running and ignores its listener.
bool CVUStateMachinePriv::Init(CVUThread::Listener* listener)
{
    CVUEventDispatcherThread* existing = s_pEventDispatcherThread.load();
    if (existing != nullptr)
    {
        return existing->IsRunning();
    }
    CVUEventDispatcherThread* thread =
        new CVUEventDispatcherThread(CVUString("StateMachine"), VU_PRIORITY_INHERIT, THREAD_STACK_SIZE);
    // Stored before the thread starts, and it stays stored when the start fails, so only Teardown
    // makes room for a new thread.
    s_pEventDispatcherThread.store(thread);
    if (listener != nullptr)
    {
        thread->AddThreadListener(listener);
    }
    if (thread->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING))
    {
        // A running thread does not yet mean a running queue. Start and PostEvent need the
        // dispatcher, so Init returns only when it is ready.
        thread->GetEventDispatcher()->WaitUntilEventQueueRunning();
        return true;
    }
    VU_LOG("CVUStateMachinePriv::Init", VU_LOG_SEVERITY_ERROR, "Thread could not be started.");
    return false;
}

void CVUStateMachinePriv::Teardown()
{
    CVUEventDispatcherThread* thread = s_pEventDispatcherThread.load();
    if (thread == nullptr)
    {
        return;
    }
    // The thread must have ended before its object is deleted, and the shared pointer is cleared
    // in between so that later calls find null.
    thread->Exit(false);
    thread->Join();
    s_pEventDispatcherThread.store(nullptr);
    delete thread;
}

CVUStateMachine* CVUStateMachinePriv::GetPublicMachine() const
{
    return static_cast<CVUStateMachine*>(GetPublic());
}

// Enters the initial state on the calling thread and then hands the machine to the shared thread.
// False means that it does not run afterwards: no thread, already running, no initial state,
// nothing entered, or finished or deleted during the entry. An error still set from before also
// prevents the start, because EnterStates then enters no ordinary state.
bool CVUStateMachinePriv::Start()
{
    CVUEventDispatcherThread* thread = s_pEventDispatcherThread.load();
    if (thread == nullptr || !thread->IsRunning())
    {
        VU_LOG("CVUStateMachinePriv::Start", VU_LOG_SEVERITY_ERROR, "State machine thread is not running.");
        m_error.store(VU_STATEMACHINE_ERROR_THREAD_NOT_RUNNING);
        return false;
    }
    if (IsRunning())
    {
        VU_LOG("CVUStateMachinePriv::Start", VU_LOG_SEVERITY_WARNING, "State machine is already running.");
        return false;
    }
    if (GetInitialState() == nullptr)
    {
        VU_LOG("CVUStateMachinePriv::Start", VU_LOG_SEVERITY_ERROR, "No initial state set, cannot start.");
        m_error.store(VU_STATEMACHINE_ERROR_NO_INITIAL_STATE);
        return false;
    }
    // A finished machine may be started again. The exchange touches only that value, and it needs
    // a variable because it writes the found value back on failure.
    int finished = RUN_STATE_FINISHED;
    m_runState.compare_exchange_strong(finished, RUN_STATE_STOPPED);
    {
        Guard guard(this);
        m_configuration.clear();
    }
    // The entry runs on this thread without the lock around the hooks: a temporary
    // state under the machine and a transition from it to the initial state.
    CVUStatePriv origin;
    // With the origin directly under the machine, the common ancestor of origin and initial state
    // is the machine. Only states below it are entered, and the machine's own entry hook does not
    // run.
    origin.SetParent(this);
    CVUTransitionPriv transition;
    transition.SetTemporary(&origin, GetInitialState());
    TransitionList transitions(1, &transition);
    // Lists of its own, since m_stepLists belongs to the steps on the shared thread.
    StepLists lists;
    const bool lives = EnterStates(nullptr, transitions, lists);
    // The temporaries leave the tree on both paths, before they go out of scope.
    transition.ClearTemporary();
    origin.SetParent(nullptr);
    if (!lives)
    {
        return false;  // a hook or a slot of the entry deleted the machine
    }

    bool empty;
    {
        Guard guard(this);
        empty = m_configuration.empty();
    }
    // Reaching a final state directly under the machine has already called Finish, and storing
    // RUNNING now would undo that.
    if (empty || m_runState.load() == RUN_STATE_FINISHED)
    {
        return false;
    }
    // Has to precede the post below: PreFilterEvent selects nothing for a machine that is not
    // running, and the first look for transitions would be lost.
    m_runState.store(RUN_STATE_RUNNING);
    const CVUSharedPtr<CVUEventDispatcher>& dispatcher = thread->GetEventDispatcher();
    if (dispatcher)
    {
        CVUAutoMutex lock(m_postMutex);
        if (!m_bDetached)
        {
            // Makes the entered states test their transitions once without waiting for an outside
            // event. The shared thread may handle it before Started() is called here.
            dispatcher->PostEvent(new CVUEvent(VU_EVENT_NONE), static_cast<CVUEventHandler*>(this),
                                  STEP_EVENT_PRIORITY, true);
        }
    }
    GetPublicMachine()->Started();
    return true;
}

// The exchange lets only one of several concurrent calls succeed, so Stopped() is emitted once per
// stop. Active states are not left and their exit hooks do not run.
bool CVUStateMachinePriv::Stop()
{
    int running = RUN_STATE_RUNNING;
    if (!m_runState.compare_exchange_strong(running, RUN_STATE_STOPPED))
    {
        VU_LOG("CVUStateMachinePriv::Stop", VU_LOG_SEVERITY_WARNING, "State machine is not running.");
        return false;
    }
    GetPublicMachine()->Stopped();
    return true;
}

// The run state changes before the signal, so a slot may already call Start again.
void CVUStateMachinePriv::Finish()
{
    m_runState.store(RUN_STATE_FINISHED);
    GetPublicMachine()->Finished();
}

// Records the error and prepares the way into the nearest error state. Nothing is entered here:
// the entry states go to the pending lists, and the next EnterStates takes them instead of the
// targets of its transitions. Without a usable error state the machine is stopped.
void CVUStateMachinePriv::OnError(VU_STATEMACHINE_ERROR_ENUM kind, CVUAbstractStatePriv* state)
{
    m_error.store(kind);
    bool unrecoverable = false;
    {
        Guard guard(this);
        m_pendingErrorDefaultEntry.clear();
        m_pendingErrorEntry.clear();
        CVUCompoundStatePriv* parent = state != nullptr ? state->GetParent() : nullptr;
        CVUAbstractStatePriv* errorState = parent != nullptr ? parent->FindErrorState() : nullptr;
        // An error in the error state itself would lead straight back to it, so it counts as
        // having none.
        if (errorState == nullptr || errorState == state)
        {
            unrecoverable = true;
        }
        else
        {
            CVUAbstractStatePriv* ancestor = FindLeastCommonAncestor(errorState, state);
            errorState->AddStatesToEnter(ancestor != nullptr ? ancestor->AsCompound() : nullptr,
                                         m_pendingErrorEntry, m_pendingErrorDefaultEntry);
        }
    }
    if (unrecoverable)
    {
        VU_LOG("CVUStateMachinePriv::OnError", VU_LOG_SEVERITY_ERROR, "Unrecoverable error.");
        // Called outside the guard's block, so a lock taken there is released before slots of
        // Stopped() run. Inside a step the lock stays held.
        Stop();
    }
}

// Takes ownership of the event in every case. It is queued only if the priority is within the
// public range, the thread runs and the machine is not detached; otherwise it is deleted at the
// end. A null event is ignored.
void CVUStateMachinePriv::PostEvent(CVUEvent* event, int priority)
{
    if (event == nullptr)
    {
        return;
    }
    if (priority >= VU_STATEMACHINE_PRIORITY_LOW && priority <= VU_STATEMACHINE_PRIORITY_HIGH)
    {
        CVUEventDispatcherThread* thread = s_pEventDispatcherThread.load();
        if (thread != nullptr && thread->IsRunning())
        {
            // The dispatcher the running thread registered for itself, without a
            // registry look-up per event.
            const CVUSharedPtr<CVUEventDispatcher>& dispatcher = thread->GetEventDispatcher();
            if (dispatcher)
            {
                // Held over both the test and the post. Otherwise a detachment could slip in
                // between, and the event would be queued after the queue was cleared of this
                // machine's posts.
                CVUAutoMutex lock(m_postMutex);
                if (!m_bDetached)
                {
                    dispatcher->PostEvent(event, static_cast<CVUEventHandler*>(this), priority, false);
                    return;
                }
            }
        }
    }
    // Not queued: the caller handed the event over, so it goes now.
    delete event;
}

// Returns a copy made under the read lock, so the caller can go through it while the machine moves
// on. The list may then be out of date.
std::vector<CVUAbstractState*> CVUStateMachinePriv::GetConfiguration()
{
    if (HoldsConfigurationLock())
    {
        LockConfiguration();  // reports the broken precondition and stops
    }
    m_pConfigurationLock->LockRead();
    std::vector<CVUAbstractState*> states = PublicStates(m_configuration);
    m_pConfigurationLock->Unlock();
    return states;
}

bool CVUStateMachinePriv::IsActiveState(const CVUAbstractStatePriv* state) const
{
    // Takes no lock, so the caller has to make sure that the configuration does not change
    // meanwhile.
    return Contains(m_configuration, state);
}

void CVUStateMachinePriv::AddToConfiguration(CVUAbstractStatePriv* state)
{
    ChangeConfigurationOf(state, true);
}

void CVUStateMachinePriv::RemoveFromConfiguration(CVUAbstractStatePriv* state)
{
    ChangeConfigurationOf(state, false);
}

// Enters or leaves one state and its descendants by way of the normal step code. The state is
// moved for a moment under a temporary domain, next to a temporary source, which makes that domain
// the common ancestor of both. Nothing above it is touched: the state's real parent is neither
// left nor entered again.
void CVUStateMachinePriv::ChangeConfigurationOf(CVUAbstractStatePriv* state, bool enter)
{
    CVUCompoundStatePriv* parent = state->GetParent();
    CVUStatePriv domain;
    domain.SetParent(parent);
    CVUStatePriv source;
    source.SetParent(&domain);
    state->SetParent(&domain);
    CVUTransitionPriv transition;
    transition.SetTemporary(&source, state);
    TransitionList transitions(1, &transition);
    // Separate lists, so that a step which is using m_stepLists is not disturbed.
    StepLists lists;
    CVUEvent event(VU_EVENT_NONE);
    if (enter)
    {
        EnterStates(&event, transitions, lists);
    }
    else
    {
        ExitStates(&event, transitions, lists);
    }
    // The real parent comes back first. The temporary domain is then free of the state before it
    // is destroyed.
    state->SetParent(parent);
    transition.ClearTemporary();
    source.SetParent(nullptr);
    domain.SetParent(nullptr);
}

// Not re-entrant: a second call on the same thread aborts the process. Code that may already hold
// the lock uses a Guard instead.
void CVUStateMachinePriv::LockConfiguration()
{
    if (HoldsConfigurationLock())
    {
        VU_LOG("CVUStateMachinePriv", VU_LOG_SEVERITY_FATAL,
               "Assertion failed: The state machine configuration lock is already held by this thread.");
        abort();
    }
    m_pConfigurationLock->LockWrite();
    m_lockWriter.store(std::this_thread::get_id());
}

void CVUStateMachinePriv::UnlockConfiguration()
{
    // The id is cleared while the lock is still held. Done afterwards, it could wipe out the id
    // that the next writer has just stored.
    m_lockWriter.store(std::thread::id());
    m_pConfigurationLock->Unlock();
}

bool CVUStateMachinePriv::HoldsConfigurationLock() const
{
    // Needs no lock: only this thread ever stores its own id, so the comparison cannot become true
    // or false through another thread.
    return m_lockWriter.load() == std::this_thread::get_id();
}

void CVUStateMachinePriv::ForgetInHistories(const CVUAbstractStatePriv* state)
{
    ForgetInHistories(this, state);
}

// Goes down the whole tree from root, since a history at any level above the state may have
// recorded it. Only standard states have histories, but the children of every compound state are
// searched.
void CVUStateMachinePriv::ForgetInHistories(CVUCompoundStatePriv* root, const CVUAbstractStatePriv* state)
{
    if (root->IsStandard())
    {
        const HistoryList& histories = static_cast<CVUStatePriv*>(root)->HistoryStates();
        for (size_t i = 0; i < histories.size(); ++i)
        {
            histories[i]->Forget(state);
        }
    }
    const StateList& children = root->States();
    for (size_t i = 0; i < children.size(); ++i)
    {
        CVUCompoundStatePriv* child = children[i]->AsCompound();
        if (child != nullptr)
        {
            ForgetInHistories(child, state);
        }
    }
}

bool CVUStateMachinePriv::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event)
{
    // The event is used for the hooks only; what the step does was settled in m_selected by
    // PreFilterEvent.
    MicroStep(event);
    return true;
}

// Decides whether an event is worth a step. True keeps it from HandleEvent because no transition
// matched, and false lets it through. The selection stays in m_selected after the lock is
// released, until MicroStep has used and cleared it.
bool CVUStateMachinePriv::PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                         CVUEventHandler*)
{
    if (!IsRunning())
    {
        return false;
    }
    LockConfiguration();
    SelectTransitions(event);
    const bool consumed = m_selected.empty();
    if (!consumed && dispatcher)
    {
        // A step can lead to states whose transitions are ready without an outside event, so
        // another look is queued. Delivery is on this one thread, so it waits until the current
        // event is done. The chain ends when an empty event selects nothing.
        dispatcher->PostEvent(new CVUEvent(VU_EVENT_NONE), static_cast<CVUEventHandler*>(this), STEP_EVENT_PRIORITY,
                              true);
    }
    UnlockConfiguration();
    return consumed;
}

bool CVUStateMachinePriv::PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*)
{
    return false;
}

// Returns the nearest proper ancestor of first that contains all the others, moved up past
// parallel states. Null if first is null, if one of the others is null, or if there is no such
// ancestor.
CVUAbstractStatePriv* CVUStateMachinePriv::FindLeastCommonAncestor(CVUAbstractStatePriv* first,
                                                                   const StateList& others)
{
    if (first == nullptr)
    {
        return nullptr;
    }
    for (CVUCompoundStatePriv* ancestor = first->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        bool all = true;
        for (size_t i = 0; i < others.size() && all; ++i)
        {
            all = others[i] != nullptr && others[i]->IsDescendantOf(ancestor);
        }
        if (!all)
        {
            continue;
        }
        // Leaving one region of a parallel state for another means leaving the parallel state as a
        // whole. For regions R1 and R2 of P under S the result is therefore S, not P. A parallel
        // root gives null.
        CVUCompoundStatePriv* candidate = ancestor;
        while (candidate != nullptr && candidate->IsParallel())
        {
            candidate = candidate->GetParent();
        }
        return candidate;
    }
    return nullptr;
}

CVUAbstractStatePriv* CVUStateMachinePriv::FindLeastCommonAncestor(const StateList& states)
{
    return states.empty() ? nullptr : FindLeastCommonAncestor(states[0], states);
}

CVUAbstractStatePriv* CVUStateMachinePriv::FindLeastCommonAncestor(CVUAbstractStatePriv* a, CVUAbstractStatePriv* b)
{
    StateList states;
    states.reserve(2);
    states.push_back(a);
    states.push_back(b);
    return FindLeastCommonAncestor(states);
}

// The domain is the state below which a transition leaves and enters states. If all targets lie
// inside the source it is the source itself, which stays active: from S to its child B, only what
// is active below S is left. From A to its sibling B it is their parent.
CVUAbstractStatePriv* CVUStateMachinePriv::GetTransitionDomain(CVUTransitionPriv* transition) const
{
    CVUCompoundStatePriv* source = transition->GetSourceState();
    const StateList& targets = transition->TargetStates();
    bool inside = source != nullptr;
    for (size_t i = 0; i < targets.size() && inside; ++i)
    {
        inside = targets[i]->IsDescendantOf(source);
    }
    if (inside)
    {
        return source;
    }
    return FindLeastCommonAncestor(source, targets);
}

void CVUStateMachinePriv::SelectTransitions(CVUEvent* event)
{
    for (size_t i = 0; i < m_configuration.size(); ++i)
    {
        CVUAbstractStatePriv* state = m_configuration[i];
        // Each walk starts at an active leaf. A leaf that an already selected transition will
        // leave anyway is passed over, so earlier entries in the configuration take precedence.
        if (!state->IsAtomic() || state->IsHistory() || IsPrempted(state, m_selected))
        {
            continue;
        }
        // A final state has no transitions of its own to test, so the walk starts at its parent.
        CVUAbstractStatePriv* first = state->IsFinal() ? state->GetParent() : state;
        for (CVUAbstractStatePriv* link = first; link != nullptr; link = link->GetParent())
        {
            CVUCompoundStatePriv* compound = link->AsCompound();
            if (compound == nullptr)
            {
                continue;
            }
            const TransitionList& transitions = compound->Transitions();
            for (size_t t = 0; t < transitions.size(); ++t)
            {
                if (transitions[t]->TestEvent(event))
                {
                    m_selected.push_back(transitions[t]);
                }
            }
        }
    }
}

// True if a selected transition already covers the state. With A to B selected inside region R1,
// the common ancestor is R1: other states in R1 are covered, while a state in region R2 can still
// select its own transition.
bool CVUStateMachinePriv::IsPrempted(CVUAbstractStatePriv* state, const TransitionList& selected)
{
    for (size_t i = 0; i < selected.size(); ++i)
    {
        CVUTransitionPriv* transition = selected[i];
        const StateList& targets = transition->TargetStates();
        // A transition without targets leaves no state, so it stands in nobody's way.
        if (targets.empty())
        {
            continue;
        }
        CVUAbstractStatePriv* domain = FindLeastCommonAncestor(transition->GetSourceState(), targets);
        if (state->IsDescendantOf(domain))
        {
            return true;
        }
    }
    return false;
}

// True if no active state has this one as its parent. A child placed by a timed transition is not
// counted, so its parent can be the deepest.
bool CVUStateMachinePriv::IsDeepestActive(const CVUAbstractStatePriv* state) const
{
    for (size_t c = 0; c < m_configuration.size(); ++c)
    {
        CVUAbstractStatePriv* other = m_configuration[c];
        if (other->GetParent() == state && other->GetPlacingTransition() == nullptr)
        {
            return false;
        }
    }
    return true;
}

// Holds the lock through all three phases, hooks and slots included, so other threads see the
// configuration before or after the step but not in between.
void CVUStateMachinePriv::MicroStep(CVUEvent* event)
{
    LockConfiguration();
    // A hook or a slot may delete the machine: its destructor then releases
    // the lock, and the step ends.
    if (!ExitStates(event, m_selected, m_stepLists) || !ExecuteTransitionContent(event, m_selected) ||
        !EnterStates(event, m_selected, m_stepLists))
    {
        return;
    }
    m_selected.clear();
    UnlockConfiguration();
}

// Leaves the active states below each transition's domain, children first. It takes no lock
// itself; MicroStep holds it. False means that the machine was deleted on the way, and neither the
// machine nor the lists passed in may be used then.
bool CVUStateMachinePriv::ExitStates(CVUEvent* event, const TransitionList& transitions, StepLists& lists)
{
    // A copy that shares the flag, so it can still be read when the machine and its own pointer
    // are gone.
    const Life life(m_life);
    StateList& exitList = lists.exitList;
    exitList.clear();
    for (size_t i = 0; i < transitions.size(); ++i)
    {
        CVUTransitionPriv* transition = transitions[i];
        if (transition->TargetStates().empty())
        {
            continue;
        }
        CVUAbstractStatePriv* domain = GetTransitionDomain(transition);
        if (domain == nullptr)
        {
            // Without a domain there is nothing to leave. The error can stop the machine, and a
            // slot of Stopped() may delete it, hence the check after it.
            OnError(VU_STATEMACHINE_ERROR_NO_COMMON_ANCESTOR, transition->GetSourceState());
            if (!*life)
            {
                return false;
            }
            continue;
        }
        for (size_t c = 0; c < m_configuration.size(); ++c)
        {
            if (m_configuration[c]->IsDescendantOf(domain))
            {
                exitList.push_back(m_configuration[c]);
            }
        }
    }
    // Two transitions with overlapping domains collect the same state twice. Its exit hook must
    // run once, and the sort relies on unique entries.
    DropRepeated(exitList);
    StableSort(exitList, ExitLT, lists.scratch);

    // Histories are recorded in a pass of their own, before the first state is removed. Later the
    // configuration would no longer show what was active.
    for (size_t i = 0; i < exitList.size(); ++i)
    {
        CVUAbstractStatePriv* exited = exitList[i];
        if (!exited->IsStandard())
        {
            continue;
        }
        const HistoryList& histories = static_cast<CVUStatePriv*>(exited)->HistoryStates();
        for (size_t h = 0; h < histories.size(); ++h)
        {
            CVUHistoryStatePriv* history = histories[h];
            const bool deep = history->GetType() == VU_STATEMACHINE_HISTORY_DEEP;
            for (size_t c = 0; c < m_configuration.size(); ++c)
            {
                CVUAbstractStatePriv* state = m_configuration[c];
                // The intermediate state of a timed transition on its way is
                // never remembered: a return would rest there for good. A deep
                // history takes its parent instead, the deepest active state.
                if (state->GetPlacingTransition() != nullptr)
                {
                    continue;
                }
                // With S leaving while its child A and A's child A1 are active, a shallow history
                // of S records A, whose parent is S. A deep one records only A1, because A still
                // has an active child.
                if (deep ? (state->IsDescendantOf(exited) && IsDeepestActive(state)) : state->GetParent() == exited)
                {
                    history->AddToConfiguration(state);
                }
            }
        }
    }

    for (size_t i = 0; i < exitList.size(); ++i)
    {
        CVUAbstractStatePriv* state = exitList[i];
        // The state is removed after its hook, so it still counts as active while the hook runs.
        state->OnExit(event);
        if (!*life)
        {
            return false;
        }
        m_configuration.erase(std::remove(m_configuration.begin(), m_configuration.end(), state),
                              m_configuration.end());
    }
    exitList.clear();
    return true;
}

// Runs between exit and entry. Transitions without targets take part too, although the other two
// phases skip them.
bool CVUStateMachinePriv::ExecuteTransitionContent(CVUEvent* event, const TransitionList& transitions)
{
    const Life life(m_life);
    for (size_t i = 0; i < transitions.size(); ++i)
    {
        transitions[i]->OnTransition(event);
        if (!*life)
        {
            return false;
        }
    }
    return true;
}

// Builds the list of states to enter, then enters them parents first and reports finished states.
// It runs with the lock held in a step and without it in Start, so each access to shared lists has
// its own guard. Returns false, like ExitStates, when a hook or slot has deleted the machine.
bool CVUStateMachinePriv::EnterStates(CVUEvent* event, const TransitionList& transitions, StepLists& lists)
{
    const Life life(m_life);
    StateList& entryList = lists.entryList;
    StateList& defaultEntry = lists.defaultEntry;
    entryList.clear();
    defaultEntry.clear();
    {
        // The walks and the pending lists under the lock; Start runs this part
        // without holding it around the hooks below.
        Guard guard(this);
        // While an error is set or its entry is pending, the targets of the transitions are not
        // followed.
        if (m_pendingErrorEntry.empty() && GetError() == VU_STATEMACHINE_ERROR_NONE)
        {
            for (size_t i = 0; i < transitions.size(); ++i)
            {
                CVUTransitionPriv* transition = transitions[i];
                const StateList& targets = transition->TargetStates();
                if (targets.empty())
                {
                    continue;
                }
                CVUAbstractStatePriv* domainState = GetTransitionDomain(transition);
                CVUCompoundStatePriv* domain = domainState != nullptr ? domainState->AsCompound() : nullptr;
                if (domain == nullptr)
                {
                    continue;  // reported by the exit
                }
                for (size_t t = 0; t < targets.size(); ++t)
                {
                    targets[t]->AddStatesToEnter(domain, entryList, defaultEntry);
                }
                for (size_t t = 0; t < targets.size(); ++t)
                {
                    // Fills in the states between target and domain. For target A in region R1 of
                    // parallel state P, this adds R1 and then P; the domain itself is already
                    // active and is left out.
                    for (CVUCompoundStatePriv* ancestor = targets[t]->GetParent();
                         ancestor != nullptr && ancestor != domain; ancestor = ancestor->GetParent())
                    {
                        entryList.push_back(ancestor);
                        if (!ancestor->IsParallel())
                        {
                            continue;
                        }
                        const StateList& children = ancestor->States();
                        for (size_t c = 0; c < children.size(); ++c)
                        {
                            // A parallel state needs all its regions. In the example R1 is already
                            // listed and is skipped, while R2 is added through its own
                            // AddStatesToEnter.
                            if (!Contains(entryList, children[c]))
                            {
                                children[c]->AddStatesToEnter(domain, entryList, defaultEntry);
                            }
                        }
                    }
                }
            }
        }
        if (!m_pendingErrorEntry.empty())
        {
            // Copied and cleared, so that the error entry happens once.
            entryList = m_pendingErrorEntry;
            defaultEntry = m_pendingErrorDefaultEntry;
            m_pendingErrorEntry.clear();
            m_pendingErrorDefaultEntry.clear();
        }
        else if (GetError() != VU_STATEMACHINE_ERROR_NONE)
        {
            entryList.clear();  // a machine in error enters only its error entry
        }
    }
    DropRepeated(entryList);
    StableSort(entryList, EnterLT, lists.scratch);

    for (size_t i = 0; i < entryList.size(); ++i)
    {
        CVUAbstractStatePriv* state = entryList[i];
        {
            Guard guard(this);
            // Added before the hook runs, so the state already counts as active inside it. The
            // guard covers only this line, which leaves the hook free of the lock during Start.
            m_configuration.push_back(state);
        }
        state->OnEntry(event);
        if (!*life)
        {
            return false;
        }
        CVUCompoundStatePriv* parent = state->GetParent();
        // A final state finishes its parent. One directly under the machine is left for the end of
        // this method, where Finish also changes the run state.
        if (state->IsFinal() && parent != nullptr && parent != static_cast<CVUCompoundStatePriv*>(this))
        {
            if (parent->GetPublic() != nullptr)
            {
                static_cast<CVUCompoundState*>(parent->GetPublic())->Finished();
                if (!*life)
                {
                    return false;
                }
            }
            CVUCompoundStatePriv* grandparent = parent->GetParent();
            // The end of one region finishes a parallel state only if that state reports itself in
            // its final state.
            if (grandparent != nullptr && grandparent->IsParallel() && grandparent->IsInFinalState() &&
                grandparent->GetPublic() != nullptr)
            {
                static_cast<CVUCompoundState*>(grandparent->GetPublic())->Finished();
                if (!*life)
                {
                    return false;
                }
            }
        }
        if (state->IsStandard())
        {
            Guard guard(this);
            const HistoryList& histories = static_cast<CVUStatePriv*>(state)->HistoryStates();
            for (size_t h = 0; h < histories.size(); ++h)
            {
                // What the history held was available while the entry list was built. Clearing it
                // now lets the next exit record from empty.
                histories[h]->ClearConfiguration();
            }
        }
    }
    entryList.clear();
    defaultEntry.clear();

    // Collected before anything is signalled, because a slot of Finished() may delete the machine
    // and its configuration. After each call the life flag is checked before the list is touched
    // again, since the list may belong to the machine.
    StateList& finals = lists.finals;
    finals.clear();
    {
        Guard guard(this);
        for (size_t i = 0; i < m_configuration.size(); ++i)
        {
            CVUAbstractStatePriv* state = m_configuration[i];
            if (state->IsFinal() && state->GetParent() == static_cast<CVUCompoundStatePriv*>(this))
            {
                finals.push_back(state);
            }
        }
    }
    for (size_t i = 0; i < finals.size(); ++i)
    {
        Finish();
        if (!*life)
        {
            return false;
        }
    }
    finals.clear();
    return true;
}

// Returns the single handler for a target and event type, creating it and adding it as a capture
// listener on first use. It does not count as a use; only RegisterEventTransition does that. The
// target must not be null when a handler has to be created.
CVUEventTransitionHandler* CVUStateMachinePriv::LookupEventHandler(CVUEventTarget* target, VU_EVENT_TYPE kind)
{
    std::map<VU_EVENT_TYPE, CVUEventTransitionHandler*>& kinds = m_handlersByTarget[target];
    std::map<VU_EVENT_TYPE, CVUEventTransitionHandler*>::iterator it = kinds.find(kind);
    if (it != kinds.end())
    {
        return it->second;
    }
    CVUEventTransitionHandler* handler = new CVUEventTransitionHandler(this, target, kind);
    kinds[kind] = handler;
    target->AddEventListener(kind, handler, CVUEventTarget::EVENT_PHASE_CAPTURE);
    return handler;
}

CVUEventTransitionHandler* CVUStateMachinePriv::RegisterEventTransition(CVUEventTransitionPriv* transition)
{
    CVUEventTransitionHandler* handler = LookupEventHandler(transition->GetEventTarget(), transition->GetEventType());
    // A new entry starts at 0, so the first transition makes it 1.
    ++m_handlerCounts[handler];
    return handler;
}

// Gives back one use. With the last one the handler leaves the map, then the target's listeners,
// and is deleted at the end, because its event type is needed for both removals. An unknown
// handler is ignored.
void CVUStateMachinePriv::UnregisterEventTransition(CVUEventTarget* target, CVUEventTransitionHandler* handler)
{
    if (!DropUse(m_handlerCounts, handler))
    {
        return;
    }
    std::map<CVUEventTarget*, std::map<VU_EVENT_TYPE, CVUEventTransitionHandler*> >::iterator entry =
        m_handlersByTarget.find(target);
    if (entry != m_handlersByTarget.end())
    {
        entry->second.erase(handler->GetEventType());
        if (entry->second.empty())
        {
            // Drops a target without handlers, so its pointer does not stay behind as a key.
            m_handlersByTarget.erase(entry);
        }
    }
    if (target != nullptr)
    {
        target->RemoveEventListener(handler->GetEventType(), handler, CVUEventTarget::EVENT_PHASE_CAPTURE);
    }
    delete handler;
}

CVUSignalEventGenerator* CVUStateMachinePriv::RegisterSignalTransition(CVUSignalTransitionPriv* transition)
{
    CVUSignalBase* signal = transition->GetSignal();
    // A reference into the map: an unknown signal gets a null entry, and the assignment below
    // fills that entry directly.
    CVUSignalEventGenerator*& generator = m_generatorsBySignal[signal];
    if (generator == nullptr)
    {
        generator = new CVUSignalEventGenerator(signal, GetPublicMachine());
    }
    ++m_generatorCounts[generator];
    return generator;
}

void CVUStateMachinePriv::UnregisterSignalTransition(CVUSignalBase* signal, CVUSignalEventGenerator* generator)
{
    if (!DropUse(m_generatorCounts, generator))
    {
        return;
    }
    std::map<CVUSignalBase*, CVUSignalEventGenerator*>::iterator entry = m_generatorsBySignal.find(signal);
    // The entry goes only if it still names this generator, so another one stored for the signal
    // would be kept.
    if (entry != m_generatorsBySignal.end() && entry->second == generator)
    {
        m_generatorsBySignal.erase(entry);
    }
    delete generator;
}

int CVUStateMachinePriv::GetHandlerCount(CVUEventTransitionHandler* handler) const
{
    std::map<CVUEventTransitionHandler*, int>::const_iterator it = m_handlerCounts.find(handler);
    // A handler made by a lookup alone has no count and reads as 0.
    return it != m_handlerCounts.end() ? it->second : 0;
}

int CVUStateMachinePriv::GetGeneratorCount(CVUSignalEventGenerator* generator) const
{
    std::map<CVUSignalEventGenerator*, int>::const_iterator it = m_generatorCounts.find(generator);
    return it != m_generatorCounts.end() ? it->second : 0;
}

CVUSignalEventGenerator* CVUStateMachinePriv::LookupGenerator(CVUSignalBase* signal) const
{
    // Only searches, so unlike a registration it neither creates a generator nor leaves a null
    // entry for an unknown signal.
    std::map<CVUSignalBase*, CVUSignalEventGenerator*>::const_iterator it = m_generatorsBySignal.find(signal);
    return it != m_generatorsBySignal.end() ? it->second : nullptr;
}
