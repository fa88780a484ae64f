/*
 * Implements an editable text field with a placeholder, a blinking caret, an optional clear button
 * and horizontal scrolling. Text arrives by two routes, key events through HandleEvent and
 * receiver callbacks from the platform keyboard such as OnTextEntered. Both change the value, the
 * character count and the caret index together, then OnTextChanged reports the edit and
 * UpdateTextView draws it, ending in UpdateCaret, which chooses the scroll offset. Slots run by
 * OnTextChanged may destroy the view, so after a false result no member may be touched. Until Init
 * has set the text node, the value is kept but nothing is drawn.
 */
#include "view/VuTextEditView.h"

#include "scenetree/VuSceneNodeProxy.h"

#include <cmath>
#include <cstdlib>

#include "asset/VuAssetManager.h"
#include "asset/VuSystemAssetHelper.h"
#include "event/VuActionEvent.h"
#include "event/VuKeyEvent.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextLayout.h"
#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayoutLineRun.h"
#include "graphics/VuTextRendererFT.h"
#include "logging/VuLog.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "scenetree/VuTextSceneNode.h"
#include "thread/VuTimer.h"
#include "utility/VuMath.h"
#include "view/VuInputMethodManager.h"
#include "view/VuPushButtonView.h"

VU_DEFINE_RTTI(CVUTextEditView);

namespace
{
const char* const INIT_TAG = "CVUTextEditView::Init";
const char* const INPUT_TYPE_TAG = "CVUTextEditView::InitInputType";
const float CARET_WIDTH = 3.0f;
const VU_UINT64 CARET_BLINK_MS = 530;
// Only the first interval: once the timer runs, DoScrolling sets a new one from the distance
// between the pointer and the field.
const VU_UINT64 SCROLL_START_MS = 50;
const int DRAG_CAPTURE_PIXELS = 15;
const unsigned int WHOLE_TEXT = 0xFFFFFFFFu;
}

// A composing range of -1 to -1 means that nothing is being composed. Nodes and timers stay null
// until Init, and the methods that use them test for that, so a value or colour can be set
// earlier.
CVUTextEditView::CVUTextEditView()
    : m_pKeyboardInputMethod(nullptr),
      m_pCaretBlinkTimer(nullptr),
      m_nCharacterCount(0),
      m_nCaretIndex(0),
      m_bChanged(false),
      m_pCaretNode(nullptr),
      m_bActive(false),
      m_defaultTextColor(0.0f, 0.0f, 0.0f, 1.0f),
      m_textColor(0.0f, 0.0f, 0.0f, 1.0f),
      m_bDefaultColorTaken(false),
      m_pTextNode(nullptr),
      m_pClearButton(nullptr),
      m_bCaretDeactivated(false),
      m_bDefaultTextShown(false),
      m_uMaxCharacterCount(200),
      m_nInputType(CVUKeyboardInputMethod::INPUT_TYPE_TEXT),
      m_pScrollTimer(nullptr),
      m_pointerDownPosition(0.0f, 0.0f),
      m_lastPointerPosition(0.0f, 0.0f, 0.0f),
      m_fCaretMinX(0.0f),
      m_fCaretMaxX(0.0f),
      m_nComposingStart(-1),
      m_nComposingEnd(-1),
      m_caretColor(0.0f, 0.0f, 0.0f, 1.0f)
{
    SetFocusable(true);
}

CVUTextEditView::~CVUTextEditView()
{
    // The platform keyboard must never call a destroyed receiver: forget this
    // one when it is current, then let the keyboard go. The input method is
    // looked up again: the framework may have gone before the view.
    m_pKeyboardInputMethod = nullptr;
    CVUKeyboardInputMethod* keyboard = GetKeyboard();
    if (keyboard != nullptr && keyboard->GetCurrentReceiver() == GetReceiver())
    {
        keyboard->ForgetReceiver(GetReceiver());
        keyboard->HideKeyboard();
    }
    if (m_pClearButton != nullptr && m_pClearButton->GetParent() == nullptr)
    {
        // Detached: owned by this view.
        delete m_pClearButton;
    }
    m_pClearButton = nullptr;
    delete m_pCaretBlinkTimer;
    m_pCaretBlinkTimer = nullptr;
    delete m_pScrollTimer;
    m_pScrollTimer = nullptr;
    if (m_pCaretTexture)
    {
        // The framework may already be gone at this point. Then there is no asset manager to take
        // the texture out of, and only the reference held here is dropped.
        CVUFramework* framework = CVUFramework::PeekInstance();
        if (framework != nullptr && framework->GetAssetManager() != nullptr)
        {
            framework->GetAssetManager()->RemoveAsset(m_pCaretTexture);
        }
        m_pCaretTexture = CVUSharedPtr<CVUAssetTexture>();
    }
}

// Looks the input method up on first use and caches it. A failed lookup leaves the cache null, so
// the next call tries again. Callers have to cope with a null result.
CVUKeyboardInputMethod* CVUTextEditView::GetKeyboard()
{
    if (m_pKeyboardInputMethod == nullptr)
    {
        CVUFramework* framework = CVUFramework::PeekInstance();
        CVUInputMethodManager* methods = framework != nullptr ? framework->GetInputMethodManager() : nullptr;
        m_pKeyboardInputMethod = methods != nullptr ? methods->GetKeyboardInputMethod() : nullptr;
    }
    return m_pKeyboardInputMethod;
}

// The array is static, so the returned pointer stays valid after the call and does not belong to
// the caller. The count may be null when it is not wanted.
const CVUSceneView::ASSET_REQUIREMENT* CVUTextEditView::GetAssetRequirements(unsigned int* count)
{
    static const ASSET_REQUIREMENT requirements[] = {{0, "Text", static_cast<CVUMarkerData::MARKER_ID>(0)}};
    if (count != nullptr)
    {
        *count = 1;
    }
    return requirements;
}

// ---- Init ------------------------------------------------------------------------

