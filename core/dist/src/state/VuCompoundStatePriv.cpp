/*
 * Holds a state's children and outgoing transitions and keeps them in step with the machine the
 * state belongs to. Adding or removing a child changes the parent link and the child list under
 * the machine's guard, then moves the child's whole subtree to the new machine or to none. That
 * move registers the transitions anew and places their timelines again. Teardown deletes the
 * public children first and the public transitions after them.
 */
#include "state/VuCompoundStatePriv.h"

#include "state/VuStateMachinePriv.h"
#include "state/VuTransitionPriv.h"
#include "state/VuAbstractState.h"
#include "state/VuTransition.h"

#include <algorithm>

CVUCompoundStatePriv::CVUCompoundStatePriv()
{
}

CVUCompoundStatePriv::~CVUCompoundStatePriv()
{
    // If a subclass has already run this in its own destructor, both lists are empty and nothing
    // is left to do.
    DestroyChildrenAndTransitions();
}

void CVUCompoundStatePriv::DestroyChildrenAndTransitions()
{
    CVUStateMachinePriv* machine = GetMachine();
    // When this object is the machine itself, its derived part may already be destroyed by the
    // time the base destructor gets here, so the guard, history and configuration calls are
    // skipped.
    const bool inMachine = machine != nullptr && static_cast<CVUAbstractStatePriv*>(machine) != this;
    if (inMachine && !m_states.empty())
    {
        // No history may return into this subtree once it is gone.
        CVUStateMachinePriv::Guard guard(machine);
        machine->ForgetInHistories(this);
    }
    // Intermediate states of timed transitions are owned by their transitions, which
    // may go with any child below: they leave first, while this state is whole.
    StateList placed;
    // Collected first and unplaced in a second loop, so that m_states is not being walked while
    // UnplaceTimeline runs.
    for (size_t i = 0; i < m_states.size(); ++i)
    {
        if (m_states[i]->GetPlacingTransition() != nullptr)
        {
            placed.push_back(m_states[i]);
        }
    }
    for (size_t i = 0; i < placed.size(); ++i)
    {
        placed[i]->GetPlacingTransition()->UnplaceTimeline(true);
    }
    // Walk a copy: deleting a child must not edit the list being walked.
    StateList children;
    children.swap(m_states);
    for (size_t i = 0; i < children.size(); ++i)
    {
        CVUAbstractStatePriv* child = children[i];
        if (inMachine)
        {
            // The guard covers only the configuration change and is released before the child is
            // deleted below.
            CVUStateMachinePriv::Guard guard(machine);
            if (machine->IsActiveState(child))
            {
                machine->RemoveFromConfiguration(child);
            }
        }
        // Without a parent link, the child's destructor does not call RemoveState on this state.
        child->SetParent(nullptr);
        child->SetMachine(nullptr);
        CVUAbstractState* state = child->GetPublic();
        if (state != nullptr)
        {
            // The public state deletes its private part, so child is a dangling pointer from here
            // on.
            delete state;
        }
    }
    TransitionList transitions;
    transitions.swap(m_transitions);
    for (size_t i = 0; i < transitions.size(); ++i)
    {
        CVUTransitionPriv* transition = transitions[i];
        transition->SetSourceState(nullptr);
        CVUTransition* publicTransition = transition->GetPublic();
        if (publicTransition != nullptr)
        {
            delete publicTransition;
        }
    }
}

bool CVUCompoundStatePriv::IsAtomic()
{
    // The answer follows the current child list: a compound state counts as atomic until its first
    // child is added.
    return m_states.empty();
}

// Own transitions come first, then those of the children, level by level; a child that is not
// compound inherits a version that does nothing.
void CVUCompoundStatePriv::RegisterTransitions()
{
    for (size_t i = 0; i < m_transitions.size(); ++i)
    {
        m_transitions[i]->RegisterWithMachine(GetMachine());
    }
    for (size_t i = 0; i < m_states.size(); ++i)
    {
        m_states[i]->RegisterTransitions();
    }
}

void CVUCompoundStatePriv::UnregisterTransitions()
{
    for (size_t i = 0; i < m_transitions.size(); ++i)
    {
        m_transitions[i]->UnregisterWithMachine(GetMachine());
    }
    for (size_t i = 0; i < m_states.size(); ++i)
    {
        m_states[i]->UnregisterTransitions();
    }
}

CVUAbstractStatePriv* CVUCompoundStatePriv::GetErrorState()
{
    return nullptr;
}

// Passes the question up the parent chain and gives null at the top. GetErrorState is not
// consulted here, so a subclass with an error state has to override this method for the search to
// stop at it.
CVUAbstractStatePriv* CVUCompoundStatePriv::FindErrorState()
{
    CVUCompoundStatePriv* parent = GetParent();
    return parent != nullptr ? parent->FindErrorState() : nullptr;
}

