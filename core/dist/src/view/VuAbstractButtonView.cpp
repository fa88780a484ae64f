/*
 * Turns pointer and key events on a scene view into press, release, cancel, enter and leave hooks.
 * Init finds the label nodes and adds the pointer listeners; key listeners come and go with Enable
 * and Disable when there is a focus-in timeline. HandleEvent keeps the pressed and over states and
 * changes each one before calling its hook. Where work follows a hook or the finishing of
 * timelines, a node proxy shows whether the view still exists.
 */
#include "view/VuAbstractButtonView.h"

#include "animation/VuAbstractTimeline.h"
#include "event/VuEvent.h"
#include "event/VuKeyEvent.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "scenetree/VuTextSceneNode.h"

VU_DEFINE_RTTI(CVUAbstractButtonView);

namespace
{
const char* const LOG_TAG = "CVUAbstractButtonView";

// The cast is unchecked, so the caller must have seen a key event type first, as the switch in
// HandleEvent does.
bool IsConfirmKey(const CVUEvent* event)
{
    const CVUKeyEvent* key = static_cast<const CVUKeyEvent*>(event);
    return key->GetKeyCode() == VU_KEY_ENTER || key->GetKeyCode() == VU_KEY_CONFIRM;
}
}  // namespace

CVUAbstractButtonView::CVUAbstractButtonView()
    : m_eEnableState(ENABLED), m_ePressState(0), m_eOverState(0), m_nButtonID(-1), m_pTextNode(nullptr),
      m_pTextPressedNode(nullptr)
{
}

CVUAbstractButtonView::~CVUAbstractButtonView() {}

// The names are tried in order and the first node found wins; null means that none exists.
CVUTextSceneNode* CVUAbstractButtonView::FindLabel(const char* const names[3])
{
    for (int i = 0; i < 3; ++i)
    {
        CVUTextSceneNode* node = GetNode<CVUTextSceneNode>(CVUString(names[i]));
        if (node != nullptr)
        {
            return node;
        }
    }
    return nullptr;
}

bool CVUAbstractButtonView::Init()
{
    if (!CVUSceneView::Init())
    {
        return false;
    }
    EnableDefaultHitZone();
    static const char* const s_textNames[3] = {"Text", "Placeholder-Text", "placeholder-Text"};
    static const char* const s_pressedNames[3] = {"TextPressed", "Placeholder-TextPressed",
                                                  "placeholder-TextPressed"};
    m_pTextNode = FindLabel(s_textNames);
    m_pTextPressedNode = FindLabel(s_pressedNames);
    CVUString text;
    // Must follow the label lookup, since SetText writes through m_pTextNode.
    if (CVUSceneNode::GetProperty(CVUString("text"), &text))
    {
        SetText(text);
    }
    AddEventListener(VU_ACTION_UP, this, EVENT_PHASE_BUBBLE);
    AddEventListener(VU_ACTION_DOWN, this, EVENT_PHASE_BUBBLE);
    AddEventListener(VU_ACTION_ENTER, this, EVENT_PHASE_BUBBLE);
    AddEventListener(VU_ACTION_LEAVE, this, EVENT_PHASE_BUBBLE);
    return true;
}

