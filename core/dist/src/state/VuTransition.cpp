/*
 * Forwards the public transition calls to a private object that holds source, targets and
 * timeline. Both constructors end in the same linking step, and calls translate between public and
 * private states on the way. The hooks at the end are neutral defaults.
 */
#include "state/VuTransition.h"

#include "state/VuAbstractStatePriv.h"
#include "state/VuCompoundStatePriv.h"
#include "state/VuTransitionPriv.h"
#include "state/VuCompoundState.h"

CVUTransition::CVUTransition(CVUCompoundState* source, CVUAbstractState* target) : m_pPriv(new CVUTransitionPriv())
{
    Construct(source, target);
}

// Takes ownership of the private object, which must not be null: it is used at once and deleted in
// the destructor.
CVUTransition::CVUTransition(CVUTransitionPriv* priv, CVUCompoundState* source, CVUAbstractState* target)
    : m_pPriv(priv)
{
    Construct(source, target);
}

void CVUTransition::Construct(CVUCompoundState* source, CVUAbstractState* target)
{
    // Set first, so that the private side can reach this object once it registers with the
    // source's machine.
    m_pPriv->SetPublic(this);
    if (source != nullptr)
    {
        m_pPriv->SetSourceState(source->GetCompoundPriv());
        // Setting the source does not list the transition there, so it is added separately.
        source->GetCompoundPriv()->AddTransition(m_pPriv);
    }
    if (target != nullptr)
    {
        m_pPriv->AddTargetState(target->GetPriv());
    }
}

CVUTransition::~CVUTransition()
{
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
    m_pPriv->SetSourceState(state != nullptr ? state->GetCompoundPriv() : nullptr);
}

std::vector<CVUAbstractState*> CVUTransition::GetTargetStates() const
{
    // While a timeline is placed, the direct target is an intermediate state; this gives the real
    // ones behind it.
    return CVUAbstractStatePriv::PublicStates(m_pPriv->RealTargetStates());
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

void CVUTransition::SetTimeline(CVUAbstractTimeline* timeline)
{
    // Not forced: the same timeline and direction change nothing.
    m_pPriv->SetTimeline(timeline, m_pPriv->GetTimelineDirection(), false);
}

void CVUTransition::SetTimeline(CVUAbstractTimeline* timeline, CVUAbstractTimeline::DIRECTION direction)
{
    m_pPriv->SetTimeline(timeline, direction, false);
}

void CVUTransition::RemoveTimeline()
{
    // Without a timeline the intermediate state goes and the real targets return to this
    // transition.
    m_pPriv->SetTimeline(nullptr, m_pPriv->GetTimelineDirection(), false);
}

CVUAbstractTimeline* CVUTransition::GetTimeline() const
{
    return m_pPriv->GetTimeline();
}

void CVUTransition::SetTimelineDirection(CVUAbstractTimeline::DIRECTION direction)
{
    // A new direction rebuilds the completion transition on the other paused signal.
    m_pPriv->SetTimeline(m_pPriv->GetTimeline(), direction, false);
}

CVUAbstractTimeline::DIRECTION CVUTransition::GetTimelineDirection() const
{
    return m_pPriv->GetTimelineDirection();
}

VU_UINT64 CVUTransition::GetDuration() const
{
    CVUAbstractTimeline* timeline = m_pPriv->GetTimeline();
    return timeline != nullptr ? timeline->GetTotalTime() : 0;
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
    // Accepts every event, so no further condition applies.
    return true;
}

void CVUTransition::OnTransitionStart(CVUEvent*)
{
}

// The event is null when a timeline ran, since it is gone by then.
void CVUTransition::OnTransitionEnd(CVUEvent*)
{
}