bool CVUTextEditView::Init()
{
    if (!CVUSceneView::Init())
    {
        return false;
    }
    EnableDefaultHitZone();
    InitInputType();

    CVUTextSceneNode* textNode = GetNode<CVUTextSceneNode>("Text");
    if (textNode == nullptr)
    {
        VU_LOG(INIT_TAG, VU_LOG_SEVERITY_ERROR, "Missing node with name : %s", "Text");
        return false;
    }
    CVUSceneNode* properties = textNode->GetNode<CVUSceneNode>("InputProperties");
    if (properties == nullptr)
    {
        VU_LOG(INIT_TAG, VU_LOG_SEVERITY_ERROR, "Missing node with name : %s", "InputProperties");
        return false;
    }
    // The caret and scroll arithmetic counts x from 0 at the text's start towards the right.
    // Another justification would move that origin with the length of the text.
    if (!textNode->IsPointType() || textNode->GetXJustify() != 0)
    {
        VU_LOG(INIT_TAG, VU_LOG_SEVERITY_ERROR, "Text node must be point type and left justified");
        return false;
    }
    textNode->SetClippingOn();
    textNode->SetUseFontTables(false);

    // The caret is a child of the view and not of the text node, so it does not move with the text
    // offset. UpdateCaret therefore adds the text node's position itself.
    CVUSceneNode* caret = new CVUSceneNode();
    caret->SetSceneManager(GetSceneManager());
    caret->SetName("Caret");
    AddChild(caret);
    // The anchor lies in the middle of the caret's width, 1.5 units from either side, and one font
    // size down. GetCaretX relies on the half width and ShowEditMenuAtCaret reads the height back
    // from the anchor.
    caret->SetAnchorPoint(CARET_WIDTH / 2.0f, static_cast<float>(textNode->GetFontSize(0)), 0.0f);
    caret->SetPosition(0.0f, 0.0f, 0.0f);
    // Both members must be set before UpdateCaretTexture, which returns at once while either is
    // null. From here on a failure has to go through AbandonInit to clear them again.
    m_pCaretNode = caret;
    m_pTextNode = textNode;
    UpdateCaretTexture();

    CVUAABB box;
    if (properties->GetMesh())
    {
        box = properties->GetMesh()->GetAxisAlignedBoundingBox();
    }
    // The left edge of this marker, moved into its parent's space, is the furthest x the caret may
    // reach. A mesh starting at x 0 on a node placed at x 300 gives a limit of 300.
    box.Transform(properties->GetLocalTransform());
    m_fCaretMaxX = box.GetTopLeft().x;
    // Written as a negated comparison so that a NaN is rejected along with zero and negative
    // limits.
    if (!(m_fCaretMaxX > 0.0f))
    {
        VU_LOG(INIT_TAG, VU_LOG_SEVERITY_ERROR, "Invalid caret position : must be placed at the max text size");
        AbandonInit();
        return false;
    }
    CVUSharedPtr<CVUMaterial> material = properties->GetMaterial(0);
    if (!material)
    {
        // A layout defect, not a reason to stop the process: the field is unusable.
        VU_LOG(INIT_TAG, VU_LOG_SEVERITY_ERROR, "%s node has null material! Check the layout of (%s)",
               "InputProperties", GetName().GetData());
        AbandonInit();
        return false;
    }
    // The marker's material gives the colour of typed text. The placeholder's colour comes from
    // the text node's own font and is taken in UpdateTextView.
    m_textColor = material->GetColor();
    textNode->SetTextMaxWidth(m_fCaretMaxX);
    caret->Hide();

    // Both timers are only prepared here. Blinking starts in OnActivated, and scrolling starts
    // with the first pointer move while the view has focus.
    m_pCaretBlinkTimer = new CVUTimer();
    m_pCaretBlinkTimer->SetSingleShot(false);
    m_pCaretBlinkTimer->SetInterval(CARET_BLINK_MS);
    m_pCaretBlinkTimer->TimerExpired.Connect(*this, &CVUTextEditView::OnCaretBlink, VU_CONNECTION_DIRECT);
    m_pScrollTimer = new CVUTimer();
    m_pScrollTimer->SetSingleShot(false);
    m_pScrollTimer->SetInterval(SCROLL_START_MS);
    m_pScrollTimer->TimerExpired.Connect(*this, &CVUTextEditView::OnScrollTimerEvent, VU_CONNECTION_DIRECT);

    m_pClearButton = GetNode<CVUPushButtonView>("Clear");
    if (m_pClearButton != nullptr)
    {
        m_pClearButton->EnableEvents(true);
        // A queued connection lets the button finish emitting its click first. The handler clears
        // the value, and that detaches this very button from its parent.
        m_pClearButton->ButtonClicked.Connect(*this, &CVUTextEditView::OnClearButtonClicked, VU_CONNECTION_QUEUED);
        // The view is not active yet, so this takes the button out of the tree straight away.
        // While detached it belongs to this view, and the destructor deletes it.
        UpdateClearButton();
    }
    m_pKeyboardInputMethod = nullptr;
    GetKeyboard();

    // A default text given as a property wins. Otherwise the text written in the layout becomes
    // the placeholder, so it has to be read before the node is emptied below.
    if (!InitDefaultText())
    {
        SetDefaultText(textNode->GetText());
    }
    textNode->SetText("");
    // The limit and the text colour have been copied out by now, so the marker node is no longer
    // needed.
    properties->RequestDeletion();

    const VU_EVENT_TYPE listened[] = {VU_KEY_UP,         VU_KEY_DOWN,           VU_KEY_INPUT,     VU_ACTION_CLICK,
                                      VU_ACTION_LONG_PRESS, VU_ACTION_DOWN,     VU_ACTION_UP,     VU_ACTION_MOVE};
    for (VU_EVENT_TYPE type : listened)
    {
        AddEventListener(type, this, EVENT_PHASE_BUBBLE);
    }
    // Puts the field into its unfocused state: caret hidden, blinking stopped, clear button
    // detached. The refresh at its end also draws the placeholder into the node that was just
    // emptied.
    OnDeactivated();
    return true;
}

// Clearing the two pointers makes the guards in UpdateTextView, UpdateCaret and the scrolling code
// return early. Where Init calls this the timers do not exist yet, so there is nothing to stop.
void CVUTextEditView::AbandonInit()
{
    // The field is unusable: nothing reaches the text node again and the
    // caret stays hidden.
    m_pTextNode = nullptr;
    if (m_pCaretNode != nullptr)
    {
        m_pCaretNode->Hide();
        m_pCaretNode = nullptr;
    }
}

// Accepts the property in either spelling, trying the hyphen first. An absent property and an
// unknown name both return false. Init ignores the result, so the type set by the constructor then
// remains.
bool CVUTextEditView::InitInputType()
{
    CVUString value;
    if (!GetProperty("input-type", &value) && !GetProperty("input_type", &value))
    {
        return false;
    }
    static const struct
    {
        const char* name;
        int type;
    } types[] = {{"text", CVUKeyboardInputMethod::INPUT_TYPE_TEXT},
                 {"email", CVUKeyboardInputMethod::INPUT_TYPE_EMAIL},
                 {"number", CVUKeyboardInputMethod::INPUT_TYPE_NUMBER},
                 {"password", CVUKeyboardInputMethod::INPUT_TYPE_PASSWORD},
                 {"phone", CVUKeyboardInputMethod::INPUT_TYPE_PHONE},
                 {"uri", CVUKeyboardInputMethod::INPUT_TYPE_URI}};
    for (const auto& entry : types)
    {
        if (value == CVUString(entry.name))
        {
            SetInputType(entry.type);
            return true;
        }
    }
    const CVUSharedPtr<CVUAssetViewTemplate>& asset = GetViewTemplate();
    VU_LOG(INPUT_TYPE_TAG, VU_LOG_SEVERITY_ERROR, "Composition Input type [%s] is not recognized while intializing [%s] ",
           value.GetData(), asset ? asset->GetName().GetData() : "");
    return false;
}

