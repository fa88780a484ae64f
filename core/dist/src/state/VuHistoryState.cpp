/*
 * Wraps a history state for public use. The private part is created first, the base constructor
 * adds it to the parent as a child, and only then does the parent record it as a history state as
 * well. Questions about type and default state go straight to the private part.
 */
#include "state/VuHistoryState.h"

#include "state/VuHistoryStatePriv.h"
#include "state/VuStatePriv.h"
#include "logging/VuLog.h"
#include "state/VuState.h"

namespace
{
// Called while the base arguments are evaluated, so a missing parent is logged before the state is
// built; the history is handed back unchanged.
CVUHistoryStatePriv* AttachHistory(CVUHistoryStatePriv* history, CVUState* parent)
{
    if (parent == nullptr)
    {
        VU_LOG("CVUHistoryState", VU_LOG_SEVERITY_ERROR,
               "A history state needs a parent state; it stays detached and is never entered.");
    }
    return history;
}
}  // namespace

CVUHistoryState::CVUHistoryState(CVUState* parent, const CVUString& name)
    : CVUHistoryState(VU_STATEMACHINE_HISTORY_SHALLOW, parent, name)
{
}

CVUHistoryState::CVUHistoryState(VU_STATEMACHINE_HISTORY_TYPE_ENUM type, CVUState* parent, const CVUString& name)
    : CVUAbstractState(AttachHistory(new CVUHistoryStatePriv(type), parent), parent, name)
{
    if (parent != nullptr)
    {
        // This record is separate from the child list, and the private destructor removes it
        // separately.
        parent->GetStatePriv()->AddHistoryState(static_cast<CVUHistoryStatePriv*>(GetPriv()));
    }
}

CVUHistoryState::~CVUHistoryState()
{
}

bool CVUHistoryState::SetDefaultState(CVUAbstractState* state)
{
    // Null and states with a different parent are refused with false, and the earlier default
    // stays.
    return static_cast<CVUHistoryStatePriv*>(GetPriv())->SetDefaultState(state != nullptr ? state->GetPriv()
                                                                                          : nullptr);
}

CVUAbstractState* CVUHistoryState::GetDefaultState() const
{
    CVUAbstractStatePriv* state = static_cast<CVUHistoryStatePriv*>(GetPriv())->GetDefaultState();
    return state != nullptr ? state->GetPublic() : nullptr;
}

VU_STATEMACHINE_HISTORY_TYPE_ENUM CVUHistoryState::GetType() const
{
    return static_cast<CVUHistoryStatePriv*>(GetPriv())->GetType();
}
