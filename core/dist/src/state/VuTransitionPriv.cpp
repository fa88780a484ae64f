#include "state/VuTransitionPriv.h"

#include "state/VuAbstractStatePriv.h"
#include "state/VuCompoundStatePriv.h"
#include "state/VuStateMachinePriv.h"
#include "event/VuEventDispatcher.h"
#include "state/VuSignalTransition.h"
#include "state/VuTransition.h"
#include "thread/VuTask.h"
#include "thread/VuThreadPools.h"

#include <algorithm>

namespace
{
// Starts a timeline on the UI thread, where the frame clock advances it. The proxy
// lets a timeline destroyed meanwhile be skipped.
class CVUTimelineStartTask : public CVUTask<void>
{
public:
    CVUTimelineStartTask(const CVUSharedPtr<CVUTimelineProxy>& proxy, CVUAbstractTimeline::DIRECTION direction)
        : m_pProxy(proxy), m_eDirection(direction)
    {
    }

    virtual void Run() override
    {
        CVUAbstractTimeline* timeline = m_pProxy ? m_pProxy->m_pTimeline : nullptr;
        if (timeline == nullptr)
        {
            return;
        }
        if (m_eDirection == CVUAbstractTimeline::DIRECTION_REVERSE)
        {
            timeline->StartReverse();
        }
        else
        {
            timeline->StartForward();
        }
    }

private:
    CVUSharedPtr<CVUTimelineProxy> m_pProxy;
    CVUAbstractTimeline::DIRECTION m_eDirection;
};
}  // namespace

CVUTransitionPriv::CVUTransitionPriv()
    : m_pPublic(nullptr),
      m_pSource(nullptr),
      m_name("<no name>"),
      m_pTimeline(nullptr),
      m_eDirection(CVUAbstractTimeline::DIRECTION_FORWARD),
      m_pEvent(nullptr),
      m_pIntermediate(nullptr),
      m_pCompletion(nullptr)
{
}

CVUTransitionPriv::~CVUTransitionPriv()
{
    UnplaceTimeline(false);
    CVUStateMachinePriv* machine = m_pSource != nullptr ? m_pSource->GetMachine() : nullptr;
    CVUStateMachinePriv::Guard guard(machine);
    for (size_t i = 0; i < m_targets.size(); ++i)
    {
        m_targets[i]->RemoveTransitionIn(this);
    }
    m_targets.clear();
    if (m_pSource != nullptr)
    {
        CVUCompoundStatePriv* source = m_pSource;
        UnregisterWithMachine(machine);
        m_pSource = nullptr;
        source->RemoveTransition(this);
    }
}

bool CVUTransitionPriv::TestEvent(CVUEvent* event)
{
    return m_pPublic == nullptr || m_pPublic->TestEvent(event);
}

void CVUTransitionPriv::OnTransition(CVUEvent* event)
{
    if (m_pPublic != nullptr)
    {
        // The hook and the slots may delete the machine, and this transition with it.
        CVUStateMachinePriv* machine = m_pSource != nullptr ? m_pSource->GetMachine() : nullptr;
        if (machine == nullptr)
        {
            m_pPublic->OnTransitionStart(event);
            m_pPublic->TransitionStarted();
        }
        else
        {
            const CVUStateMachinePriv::Life life = machine->GetLife();
            m_pPublic->OnTransitionStart(event);
            if (!*life)
            {
                return;
            }
            m_pPublic->TransitionStarted();
            if (!*life)
            {
                return;
            }
        }
    }
    if (m_pTimeline == nullptr || m_pIntermediate == nullptr)
    {
        m_pEvent = event;
        OnTransitionEnd();
        return;
    }
    // The event is handled and deleted long before the timeline ends, so it is not
    // kept: the end hook receives null.
    m_pEvent = nullptr;
    StartTimeline();
}

void CVUTransitionPriv::StartTimeline()
{
    // The frame clock advances timelines on the UI thread; starting one from here
    // would race with it, so the start goes there, to its next event pass.
    if (CVUEventDispatcher::GetDefaultDispatcher())
    {
        CVUThreadPools::RunOnUIThread(new CVUTimelineStartTask(m_pTimeline->GetProxy(), m_eDirection));
        return;
    }
    if (m_eDirection == CVUAbstractTimeline::DIRECTION_REVERSE)
    {
        m_pTimeline->StartReverse();
    }
    else
    {
        m_pTimeline->StartForward();
    }
}

void CVUTransitionPriv::OnTransitionEnd()
{
    CVUEvent* event = m_pEvent;
    m_pEvent = nullptr;
    if (m_pPublic == nullptr)
    {
        return;
    }
    CVUStateMachinePriv* machine = m_pSource != nullptr ? m_pSource->GetMachine() : nullptr;
    if (machine == nullptr)
    {
        m_pPublic->OnTransitionEnd(event);
        m_pPublic->TransitionEnded();
        return;
    }
    const CVUStateMachinePriv::Life life = machine->GetLife();
    m_pPublic->OnTransitionEnd(event);
    if (*life)
    {
        m_pPublic->TransitionEnded();
    }
}

void CVUTransitionPriv::RegisterWithMachine(CVUStateMachinePriv*)
{
}

void CVUTransitionPriv::UnregisterWithMachine(CVUStateMachinePriv*)
{
}

void CVUTransitionPriv::SetSourceState(CVUCompoundStatePriv* state)
{
    if (m_pSource != nullptr)
    {
        UnregisterWithMachine(m_pSource->GetMachine());
    }
    m_pSource = state;
    if (m_pSource != nullptr)
    {
        RegisterWithMachine(m_pSource->GetMachine());
    }
    // The intermediate state follows the source.
    SetTimeline(m_pTimeline, m_eDirection, true);
}