bool CVUTextEditView::InitDefaultText()
{
    CVUString value;
    if (!GetProperty("default-text", &value) && !GetProperty("default_text", &value))
    {
        return false;
    }
    SetDefaultText(value);
    return true;
}

void CVUTextEditView::SetDefaultText(const CVUString& text)
{
    // The placeholder obeys the same length limit as the value: with a limit of 200, a text of 250
    // characters keeps its first 200. The value, its count and the caret are not affected.
    m_defaultText = text.GetLength() > m_uMaxCharacterCount ? text.SubStr(0, m_uMaxCharacterCount) : text;
    UpdateTextView();
}

void CVUTextEditView::SetDefaultTextColor(const CVUColor& color)
{
    m_defaultTextColor = color;
    UpdateTextView();
}

// Glyph edges and the caret's gap after the text are computed with the surface scale. The caret
// must be placed anew when the scale changes, even though the text itself is the same.
void CVUTextEditView::WorldSurfaceScaleUpdated()
{
    CVUSceneView::WorldSurfaceScaleUpdated();
    if (m_pTextNode != nullptr)
    {
        UpdateTextView();
    }
}

// ---- Refresh ---------------------------------------------------------------------

void CVUTextEditView::UpdateTextView()
{
    UpdateTextView(m_value);
}

void CVUTextEditView::UpdateTextView(const CVUString& shown)
{
    // A count of zero is deliberately left alone, because zero is what selects the placeholder
    // below. A caller that fills an empty field must therefore set the count before it refreshes.
    if (m_nCharacterCount != 0)
    {
        m_nCharacterCount = static_cast<int>(shown.GetLength());
    }
    if (m_pTextNode == nullptr)
    {
        // Not initialised: the value and counts are kept, nothing is drawn.
        m_bDefaultTextShown = m_nCharacterCount == 0;
        return;
    }
    // Taken once, from the layout's font colour, and before the first SetFontColor below can
    // overwrite it.
    if (!m_bDefaultColorTaken)
    {
        m_defaultTextColor = m_pTextNode->GetFontColor(0);
        m_bDefaultColorTaken = true;
    }
    // Only a change of text or colour lays the text out again: pointer moves and
    // the scroll timer refresh the view far more often than its text changes.
    const bool placeholder = m_nCharacterCount == 0;
    const CVUString& text = placeholder ? m_defaultText : shown;
    const CVUColor& color = placeholder ? m_defaultTextColor : m_textColor;
    if (!(m_pTextNode->GetText() == text) || !(m_pTextNode->GetFontColor(0) == color))
    {
        m_pTextNode->SetText(text);
        m_pTextNode->SetFontColor(color, 0, WHOLE_TEXT);
    }
    // Has to be set before UpdateCaret, which treats the text as having length 0 while the
    // placeholder shows and so keeps the caret at the start.
    m_bDefaultTextShown = placeholder;
    UpdateCaret();
    UpdateClearButton();
    // While blinking runs, each refresh shows the caret and restarts the interval. It thus stays
    // visible for a full 530 ms after an edit or a move instead of vanishing in the middle of
    // typing.
    if (m_pCaretBlinkTimer != nullptr && m_pCaretBlinkTimer->GetState() != 0 && !m_bCaretDeactivated &&
        m_pCaretNode != nullptr)
    {
        if (!m_pCaretNode->IsVisible())
        {
            m_pCaretNode->Show();
        }
        m_pCaretBlinkTimer->Start();
    }
}

void CVUTextEditView::UpdateClearButton()
{
    if (m_pClearButton == nullptr)
    {
        return;
    }
    // The button is in the tree only while the field is active and has a value. RemoveChild
    // detaches it without deleting it, which lets the same object return later. It is removed from
    // whatever parent it has, but comes back as a child of this view.
    if (!m_bActive || (m_value.IsEmpty() && m_pClearButton->GetParent() != nullptr))
    {
        if (m_pClearButton->GetParent() != nullptr)
        {
            m_pClearButton->Hide();
            m_pClearButton->GetParent()->RemoveChild(m_pClearButton);
        }
    }
    else if (!m_value.IsEmpty() && m_pClearButton->GetParent() == nullptr)
    {
        m_pClearButton->Show();
        AddChild(m_pClearButton);
    }
}

void CVUTextEditView::OnClearButtonClicked()
{
    // The proxy outlives the view and its GetNode returns null once the view is destroyed. Holding
    // it in a local lets the code ask whether the view still exists after foreign slots have run.
    // The same pattern recurs in the key and text handlers.
    const CVUSharedPtr<CVUSceneNodeProxy> life(GetSceneNodeProxy());
    Clear();
    if (life->GetNode() == nullptr)
    {
        return;
    }
    if (CVUKeyboardInputMethod* keyboard = GetKeyboard())
    {
        keyboard->ResetKeyboard(GetReceiver());
    }
    if (m_bCaretDeactivated && m_pCaretNode != nullptr)
    {
        m_pCaretNode->Hide();
    }
}

void CVUTextEditView::OnActivated()
{
    // Set before the refresh at the end, because UpdateClearButton reads it to decide whether the
    // button may appear.
    m_bActive = true;
    if (m_pCaretBlinkTimer != nullptr)
    {
        m_pCaretBlinkTimer->Start();
    }
    if (m_pCaretNode != nullptr && !m_bCaretDeactivated)
    {
        m_pCaretNode->Show();
    }
    UpdateTextView();
}

void CVUTextEditView::OnDeactivated()
{
    m_bActive = false;
    if (m_pCaretBlinkTimer != nullptr)
    {
        // The timer has to stop before the refresh below. UpdateTextView shows the caret whenever
        // the timer is running, so with the opposite order an unfocused field would keep its
        // caret.
        m_pCaretBlinkTimer->Stop();
    }
    if (m_pCaretNode != nullptr)
    {
        m_pCaretNode->Hide();
    }
    UpdateTextView();
}

// Tells the keyboard about the new value first, then the view's own listeners. Returns false when
// a listener destroyed the view, and the caller must then leave without reading or writing a
// member.
bool CVUTextEditView::OnTextChanged()
{
    if (CVUKeyboardInputMethod* keyboard = GetKeyboard())
    {
        keyboard->OnTextChanged(m_value, GetReceiver());
    }
    const CVUSharedPtr<CVUSceneNodeProxy> life(GetSceneNodeProxy());
    TextChanged();
    return life->GetNode() != nullptr;
}

unsigned int CVUTextEditView::GetRoom() const
{
    // The comparison is signed, so a count above the limit gives 0 and not a huge wrapped number.
    // With a limit of 200, a count of 195 leaves 5 and a count of 205 leaves 0.
    const int max = static_cast<int>(m_uMaxCharacterCount);
    return m_nCharacterCount < max ? static_cast<unsigned int>(max - m_nCharacterCount) : 0u;
}

// ---- Events ----------------------------------------------------------------------

