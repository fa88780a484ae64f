/*
 * Offers the public controls of a timeline and forwards them to a private part that it owns. That
 * part keeps the status, direction and times, and calls back through its public pointer to send
 * this object's signals. A separate proxy also points here and is emptied on destruction. Slots
 * may delete the timeline during a play call, so those methods touch nothing after forwarding.
 */
#include "animation/VuAbstractTimeline.h"

#include "animation/VuAbstractTimelinePriv.h"

CVUAbstractTimeline::CVUAbstractTimeline(CVUAbstractTimelinePriv* priv) : m_pPriv(priv), m_pProxy(new CVUTimelineProxy())
{
    m_pPriv->SetPub(this);
    m_pProxy->m_pTimeline = this;
}

// Teardown must not build a framework: without one there is no clock to leave,
// and the listener base leaves any clock it still remembers.
CVUAbstractTimeline::~CVUAbstractTimeline()
{
    // Marks the timeline stopped and free of any driving group, so it leaves the clock.
    m_pPriv->Retire();
    // No group keeps a pointer to a destroyed child.
    m_pPriv->LeaveAllGroups();
    delete m_pPriv;
    m_pPriv = nullptr;
    // Whoever still holds the proxy then finds null instead of a dead timeline.
    m_pProxy->m_pTimeline = nullptr;
}

// The private part keeps the registration with the frame clock in step with
// the status, whichever call, frame or slot changes it.
void CVUAbstractTimeline::Start()
{
    // Keeps the current direction: forward begins at the start time, reverse at the end time. The
    // playing and started signals go out before the first frame is applied.
    m_pPriv->Start();
}

void CVUAbstractTimeline::StartForward()
{
    m_pPriv->StartForward();
}

void CVUAbstractTimeline::StartReverse()
{
    m_pPriv->StartReverse();
}

void CVUAbstractTimeline::Continue()
{
    // Resumes from the current time without a started signal, unlike Start.
    m_pPriv->Continue();
}

void CVUAbstractTimeline::ContinueForward()
{
    m_pPriv->ContinueForward();
}

void CVUAbstractTimeline::ContinueReverse()
{
    m_pPriv->ContinueReverse();
}

void CVUAbstractTimeline::Pause()
{
    // Has an effect only while playing, so a second call sends no further signal.
    m_pPriv->Pause();
}

void CVUAbstractTimeline::Abort()
{
    // Sends the aborted signal alone, without paused or completed.
    m_pPriv->Abort();
}

void CVUAbstractTimeline::Finish()
{
    // In the base private part this seeks to the end that the direction points to, 1.0 forward or
    // 0.0 in reverse, and completes unless a slot changed the course.
    m_pPriv->Finish();
}

void CVUAbstractTimeline::SeekToTime(VU_UINT64 ms)
{
    m_pPriv->SeekToTime(ms);
}

void CVUAbstractTimeline::SeekToPercentage(float percentage)
{
    m_pPriv->SeekToPercentage(percentage);
}

CVUAbstractTimeline::STATUS CVUAbstractTimeline::GetStatus() const
{
    return m_pPriv->GetStatus();
}

void CVUAbstractTimeline::SetDirection(DIRECTION direction)
{
    m_pPriv->SetDirection(direction);
}

void CVUAbstractTimeline::SetDirectionForward()
{
    m_pPriv->SetDirection(DIRECTION_FORWARD);
}

void CVUAbstractTimeline::SetDirectionReverse()
{
    m_pPriv->SetDirection(DIRECTION_REVERSE);
}

CVUAbstractTimeline::DIRECTION CVUAbstractTimeline::GetDirection() const
{
    return m_pPriv->GetDirection();
}

VU_UINT64 CVUAbstractTimeline::GetCurrentTime() const
{
    return m_pPriv->GetCurrentTime();
}

float CVUAbstractTimeline::GetTimeAsPercentage() const
{
    // The base private part gives a fraction, not a number up to 100: at 150 between 100 and 300
    // it is 0.25.
    return m_pPriv->GetTimeAsPercentage();
}

VU_UINT64 CVUAbstractTimeline::GetTotalTime() const
{
    return m_pPriv->GetTotalTime();
}

VU_UINT64 CVUAbstractTimeline::GetStartTime() const
{
    return m_pPriv->GetStartTime();
}

void CVUAbstractTimeline::Finalize()
{
    m_pPriv->Finalize();
}

void CVUAbstractTimeline::SetFrameModes(VU_FRAME_MODE startMode, VU_FRAME_MODE endMode)
{
    m_pPriv->SetFrameModes(startMode, endMode);
}

bool CVUAbstractTimeline::SetSourcePositions(CVUSceneNode* node, const glm::vec3& position)
{
    return m_pPriv->SetSourcePositions(node, position);
}

bool CVUAbstractTimeline::ClearSourcePositions(CVUSceneNode* node)
{
    return m_pPriv->ClearSourcePositions(node);
}

bool CVUAbstractTimeline::SetTargetPositions(CVUSceneNode* node, const glm::vec3& position)
{
    return m_pPriv->SetTargetPositions(node, position);
}

bool CVUAbstractTimeline::ClearTargetPositions(CVUSceneNode* node)
{
    return m_pPriv->ClearTargetPositions(node);
}

void CVUAbstractTimeline::SetDisablesInput(bool disablesInput)
{
    m_pPriv->SetDisablesInput(disablesInput);
}

void CVUAbstractTimeline::Track()
{
    m_pPriv->Track();
}

void CVUAbstractTimeline::Untrack()
{
    m_pPriv->Untrack();
}
