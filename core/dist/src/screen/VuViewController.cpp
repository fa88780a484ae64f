/*
 * Shows and hides a scene view with an animation at either end. The first Begin builds the view if
 * none was supplied and looks up its in and out timelines; Begin and End then start them through
 * two helpers, which turn the end of a timeline into one signal whatever its direction. Completion
 * handlers are connected as queued, so they run after Begin or End has done its work. The view
 * root is shared by these steps and released by the destructor.
 */
#include "screen/VuViewController.h"

#include <cstdlib>

#include "animation/VuAbstractTimeline.h"
#include "logging/VuLog.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

// ---- TimelineHelper ----------------------------------------------------------

CVUViewController::TimelineHelper::TimelineHelper() : m_pTimeline(nullptr), m_eDirection(ANIMATION_DIRECTION_FORWARD)
{
}

CVUViewController::TimelineHelper::~TimelineHelper()
{
    SetAnimation(nullptr, ANIMATION_DIRECTION_FORWARD);
}

// Attaches the helper to the pause signal that matches the direction. The old timeline is detached
// using the old direction, so this has to happen before the members are overwritten. A null
// timeline just detaches.
void CVUViewController::TimelineHelper::SetAnimation(CVUAbstractTimeline* timeline, ANIMATION_DIRECTION direction)
{
    if (m_pTimeline != nullptr)
    {
        if (m_eDirection == ANIMATION_DIRECTION_FORWARD)
        {
            m_pTimeline->PausedForwardEvent.Disconnect(*this, &TimelineHelper::OnAnimationEnd);
        }
        else if (m_eDirection == ANIMATION_DIRECTION_REVERSE)
        {
            m_pTimeline->PausedReverseEvent.Disconnect(*this, &TimelineHelper::OnAnimationEnd);
        }
    }
    m_pTimeline = timeline;
    m_eDirection = direction;
    if (timeline == nullptr)
    {
        return;
    }
    if (direction == ANIMATION_DIRECTION_FORWARD)
    {
        timeline->PausedForwardEvent.Connect(*this, &TimelineHelper::OnAnimationEnd, VU_CONNECTION_AUTOMATIC);
    }
    else if (direction == ANIMATION_DIRECTION_REVERSE)
    {
        timeline->PausedReverseEvent.Connect(*this, &TimelineHelper::OnAnimationEnd, VU_CONNECTION_AUTOMATIC);
    }
}

void CVUViewController::TimelineHelper::Start()
{
    if (m_pTimeline == nullptr)
    {
        // Without a timeline the end is reported at once, so whoever waits for AnimationEnded
        // still gets it for a view that has no animation.
        OnAnimationEnd();
    }
    else if (m_eDirection == ANIMATION_DIRECTION_FORWARD)
    {
        m_pTimeline->StartForward();
    }
    else if (m_eDirection == ANIMATION_DIRECTION_REVERSE)
    {
        m_pTimeline->StartReverse();
    }
}

void CVUViewController::TimelineHelper::OnAnimationEnd()
{
    AnimationEnded();
}

// ---- CVUViewController -----------------------------------------------------------

CVUViewController::CVUViewController(CVUSceneManager* sceneManager)
    : m_pSceneManager(sceneManager),
      m_pSceneRoot(nullptr),
      m_pInTimeline(nullptr),
      m_pOutTimeline(nullptr),
      m_bClearFocus(true),
      m_bViewLoaded(false)
{
    ConnectHelpers();
}

// Takes a ready-made root. Begin then skips Init, so no timelines are looked up and the animations
// end at once unless they are set with SetBeginAnimation and SetEndAnimation. Init must not be
// called on such a controller, as it aborts when a root exists.
CVUViewController::CVUViewController(CVUSceneManager* sceneManager, CVUSceneView* root)
    : m_pSceneManager(sceneManager),
      m_pSceneRoot(root),
      m_pInTimeline(nullptr),
      m_pOutTimeline(nullptr),
      m_bClearFocus(true),
      m_bViewLoaded(false)
{
    ConnectHelpers();
}