bool CVUTextEditView::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    // The base class sees each event first. Its result is what gets returned for events that no
    // case below claims.
    bool handled = CVUSceneView::HandleEvent(dispatcher, event);
    if (event == nullptr)
    {
        return handled;
    }
    CVUKeyboardInputMethod* keyboard = GetKeyboard();
    switch (event->GetType())
    {
    case VU_ACTION_MOVE:
    {
        CVUActionEvent* action = static_cast<CVUActionEvent*>(event);
        if (HasFocus() && action->GetButton() != 3)
        {
            // Remembered because the scroll timer fires without an event of its own. DoScrolling
            // works from the last position stored here.
            m_lastPointerPosition = action->GetLocalPosition();
            const glm::vec2 at(static_cast<float>(action->GetX()), static_cast<float>(action->GetY()));
            // The distance is measured from the press and must exceed 15. A move of 12 across and
            // 9 down is exactly 15 and does not capture yet, while 12 and 10, about 15.6, does.
            // Capturing keeps the drag coming to this view when the pointer leaves it.
            if (std::sqrt((at.x - m_pointerDownPosition.x) * (at.x - m_pointerDownPosition.x) +
                          (at.y - m_pointerDownPosition.y) * (at.y - m_pointerDownPosition.y)) > DRAG_CAPTURE_PIXELS)
            {
                StartCapturePointerEvents(action->GetPointerId());
            }
            DoScrollingForMouseEvent();
            StartScrolling();
            handled = true;
        }
        break;
    }
    case VU_ACTION_DOWN:
    {
        CVUActionEvent* action = static_cast<CVUActionEvent*>(event);
        m_pointerDownPosition = glm::vec2(static_cast<float>(action->GetX()), static_cast<float>(action->GetY()));
        handled = true;
        break;
    }
    case VU_ACTION_UP:
        StopCapturePointerEvents(static_cast<CVUActionEvent*>(event)->GetPointerId());
        StopScrolling();
        handled = true;
        break;
    case VU_ACTION_CLICK:
    {
        CVUActionEvent* action = static_cast<CVUActionEvent*>(event);
        if (!HasFocus())
        {
            // Focus is requested before the caret is placed, so the field is refreshed in its
            // focused state when the click position is turned into a character index.
            RequestFocus(FOCUS_FORWARD, CVUAABB());
            UpdateTextView();
        }
        SetCaretPosition(action->GetLocalPosition().x, action->GetLocalPosition().y, 0);
        if (keyboard != nullptr)
        {
            keyboard->HideSelectionMenu();
        }
        handled = true;
        break;
    }
    case VU_ACTION_LONG_PRESS:
        if (HasFocus())
        {
            ShowEditMenuAtCaret();
            handled = true;
        }
        break;
    case VU_KEY_DOWN:
        // A listener may destroy the view during this call. The lines after it therefore use only
        // locals, including the keyboard pointer that was fetched before the switch.
        handled = OnKeyDown(static_cast<CVUKeyEvent*>(event));
        if (keyboard != nullptr)
        {
            keyboard->HideSelectionMenu();
        }
        break;
    case VU_KEY_INPUT:
        handled = OnKeyInput(static_cast<CVUKeyEvent*>(event));
        if (keyboard != nullptr)
        {
            keyboard->HideSelectionMenu();
        }
        break;
    case VU_FOCUS_IN:
        OnActivated();
        if (keyboard != nullptr)
        {
            // Runs after OnActivated. The keyboard is reset for this receiver first and only then
            // told where the caret stands.
            keyboard->ResetKeyboard(GetReceiver());
            keyboard->OnCursorPositionChanged(m_nCaretIndex, GetReceiver());
        }
        handled = true;
        break;
    case VU_FOCUS_OUT:
        // Without this the timer would go on moving the caret, and with it the text, in a field
        // that has lost the focus.
        StopScrolling();
        if (keyboard != nullptr)
        {
            keyboard->HideSelectionMenu();
        }
        OnDeactivated();
        handled = true;
        break;
    default:
        break;
    }
    return handled;
}

// Edits the value for one key press and keeps the caret between 0 and the character count. Left at
// the start, right at the end, and an erase with nothing to erase return false, which leaves the
// key to further routing. The refresh at the end also serves keys that only moved the caret.
bool CVUTextEditView::OnKeyDown(CVUKeyEvent* event)
{
    m_bChanged = false;
    bool handled = false;
    switch (event->GetKeyCode())
    {
    case VU_KEY_ENTER:
    {
        // Return may submit and close what holds this view.
        const CVUSharedPtr<CVUSceneNodeProxy> life(GetSceneNodeProxy());
        ReturnKeyPressed(GetReceiver());
        if (life->GetNode() == nullptr)
        {
            return true;
        }
        handled = true;
        break;
    }
    case VU_KEY_LEFT_ARROW:
        if (m_nCaretIndex > 0)
        {
            --m_nCaretIndex;
            handled = true;
        }
        break;
    case VU_KEY_RIGHT_ARROW:
        if (m_nCaretIndex < m_nCharacterCount)
        {
            ++m_nCaretIndex;
            handled = true;
        }
        break;
    case VU_KEY_HOME:
        m_nCaretIndex = 0;
        handled = true;
        break;
    case VU_KEY_END:
        // Moves the caret but leaves the key to the further routing.
        m_nCaretIndex = m_nCharacterCount;
        break;
    case VU_KEY_BACKSPACE:
        if (m_nCaretIndex > 0)
        {
            // The value, the count and the caret change together before anyone is told. With "abc"
            // and the caret at 2, the character at index 1 goes, leaving "ac", a count of 2 and
            // the caret at 1.
            m_bChanged = true;
            m_value.Erase(static_cast<VU_UINT32>(m_nCaretIndex - 1), 1);
            --m_nCharacterCount;
            --m_nCaretIndex;
            handled = true;
        }
        break;
    case VU_KEY_DELETE:
        if (m_nCaretIndex < m_nCharacterCount)
        {
            // Erases the character after the caret, so only the count shrinks and the caret index
            // stays as it is.
            m_bChanged = true;
            m_value.Erase(static_cast<VU_UINT32>(m_nCaretIndex), 1);
            --m_nCharacterCount;
            handled = true;
        }
        break;
    default:
        break;
    }
    if (m_bChanged && !OnTextChanged())
    {
        return handled;
    }
    UpdateTextView();
    return handled;
}

bool CVUTextEditView::OnKeyInput(CVUKeyEvent* event)
{
    if (event->GetKeyCode() != VU_KEY_DEFAULT && event->GetKeyCode() != VU_KEY_TEXT)
    {
        return false;
    }
    // OnChar runs listeners itself, so the view may be gone when it returns. The proxy is asked
    // before any member is used again.
    const CVUSharedPtr<CVUSceneNodeProxy> life(GetSceneNodeProxy());
    const bool handled = OnChar(event);
    if (handled && life->GetNode() != nullptr && OnTextChanged())
    {
        UpdateTextView();
    }
    return handled;
}