// Returns true when the event changed a state. Everything else, including each event while
// disabled, goes to the base class.
bool CVUAbstractButtonView::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (event != nullptr && IsEnabled())
    {
        switch (event->GetType())
        {
        case VU_ACTION_DOWN:
            // A second press while already pressed calls no hook. Pointer and confirm key share
            // this state, so either one can end a press begun by the other.
            if (!IsPressed())
            {
                m_ePressState = 1;
                OnPress();
                return true;
            }
            break;
        case VU_ACTION_UP:
            if (IsPressed())
            {
                m_ePressState = 0;
                OnRelease();
                return true;
            }
            break;
        case VU_ACTION_ENTER:
            if (!IsOver())
            {
                m_eOverState = 1;
                OnEnter();
                return true;
            }
            break;
        case VU_ACTION_LEAVE:
            if (IsOver())
            {
                // Leaving also cancels a press, so a later release outside finds no press and
                // calls no OnRelease.
                EndHoverAndPress();
                return true;
            }
            break;
        case VU_KEY_DOWN:
            if (!IsPressed() && IsConfirmKey(event))
            {
                m_ePressState = 1;
                OnPress();
                return true;
            }
            break;
        case VU_KEY_UP:
            if (IsPressed() && IsConfirmKey(event))
            {
                m_ePressState = 0;
                OnRelease();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return CVUSceneView::HandleEvent(dispatcher, event);
}

void CVUAbstractButtonView::SetText(const CVUString& text)
{
    // Without a label the text is dropped, not kept for later; the warning names the template, or
    // nothing if there is none.
    if (m_pTextNode == nullptr)
    {
        const CVUSharedPtr<CVUAssetViewTemplate>& asset = GetViewTemplate();
        CVUString templateName = asset ? asset->GetName() : CVUString();
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Cannot set the button text to '%s' : No text node were found in %s during the init.", text.GetData(),
               templateName.GetData());
        return;
    }
    m_pTextNode->SetText(text);
    if (m_pTextPressedNode != nullptr)
    {
        m_pTextPressedNode->SetText(text);
    }
}

void CVUAbstractButtonView::AddKeyListeners()
{
    AddEventListener(VU_KEY_DOWN, this, EVENT_PHASE_BUBBLE);
    AddEventListener(VU_KEY_UP, this, EVENT_PHASE_BUBBLE);
}

// A focus-in timeline is what makes the button focusable and lets it hear keys; Disable tests the
// same condition to undo both.
void CVUAbstractButtonView::TakeKeysWithFocusIn()
{
    if (GetFocusInTimeline() != nullptr)
    {
        SetFocusable(true);
        AddKeyListeners();
    }
}

void CVUAbstractButtonView::EndHoverAndPress()
{
    // The shared proxy outlives the view, so it can be asked after OnLeave whether the node is
    // gone. If it is, no member may be touched any more.
    const CVUSharedPtr<CVUSceneNodeProxy> life(GetSceneNodeProxy());
    if (IsOver())
    {
        // Cleared before the hook, so a nested call from OnLeave does not report the leave twice.
        m_eOverState = 0;
        OnLeave();
        if (life->GetNode() == nullptr)
        {
            return;
        }
    }
    if (IsPressed())
    {
        m_ePressState = 0;
        OnCancel();
    }
}

// Null entries are allowed, because IsPlaying answers false for them.
void CVUAbstractButtonView::FinishIfPlaying(std::initializer_list<CVUAbstractTimeline*> timelines)
{
    for (CVUAbstractTimeline* timeline : timelines)
    {
        if (IsPlaying(timeline))
        {
            timeline->Finish();
        }
    }
}

void CVUAbstractButtonView::RemoveKeyListeners()
{
    RemoveEventListener(VU_KEY_DOWN, this, EVENT_PHASE_BUBBLE);
    RemoveEventListener(VU_KEY_UP, this, EVENT_PHASE_BUBBLE);
}

void CVUAbstractButtonView::Enable()
{
    // The hook runs on a real change alone; enabling twice adds no second set of key listeners.
    if (IsEnabled())
    {
        return;
    }
    m_eEnableState = ENABLED;
    OnEnable();
    TakeKeysWithFocusIn();
}

void CVUAbstractButtonView::Disable()
{
    if (!IsEnabled())
    {
        return;
    }
    m_eEnableState = DISABLED;
    OnDisable();
    if (GetFocusInTimeline() != nullptr)
    {
        SetFocusable(false);
        RemoveKeyListeners();
    }
}

bool CVUAbstractButtonView::IsPlaying(CVUAbstractTimeline* timeline)
{
    return timeline != nullptr && timeline->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING;
}

void CVUAbstractButtonView::StartTimelineForward(CVUAbstractTimeline* timeline, const char*, const char*)
{
    if (timeline == nullptr)
    {
        return;
    }
    // Finishing the other timelines may destroy this view, so the proxy is taken before and the
    // new timeline starts only if the node is still there. The two text arguments are not used.
    const CVUSharedPtr<CVUSceneNodeProxy> life(GetSceneNodeProxy());
    FinishAllPlayingTimelines();
    if (life->GetNode() != nullptr)
    {
        timeline->StartForward();
    }
}

void CVUAbstractButtonView::StartTimelineReverse(CVUAbstractTimeline* timeline, const char*, const char*)
{
    if (timeline == nullptr)
    {
        return;
    }
    // Same order as in StartTimelineForward: take the proxy, finish what is playing, then start if
    // the view remains.
    const CVUSharedPtr<CVUSceneNodeProxy> life(GetSceneNodeProxy());
    FinishAllPlayingTimelines();
    if (life->GetNode() != nullptr)
    {
        timeline->StartReverse();
    }
}
