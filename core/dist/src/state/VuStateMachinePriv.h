#ifndef VUSTATEMACHINEPRIV_H
#define VUSTATEMACHINEPRIV_H

#include "state/VuStatePriv.h"
#include "event/VuEvent.h"
#include "event/VuEventFilter.h"
#include "event/VuEventHandler.h"
#include "state/VuStateMachineTypes.h"
#include "thread/VuMutex.h"
#include "thread/VuThread.h"

#include <atomic>
#include <memory>
#include <map>
#include <thread>

class CVUAbstractState;
class CVUEventDispatcherThread;
class CVUEventTarget;
class CVUEventTransitionHandler;
class CVUEventTransitionPriv;
class CVUReadWriteMutex;
class CVUSignalBase;
class CVUSignalEventGenerator;
class CVUSignalTransitionPriv;
class CVUStateMachine;

// The engine: configuration, transition selection, micro-steps, error recovery and
// the registries of event and signal hooks. It is the event handler (and its own
// filter) of the machine on the shared "StateMachine" thread.
class CVUStateMachinePriv : public CVUStatePriv, public CVUEventHandler, public CVUEventFilter
{
public:
    typedef std::vector<CVUTransitionPriv*> TransitionList;

    enum RUN_STATE
    {
        RUN_STATE_RUNNING = 0,
        RUN_STATE_STOPPED = 1,
        RUN_STATE_FINISHED = 2
    };

    CVUStateMachinePriv();
    virtual ~CVUStateMachinePriv();

    // Creates and starts the shared thread; with a thread already created, answers
    // whether it runs.
    static bool Init(CVUThread::Listener* listener);
    // Ends the shared thread's loop without handling what is queued, joins and
    // deletes it. Running machines stay marked running.
    static void Teardown();
    static CVUEventDispatcherThread* GetEventDispatcherThread() { return s_pEventDispatcherThread.load(); }

    bool Start();
    bool Stop();
    bool IsRunning() const { return m_runState.load() == RUN_STATE_RUNNING; }
    RUN_STATE GetRunState() const { return static_cast<RUN_STATE>(m_runState.load()); }
    void Finish();
    // What the steps, the states and the transitions hold around their hooks
    // and signals: false once a hook or a slot deleted the machine. A step runs
    // on the shared thread while Start may run on another, so this is a shared
    // flag, not a course (whose watches belong to one thread).
    typedef std::shared_ptr<const std::atomic<bool> > Life;
    Life GetLife() const { return m_life; }

    VU_STATEMACHINE_ERROR_ENUM GetError() const { return static_cast<VU_STATEMACHINE_ERROR_ENUM>(m_error.load()); }
    void ClearError() { m_error.store(VU_STATEMACHINE_ERROR_NONE); }
    void OnError(VU_STATEMACHINE_ERROR_ENUM kind, CVUAbstractStatePriv* state);

    // Takes ownership of the event; deletes it when it cannot be queued.
    void PostEvent(CVUEvent* event, int priority);

    std::vector<CVUAbstractState*> GetConfiguration();
    bool IsActiveState(const CVUAbstractStatePriv* state) const;
    void AddToConfiguration(CVUAbstractStatePriv* state);
    void RemoveFromConfiguration(CVUAbstractStatePriv* state);

    // Holds the configuration lock unless the calling thread already holds it
    // (nothing without a machine). The tree's edits of a machine's states go
    // under it, also when they run inside one another.
    class Guard
    {
    public:
        explicit Guard(CVUStateMachinePriv* machine);
        ~Guard();

    private:
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

        CVUStateMachinePriv* m_pMachine;
        bool m_bLocked;
    };

    // The configuration lock (write). Not recursive: taking it again on the thread
    // that holds it is a broken precondition and stops the process.
    void LockConfiguration();
    void UnlockConfiguration();
    // True when the calling thread holds the lock for writing.
    bool HoldsConfigurationLock() const;