bool CVUTextEditView::OnChar(CVUKeyEvent* event)
{
    m_bChanged = false;
    const VU_ASCII_CODE character = event->GetCharacterCode();
    if (character == 0)
    {
        return false;
    }
    // Character 8 is the backspace control code. The erasing is done in OnKeyDown, so here it is
    // only consumed and never inserted as text.
    if (event->GetKeyCode() == VU_KEY_BACKSPACE || character == 8)
    {
        return true;
    }
    // A full field consumes the character without changing anything, so the key does not travel on
    // to another view.
    if (m_nCharacterCount >= static_cast<int>(m_uMaxCharacterCount))
    {
        return true;
    }
    // Values from 0xD800 to 0xDFFF are the halves of UTF-16 surrogate pairs and stand for no
    // character alone. 0x10FFFF is the last Unicode code point.
    if (character < 0 || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
    {
        // Not a code point: nothing to insert.
        return true;
    }
    m_bChanged = true;
    const CVUString text = CVUString(static_cast<VU_UINT32>(character));
    if (m_nCaretIndex == m_nCharacterCount)
    {
        m_value += text;
    }
    else
    {
        m_value.Insert(text, static_cast<VU_UINT32>(m_nCaretIndex));
    }
    // The count is taken from the value itself, and the caret then moves by one but not beyond
    // that count.
    m_nCharacterCount = static_cast<int>(m_value.GetLength());
    m_nCaretIndex = std::min(m_nCaretIndex + 1, m_nCharacterCount);
    if (OnTextChanged())
    {
        UpdateTextView();
    }
    return true;
}

// ---- Value -----------------------------------------------------------------------

void CVUTextEditView::Clear()
{
    if (CVUKeyboardInputMethod* keyboard = GetKeyboard())
    {
        keyboard->HideSelectionMenu();
    }
    // An already empty field is left alone, so listeners hear nothing when there was nothing to
    // clear.
    if (m_nCharacterCount > 0 || !m_value.IsEmpty())
    {
        m_bChanged = true;
        m_value = CVUString();
        m_nCharacterCount = 0;
        m_nCaretIndex = 0;
        if (OnTextChanged())
        {
            UpdateTextView();
        }
    }
}

bool CVUTextEditView::SetValue(CVUString value)
{
    // Line breaks are taken out before the length is checked, so they use up none of the allowed
    // characters.
    value.Remove("\n");
    if (value.GetLength() > m_uMaxCharacterCount)
    {
        value = value.SubStr(0, m_uMaxCharacterCount);
    }
    // Setting the value from code does not go through OnTextChanged: neither the keyboard nor the
    // TextChanged listeners are told. The caret goes to the end.
    m_value = value;
    m_nCharacterCount = static_cast<int>(m_value.GetLength());
    m_nCaretIndex = m_nCharacterCount;
    if (m_pTextNode != nullptr)
    {
        // Drops the scroll position of the previous value. UpdateCaret then scrolls from zero,
        // just as far as the caret at the new end requires.
        m_pTextNode->SetTextOffsetX(0.0f);
    }
    UpdateTextView();
    return true;
}

// ---- Receiver --------------------------------------------------------------------

bool CVUTextEditView::OnTextEntered(const CVUString& text, int)
{
    CVUKeyboardInputMethod* keyboard = GetKeyboard();
    if (keyboard != nullptr)
    {
        keyboard->HideSelectionMenu();
    }
    const bool lineBreak = text == CVUString("\n");
    // The return signal fires only when the entered text is exactly one line break. A single-line
    // field stops there with false, while a multiline one goes on and inserts the break as text.
    if (lineBreak)
    {
        const CVUSharedPtr<CVUSceneNodeProxy> life(GetSceneNodeProxy());
        ReturnKeyPressed(GetReceiver());
        if (life->GetNode() == nullptr)
        {
            return true;
        }
    }
    const bool multiline = m_pTextNode != nullptr && m_pTextNode->GetMultiline();
    if (lineBreak && !multiline)
    {
        return false;
    }
    // Entered text replaces the text being composed. The removal comes before the room is computed
    // because it frees characters: at 200 of 200 with 5 composing, the room afterwards is 5 and
    // not 0. It also puts the caret where the composition began, which is where the new text
    // belongs.
    if (!RemoveComposingText(true))
    {
        return true;
    }
    const unsigned int room = GetRoom();
    const CVUString kept = text.GetLength() > room ? text.SubStr(0, room) : text;
    if (m_nCaretIndex == m_nCharacterCount)
    {
        m_value += kept;
    }
    else
    {
        m_value.Insert(kept, static_cast<VU_UINT32>(m_nCaretIndex));
    }
    // With "abcd", the caret at 2 and "xy" entered, the value is "abxycd", the count 6 and the
    // caret 4. If no room was left, nothing is inserted and nothing is reported here.
    if (!kept.IsEmpty())
    {
        m_nCharacterCount += static_cast<int>(kept.GetLength());
        m_nCaretIndex += static_cast<int>(kept.GetLength());
        if (!OnTextChanged())
        {
            return true;
        }
        UpdateTextView();
        if (keyboard != nullptr)
        {
            keyboard->OnCursorPositionChanged(m_nCaretIndex, GetReceiver());
        }
    }
    return true;
}

bool CVUTextEditView::OnTextPasted(const CVUString& text)
{
    return OnTextEntered(text, 1);
}

bool CVUTextEditView::OnTextDeleted(int before, int after)
{
    CVUKeyboardInputMethod* keyboard = GetKeyboard();
    if (keyboard != nullptr)
    {
        keyboard->HideSelectionMenu();
    }
    // Characters after the caret go first, while the caret index still marks where they start.
    // With "abcdef", the caret at 3, before 2 and after 1, the "d" goes first and then "bc". That
    // leaves "aef", a count of 3 and the caret at 1.
    if (after > 0 && m_nCaretIndex < m_nCharacterCount)
    {
        m_bChanged = true;
        const int n = std::min(after, static_cast<int>(m_value.GetLength()) - m_nCaretIndex);
        if (n > 0)
        {
            m_value.Erase(static_cast<VU_UINT32>(m_nCaretIndex), static_cast<VU_UINT32>(n));
            m_nCharacterCount -= n;
        }
    }
    if (before > 0 && m_nCaretIndex > 0)
    {
        m_bChanged = true;
        // Limited to what lies before the caret, so a request for more than that stops at the
        // start of the value.
        const int n = std::min(before, m_nCaretIndex);
        m_value.Erase(static_cast<VU_UINT32>(m_nCaretIndex - n), static_cast<VU_UINT32>(n));
        m_nCharacterCount -= n;
        m_nCaretIndex -= n;
    }
    if (m_bChanged && !OnTextChanged())
    {
        return true;
    }
    UpdateTextView();
    if (keyboard != nullptr)
    {
        keyboard->OnCursorPositionChanged(m_nCaretIndex, GetReceiver());
    }
    return true;
}

bool CVUTextEditView::OnKeyboardHidden()
{
    // Hiding the keyboard ends the editing by giving up the focus. Stopping the blinking and
    // scrolling is left to the handling of VU_FOCUS_OUT.
    if (HasFocus() && GetSceneManager() != nullptr)
    {
        GetSceneManager()->ClearFocus();
    }
    return true;
}

void CVUTextEditView::OnSynchronizeKeyboard(Description& description)
{
    description.text = m_value;
    description.uMaxCharacterCount = m_uMaxCharacterCount;
    const CVUAABB screen = CVUSceneNodeUtility::WorldToScreenSpace(this, GetWorldAABB());
    const glm::vec3& a = screen.GetTopLeft();
    const glm::vec3& b = screen.GetBottomRight();
    // The casts cut off fractions, and the size is taken from the exact edges before it is cut.
    // Edges at 10.6 and 110.4 give an x of 10 and a width of 99.
    description.screenRect.x = static_cast<int>(a.x);
    description.screenRect.y = static_cast<int>(a.y);
    description.screenRect.width = static_cast<int>(b.x - a.x);
    description.screenRect.height = static_cast<int>(b.y - a.y);
}

bool CVUTextEditView::OnSetComposingText(const CVUString& text, int)
{
    if (CVUKeyboardInputMethod* keyboard = GetKeyboard())
    {
        keyboard->HideSelectionMenu();
    }
    if (HasComposingText())
    {
        // The old composition is removed without a notification, because the call to OnTextChanged
        // at the end reports the whole replacement once. Empty text thus simply deletes what was
        // being composed.
        RemoveComposingText(false);
    }
    unsigned int n = text.GetLength();
    if (n > 0)
    {
        const unsigned int room = GetRoom();
        const CVUString kept = n > room ? text.SubStr(0, room) : text;
        n = kept.GetLength();
        // The start is recorded before the caret moves and the end after it. Composing "he" with
        // the caret at 3 gives the range 3 to 5. A following "hel" first erases that range,
        // returns the caret to 3 and then spans 3 to 6.
        m_nComposingStart = m_nCaretIndex;
        if (m_nCaretIndex == m_nCharacterCount)
        {
            m_value += kept;
        }
        else
        {
            m_value.Insert(kept, static_cast<VU_UINT32>(m_nCaretIndex));
        }
        m_nCharacterCount += static_cast<int>(n);
        m_nCaretIndex += static_cast<int>(n);
        m_nComposingEnd = m_nCaretIndex;
        if (n == 0)
        {
            // No room: nothing composes.
            m_nComposingStart = m_nComposingEnd = -1;
        }
    }
    if (OnTextChanged())
    {
        UpdateTextView();
    }
    return true;
}

// The composed characters stay in the value as ordinary text. Only the range is forgotten, so a
// later removal no longer finds them.
bool CVUTextEditView::OnFinishComposingText()
{
    m_nComposingStart = -1;
    m_nComposingEnd = -1;
    return true;
}

bool CVUTextEditView::OnSetComposingRegion(int start, int end)
{
    // Clamped to the value so that removing the region can never run past it.
    const int length = static_cast<int>(m_value.GetLength());
    if (start < 0 || end < 0)
    {
        return true;
    }
    start = std::min(start, length);
    end = std::min(end, length);
    // An empty range leaves the previous one in force. For a value of 5 characters, 2 to 9 becomes
    // 2 to 5, while 7 to 9 shrinks to 5 to 5 and is ignored.
    if (start < end)
    {
        m_nComposingStart = start;
        m_nComposingEnd = end;
    }
    return true;
}

// Erases the composing range and puts the caret at its start, wherever it stood before. For
// "hello" with the range 1 to 4 this leaves "ho", a count of 2 and the caret at 1. With notify
// set, false means that a listener destroyed the view. Without it, reporting the change is the
// caller's task.
bool CVUTextEditView::RemoveComposingText(bool notify)
{
    if (HasComposingText())
    {
        m_bChanged = true;
        const int count = m_nComposingEnd - m_nComposingStart;
        m_value.Erase(static_cast<VU_UINT32>(m_nComposingStart), static_cast<VU_UINT32>(count));
        m_nCharacterCount -= count;
        m_nCaretIndex = m_nComposingStart;
        m_nComposingStart = m_nComposingEnd = -1;
    }
    if (m_bChanged)
    {
        if (notify && !OnTextChanged())
        {
            return false;
        }
        UpdateTextView();
    }
    return true;
}

// ---- Caret -----------------------------------------------------------------------

void CVUTextEditView::UpdateCaretTexture()
{
    if (m_pTextNode == nullptr || m_pCaretNode == nullptr)
    {
        return;
    }
    const int fontSize = m_pTextNode->GetFontSize(0);
    CVUBitmap* bitmap = new CVUBitmap();
    // The bitmap is still a raw pointer here, so it has to be deleted on failure. Further down a
    // shared pointer takes it over. On this path the caret keeps its former texture and mesh.
    if (fontSize <= 0 || !bitmap->Create(static_cast<int>(CARET_WIDTH), fontSize))
    {
        delete bitmap;
        return;
    }
    // Texels are drawn with premultiplied blending.
    bitmap->Fill(m_caretColor.GetPremultiplied());
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture(0));
    texture->SetBitmap(CVUSharedPtr<CVUBitmap>(bitmap));
    CVUFramework* framework = CVUFramework::PeekInstance();
    CVUAssetManager* assets = framework != nullptr ? framework->GetAssetManager() : nullptr;
    if (assets != nullptr)
    {
        // The replaced caret texture leaves the asset manager with the new one's arrival.
        if (m_pCaretTexture)
        {
            assets->RemoveAsset(m_pCaretTexture);
        }
        assets->AddAsset(texture);
    }
    m_pCaretTexture = texture;

    CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
    material->SetTexture(0, m_pCaretTexture, nullptr);
    material->SetShaderProgram(CVUSystemAssetHelper::GetAssetProgramRGB());
    m_pCaretNode->SetMaterial(material, 0);
    CVURenderSystem* renderSystem = CVURenderSystem::PeekInstance();
    if (renderSystem != nullptr && renderSystem->GetMeshFactory() != nullptr)
    {
        // The quad has the same size as the bitmap, 3 by the font size, so one texel covers one
        // unit of the layout.
        m_pCaretNode->SetMesh(
            renderSystem->GetMeshFactory()->CreateQuadMesh(CARET_WIDTH, static_cast<float>(fontSize), true));
    }
}

