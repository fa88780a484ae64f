#ifndef VUTRANSITIONPRIV_H
#define VUTRANSITIONPRIV_H

#include "state/VuStatePriv.h"
#include "animation/VuAbstractTimeline.h"
#include "signal/VuSignalHandler.h"
#include "utility/VuString.h"

#include <vector>

class CVUAbstractStatePriv;
class CVUCompoundStatePriv;
class CVUEvent;
class CVUStateMachinePriv;
class CVUTransition;

// The engine's part of a transition.
class CVUTransitionPriv : public CVUSignalHandler
{
public:
    typedef std::vector<CVUAbstractStatePriv*> StateList;

    CVUTransitionPriv();
    virtual ~CVUTransitionPriv();

    virtual bool TestEvent(CVUEvent* event);
    // The transition's content: start hook and signal, then its end.
    virtual void OnTransition(CVUEvent* event);
    virtual void RegisterWithMachine(CVUStateMachinePriv* machine);
    virtual void UnregisterWithMachine(CVUStateMachinePriv* machine);

    // End hook and signal. After a timeline has played (the slot of the completion
    // transition) the hook receives null: the starting event is gone by then.
    void OnTransitionEnd();

    // Places the timeline (intermediate state and completion transition) when the
    // source is in a machine; null removes it. Not forced: unchanged values do nothing.
    void SetTimeline(CVUAbstractTimeline* timeline, CVUAbstractTimeline::DIRECTION direction, bool forced);
    CVUAbstractTimeline* GetTimeline() const { return m_pTimeline; }
    CVUAbstractTimeline::DIRECTION GetTimelineDirection() const { return m_eDirection; }
    // The real targets: the completion transition's while a timeline is placed.
    const StateList& RealTargetStates() const;
    CVUStatePriv* GetIntermediateState() const { return m_pIntermediate; }
    CVUTransition* GetCompletionTransition() const { return m_pCompletion; }
    // Gives up the placement (the intermediate state goes; with restoreTargets the
    // real targets become the own targets again) and keeps the timeline stored, as for
    // a source outside a machine.
    void UnplaceTimeline(bool restoreTargets);

    CVUTransition* GetPublic() const { return m_pPublic; }
    void SetPublic(CVUTransition* transition) { m_pPublic = transition; }

    CVUCompoundStatePriv* GetSourceState() const { return m_pSource; }
    // Unregisters from the old source's machine, registers with the new one's.
    void SetSourceState(CVUCompoundStatePriv* state);
    StateList GetTargetStates() const { return m_targets; }
    const StateList& TargetStates() const { return m_targets; }
    void AddTargetState(CVUAbstractStatePriv* state);
    void RemoveTargetState(CVUAbstractStatePriv* state);
    // Forgets a target that is being destroyed, without touching it.
    void ForgetTargetState(CVUAbstractStatePriv* state);

    // A transition the engine makes for one step: source and target are set without
    // registration or bookkeeping, and must be cleared with ClearTemporary.
    void SetTemporary(CVUCompoundStatePriv* source, CVUAbstractStatePriv* target);
    void ClearTemporary();

    const CVUString& GetName() const { return m_name; }
    void SetName(const CVUString& name) { m_name = name; }

    // The state a transition rests in while its timeline plays: no public object,
    // owned by the transition that placed it.
    class IntermediateState : public CVUStatePriv
    {
    public:
        explicit IntermediateState(CVUTransitionPriv* owner) : m_pOwner(owner) {}
        virtual CVUTransitionPriv* GetPlacingTransition() override { return m_pOwner; }

    private:
        CVUTransitionPriv* m_pOwner;
    };

private:
    void PlaceTimeline();
    void StartTimeline();

    CVUTransition* m_pPublic;
    CVUCompoundStatePriv* m_pSource;
    StateList m_targets;
    CVUString m_name;
    CVUAbstractTimeline* m_pTimeline;
    CVUAbstractTimeline::DIRECTION m_eDirection;
    CVUEvent* m_pEvent;
    CVUStatePriv* m_pIntermediate;
    CVUTransition* m_pCompletion;
};

#endif
