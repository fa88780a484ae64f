/*
 * Forms the public face of a state over a private object that it owns; parent, machine and name
 * are read from there. The constructor links the two halves and adds the private one to the
 * parent.
 */
#include "state/VuAbstractState.h"

#include "state/VuAbstractStatePriv.h"
#include "state/VuCompoundStatePriv.h"
#include "state/VuStateMachinePriv.h"
#include "state/VuCompoundState.h"
#include "state/VuStateMachine.h"

CVUAbstractState::CVUAbstractState(CVUAbstractStatePriv* priv, CVUCompoundState* parent, const CVUString& name)
    : m_pPriv(priv)
{
    // Back pointer and name are in place before the state joins the tree, so a walk over the
    // parent's children finds both.
    m_pPriv->SetPublic(this);
    m_pPriv->SetName(name);
    if (parent != nullptr)
    {
        parent->GetCompoundPriv()->AddState(m_pPriv);
    }
}

CVUAbstractState::~CVUAbstractState()
{
    // The private destructor takes the state out of its parent, if it still has one.
    delete m_pPriv;
    m_pPriv = nullptr;
}

CVUCompoundState* CVUAbstractState::GetParent() const
{
    CVUCompoundStatePriv* parent = m_pPriv->GetParent();
    return parent != nullptr ? static_cast<CVUCompoundState*>(parent->GetPublic()) : nullptr;
}

CVUStateMachine* CVUAbstractState::GetMachine() const
{
    CVUStateMachinePriv* machine = m_pPriv->GetMachine();
    return machine != nullptr ? machine->GetPublicMachine() : nullptr;
}

const CVUString& CVUAbstractState::GetName() const
{
    return m_pPriv->GetName();
}

void CVUAbstractState::OnEntry(CVUEvent*)
{
}

void CVUAbstractState::OnExit(CVUEvent*)
{
}