    // Removes the state and its descendants from every history state of the tree.
    void ForgetInHistories(const CVUAbstractStatePriv* state);

    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;
    virtual bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                CVUEventHandler* handler) override;
    virtual bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                 CVUEventHandler* handler) override;

    // Micro-step.
    void SelectTransitions(CVUEvent* event);
    bool IsPrempted(CVUAbstractStatePriv* state, const TransitionList& selected);
    void MicroStep(CVUEvent* event);
    static CVUAbstractStatePriv* FindLeastCommonAncestor(const StateList& states);
    static CVUAbstractStatePriv* FindLeastCommonAncestor(CVUAbstractStatePriv* a, CVUAbstractStatePriv* b);

    // Registries.
    CVUEventTransitionHandler* RegisterEventTransition(CVUEventTransitionPriv* transition);
    CVUEventTransitionHandler* LookupEventHandler(CVUEventTarget* target, VU_EVENT_TYPE kind);
    void UnregisterEventTransition(CVUEventTarget* target, CVUEventTransitionHandler* handler);
    CVUSignalEventGenerator* RegisterSignalTransition(CVUSignalTransitionPriv* transition);
    void UnregisterSignalTransition(CVUSignalBase* signal, CVUSignalEventGenerator* generator);
    int GetHandlerCount(CVUEventTransitionHandler* handler) const;
    int GetGeneratorCount(CVUSignalEventGenerator* generator) const;
    CVUSignalEventGenerator* LookupGenerator(CVUSignalBase* signal) const;

    CVUStateMachine* GetPublicMachine() const;

    // Makes the shared thread let go of this machine: nothing queued for it is
    // handled afterwards and nothing more is queued. Runs once, before any teardown.
    void DetachFromSharedThread();

private:
    // The lists one step works on; kept between steps so that they keep their capacity.
    struct StepLists
    {
        StateList exitList;
        StateList entryList;
        StateList defaultEntry;
        StateList finals;
        StateList scratch;
    };

    // True when no active state other than a timed transition's intermediate
    // state is a child of the state.
    bool IsDeepestActive(const CVUAbstractStatePriv* state) const;
    // Its source when every target lies inside it, else the least common ancestor.
    CVUAbstractStatePriv* GetTransitionDomain(CVUTransitionPriv* transition) const;
    static CVUAbstractStatePriv* FindLeastCommonAncestor(CVUAbstractStatePriv* first, const StateList& others);

    // Each returns false when a hook or a slot deleted the machine: the step
    // then ends at once, touching nothing of it.
    bool ExitStates(CVUEvent* event, const TransitionList& transitions, StepLists& lists);
    bool ExecuteTransitionContent(CVUEvent* event, const TransitionList& transitions);
    bool EnterStates(CVUEvent* event, const TransitionList& transitions, StepLists& lists);
    // Exits (or enters) one state with its descendants through a temporary transition.
    void ChangeConfigurationOf(CVUAbstractStatePriv* state, bool enter);

    void ForgetInHistories(CVUCompoundStatePriv* root, const CVUAbstractStatePriv* state);

    static std::atomic<CVUEventDispatcherThread*> s_pEventDispatcherThread;

    std::atomic<int> m_error;
    std::atomic<int> m_runState;
    StateList m_configuration;
    CVUReadWriteMutex* m_pConfigurationLock;
    std::atomic<std::thread::id> m_lockWriter;
    TransitionList m_selected;
    StateList m_pendingErrorEntry;
    StateList m_pendingErrorDefaultEntry;
    StepLists m_stepLists;

    std::map<CVUEventTarget*, std::map<VU_EVENT_TYPE, CVUEventTransitionHandler*> > m_handlersByTarget;
    std::map<CVUEventTransitionHandler*, int> m_handlerCounts;
    std::map<CVUSignalBase*, CVUSignalEventGenerator*> m_generatorsBySignal;
    std::map<CVUSignalEventGenerator*, int> m_generatorCounts;

    // Guards posting against the detachment at destruction.
    CVUMutex m_postMutex;
    bool m_bDetached;
    // True until the destructor runs.
    std::shared_ptr<std::atomic<bool> > m_life;
};

#endif
