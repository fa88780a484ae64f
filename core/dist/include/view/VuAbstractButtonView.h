#ifndef VUABSTRACTBUTTONVIEW_H
#define VUABSTRACTBUTTONVIEW_H

#include <initializer_list>

#include "view/VuSceneView.h"

class CVUAbstractTimeline;
class CVUTextSceneNode;

// The common base of the buttons: the enabled, pressed and pointer-over
// states, the id the derived buttons' signals carry, up to two label nodes
// ("Text" and "TextPressed"), and the translation of pointer and confirm-key
// events (Enter and key 85) into the press, release, enter, leave and cancel
// hooks, which do nothing here.
class CVUAbstractButtonView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUAbstractButtonView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    enum ENABLE_STATE : VU_INT32
    {
        DISABLED = 0,
        ENABLED = 1
    };

    CVUAbstractButtonView();
    virtual ~CVUAbstractButtonView();

    // The view, then the hit zone, the label nodes, the node's own "text"
    // property and the pointer listeners.
    virtual bool Init() override;
    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

    // Sets the label (and the pressed label); warns when there is no label.
    void SetText(const CVUString& text);

    bool IsEnabled() const { return m_eEnableState == ENABLED; }
    bool IsPressed() const { return m_ePressState == 1; }
    bool IsOver() const { return m_eOverState == 1; }
    void Enable();
    void Disable();
    void SetButtonID(int id) { m_nButtonID = id; }
    int GetButtonID() const { return m_nButtonID; }

    CVUTextSceneNode* GetTextNode() const { return m_pTextNode; }
    CVUTextSceneNode* GetTextPressedNode() const { return m_pTextPressedNode; }

    // True when the timeline exists and is playing.
    static bool IsPlaying(CVUAbstractTimeline* timeline);

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnPress() {}
    virtual void OnRelease() {}
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    virtual void OnCancel() {}
    virtual void FinishAllPlayingTimelines() {}

protected:
    // Finishes the playing state timelines, then starts this one from its
    // beginning; nothing for a null timeline. The texts name the call only.
    void StartTimelineForward(CVUAbstractTimeline* timeline, const char* hookName, const char* timelineName);
    void StartTimelineReverse(CVUAbstractTimeline* timeline, const char* hookName, const char* timelineName);
    // Listens to key down and up (Enter and key 85 press the button).
    void AddKeyListeners();
    void RemoveKeyListeners();
    // With a FocusIn timeline: focusable, and listening to the confirm keys.
    void TakeKeysWithFocusIn();
    // Ends a hover (OnLeave), then a press (OnCancel).
    void EndHoverAndPress();
    // Finishes each of the timelines that is playing, in order.
    static void FinishIfPlaying(std::initializer_list<CVUAbstractTimeline*> timelines);

    ENABLE_STATE m_eEnableState;
    VU_INT32 m_ePressState;
    VU_INT32 m_eOverState;
    VU_INT32 m_nButtonID;
    CVUTextSceneNode* m_pTextNode;
    CVUTextSceneNode* m_pTextPressedNode;

private:
    CVUAbstractButtonView(const CVUAbstractButtonView&) = delete;
    CVUAbstractButtonView& operator=(const CVUAbstractButtonView&) = delete;

    CVUTextSceneNode* FindLabel(const char* const names[3]);
};

#endif