void CVUTextEditView::SetCaretColor(const CVUColor& color)
{
    // Before Init the colour is only stored, since UpdateCaretTexture returns without nodes. Init
    // then builds the texture with it.
    m_caretColor = color;
    UpdateCaretTexture();
}

void CVUTextEditView::OnCaretBlink()
{
    if (m_pCaretNode == nullptr)
    {
        return;
    }
    // A deactivated caret is hidden on each tick and never reaches the branch that shows it.
    if (m_pCaretNode->IsVisible() || m_bCaretDeactivated)
    {
        m_pCaretNode->Hide();
    }
    else
    {
        m_pCaretNode->Show();
    }
}

// The argument is the index of the last character to include and not a count, which is why
// GetCaretX passes its index minus one. The rectangle moves with the scrolled text, so the offset
// is subtracted: a right edge at 60 with an offset of -40 is a width of 100.
float CVUTextEditView::GetTextWidth(unsigned int n)
{
    if (m_pTextNode == nullptr)
    {
        return 0.0f;
    }
    const glm::vec3& scale = GetWorldSurfaceScale();
    const VU_FLOAT_RECT rect = m_pTextNode->GetRectForTextRange(0, static_cast<int>(n), scale.x, scale.y);
    return rect.right - m_pTextNode->GetTextOffsetX();
}

