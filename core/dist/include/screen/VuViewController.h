#ifndef VUVIEWCONTROLLER_H
#define VUVIEWCONTROLLER_H

#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "utility/VuString.h"

class CVUAbstractTimeline;
class CVUSceneManager;
class CVUSceneView;

// Owns one root view built by the subclass (BuildView) and plays that view's
// in and out animations. The completion hooks run one frame after the
// animation ended: the helpers' AnimationEnded signals reach them through
// queued connections. Main thread only.
class CVUViewController : public CVUSignalHandler
{
public:
    // Plays one timeline in one direction and reports its end (a pause or
    // the end of the range) through AnimationEnded.
    class TimelineHelper : public CVUSignalHandler
    {
    public:
        enum ANIMATION_DIRECTION : VU_INT32
        {
            ANIMATION_DIRECTION_FORWARD = 0,
            ANIMATION_DIRECTION_REVERSE = 1
        };

        TimelineHelper();
        virtual ~TimelineHelper();

        CVUSignal<> AnimationEnded;

        // Replaces the timeline and direction; a direction other than forward
        // or reverse is kept but plays nothing.
        void SetAnimation(CVUAbstractTimeline* timeline, ANIMATION_DIRECTION direction);
        // Without a timeline AnimationEnded is emitted at once.
        void Start();
        void OnAnimationEnd();

        CVUAbstractTimeline* GetTimeline() const { return m_pTimeline; }
        ANIMATION_DIRECTION GetDirection() const { return m_eDirection; }

    private:
        TimelineHelper(const TimelineHelper&) = delete;
        TimelineHelper& operator=(const TimelineHelper&) = delete;

        CVUAbstractTimeline* m_pTimeline;
        ANIMATION_DIRECTION m_eDirection;
    };

    typedef TimelineHelper::ANIMATION_DIRECTION ANIMATION_DIRECTION;

    explicit CVUViewController(CVUSceneManager* sceneManager);
    // Takes a ready-made root (owned from now on).
    CVUViewController(CVUSceneManager* sceneManager, CVUSceneView* root);
    // Removes the root's scene from the scene manager and requests its deletion.
    virtual ~CVUViewController();

    // Builds the root and picks its timelines; a second call on a controller
    // that has a root is a programming error.
    virtual void Init();
    virtual void UpdateView();
    // Starts the in animation (initialising first when there is no root yet).
    virtual void Begin();
    // Starts the out animation when the view is loaded; otherwise nothing.
    virtual void End();
    virtual bool IsViewLoaded() const;
    virtual CVUSceneView* GetSceneRoot() const;
    virtual void OnBeginAnimationComplete();
    virtual void OnEndAnimationComplete();
    // In: the root's In timeline, else "AnimationIn"; out likewise.
    virtual void BuildTimelines();
    // The root view, or null on failure.
    virtual CVUSceneView* BuildView() = 0;

    void SetBeginAnimation(CVUAbstractTimeline* timeline, ANIMATION_DIRECTION direction);
    void SetEndAnimation(CVUAbstractTimeline* timeline, ANIMATION_DIRECTION direction);
    void SetViewLoaded(bool loaded) { m_bViewLoaded = loaded; }
    void SetClearFocus(bool clearFocus) { m_bClearFocus = clearFocus; }
    bool ShouldClearFocus() const { return m_bClearFocus; }

    CVUSceneManager* GetSceneManager() const { return m_pSceneManager; }
    CVUAbstractTimeline* GetInTimeline() const { return m_pInTimeline; }
    CVUAbstractTimeline* GetOutTimeline() const { return m_pOutTimeline; }

private:
    CVUViewController(const CVUViewController&) = delete;
    CVUViewController& operator=(const CVUViewController&) = delete;

    void ConnectHelpers();

    CVUSceneManager* m_pSceneManager;
    CVUSceneView* m_pSceneRoot;
    CVUAbstractTimeline* m_pInTimeline;
    CVUAbstractTimeline* m_pOutTimeline;
    TimelineHelper m_beginAnimation;
    TimelineHelper m_endAnimation;
    bool m_bClearFocus;
    bool m_bViewLoaded;
};

#endif