CVUViewController::~CVUViewController()
{
    // The timelines come from the scene root, so the helpers let go of them before the root is
    // given up. Their own destructors run later and then find nothing to disconnect.
    m_beginAnimation.SetAnimation(nullptr, TimelineHelper::ANIMATION_DIRECTION_FORWARD);
    m_endAnimation.SetAnimation(nullptr, TimelineHelper::ANIMATION_DIRECTION_FORWARD);
    if (m_pSceneRoot != nullptr)
    {
        if (m_pSceneManager != nullptr)
        {
            // The scene manager drops the scene before its deletion is requested, so it does not
            // keep a pointer to a view that is going away.
            m_pSceneManager->RemoveScene(m_pSceneRoot);
        }
        m_pSceneRoot->RequestDeletion();
        m_pSceneRoot = nullptr;
    }
}

void CVUViewController::ConnectHelpers()
{
    m_beginAnimation.AnimationEnded.Connect(*this, &CVUViewController::OnBeginAnimationComplete,
                                            VU_CONNECTION_QUEUED);
    m_endAnimation.AnimationEnded.Connect(*this, &CVUViewController::OnEndAnimationComplete, VU_CONNECTION_QUEUED);
}

// May succeed only once, since a second view would replace the first without releasing it. If
// BuildView returns null the root stays null, and the next Begin tries again.
void CVUViewController::Init()
{
    if (m_pSceneRoot != nullptr)
    {
        VU_LOG("CVUViewController", VU_LOG_SEVERITY_FATAL,
               "Assertion failed: CVUViewController::Init called multiple times!");
        abort();
    }
    m_pSceneRoot = BuildView();
    if (m_pSceneRoot != nullptr)
    {
        BuildTimelines();
    }
    else
    {
        VU_LOG("CVUViewController::Init", VU_LOG_SEVERITY_ERROR, "Failed to build view.");
    }
}

void CVUViewController::UpdateView()
{
}

void CVUViewController::Begin()
{
    if (m_pSceneRoot == nullptr)
    {
        Init();
    }
    m_beginAnimation.Start();
    if (m_bClearFocus && m_pSceneManager != nullptr)
    {
        m_pSceneManager->ClearFocus();
    }
    // Set when the begin animation has been started, not when it has ended. IsViewLoaded is
    // therefore true from Begin until End, including while the view is still animating in.
    m_bViewLoaded = true;
}

void CVUViewController::End()
{
    // Makes End without a Begin, or a second End, do nothing, so the out animation is not started
    // twice.
    if (!m_bViewLoaded)
    {
        return;
    }
    m_endAnimation.Start();
    if (m_bClearFocus && m_pSceneManager != nullptr)
    {
        m_pSceneManager->ClearFocus();
    }
    m_bViewLoaded = false;
}

bool CVUViewController::IsViewLoaded() const
{
    return m_bViewLoaded;
}

CVUSceneView* CVUViewController::GetSceneRoot() const
{
    return m_pSceneRoot;
}

void CVUViewController::OnBeginAnimationComplete()
{
}

void CVUViewController::OnEndAnimationComplete()
{
}

// Asks the view for its own in and out timelines first and falls back to a lookup by name. Both
// are played forward, as leaving has its own timeline. m_pSceneRoot must not be null here; Init
// checks it.
void CVUViewController::BuildTimelines()
{
    m_pInTimeline = m_pSceneRoot->GetInTimeline();
    if (m_pInTimeline == nullptr)
    {
        m_pInTimeline = m_pSceneRoot->GetTimeline(CVUString("AnimationIn"));
    }
    m_pOutTimeline = m_pSceneRoot->GetOutTimeline();
    if (m_pOutTimeline == nullptr)
    {
        m_pOutTimeline = m_pSceneRoot->GetTimeline(CVUString("AnimationOut"));
    }
    m_beginAnimation.SetAnimation(m_pInTimeline, TimelineHelper::ANIMATION_DIRECTION_FORWARD);
    m_endAnimation.SetAnimation(m_pOutTimeline, TimelineHelper::ANIMATION_DIRECTION_FORWARD);
}

// Replaces the timeline found by BuildTimelines. If Init is still to run, call this after it,
// because BuildTimelines sets both helpers again and would discard the choice. The same holds for
// SetEndAnimation.
void CVUViewController::SetBeginAnimation(CVUAbstractTimeline* timeline, ANIMATION_DIRECTION direction)
{
    m_beginAnimation.SetAnimation(timeline, direction);
}

void CVUViewController::SetEndAnimation(CVUAbstractTimeline* timeline, ANIMATION_DIRECTION direction)
{
    m_endAnimation.SetAnimation(timeline, direction);
}