namespace
{
// The pen position after character `index` of the node's first line, where
// its glyph's advance ends, in the node's units; false without such a glyph.
bool GetAdvanceEdge(CVUTextSceneNode* node, int index, float scaleX, float* edge)
{
    CVUFramework* framework = CVUFramework::PeekInstance();
    CVUTextEngine* engine = framework != nullptr ? framework->GetTextEngine() : nullptr;
    const CVUTextRendererFT* renderer = engine != nullptr ? engine->GetTextRenderer() : nullptr;
    // A scale of zero is turned away here because the result is divided by it.
    if (renderer == nullptr || index < 0 || scaleX == 0.0f)
    {
        return false;
    }
    const CVUSharedPtr<const CVUTextLayout>& layout = node->GetTextLayout(node->CreateTextRenderInfo());
    const CVUTextLayoutLine* line = layout ? layout->GetTextLine(0) : nullptr;
    int first = 0;
    for (VU_UINT32 r = 0; line != nullptr && r < line->GetTextRunCount(); ++r)
    {
        const CVUTextLayoutLineRun* run = line->GetTextRun(r);
        const int count = static_cast<int>(run->GetGlyphCount());
        // Finds the run that holds the character, counting one glyph per character. With runs of 4
        // and 3 glyphs, index 5 skips the first run and is glyph 1 of the second.
        if (index >= first + count)
        {
            first += count;
            continue;
        }
        // A glyph record's x is its pen position plus the glyph's left bearing.
        const VU_GLYPH_INFO& glyph = run->GetGlyphInfo(static_cast<VU_UINT32>(index - first));
        // The metrics supply the left bearing that has to come off the glyph's x. With x 42, a
        // bearing of 2, an advance of 10 and a scale of 2, the edge is (42 - 2 + 10) / 2 = 25.
        VU_GLYPH_FONT_INFO metrics = {};
        if (!renderer->GetGlyphFontInfo(run->GetFontID(), run->GetFontSize(), glyph.glyphIndex, metrics))
        {
            return false;
        }
        *edge = (glyph.x - static_cast<float>(metrics.left) + glyph.xAdvance) / scaleX;
        return true;
    }
    return false;
}
}  // namespace

// Gives the centre of the caret standing before character index, measured from the text's start
// and independent of scrolling. Index 0 is always at 0.
float CVUTextEditView::GetCaretX(int index, int length)
{
    if (index <= 0 || m_pTextNode == nullptr)
    {
        return 0.0f;
    }
    // The right edge of the ink serves as the position when no glyph data can be had, and as the
    // lower bound after the last character.
    const float ink = GetTextWidth(static_cast<unsigned int>(index - 1));
    float advance = ink;
    float edge = 0.0f;
    if (GetAdvanceEdge(m_pTextNode, index - 1, GetWorldSurfaceScale().x, &edge))
    {
        advance = edge - m_pTextNode->GetTextOffsetX();
    }
    if (index < length)
    {
        // Between two characters: on the pen position that separates them.
        return advance;
    }
    // After the last character the whole caret stands in the gap after the
    // glyph's advance, and at least one pixel clear of any ink that reaches
    // to or past the advance (the hook of an "f", an italic's overhang):
    // touching the ink, the caret would read as part of the letter. A pixel
    // is drawn when its centre lies inside a shape: the ink ending anywhere
    // inside a pixel colours that pixel, and a caret starting one and a half
    // pixels after the ink's edge colours none before the next pixel but one,
    // whatever fraction of a pixel the edge falls on at the surface's scale
    // (one pixel after it, the caret would touch ink that ends early in a
    // pixel).
    const float scaleX = GetWorldSurfaceScale().x;
    // One surface pixel in layout units. At scale 2 a pixel is 0.5: with ink ending at 50 and the
    // advance at 50.25, the caret's left side is at 50.75 and its centre at 52.25.
    const float pixel = scaleX > 0.0f ? 1.0f / scaleX : 1.0f;
    return std::max(advance, ink + 1.5f * pixel) + CARET_WIDTH / 2.0f;
}

void CVUTextEditView::UpdateCaret()
{
    if (m_pTextNode == nullptr || m_pCaretNode == nullptr)
    {
        return;
    }
    // Two coordinates are in play. caretX counts from the start of the text, and adding the offset
    // gives the place within the field, which has to stay between the two caret limits.
    const float offset = m_pTextNode->GetTextOffsetX();
    const int length = m_bDefaultTextShown ? 0 : static_cast<int>(m_pTextNode->GetText().GetLength());
    const int caretIndex = std::min(m_nCaretIndex, length);
    const float caretX = GetCaretX(caretIndex, length);
    // The text's width reaches as far as the caret after its last character.
    float textWidth = 0.0f;
    if (length > 0)
    {
        textWidth = caretIndex == length ? caretX : GetCaretX(length, length);
    }
    const float v = offset + caretX;
    float newOffset = offset;
    float caretAt = v;
    if (v > m_fCaretMaxX)
    {
        // The caret would pass the right limit, so the text shifts left until it stands on it.
        // With a limit of 300, a caretX of 350 and no offset yet, the new offset is -50.
        newOffset = m_fCaretMaxX - caretX;
        caretAt = m_fCaretMaxX;
    }
    else if (v < m_fCaretMinX)
    {
        // The caret has moved out on the left, so the text shifts right until the caret is at the
        // field's start. An offset of -50 with a caretX of 20 becomes -20.
        newOffset = -caretX;
        caretAt = m_fCaretMinX;
    }
    else if (textWidth < m_fCaretMaxX)
    {
        // Text that fits completely is never left scrolled.
        newOffset = 0.0f;
        caretAt = caretX;
    }
    else if (m_fCaretMaxX > textWidth + offset)
    {
        // The text is longer than the field but ends short of the right limit, so the gap is
        // closed. With a limit of 300, a width of 320 and an offset of -50, the end stands at 270.
        // The new offset of -20 brings it to 300.
        newOffset = m_fCaretMaxX - textWidth;
        caretAt = caretX + newOffset;
    }
    // Keep the offset within the text's range: never scroll further than
    // putting the text's end at the limit, never to the right of its start.
    // A large deletion would otherwise leave the text scrolled out of view.
    const float lowest = std::min(0.0f, m_fCaretMaxX - textWidth);
    // After a deletion down to a width of 100 with the offset still at -500 and the caret at the
    // end, the left branch yields -100 and a caret at 0. The lowest offset is 0 for text that
    // fits, so the correction gives an offset of 0 and the caret at 100.
    if (newOffset < lowest || newOffset > 0.0f)
    {
        newOffset = std::max(lowest, std::min(newOffset, 0.0f));
        caretAt = caretX + newOffset;
    }
    m_pTextNode->SetTextOffsetX(newOffset);
    glm::vec3 position = m_pTextNode->GetPosition();
    position.x += caretAt;
    m_pCaretNode->SetPosition(position);
}