const CVUTransitionPriv::StateList& CVUTransitionPriv::RealTargetStates() const
{
    return m_pCompletion != nullptr ? m_pCompletion->GetPriv()->TargetStates() : m_targets;
}

void CVUTransitionPriv::SetTimeline(CVUAbstractTimeline* timeline, CVUAbstractTimeline::DIRECTION direction,
                                    bool forced)
{
    if (!forced && timeline == m_pTimeline && direction == m_eDirection)
    {
        return;
    }
    m_pTimeline = timeline;
    m_eDirection = direction;
    // Placed only while there is a timeline and a source in a machine.
    if (m_pTimeline == nullptr || m_pSource == nullptr || m_pSource->GetMachine() == nullptr)
    {
        UnplaceTimeline(true);
        return;
    }
    // A running machine walks the states and targets edited here on its own
    // thread: the placement goes under its configuration lock.
    CVUStateMachinePriv::Guard guard(m_pSource->GetMachine());
    PlaceTimeline();
}

void CVUTransitionPriv::PlaceTimeline()
{
    // Under the least common ancestor of the real targets and the source, so that a
    // target inside the source still makes the source exit and enter again.
    StateList targets = RealTargetStates();
    StateList states(targets);
    states.push_back(m_pSource);
    CVUAbstractStatePriv* found = CVUStateMachinePriv::FindLeastCommonAncestor(states);
    CVUCompoundStatePriv* ancestor = found != nullptr ? found->AsCompound() : nullptr;
    if (ancestor == nullptr)
    {
        return;
    }
    // Take the real targets from where they are now; the previous completion
    // transition goes while its state is still in the machine it registered with.
    CVUTransitionPriv* from = m_pCompletion != nullptr ? m_pCompletion->GetPriv() : this;
    for (size_t i = 0; i < targets.size(); ++i)
    {
        from->RemoveTargetState(targets[i]);
    }
    delete m_pCompletion;
    m_pCompletion = nullptr;
    if (m_pIntermediate == nullptr)
    {
        m_pIntermediate = new IntermediateState(this);
    }
    if (m_pIntermediate->GetParent() != ancestor)
    {
        if (m_pIntermediate->GetParent() != nullptr)
        {
            m_pIntermediate->GetParent()->RemoveState(m_pIntermediate);
        }
        ancestor->AddState(m_pIntermediate);
    }
    CVUSignal<>& paused = m_eDirection == CVUAbstractTimeline::DIRECTION_REVERSE ? m_pTimeline->PausedReverseEvent
                                                                                   : m_pTimeline->PausedForwardEvent;
    CVUTransition* completion = new CVUSignalTransition<>(paused, nullptr, nullptr);
    // Registers with the intermediate state's machine, which is the source's.
    completion->GetPriv()->SetSourceState(m_pIntermediate);
    m_pIntermediate->AddTransition(completion->GetPriv());
    for (size_t i = 0; i < targets.size(); ++i)
    {
        completion->GetPriv()->AddTargetState(targets[i]);
    }
    m_pCompletion = completion;
    m_pCompletion->TransitionEnded.Connect(*this, &CVUTransitionPriv::OnTransitionEnd, VU_CONNECTION_AUTOMATIC);
    RemoveTargetState(m_pIntermediate);
    m_targets.push_back(m_pIntermediate);
    m_pIntermediate->AddTransitionIn(this);
}

void CVUTransitionPriv::UnplaceTimeline(bool restoreTargets)
{
    if (m_pIntermediate == nullptr)
    {
        return;
    }
    CVUStateMachinePriv::Guard guard(m_pIntermediate->GetMachine());
    StateList targets = RealTargetStates();
    CVUStatePriv* intermediate = m_pIntermediate;
    CVUTransition* completion = m_pCompletion;
    m_pIntermediate = nullptr;
    m_pCompletion = nullptr;
    RemoveTargetState(intermediate);
    for (size_t i = 0; i < targets.size(); ++i)
    {
        if (completion != nullptr)
        {
            completion->GetPriv()->RemoveTargetState(targets[i]);
        }
        if (restoreTargets)
        {
            AddTargetState(targets[i]);
        }
    }
    // The completion transition unregisters while its state is still in the machine.
    delete completion;
    if (intermediate->GetParent() != nullptr)
    {
        intermediate->GetParent()->RemoveState(intermediate);
    }
    delete intermediate;
}

void CVUTransitionPriv::AddTargetState(CVUAbstractStatePriv* state)
{
    if (state == nullptr)
    {
        return;
    }
    if (m_pCompletion != nullptr)
    {
        m_pCompletion->GetPriv()->AddTargetState(state);
        return;
    }
    m_targets.push_back(state);
    state->AddTransitionIn(this);
}

void CVUTransitionPriv::RemoveTargetState(CVUAbstractStatePriv* state)
{
    if (state == nullptr)
    {
        return;
    }
    if (m_pCompletion != nullptr && state != m_pIntermediate)
    {
        m_pCompletion->GetPriv()->RemoveTargetState(state);
        return;
    }
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), state), m_targets.end());
    state->RemoveTransitionIn(this);
}

void CVUTransitionPriv::ForgetTargetState(CVUAbstractStatePriv* state)
{
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), state), m_targets.end());
}

void CVUTransitionPriv::SetTemporary(CVUCompoundStatePriv* source, CVUAbstractStatePriv* target)
{
    m_pSource = source;
    m_targets.assign(1, target);
}

void CVUTransitionPriv::ClearTemporary()
{
    m_pSource = nullptr;
    m_targets.clear();
}