bool CVUCompoundStatePriv::AddState(CVUAbstractStatePriv* state)
{
    CVUStateMachinePriv* machine = GetMachine();
    CVUStateMachinePriv::Guard guard(machine);
    // Parent link and list entry come before the move, because the move ends by placing timelines,
    // and by then the tree must already contain the child.
    state->SetParent(this);
    m_states.push_back(state);
    MoveSubtreeToMachine(state, machine);
    return true;
}

bool CVUCompoundStatePriv::RemoveState(CVUAbstractStatePriv* state)
{
    CVUStateMachinePriv* machine = GetMachine();
    // The machine's thread walks the child list: it changes under the lock.
    CVUStateMachinePriv::Guard guard(machine);
    if (machine != nullptr)
    {
        if (machine->IsActiveState(state))
        {
            machine->RemoveFromConfiguration(state);
        }
        machine->ForgetInHistories(state);
    }
    m_states.erase(std::remove(m_states.begin(), m_states.end(), state), m_states.end());
    state->SetParent(nullptr);
    // Unregisters the transitions of the whole subtree. The state is not deleted, so the caller
    // can add it elsewhere.
    MoveSubtreeToMachine(state, nullptr);
    return true;
}

namespace
{
void CollectSubtree(CVUAbstractStatePriv* state, CVUAbstractStatePriv::StateList& states)
{
    // A state comes before its children: for A with children B and C, where B holds D, the order
    // is A, B, D, C.
    states.push_back(state);
    // When a state is removed from its own base destructor, this virtual call resolves to the base
    // version and returns null. Only the state itself is collected then; its children were already
    // taken down.
    CVUCompoundStatePriv* compound = state->AsCompound();
    if (compound != nullptr)
    {
        const CVUAbstractStatePriv::StateList& children = compound->States();
        for (size_t i = 0; i < children.size(); ++i)
        {
            CollectSubtree(children[i], states);
        }
    }
}
}  // namespace

void CVUCompoundStatePriv::MoveSubtreeToMachine(CVUAbstractStatePriv* root, CVUStateMachinePriv* machine)
{
    StateList states;
    CollectSubtree(root, states);
    TransitionList timed;
    for (size_t i = 0; i < states.size(); ++i)
    {
        CVUAbstractStatePriv* state = states[i];
        CVUStateMachinePriv* previous = state->GetMachine();
        // States already in the target machine are skipped, so their transitions are not
        // registered twice.
        if (previous == machine)
        {
            continue;
        }
        CVUCompoundStatePriv* compound = state->AsCompound();
        const TransitionList none;
        const TransitionList& transitions = compound != nullptr ? compound->Transitions() : none;
        for (size_t t = 0; t < transitions.size(); ++t)
        {
            // The old registration must end before the new one starts: an event transition stores
            // a single handler pointer, which registering would overwrite.
            transitions[t]->UnregisterWithMachine(previous);
        }
        state->SetMachine(machine);
        for (size_t t = 0; t < transitions.size(); ++t)
        {
            if (machine != nullptr)
            {
                transitions[t]->RegisterWithMachine(machine);
            }
            if (transitions[t]->GetTimeline() != nullptr)
            {
                // Only noted for now. Placement waits until the whole subtree has its new machine,
                // and the transition list is not disturbed while it is being walked.
                timed.push_back(transitions[t]);
            }
        }
    }
    // Timelines are placed only while their source is in a machine: the
    // transitions below the moved state are placed again (or taken out).
    for (size_t t = 0; t < timed.size(); ++t)
    {
        // Timeline and direction are handed back unchanged; the call is made for the placement
        // alone.
        timed[t]->SetTimeline(timed[t]->GetTimeline(), timed[t]->GetTimelineDirection(), true);
    }
}

bool CVUCompoundStatePriv::IsParallel()
{
    return false;
}

bool CVUCompoundStatePriv::AddTransition(CVUTransitionPriv* transition)
{
    if (std::find(m_transitions.begin(), m_transitions.end(), transition) != m_transitions.end())
    {
        return false;
    }
    m_transitions.push_back(transition);
    return true;
}

bool CVUCompoundStatePriv::RemoveTransition(CVUTransitionPriv* transition)
{
    const size_t before = m_transitions.size();
    m_transitions.erase(std::remove(m_transitions.begin(), m_transitions.end(), transition), m_transitions.end());
    // The source is cleared even if the transition was not listed; the result tells whether an
    // entry was really removed, for example true when the size drops from 3 to 2.
    transition->SetSourceState(nullptr);
    return m_transitions.size() < before;
}