void CVUTextEditView::SetCaretPosition(float x, float y, signed char step)
{
    // The text node must hold the current value before it is asked which character lies at a
    // position.
    UpdateTextView();
    if (m_pTextNode == nullptr)
    {
        return;
    }
    Update(false);
    if (m_bDefaultTextShown)
    {
        return;
    }
    const glm::vec3& position = m_pTextNode->GetPosition();
    const glm::vec3& anchor = m_pTextNode->GetAnchorPoint();
    // Converts from the view's coordinates to those of the text node, whose origin lies at its
    // position less its anchor. With x 120, a position of 30 and an anchor of 10, tx is 100.
    const float tx = x - (position.x - anchor.x);
    const float ty = y - (position.y - anchor.y);
    // The composition ends before the caret moves. Otherwise the next composing text would erase
    // the old range and pull the caret back to it.
    OnFinishComposingText();
    const glm::vec3& scale = GetWorldSurfaceScale();
    m_nCaretIndex = m_pTextNode->GetIndexOfPosition(tx, ty, scale.x, scale.y);
    if (step != 0)
    {
        m_nCaretIndex += step;
    }
    // Clamped after the step is added, because a scroll step near either end overshoots: index 2
    // with a step of -5 becomes 0. UpdateCaret then scrolls the text if the new index lies outside
    // the field.
    m_nCaretIndex = std::max(0, std::min(m_nCaretIndex, m_nCharacterCount));
    UpdateCaret();
    if (CVUKeyboardInputMethod* keyboard = GetKeyboard())
    {
        keyboard->OnCursorPositionChanged(m_nCaretIndex, GetReceiver());
    }
}

// ---- Scrolling -------------------------------------------------------------------

void CVUTextEditView::StartScrolling()
{
    // Pointer moves call this again and again. Restarting a running timer each time would keep
    // pushing its expiry back while the pointer moves.
    if (m_pScrollTimer != nullptr && m_pScrollTimer->GetState() == 0)
    {
        m_pScrollTimer->Start(SCROLL_START_MS);
    }
}

void CVUTextEditView::StopScrolling()
{
    if (m_pScrollTimer != nullptr)
    {
        m_pScrollTimer->Stop();
    }
}

// Turns the pointer's place across the field, 0 at the left limit and 1 at the right, into
// characters per tick. Inside the field the step is 0. It grows over a margin of a tenth of the
// width on each side and is 5 beyond that.
int CVUTextEditView::GetScrollStep(float t)
{
    if (t < -0.1f)
    {
        return -5;
    }
    if (static_cast<double>(t) > 1.1)
    {
        return 5;
    }
    if (t >= -0.1f && t < 0.0f)
    {
        // For t of -0.06 the ceiling of 1.6 is 2 and the step -3. Just left of the field, at
        // -0.02, the ceiling of 3.2 is 4 and the step only -1.
        return VU_CEIL((t + 0.1f) / 0.1f * 4.0f) - 5;
    }
    if (static_cast<double>(t) > 1.0 && static_cast<double>(t) <= 1.1)
    {
        // Mirrors the left margin: t of 1.02 gives 5 - 4 = 1 and t of 1.08 gives 5 - 1 = 4.
        return 5 - VU_CEIL(static_cast<float>((1.1 - static_cast<double>(t)) / 0.1 * 4.0));
    }
    return 0;
}

VU_UINT64 CVUTextEditView::GetScrollInterval(int step)
{
    const int magnitude = std::abs(step);
    // Larger steps also come faster. Step 0 waits 100 ms, step 4 waits 50 ms, and step 5 gives
    // 37.5, cut to 37 ms.
    return static_cast<VU_UINT64>(50.0 * (1.0 + (4.0 - magnitude) / 4.0));
}

void CVUTextEditView::DoScrolling(bool fromPointer)
{
    if (m_pTextNode == nullptr)
    {
        return;
    }
    const float left = m_pTextNode->GetPosition().x + m_fCaretMinX;
    const float right = m_pTextNode->GetPosition().x + m_fCaretMaxX;
    // Guards the division below against a field without width, and the negated form catches NaN as
    // well.
    if (!(right > left))
    {
        return;
    }
    const float t = (m_lastPointerPosition.x - left) / (right - left);
    const int step = GetScrollStep(t);
    // Outside the field a pointer move does nothing here and leaves the scrolling to the timer.
    // The speed then depends on the distance and not on how many move events arrive.
    if (fromPointer && step != 0)
    {
        return;
    }
    if (m_pScrollTimer != nullptr && m_pScrollTimer->GetState() != 0)
    {
        m_pScrollTimer->SetInterval(GetScrollInterval(step));
    }
    // The text node's own y is passed in place of the pointer's, so a drag that drifts up or down
    // still selects by x alone. The step lies between -5 and 5 and fits the narrow type.
    SetCaretPosition(m_lastPointerPosition.x, m_pTextNode->GetPosition().y, static_cast<signed char>(step));
}

void CVUTextEditView::ShowEditMenuAtCaret()
{
    CVUKeyboardInputMethod* keyboard = GetKeyboard();
    if (m_pTextNode == nullptr || m_pCaretNode == nullptr || keyboard == nullptr)
    {
        return;
    }
    const glm::vec3& scale = GetWorldSurfaceScale();
    // Only the horizontal extent is kept from this rectangle, that of the character at the caret.
    // Top and bottom are replaced from the caret node, whose anchor y is the font size set in
    // Init, so the height does not depend on a glyph.
    VU_FLOAT_RECT r = m_pTextNode->GetRectForTextRange(m_nCaretIndex, m_nCaretIndex, scale.x, scale.y);
    r.top = m_pCaretNode->GetPosition().y;
    r.bottom = m_pCaretNode->GetPosition().y + m_pCaretNode->GetAnchorPoint().y;
    const glm::vec3 p1 = CVUSceneNodeUtility::LocalToScreenSpace(this, glm::vec3(r.left, r.top, 0.0f), true);
    const glm::vec3 p2 = CVUSceneNodeUtility::LocalToScreenSpace(this, glm::vec3(r.right, r.bottom, 0.0f), true);
    VU_RECT rect;
    rect.left = static_cast<int>(p1.x);
    rect.top = static_cast<int>(p1.y);
    rect.right = static_cast<int>(p2.x);
    rect.bottom = static_cast<int>(p2.y);
    keyboard->ShowSelectionMenu(false, rect);
}
