#include "animation/VuAbstractTimeline.h"

#include "animation/VuAbstractTimelinePriv.h"
#include "framework/VuFramework.h"
#include "thread/VuTime.h"

CVUAbstractTimeline::CVUAbstractTimeline(CVUAbstractTimelinePriv* priv) : m_pPriv(priv), m_pProxy(new CVUTimelineProxy())
{
    m_pPriv->SetPub(this);
    m_pProxy->m_pTimeline = this;
}

// Teardown must not build a framework: without one there is no clock to leave,
// and the listener base leaves any clock it still remembers.
CVUAbstractTimeline::~CVUAbstractTimeline()
{
    if (CVUFramework* framework = CVUFramework::PeekInstance())
    {
        framework->GetTime()->UnregisterTimeUpdateListener(m_pPriv);
    }
    // No group keeps a pointer to a destroyed child.
    m_pPriv->LeaveAllGroups();
    delete m_pPriv;
    m_pPriv = nullptr;
    m_pProxy->m_pTimeline = nullptr;
}

void CVUAbstractTimeline::Register()
{
    CVUFramework::GetInstance()->GetTime()->RegisterTimeUpdateListener(m_pPriv);
}

void CVUAbstractTimeline::Unregister()
{
    CVUFramework::GetInstance()->GetTime()->UnregisterTimeUpdateListener(m_pPriv);
}

// The registration changes before the hook emits: a slot of its signals may
// start, stop or delete the timeline, and the registration it leaves stands.
void CVUAbstractTimeline::Start()
{
    Register();
    m_pPriv->Start();
}

void CVUAbstractTimeline::StartForward()
{
    Register();
    m_pPriv->StartForward();
}

void CVUAbstractTimeline::StartReverse()
{
    Register();
    m_pPriv->StartReverse();
}

void CVUAbstractTimeline::Continue()
{
    Register();
    m_pPriv->Continue();
}

void CVUAbstractTimeline::ContinueForward()
{
    Register();
    m_pPriv->ContinueForward();
}

void CVUAbstractTimeline::ContinueReverse()
{
    Register();
    m_pPriv->ContinueReverse();
}

void CVUAbstractTimeline::Pause()
{
    Unregister();
    m_pPriv->Pause();
}

void CVUAbstractTimeline::Abort()
{
    Unregister();
    m_pPriv->Abort();
}

void CVUAbstractTimeline::Finish()
{
    Unregister();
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
