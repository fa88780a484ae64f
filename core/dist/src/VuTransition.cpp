/*
 * Forms the public face of a state machine transition, passing its work to a private part that it
 * owns. Both constructors meet in Construct, which links the two halves and then ties the
 * transition to its source and target. Public states are turned into their private parts on the
 * way in and back again on the way out. The private part calls TestEvent and the start and end
 * hooks here when the transition is tried or taken.
 */
#include "state/VuTransition.h"

#include "VuAbstractStatePriv.h"
#include "VuCompoundStatePriv.h"
#include "VuTransitionPriv.h"
#include "state/VuCompoundState.h"

CVUTransition::CVUTransition(CVUCompoundState* source, CVUAbstractState* target) : m_pPriv(new CVUTransitionPriv())
{
    Construct(source, target);
}

// Takes ownership of the given private part, which the destructor deletes, so it must come from
// new and must not be null.
CVUTransition::CVUTransition(CVUTransitionPriv* priv, CVUCompoundState* source, CVUAbstractState* target)
    : m_pPriv(priv)
{
    Construct(source, target);
}

void CVUTransition::Construct(CVUCompoundState* source, CVUAbstractState* target)
{
    m_pPriv->SetPublic(this);
    if (source != nullptr)
    {
        m_pPriv->SetSourceState(source->GetCompoundPriv());
        source->GetCompoundPriv()->AddTransition(m_pPriv);
    }
    if (target != nullptr)
    {
        m_pPriv->AddTargetState(target->GetPriv());
    }
}

CVUTransition::~CVUTransition()
{
    // This also detaches the transition from its source and targets, in the private part's
    // destructor.
    delete m_pPriv;
    m_pPriv = nullptr;
}

CVUCompoundState* CVUTransition::GetSourceState() const
{
    CVUCompoundStatePriv* source = m_pPriv->GetSourceState();
    return source != nullptr ? static_cast<CVUCompoundState*>(source->GetPublic()) : nullptr;
}

void CVUTransition::SetSourceState(CVUCompoundState* state)
{
    // Null clears the source.
    m_pPriv->SetSourceState(state != nullptr ? state->GetCompoundPriv() : nullptr);
}

std::vector<CVUAbstractState*> CVUTransition::GetTargetStates() const
{
    return CVUAbstractStatePriv::PublicStates(m_pPriv->TargetStates());
}

void CVUTransition::AddTargetState(CVUAbstractState* state)
{
    if (state != nullptr)
    {
        m_pPriv->AddTargetState(state->GetPriv());
    }
}

void CVUTransition::RemoveTargetState(CVUAbstractState* state)
{
    if (state != nullptr)
    {
        m_pPriv->RemoveTargetState(state->GetPriv());
    }
}

void CVUTransition::SetName(const CVUString& name)
{
    m_pPriv->SetName(name);
}

const CVUString& CVUTransition::GetName() const
{
    return m_pPriv->GetName();
}

bool CVUTransition::TestEvent(CVUEvent*)
{
    // Accepts whatever event arrives, so a plain transition has no condition of its own.
    return true;
}

void CVUTransition::OnTransitionStart(CVUEvent*)
{
}

void CVUTransition::OnTransitionEnd(CVUEvent*)
{
}
