/*
 * Runs a developer panel laid over the application: a list of widgets with clickable items and a
 * configuration subpanel, opened by keys, play/pause presses or taps in a corner. The first Open
 * loads the scene through Initialize and builds the items; later ones put that scene back on the
 * stage and play its animation. The item list runs parallel to the widget list, and the shared
 * index is also the button ID that a click brings back. Update and Draw serve widgets in the
 * active or action state, which receive input only while the panel is closed.
 */
#include "debug/VuDevPanel.h"

#include "VuDevPanelScrollBar.h"

#include "animation/VuAbstractTimeline.h"
#include "animation/VuTimelineGroup.h"
#include "asset/VuAssetViewTemplate.h"
#include "debug/VuAssetsViewerWidget.h"
#include "debug/VuConsoleWidget.h"
#include "debug/VuDevWidget.h"
#include "debug/VuDeviceInformationWidget.h"
#include "debug/VuInspectorWidget.h"
#include "debug/VuOutliningWidget.h"
#include "debug/VuSceneTreeViewerWidget.h"
#include "debug/VuSignalWidget.h"
#include "debug/VuTimeWidget.h"
#include "debug/VuToggleFPSWidget.h"
#include "debug/VuVirtualMouseWidget.h"
#include "event/VuEventDispatcher.h"
#include "event/VuKeyEvent.h"
#include "framework/VuApp.h"
#include "framework/VuAppContext.h"
#include "input/VuBackButtonOverlay.h"
#include "import/VuViewTemplate.h"
#include "logging/VuLog.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAppLifeCycleBridgeLocator.h"
#include "renderer/VuSurface.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuTextSceneNode.h"
#include "thread/VuThread.h"
#include "utility/VuAABB.h"
#include "utility/VuStdLib.h"
#include "view/VuPushButtonView.h"
#include "layout/VuLayoutConfig.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "view/VuSceneView.h"
#include "view/VuScrollBarView.h"
#include "view/VuScrollingView.h"

#include <algorithm>

namespace
{
const char* const LOG_TAG = "CVUDevPanel";

const char* const PANEL_TEMPLATE_NAME = "VuroEngineDevPanel_RootPanel";
const char* const PANEL_TEMPLATE_FILENAME = "VuroEngineDevPanel_RootPanel.layout";
const char* const PANEL_ITEM_TEMPLATE_NAME = "VuroEngineDevPanel_PanelItem";
const char* const PANEL_CONFIGURATION_ITEM_TEMPLATE_NAME = "VuroEngineDevPanel_Btn-ConfigureItem";

const char* const PANEL_SCENE_NAME = "DevPanel";
const VU_INT32 PANEL_LAYER_INDEX = 10000000;

// Up, Up, Down, Down, Left, Right, Left, Right, Enter.
const VU_KEY_CODE KEY_SEQUENCE_CODE[] = {VU_KEY_UP_ARROW,    VU_KEY_UP_ARROW,   VU_KEY_DOWN_ARROW,
                                         VU_KEY_DOWN_ARROW,  VU_KEY_LEFT_ARROW, VU_KEY_RIGHT_ARROW,
                                         VU_KEY_LEFT_ARROW,  VU_KEY_RIGHT_ARROW, VU_KEY_ENTER};
// Derived from the array, so that the sequence can change without a second edit;
// IsKeySequenceActivation uses it as the limit of its index.
const VU_UINT8 KEY_SEQUENCE_LENGTH = sizeof(KEY_SEQUENCE_CODE) / sizeof(KEY_SEQUENCE_CODE[0]);

// Longest gap between two presses of one activation gesture.
const VU_INT64 ACTIVATION_WINDOW_US = 500000;

// These names and the markers below tie the code to the panel's templates. A lookup that finds no
// node gives null, and the code then leaves that part of the panel out.
const char* const WIDGETS_CONTAINER_NAME = "WidgetsContainer";
const char* const PANEL_CONTAINER_NAME = "PanelContainer";
const char* const CLOSE_BUTTON_NAME = "Btn-Close";
const char* const PANEL_BACKGROUND_NAME = "PanelBackground";
const char* const SCROLLING_PANEL_NAME = "ScrollingPanel";
const char* const PLACEHOLDER_ITEM_NAME = "PanelItem";
const char* const SUBPANEL_NAME = "ConfigurationSubpanel";
const char* const SCROLLING_SUBPANEL_NAME = "ScrollingConfigurationPanel";
const char* const PANEL_SCROLL_BAR_NAME = "PanelScrollBar";
const char* const SUBPANEL_SCROLL_BAR_NAME = "SubpanelScrollBar";
const char* const CONFIGURE_ITEM_NAME = "Btn-ConfigureItem";
const char* const ITEM_BUTTON_NAME = "Btn-PanelItem";
const char* const CONFIGURE_ARROW_NAME = "Btn-ConfigureArrow";
const char* const TITLE_NAME = "Placeholder-Title";
const char* const SUBTITLE_NAME = "Placeholder-Subtitle";
const char* const SHORTCUT_NAME = "Placeholder-Shortcut";
const char* const INDICATOR_NAME = "PanelItemIndicator";

const char* const IN_MARKER = "In";
const char* const SHOW_SUBPANEL_MARKER = "ShowSubpanel";
const char* const ACTIVE_MARKER = "Active";
const char* const INACTIVE_MARKER = "Inactive";
const char* const PRESS_MARKER = "Press";

// The surface's size in pixels; false without a surface.
bool GetSurfaceSize(int* width, int* height)
{
    CVUAppContext* context = CVUAppContext::GetInstance();
    CVUSurface* surface = context != nullptr ? context->GetSurface() : nullptr;
    if (surface == nullptr)
    {
        // The outputs stay untouched here, so callers must test the result before they use them.
        return false;
    }
    *width = surface->GetWidth();
    *height = surface->GetHeight();
    return true;
}

void SetButtonEnabled(CVUPushButtonView* button, bool enabled)
{
    if (enabled)
    {
        button->Enable();
    }
    else
    {
        button->Disable();
    }
}

VU_INT64 Now()
{
    // Signed, so that the difference of two times compares directly with the signed activation
    // window.
    return static_cast<VU_INT64>(VuGetTimeuS());
}

// Declared ahead because Open needs it, while the definition stands beside Update, its other
// caller.
bool StagePanelWhileNeeded(CVUDevPanel& panel, bool needed);
}  // namespace

// The value is given in the class; before C++17 a constexpr static member that is used by address
// also needs this definition.
constexpr const char CVUDevPanel::DEV_PANEL_ASSETS_PREFIX[];

// Loads nothing: the view stays null until the first Open, and the frame and input methods test it
// for that reason. The fitted heights start at -1, so that the first surface height seen by
// FitWidgetsBelowBand never matches and the container is placed.
CVUDevPanel::CVUDevPanel(CVUSceneManager* sceneManager, CVUApp* app)
    : m_pInGroup(nullptr),
      m_pPanelView(nullptr),
      m_pPanelContainer(nullptr),
      m_pScrollingPanel(nullptr),
      m_pWidgetsContainer(nullptr),
      m_pConfigurationSubpanel(nullptr),
      m_pConfiguredWidget(nullptr),
      m_uCornerTapCount(0),
      m_CornerTapTime(0),
      m_uPlayPauseCount(0),
      m_PlayPauseTime(0),
      m_uKeySequenceIndex(0),
      m_KeySequenceTime(0),
      m_bSwallowNextKeyUp(false),
      m_bRedrawNeeded(false),
      m_nFittedBandHeight(-1),
      m_nFittedSurfaceHeight(-1),
      m_pSceneManager(sceneManager),
      m_pApp(app)
{
    CVUAppLifeCycleBridge* lifeCycle = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    if (lifeCycle != nullptr)
    {
        lifeCycle->BackgroundEntered.Connect(*this, &CVUDevPanel::OnBackgroundEntered);
    }
}

CVUDevPanel::~CVUDevPanel()
{
    // The widgets deleted below no longer reach the panel's listeners.
    m_vBackButtonListeners.clear();
    // Another object may hold the overlay by now, so it is cleared only when it still points here.
    if (VuGetBackButtonOverlay() == this)
    {
        VuSetBackButtonOverlay(nullptr);
    }
    // The panel owns the widgets handed to AddWidget and deletes them here.
    for (CVUDevWidget* widget : m_vWidgets)
    {
        delete widget;
    }
    m_vWidgets.clear();
    // Only the pointers are dropped; the item views are children of the scrolling list in the
    // panel's scene.
    m_vPanelItems.clear();
}

namespace
{
// The test of IsDriven, inlined into the per-frame walks over the widgets.
inline bool IsDrivenState(int state)
{
    return state == CVUDevWidget::STATE_ACTIVE || state == CVUDevWidget::STATE_ACTION;
}
}  // namespace

bool CVUDevPanel::IsDriven(const CVUDevWidget* widget)
{
    return IsDrivenState(widget->GetState());
}

// ---- Open and close --------------------------------------------------------

namespace
{
// Pointer, key and trackpad events: what the user did.
bool IsInputEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event, CVUEventHandler*, VU_EVENT_PRIORITY)
{
    return event->IsActionEvent() || event->IsKeyEvent() || event->IsTrackpadEvent();
}

// A press and a release go to the scene through the application's queue and
// are picked at the next update, while the panel acts at once on a key or a
// tap in a corner. A click made just before F3 would be picked on the panel
// that F3 opened, and reach neither the panel's items nor the application.
// Input is handled in the order it came: before the panel decides what a key
// or a tap does, the input queued on this thread is delivered, in its order
// (not while that queue is delivering: what it delivers is then in order
// already). Only the input: the other events queued (signal emissions,
// deferred deletions, tasks) wait for the frame's update, in their order.
void DeliverQueuedInput()
{
    const CVUSharedPtr<CVUEventDispatcher> dispatcher =
        CVUEventDispatcher::GetDispatcher(CVUThread::GetCurrentThreadId());
    if (dispatcher && dispatcher->GetEventCount() > 0 && !dispatcher->IsDeliveringOnCurrentThread())
    {
        dispatcher->ProcessEventsIf(&IsInputEvent);
    }
}
}  // namespace

bool CVUDevPanel::IsActive() const
{
    // The code counts on this state switching at the toggle itself, not at the end of the
    // animation: Close calls ToggleOff and then updates the back button overlay, which must
    // already see an inactive panel.
    return m_pPanelView != nullptr && m_OpenCloseController.GetState() == CVUAnimationToggleController::ON;
}

bool CVUDevPanel::IsVisible() const
{
    // Differs from IsActive during the fade-out: the panel is then inactive, but its container
    // stays shown until OnAnimationComplete hides it.
    return m_pPanelView != nullptr && m_pPanelContainer != nullptr && m_pPanelContainer->IsVisible();
}

bool CVUDevPanel::IsFullyOpen() const
{
    if (!IsVisible())
    {
        return false;
    }
    // The container's timeline plays as part of the panel's "In" group, which
    // reports the playing state for all of its timelines.
    const CVUAbstractTimeline* in = m_pPanelContainer->GetInTimeline();
    if (in != nullptr && in->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING)
    {
        return false;
    }
    // A visible container without its own timeline counts as fully open at once; otherwise the
    // group must have stopped playing as well.
    return in == nullptr || m_pInGroup == nullptr || m_pInGroup->GetStatus() != CVUAbstractTimeline::STATUS_PLAYING;
}

void CVUDevPanel::Open()
{
    if (IsActive())
    {
        return;
    }
    // Loading waits for the first opening. If Initialize fails before it sets the view, the panel
    // stays closed and the next Open tries again.
    if (m_pPanelView == nullptr)
    {
        Initialize();
        if (m_pPanelView == nullptr)
        {
            return;
        }
    }
    // The scene must be on the stage before the focus is requested below. Passing true matters:
    // the panel is neither active nor visible yet, so the function's own test could keep it off.
    StagePanelWhileNeeded(*this, true);
    m_OpenCloseController.ToggleOn();
    // While open, the panel hands the widgets no input: a release goes elsewhere.
    CancelWidgetInput();
    if (m_pPanelContainer != nullptr)
    {
        m_pPanelContainer->Show(true);
        m_bRedrawNeeded = true;
    }
    // The focus goes to the first item that exists, skipping the null entries of items that failed
    // to build, and to its button where it has one.
    for (CVUSceneView* item : m_vPanelItems)
    {
        if (item != nullptr)
        {
            CVUPushButtonView* button = item->GetNode<CVUPushButtonView>(ITEM_BUTTON_NAME);
            CVUSceneView* target = button != nullptr ? static_cast<CVUSceneView*>(button) : item;
            target->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB());
            break;
        }
    }
    // Titles and states may have changed while the panel was closed, so the items are refreshed at
    // each opening.
    UpdatePanelItems();
    // The panel lies over the whole application: it is asked first, before the
    // application's own listeners, without registering beside them.
    UpdateBackButtonOverlay();
}

void CVUDevPanel::Close()
{
    if (!IsActive())
    {
        return;
    }
    // The subpanel closes along with the panel, so that the next opening starts with the plain
    // list and all arrows are released.
    CloseConfigurationSubpanel();
    // Only starts the closing; OnAnimationComplete hides the container when the animation has
    // ended.
    m_OpenCloseController.ToggleOff();
    UpdateBackButtonOverlay();
    // The closing panel takes no more input: a focus left on one of its items
    // would take the keys of its fade-out, and as the focus root holding the
    // focus it would refuse the focus to a widget's view that comes in now.
    ClearFocusInPanel();
}

void CVUDevPanel::CancelWidgetInput()
{
    // Goes to the idle widgets as well as the driven ones, so a widget that was switched off with
    // a key held hears of it too.
    for (CVUDevWidget* widget : m_vWidgets)
    {
        if (widget->IsUsingSimulatedKeys())
        {
            // Simulated keys normally end with the pointer's release in HandleSimulatedKeys, which
            // may now never come.
            widget->SimulatedKeyPressesEnded();
        }
        widget->OnInputCancelled();
    }
}

void CVUDevPanel::OnBackgroundEntered()
{
    // The window may have gone with a button or a key held: its release comes to nobody.
    CancelWidgetInput();
}

void CVUDevPanel::ClearFocusInPanel()
{
    CVUSceneNode* focused = m_pPanelContainer != nullptr ? m_pPanelContainer->GetViewWithFocus() : nullptr;
    // A focus outside the panel's container belongs to the application and is left alone.
    if (focused != nullptr && focused->GetSceneManager() != nullptr)
    {
        focused->GetSceneManager()->ClearFocus();
    }
}

void CVUDevPanel::UpdateBackButtonOverlay()
{
    // The panel takes the back button while it is open itself or while some widget listens through
    // it.
    if (IsActive() || !m_vBackButtonListeners.empty())
    {
        VuSetBackButtonOverlay(this);
    }
    else if (VuGetBackButtonOverlay() == this)
    {
        // Given up only if this panel holds it, so that another overlay is not removed by mistake.
        VuSetBackButtonOverlay(nullptr);
    }
}

void CVUDevPanel::AddBackButtonListener(CVUBackButtonHandler::Listener* listener)
{
    // Null is ignored, and so is a listener already present: a single RemoveBackButtonListener
    // then always takes it out completely.
    if (listener == nullptr ||
        std::find(m_vBackButtonListeners.begin(), m_vBackButtonListeners.end(), listener) !=
            m_vBackButtonListeners.end())
    {
        return;
    }
    m_vBackButtonListeners.push_back(listener);
    UpdateBackButtonOverlay();
}

void CVUDevPanel::RemoveBackButtonListener(CVUBackButtonHandler::Listener* listener)
{
    std::vector<CVUBackButtonHandler::Listener*>::iterator found =
        std::find(m_vBackButtonListeners.begin(), m_vBackButtonListeners.end(), listener);
    if (found == m_vBackButtonListeners.end())
    {
        return;
    }
    m_vBackButtonListeners.erase(found);
    // Removing the last listener of a closed panel releases the overlay here.
    UpdateBackButtonOverlay();
}

void CVUDevPanel::ToggleVisibility()
{
    // What the queued input does first (a click on the "X") counts.
    DeliverQueuedInput();
    if (IsActive())
    {
        Close();
    }
    else
    {
        Open();
    }
}

void CVUDevPanel::OnAnimationComplete()
{
    // The end of an opening arrives here too, as does an end after the panel was opened again.
    // Only a panel whose state is off may be hidden.
    if (m_OpenCloseController.GetState() != CVUAnimationToggleController::OFF || m_pPanelContainer == nullptr)
    {
        return;
    }
    m_pPanelContainer->Show(false);
    // Hiding changes no animated value: the frame that shows it must still be drawn.
    m_bRedrawNeeded = true;
    ClearFocusInPanel();
}

bool CVUDevPanel::OnBackButtonPressed()
{
    // The shown widgets first, the last shown first. A copy: a widget hides
    // (and stops listening) when it takes the press.
    const std::vector<CVUBackButtonHandler::Listener*> listeners(m_vBackButtonListeners);
    for (std::vector<CVUBackButtonHandler::Listener*>::const_reverse_iterator it = listeners.rbegin();
         it != listeners.rend(); ++it)
    {
        // A listener called earlier in this loop may have removed others, which may be gone by
        // now. The live list is searched for the pointer before it is used.
        if (std::find(m_vBackButtonListeners.begin(), m_vBackButtonListeners.end(), *it) ==
            m_vBackButtonListeners.end())
        {
            continue;
        }
        if ((*it)->OnBackButtonPressed())
        {
            return true;
        }
    }
    // One press undoes one layer: first a widget that takes it, then the subpanel, then the panel.
    if (IsConfigurationSubpanelOpen())
    {
        CloseConfigurationSubpanel();
        return true;
    }
    if (IsActive())
    {
        Close();
        return true;
    }
    // Nothing here took the press, so it remains for the caller to pass on.
    return false;
}

// ---- Loading ---------------------------------------------------------------

void CVUDevPanel::Initialize()
{
    if (m_pPanelView != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Already initialized.");
        return;
    }
    // Tested before the scene is loaded, so that missing assets are reported as such and not as a
    // scene that failed to load.
    if (!CVUViewTemplate::GetViewTemplate(PANEL_TEMPLATE_NAME))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Failed to load dev panel assets. Was the build script configured to copy dev panel assets?");
        return;
    }
    if (m_pSceneManager == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to load panel scene.");
        return;
    }
    // Stretched over the surface on purpose: FitWidgetsBelowBand converts pixels into the scene's
    // units on that assumption.
    CVUSceneView* scene = m_pSceneManager->LoadScene(PANEL_TEMPLATE_FILENAME, CVUSceneManager::VU_SCALE_STRETCH_VIEW,
                                                     CVUSceneManager::VU_V_ALIGN_CENTER,
                                                     CVUSceneManager::VU_H_ALIGN_CENTER,
                                                     CVUSceneManager::VU_MISSING_CLASS_FAIL);
    if (scene == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to load panel scene.");
        return;
    }
    if (!m_pSceneManager->AddScene(PANEL_SCENE_NAME, scene, PANEL_LAYER_INDEX, CVUSceneManager::VU_LAYER_TRANSPARENT,
                                   nullptr))
    {
        // Only a second panel in one scene manager gets here; the scene is not ours to keep.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to load panel scene.");
        delete scene;
        return;
    }
    CVUString rootName(DEV_PANEL_ASSETS_PREFIX);
    rootName += "MainView";
    scene->SetName(rootName);

    // Called while the view is still null, so AddWidget only lists the widgets; the loop further
    // down builds all the items together. Widgets that the application added before the first
    // opening keep the lower indices.
    CreateSystemWidgets();
    // Set once the scene manager has accepted the scene, because a non-null view tells the other
    // methods that the scene is loaded. The early returns below leave it set, so the panel can
    // still open, just without the parts that would have followed.
    m_pPanelView = scene;

    m_pWidgetsContainer = scene->GetNode<CVUSceneView>(WIDGETS_CONTAINER_NAME);
    m_pPanelContainer = scene->GetNode<CVUSceneView>(PANEL_CONTAINER_NAME);
    if (m_pPanelContainer != nullptr)
    {
        m_pPanelContainer->Show(false);
        m_pPanelContainer->SetIsFocusRoot(true);
    }

    m_pInGroup = scene->BuildTimelineGroup(IN_MARKER);
    // The group was built for this controller, which therefore owns it. The pointer is kept so
    // that IsFullyOpen can ask for its status.
    m_OpenCloseController.SetTimelines(m_pInGroup, nullptr, CVUAnimationToggleController::CONTROLLER_OWNS);
    m_OpenCloseController.AnimationEnded.Connect(*this, &CVUDevPanel::OnAnimationComplete);

    CVUPushButtonView* closeButton = scene->GetNode<CVUPushButtonView>(CLOSE_BUTTON_NAME);
    if (closeButton != nullptr)
    {
        closeButton->ButtonClicked.Connect(*this, &CVUDevPanel::Close);
    }
    CVUPushButtonView* background = scene->GetNode<CVUPushButtonView>(PANEL_BACKGROUND_NAME);
    if (background != nullptr)
    {
        // A click on the background closes the panel just as the close button does.
        background->ButtonClicked.Connect(*this, &CVUDevPanel::Close);
    }

    m_pScrollingPanel = scene->GetNode<CVUScrollingView>(SCROLLING_PANEL_NAME);
    if (m_pScrollingPanel == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not locate scrolling panel.");
        return;
    }
    PrepareList(m_pScrollingPanel);
    m_pPanelListBar = BindScrollBar(m_pScrollingPanel, PANEL_SCROLL_BAR_NAME);
    // The template's placeholder items make room for the real ones. The walk runs backwards, since
    // removing a child shifts the indices of those behind it.
    for (unsigned int i = m_pScrollingPanel->GetChildCount(); i > 0; --i)
    {
        CVUSceneNode* child = m_pScrollingPanel->GetChild(i - 1);
        if (child != nullptr && child->GetName() == PLACEHOLDER_ITEM_NAME)
        {
            m_pScrollingPanel->RemoveChild(child);
            delete child;
        }
    }

    SetUpConfigurationSubpanel();

    // Kept in a member because AddWidget needs it for widgets that arrive after loading.
    m_pPanelItemTemplate = CVUViewTemplate::GetViewTemplate(PANEL_ITEM_TEMPLATE_NAME);
    if (!m_pPanelItemTemplate)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not locate view template for panel items.");
        return;
    }
    // Ascending order is needed: AddViewForWidget inserts each item at its widget's index in a
    // list that grows along with it.
    for (unsigned int i = 0; i < m_vWidgets.size(); ++i)
    {
        AddViewForWidget(i);
    }

    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
    if (!dispatcher)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Could not locate default event dispatcher. Some widgets may not function properly.");
        return;
    }
    // From here on PreFilterEvent sees events before they are delivered, which lets driven widgets
    // hold them back.
    dispatcher->RegisterEventFilter(this);
}

// The order decides the items' indices and so their shortcuts. If no widget was added before, the
// first one here answers to '1' and the tenth, the device information, has index 9 and answers to
// 'A'.
void CVUDevPanel::CreateSystemWidgets()
{
    AddWidget(new CVUToggleFPSWidget(), INSERT_BACK);
    CVUSignalWidget* signalWidget = new CVUSignalWidget(CVUString());
    // The widget reads the panel's signals, so it needs the panel before it is switched.
    signalWidget->SetParentPanel(this, static_cast<unsigned int>(m_vWidgets.size()));
    signalWidget->SetUseDevPanelSignals();
    // Sets the same parent and index once more, since the list has not grown in between.
    AddWidget(signalWidget, INSERT_BACK);
    AddWidget(new CVUInspectorWidget(), INSERT_BACK);
    AddWidget(new CVUAssetsViewerWidget(), INSERT_BACK);
    AddWidget(new CVUVirtualMouseWidget(), INSERT_BACK);
    AddWidget(new CVUSceneTreeViewerWidget(), INSERT_BACK);
    AddWidget(new CVUConsoleWidget(), INSERT_BACK);
    AddWidget(new CVUOutliningWidget(), INSERT_BACK);
    AddWidget(new CVUTimeWidget(), INSERT_BACK);
    AddWidget(new CVUDeviceInformationWidget(), INSERT_BACK);
}

// ---- Frames ----------------------------------------------------------------

namespace
{
// A closed panel whose widgets show no view costs the frame nothing: its scene
// leaves the stage, so that the scene update neither walks nor draws it and
// nothing of it can be picked. The widgets' views live in the widgets
// container, so a view shown there keeps the scene staged. A staged scene's
// root hangs under the scene manager's logical root. True when the stage
// changed.
bool StagePanelWhileNeeded(CVUDevPanel& panel, bool needed)
{
    CVUSceneView* root = panel.GetPanelView();
    CVUSceneManager* manager = panel.GetSceneManager();
    if (root == nullptr || manager == nullptr)
    {
        return false;
    }
    if (!needed)
    {
        const CVUSceneView* widgets = panel.GetWidgetsContainer();
        // Three reasons to stay staged: the container is still fading out, the panel is open, or a
        // widget has a view in the widgets container.
        needed = panel.IsVisible() || panel.IsActive() || (widgets != nullptr && widgets->GetChildCount() != 0);
    }
    // The root's parent tells whether the scene is staged now. When that already agrees with the
    // need, nothing is done and no redraw is asked for.
    if (needed == (root->GetParent() != nullptr))
    {
        return false;
    }
    return needed ? manager->StageScene(PANEL_SCENE_NAME) : manager->UnstageScene(PANEL_SCENE_NAME);
}
}  // namespace

bool CVUDevPanel::Update(bool* skip)
{
    // Before the first successful opening no widget is updated, even if one was added and is
    // active.
    if (m_pPanelView == nullptr)
    {
        return false;
    }
    bool changed = StagePanelWhileNeeded(*this, false) || m_bRedrawNeeded;
    // The call stands left of the operator so that it runs even when something has already
    // changed.
    changed = FitWidgetsBelowBand() || changed;
    // Cleared after it was read and before the widgets run, so that a request made during their
    // updates survives until the next frame.
    m_bRedrawNeeded = false;
    // A widget turned on or off (by its item, Escape or the back button) draws
    // or stops drawing over the frame; when nothing else changes, only the
    // change of the driven widgets says that the frame must be drawn again.
    size_t driven = 0;
    // The driven widgets are compared slot by slot with those of the last frame, without building
    // a second list. If the last frame had A and C and now A, B and C are driven, slot 1 changes
    // from C to B, C is appended, and the frame counts as changed.
    for (CVUDevWidget* widget : m_vWidgets)
    {
        if (IsDrivenState(widget->GetState()))
        {
            if (driven == m_vDrivenWidgets.size())
            {
                m_vDrivenWidgets.push_back(widget);
                changed = true;
            }
            else if (m_vDrivenWidgets[driven] != widget)
            {
                m_vDrivenWidgets[driven] = widget;
                changed = true;
            }
            ++driven;
            // OnUpdate stands first here for the same reason as above: behind a true value it
            // would not be called and the widget would miss its frame.
            changed = widget->OnUpdate(skip) || changed;
        }
    }
    // Fewer widgets are driven than before: the leftover entries are cut off, and the frame is
    // drawn again without them.
    if (driven != m_vDrivenWidgets.size())
    {
        m_vDrivenWidgets.resize(driven);
        changed = true;
    }
    // A skipped frame would also freeze the panel, so a request to skip is dropped while the panel
    // is open or still fading out.
    if (skip != nullptr && *skip && (IsVisible() || IsActive()))
    {
        *skip = false;
    }
    return changed;
}

bool CVUDevPanel::FitWidgetsBelowBand()
{
    int width = 0;
    int height = 0;
    // A height of zero must not reach the division below.
    if (m_pWidgetsContainer == nullptr || !GetSurfaceSize(&width, &height) || height <= 0)
    {
        return false;
    }
    const int band = m_pApp != nullptr ? m_pApp->GetFPSBandHeight() : 0;
    // Placing the container anew reports a change, so it happens only when the band or the
    // surface's height differs from the last fit.
    if (band == m_nFittedBandHeight && height == m_nFittedSurfaceHeight)
    {
        return false;
    }
    m_nFittedBandHeight = band;
    m_nFittedSurfaceHeight = height;
    // The panel's scene is stretched over the whole surface, so that its
    // height in its own units spans the surface's pixels. The container, at
    // the scene's origin as its template places it, starts below the band and
    // is squeezed into the rest of the height: every widget's view, laid out
    // for the whole screen, keeps all of its parts on the screen and its
    // controls out of the band, at every size of the surface. The band never
    // takes more than half of the height.
    const float panelHeight = m_pPanelView->GetSize().y;
    // A band of 54 pixels on a surface 1080 high, with a panel height of 720 units, gives 54 * 720
    // / 1080 = 36 units. The container then starts at 36 and is scaled to (720 - 36) / 720 = 0.95.
    const float top = std::min(panelHeight * 0.5f, static_cast<float>(band) * panelHeight / static_cast<float>(height));
    const glm::vec3 scale = m_pWidgetsContainer->GetScale();
    m_pWidgetsContainer->SetPositionY(top);
    // Only the vertical scale is replaced; the other two axes keep what they had.
    m_pWidgetsContainer->SetScale(scale.x, (panelHeight - top) / panelHeight, scale.z);
    return true;
}

void CVUDevPanel::Draw()
{
    if (m_pPanelView == nullptr)
    {
        return;
    }
    // Whether the panel is fully open is asked only when a widget would draw:
    // a closed panel with every widget off costs the walk alone.
    bool checked = false;
    for (CVUDevWidget* widget : m_vWidgets)
    {
        if (IsDrivenState(widget->GetState()))
        {
            if (!checked)
            {
                // No widget draws under a fully open panel; while it fades in or out they still
                // do.
                if (IsFullyOpen())
                {
                    return;
                }
                checked = true;
            }
            widget->OnDraw();
        }
    }
}

// ---- Keys ------------------------------------------------------------------

bool CVUDevPanel::IsPlayPauseActivation(const CVUKeyEvent& event)
{
    // A different key in between breaks the series of presses.
    if (event.GetKeyCode() != VU_KEY_PLAY_PAUSE)
    {
        m_uPlayPauseCount = 0;
        m_PlayPauseTime = 0;
        return false;
    }
    const VU_INT64 now = Now();
    // The gap is measured from the previous press, not from the first. Presses at 0, 0.4 and 0.8
    // seconds activate the panel; with the third at 1.0 the gap is 0.6, so that press becomes the
    // first of a new series.
    if (m_uPlayPauseCount != 0 && now - m_PlayPauseTime > ACTIVATION_WINDOW_US)
    {
        m_PlayPauseTime = now;
        m_uPlayPauseCount = 1;
        return false;
    }
    m_PlayPauseTime = now;
    ++m_uPlayPauseCount;
    if (m_uPlayPauseCount >= 3)
    {
        m_uPlayPauseCount = 0;
        m_PlayPauseTime = 0;
        return true;
    }
    return false;
}

bool CVUDevPanel::IsKeySequenceActivation(const CVUKeyEvent& event)
{
    // Confirm stands in for Enter, so that a device with only that key can finish the sequence.
    const VU_KEY_CODE code = event.GetKeyCode() == VU_KEY_CONFIRM ? VU_KEY_ENTER : event.GetKeyCode();
    // A wrong key returns to the start and is not itself tried as the first key. The index stays
    // below the sequence's length because it is reset as soon as it reaches it.
    if (code != KEY_SEQUENCE_CODE[m_uKeySequenceIndex])
    {
        m_uKeySequenceIndex = 0;
        m_KeySequenceTime = 0;
        return false;
    }
    const VU_INT64 now = Now();
    // A key that comes too late starts the sequence over and does not count as its first key.
    if (m_uKeySequenceIndex != 0 && now - m_KeySequenceTime > ACTIVATION_WINDOW_US)
    {
        m_KeySequenceTime = now;
        m_uKeySequenceIndex = 0;
        return false;
    }
    m_KeySequenceTime = now;
    ++m_uKeySequenceIndex;
    if (m_uKeySequenceIndex >= KEY_SEQUENCE_LENGTH)
    {
        m_uKeySequenceIndex = 0;
        m_KeySequenceTime = 0;
        return true;
    }
    return false;
}

bool CVUDevPanel::IsKeyActivation(const CVUKeyEvent& event)
{
    bool activates = false;
    const VU_KEY_CODE code = event.GetKeyCode();
    // These direct keys return before the two counters below see them, so they leave a series in
    // progress as it was.
    if (code == VU_KEY_F3 || code == 17)
    {
        activates = true;
    }
    else if (code == VU_KEY_DEFAULT && event.GetCharacterCode() == '`' && event.IsControl())
    {
        activates = true;
    }
    else if (IsPlayPauseActivation(event))
    {
        activates = true;
    }
    else if (IsKeySequenceActivation(event))
    {
        activates = true;
    }
    if (activates)
    {
        // The key that toggles the panel will also be released. HandleKeyInputs takes that
        // release, so that nobody receives a key-up without its key-down.
        m_bSwallowNextKeyUp = true;
    }
    return activates;
}

void CVUDevPanel::HandleShortcutKey(const CVUKeyEvent& event)
{
    const VU_ASCII_CODE character = event.GetCharacterCode();
    unsigned int index = 0;
    if (character >= '1' && character <= '9')
    {
        // '1' to '9' give the indices 0 to 8, and 'A' to 'Z' continue with 9 to 34, so 'C' is
        // index 11. An index beyond the list finds no item further down.
        index = static_cast<unsigned int>(character - '1');
    }
    else if (character >= 'A' && character <= 'Z')
    {
        index = static_cast<unsigned int>(character - 'A') + 9;
    }
    else
    {
        return;
    }
    // A click queued before the key (on the "X") may close the panel first:
    // the key is then no shortcut.
    DeliverQueuedInput();
    if (!IsActive())
    {
        return;
    }
    CVUSceneView* item = GetPanelItem(index);
    CVUPushButtonView* button = item != nullptr ? item->GetNode<CVUPushButtonView>(ITEM_BUTTON_NAME) : nullptr;
    // A key does no more than a click could: a missing or disabled button ignores it.
    if (button == nullptr || !button->IsEnabled())
    {
        return;
    }
    CVUAbstractTimeline* press = button->GetTimeline(CVUString(PRESS_MARKER));
    if (press != nullptr)
    {
        press->StartReverse();
    }
    // Emits the button's own signal, so the key takes the same path as a click and ends in
    // OnPanelItemClicked. The index may be passed because the items' button IDs are kept equal to
    // it.
    button->ButtonClicked(static_cast<int>(index));
}

bool CVUDevPanel::HandleKeyInputs(const CVUKeyEvent& event)
{
    if (event.GetType() == VU_KEY_DOWN)
    {
        // Tested before the rest, whether the panel is open or closed, so the keys that open it
        // close it as well.
        if (IsKeyActivation(event))
        {
            ToggleVisibility();
            return true;
        }
        if (IsActive() && event.GetKeyCode() == VU_KEY_ESCAPE)
        {
            // Escape closes: not a panel that a click queued before it has closed already.
            DeliverQueuedInput();
            if (IsActive())
            {
                // Escape is no activation key, so its release has to be marked here.
                m_bSwallowNextKeyUp = true;
                ToggleVisibility();
                return true;
            }
        }
        if (IsActive() && event.GetKeyCode() == VU_KEY_DEFAULT)
        {
            HandleShortcutKey(event);
        }
    }
    else if (event.GetType() == VU_KEY_UP && m_bSwallowNextKeyUp)
    {
        // One release is taken for each mark, whatever its key is.
        m_bSwallowNextKeyUp = false;
        return true;
    }
    // Widgets get keys only while the panel is closed, in list order, and the first to accept one
    // ends the walk.
    if (m_pPanelView != nullptr && !IsActive())
    {
        for (CVUDevWidget* widget : m_vWidgets)
        {
            if (IsDriven(widget) && widget->OnHandleKeyInputs(event))
            {
                return true;
            }
        }
    }
    return false;
}

// ---- Pointer input ---------------------------------------------------------

bool CVUDevPanel::IsTouchActivation(int x, int y)
{
    int w = 0;
    int h = 0;
    if (!GetSurfaceSize(&w, &h))
    {
        return false;
    }
    // Each corner is a square with a side of 15 percent of the shorter edge. On 1920 by 1080 that
    // is 162 pixels, so a tap at (100, 1000) lies in the bottom-left corner, since 1000 is above
    // 1080 - 162 = 918. The three taps may fall in different corners, because only their number is
    // kept.
    const int d = static_cast<int>(std::min(w, h) * 0.15);
    const bool inCorner = (x < d && y < d) || (x < d && y > h - d) || (x > w - d && y < d) ||
                          (x > w - d && y > h - d);
    // A tap anywhere else breaks the series.
    if (!inCorner)
    {
        m_uCornerTapCount = 0;
        m_CornerTapTime = 0;
        return false;
    }
    const VU_INT64 now = Now();
    // A late tap is kept as the first of a new series, as with the play/pause key.
    if (m_uCornerTapCount != 0 && now - m_CornerTapTime > ACTIVATION_WINDOW_US)
    {
        m_CornerTapTime = now;
        m_uCornerTapCount = 1;
        return false;
    }
    m_CornerTapTime = now;
    ++m_uCornerTapCount;
    if (m_uCornerTapCount >= 3)
    {
        m_uCornerTapCount = 0;
        m_CornerTapTime = 0;
        return true;
    }
    return false;
}

bool CVUDevPanel::HandleSimulatedKeys(int x, int y, VU_EVENT_TYPE type, CVUDevWidget* widget)
{
    if (!widget->IsUsingSimulatedKeys())
    {
        return false;
    }
    if (type == VU_ACTION_UP)
    {
        // The release ends the simulated key but is not consumed, so the widget's own pointer
        // handler still receives it.
        widget->SimulatedKeyPressesEnded();
        return false;
    }
    if (type != VU_ACTION_DOWN)
    {
        return false;
    }
    int w = 0;
    int h = 0;
    if (!GetSurfaceSize(&w, &h))
    {
        return false;
    }
    // The edge bands take 30 percent of the shorter side, 324 pixels on 1920 by 1080, and the area
    // inside them acts as Enter.
    const int e = static_cast<int>(std::min(w, h) * 0.3);
    VU_KEY_CODE key = VU_KEY_NULL;
    // Where two bands overlap, the nearer edge wins: (100, 50) is closer to the top and gives the
    // up arrow. A point equally far from both, such as (50, 50), matches no branch and gives no
    // key.
    if (x < e && x < y && x < h - y)
    {
        key = VU_KEY_LEFT_ARROW;
    }
    else if (y < e && y < x && y < w - x)
    {
        key = VU_KEY_UP_ARROW;
    }
    else if (x > w - e && w - x < y && w - x < h - y)
    {
        key = VU_KEY_RIGHT_ARROW;
    }
    else if (y > h - e && h - y < x && h - y < w - x)
    {
        key = VU_KEY_DOWN_ARROW;
    }
    else if (x > e && x < w - e && y > e && y < h - e)
    {
        key = VU_KEY_ENTER;
    }
    else
    {
        return false;
    }
    // Only the key-down is made here; its end is reported by SimulatedKeyPressesEnded on release
    // or when input is cancelled.
    CVUKeyEvent event(VU_KEY_DOWN);
    event.SetKeyCode(key);
    return widget->SimulateKeyPress(event);
}

bool CVUDevPanel::HandleActionInputs(int x, int y, int z, unsigned char attribute, VU_EVENT_TYPE type,
                                     unsigned char pointerId, bool hover)
{
    // IsTouchActivation must stay last in the test, since it counts the presses it sees: releases,
    // and presses on an open panel, must not reach it. Corner taps therefore open the panel but do
    // not close it.
    if (type == VU_ACTION_DOWN && !IsActive() && IsTouchActivation(x, y))
    {
        ToggleVisibility();
        return true;
    }
    // While the panel is open, pointer events are left to the scene, where its own buttons receive
    // them.
    if (m_pPanelView == nullptr || IsActive())
    {
        return false;
    }
    for (CVUDevWidget* widget : m_vWidgets)
    {
        if (!IsDriven(widget))
        {
            continue;
        }
        // The simulated keys are tried first; the widget sees the raw event only if they did not
        // consume it.
        if (HandleSimulatedKeys(x, y, type, widget) ||
            widget->OnHandleActionInputs(x, y, z, attribute, type, pointerId, hover))
        {
            return true;
        }
    }
    return false;
}

bool CVUDevPanel::PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                 CVUEventHandler* handler)
{
    // The widgets filter events under the same condition as their input: the panel is loaded and
    // closed.
    if (m_pPanelView == nullptr || IsActive())
    {
        return false;
    }
    for (CVUDevWidget* widget : m_vWidgets)
    {
        if (IsDriven(widget) && widget->OnPreFilterEvent(dispatcher, event, handler))
        {
            return true;
        }
    }
    return false;
}

bool CVUDevPanel::PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*)
{
    return false;
}

// ---- Widgets and their items -----------------------------------------------

CVUSceneView* CVUDevPanel::GetPanelItem(unsigned int index) const
{
    // Null can mean an index past the end or an item that failed to build; callers treat both
    // alike.
    return index < m_vPanelItems.size() ? m_vPanelItems[index] : nullptr;
}

// Takes ownership of the widget, which the destructor deletes, so a widget must be added only
// once. Widgets may be added before the panel is loaded; Initialize then builds their items.
void CVUDevPanel::AddWidget(CVUDevWidget* widget, INSERT_POSITION position)
{
    if (widget == nullptr)
    {
        return;
    }
    const unsigned int index = position == INSERT_FRONT ? 0 : static_cast<unsigned int>(m_vWidgets.size());
    m_vWidgets.insert(m_vWidgets.begin() + index, widget);
    if (position == INSERT_FRONT)
    {
        // Inserting at the front shifts all the other widgets, so each is told its new index; at
        // the back only the new widget needs one.
        for (unsigned int i = 0; i < m_vWidgets.size(); ++i)
        {
            m_vWidgets[i]->SetParentPanel(this, i);
        }
    }
    else
    {
        widget->SetParentPanel(this, index);
    }
    // The widget is already in the list here, as AddViewForWidget reads it back by index.
    if (m_pPanelView != nullptr && m_pScrollingPanel != nullptr && m_pPanelItemTemplate)
    {
        AddViewForWidget(index);
        if (position == INSERT_FRONT)
        {
            RenumberPanelItems();
        }
    }
}

void CVUDevPanel::RenumberPanelItems()
{
    // A click on an item must reach the widget it shows, whatever was inserted before it.
    for (unsigned int i = 0; i < m_vPanelItems.size(); ++i)
    {
        CVUSceneView* item = m_vPanelItems[i];
        if (item == nullptr)
        {
            continue;
        }
        CVUPushButtonView* button = item->GetNode<CVUPushButtonView>(ITEM_BUTTON_NAME);
        if (button != nullptr)
        {
            button->SetButtonID(static_cast<int>(i));
        }
        CVUPushButtonView* arrow = item->GetNode<CVUPushButtonView>(CONFIGURE_ARROW_NAME);
        if (arrow != nullptr)
        {
            arrow->SetButtonID(static_cast<int>(i));
        }
    }
}

void CVUDevPanel::AddViewForWidget(unsigned int index)
{
    // Pads the list with null so that the insertion below stays within range and the item gets its
    // widget's index.
    if (index > m_vPanelItems.size())
    {
        m_vPanelItems.resize(index, nullptr);
    }
    CVUDevWidget* widget = m_vWidgets[index];
    CVUSceneView* item = new CVUSceneView();
    item->BuildFromTemplate(m_pSceneManager, m_pPanelItemTemplate);
    if (!item->Init())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to init panel item view.");
        delete item;
        // The failed item keeps its place as null; without it, all later items would stand for the
        // wrong widgets.
        m_vPanelItems.insert(m_vPanelItems.begin() + index, nullptr);
        return;
    }
    CVUPushButtonView* button = item->GetNode<CVUPushButtonView>(ITEM_BUTTON_NAME);
    if (button != nullptr)
    {
        button->SetButtonID(static_cast<int>(index));
        button->ButtonClicked.Connect(*this, &CVUDevPanel::OnPanelItemClicked);
    }
    CVUPushButtonView* arrow = item->GetNode<CVUPushButtonView>(CONFIGURE_ARROW_NAME);
    if (arrow != nullptr)
    {
        // The arrow shows only for a widget that declares configuration items, as the log console
        // does in its constructor.
        arrow->Show(widget->IsUsingConfigurationItems());
        arrow->SetButtonID(static_cast<int>(index));
        arrow->ButtonClicked.Connect(*this, &CVUDevPanel::OnConfigureButtonClicked);
    }
    // Children run against the widget order. With one other child in the list, index 0 asks for
    // position 1 - 0 - 1 = 0, and index 1, added next, for 2 - 1 - 1 = 0, ahead of it. A widget
    // put in front of ten items asks for 11 - 0 - 1 = 10.
    const int position = static_cast<int>(m_pScrollingPanel->GetChildCount()) - static_cast<int>(index) - 1;
    m_pScrollingPanel->AddChild(item, position);
    m_vPanelItems.insert(m_vPanelItems.begin() + index, item);
}

void CVUDevPanel::UpdatePanelItems()
{
    if (m_pPanelView == nullptr)
    {
        return;
    }
    // The two lists can differ in length when loading stopped before the items were built.
    const size_t count = std::min(m_vPanelItems.size(), m_vWidgets.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (m_vPanelItems[i] != nullptr)
        {
            UpdatePanelItem(m_vPanelItems[i], m_vWidgets[i]);
        }
    }
}

void CVUDevPanel::UpdatePanelItem(CVUSceneView* item, CVUDevWidget* widget)
{
    // Must come before the state is read, so that the item shows what the widget is doing now.
    widget->RefreshState();
    const int state = widget->GetState();
    CVUTextSceneNode* title = item->GetNode<CVUTextSceneNode>(TITLE_NAME);
    if (title != nullptr)
    {
        title->SetText(widget->GetTitle());
    }
    CVUTextSceneNode* subtitle = item->GetNode<CVUTextSceneNode>(SUBTITLE_NAME);
    if (subtitle != nullptr)
    {
        subtitle->SetText(widget->GetSubtitle());
    }
    CVUPushButtonView* button = item->GetNode<CVUPushButtonView>(ITEM_BUTTON_NAME);
    if (button != nullptr)
    {
        SetButtonEnabled(button, state != CVUDevWidget::STATE_DISABLED);
    }
    CVUPushButtonView* arrow = item->GetNode<CVUPushButtonView>(CONFIGURE_ARROW_NAME);
    if (arrow != nullptr)
    {
        // While a widget is being configured, only its own arrow stays enabled. This repeats the
        // rule of ConfigureConfigureArrows, since a refresh would otherwise enable the other
        // arrows again.
        const bool enabled = widget == m_pConfiguredWidget ||
                             (state != CVUDevWidget::STATE_DISABLED && m_pConfiguredWidget == nullptr);
        SetButtonEnabled(arrow, enabled);
    }
    CVUSceneView* indicator = item->GetNode<CVUSceneView>(INDICATOR_NAME);
    if (indicator != nullptr)
    {
        indicator->Show(widget->IsUsingIndicator());
        if (widget->IsUsingIndicator())
        {
            CVUAbstractTimeline* timeline = indicator->GetTimeline(
                CVUString(state == CVUDevWidget::STATE_ACTIVE ? ACTIVE_MARKER : INACTIVE_MARKER));
            if (timeline != nullptr)
            {
                // Started and finished at once, so that the indicator jumps to its final look
                // instead of playing the change.
                timeline->StartForward();
                timeline->Finish();
            }
        }
    }
    item->GetNode(CVUString(SHORTCUT_NAME));
}

void CVUDevPanel::SimulatePanelItemClicked(unsigned int index)
{
    // Runs the whole path of a click, with its index check and the refresh of the items, but does
    // not ask whether the item's button is enabled.
    OnPanelItemClicked(static_cast<int>(index));
}

void CVUDevPanel::SimulateConfigurationItemClicked(unsigned int widgetIndex, unsigned int itemIndex)
{
    if (widgetIndex >= m_vWidgets.size())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unknown widget index: %u", widgetIndex);
        return;
    }
    // Goes straight to the widget: the subpanel need not be open, and the panel's items are not
    // refreshed here.
    m_vWidgets[widgetIndex]->OnConfigurationItemClicked(static_cast<int>(itemIndex));
}

void CVUDevPanel::OnPanelItemClicked(int index)
{
    // The negative test comes first, because the cast would turn a negative index into a huge one.
    if (index < 0 || static_cast<size_t>(index) >= m_vWidgets.size())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unknown widget index: %d", index);
        return;
    }
    CVUDevWidget* widget = m_vWidgets[index];
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Dev widget clicked at index %d with title '%s'", index,
           widget->GetTitle().GetData());
    // The widget's handler can do anything, even destroy this panel. The watch is set up before
    // the call and tells afterwards whether members may still be touched.
    CVUCourse::Watch watch(m_course);
    widget->OnPanelItemClicked();
    if (!watch.Lives())
    {
        return;
    }
    // All items are refreshed, not just the clicked one, since one widget's click may change the
    // state of others.
    UpdatePanelItems();
}

void CVUDevPanel::OnConfigureButtonClicked(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_vWidgets.size())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unknown widget index: %d", index);
        return;
    }
    CVUDevWidget* widget = m_vWidgets[index];
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG,
           "Dev widget's configure button clicked at index %d for widget with title '%s'", index,
           widget->GetTitle().GetData());
    // As in OnPanelItemClicked, the panel may be gone when the handler returns.
    CVUCourse::Watch watch(m_course);
    // The panel does not open the subpanel itself; that is left to the widget, which knows its
    // items.
    widget->OnConfigureButtonClicked();
    if (!watch.Lives())
    {
        return;
    }
    UpdatePanelItems();
}

// ---- Configuration subpanel ------------------------------------------------

void CVUDevPanel::SetUpConfigurationSubpanel()
{
    m_pConfigurationSubpanel =
        m_pPanelContainer != nullptr ? m_pPanelContainer->GetNode<CVUSceneView>(SUBPANEL_NAME) : nullptr;
    if (m_pConfigurationSubpanel == nullptr)
    {
        return;
    }
    // Hidden until a widget's items are shown; OnConfigureSubpanelAnimationComplete hides it again
    // after each closing.
    m_pConfigurationSubpanel->Show(false);
    // This timeline was fetched from the subpanel's view and not built for the controller, so the
    // controller must not own it, unlike the panel's "In" group.
    m_SubpanelController.SetTimelines(m_pConfigurationSubpanel->GetTimeline(CVUString(SHOW_SUBPANEL_MARKER)), nullptr,
                                      CVUAnimationToggleController::CALLER_OWNS);
    m_SubpanelController.AnimationEnded.Connect(*this, &CVUDevPanel::OnConfigureSubpanelAnimationComplete);
    CVUPushButtonView* closeButton = m_pConfigurationSubpanel->GetNode<CVUPushButtonView>(CLOSE_BUTTON_NAME);
    if (closeButton != nullptr)
    {
        closeButton->ButtonClicked.Connect(*this, &CVUDevPanel::CloseConfigurationSubpanel);
    }
    CVUScrollingView* list = m_pConfigurationSubpanel->GetNode<CVUScrollingView>(SCROLLING_SUBPANEL_NAME);
    if (list != nullptr)
    {
        PrepareList(list);
        m_pSubpanelListBar = BindScrollBar(list, SUBPANEL_SCROLL_BAR_NAME);
    }
}

std::unique_ptr<CVUDevPanelScrollBar> CVUDevPanel::BindScrollBar(CVUScrollingView* list, const char* barName) const
{
    CVUScrollBarView* bar =
        m_pPanelContainer != nullptr ? m_pPanelContainer->GetNode<CVUScrollBarView>(CVUString(barName)) : nullptr;
    if (bar == nullptr)
    {
        // Without a bar in the template the caller simply holds an empty pointer.
        return std::unique_ptr<CVUDevPanelScrollBar>();
    }
    return std::unique_ptr<CVUDevPanelScrollBar>(new CVUDevPanelScrollBar(list, bar));
}

void CVUDevPanel::PrepareList(CVUScrollingView* list)
{
    // The list's layout places the items; the list's own camera keeps its place.
    CVUSceneNode* camera = list->GetCamera();
    CVULayoutConfig* config =
        camera != nullptr ? camera->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE) : nullptr;
    if (config != nullptr)
    {
        config->SetLayoutable(false);
    }
}

bool CVUDevPanel::IsConfigurationSubpanelOpen() const
{
    // Both states are needed: a subpanel left on in a closed panel does not count as open.
    return IsActive() && m_SubpanelController.GetState() == CVUAnimationToggleController::ON;
}

void CVUDevPanel::OpenConfigurationSubpanel(CVUDevWidget* widget,
                                            const std::vector<std::pair<CVUString, CVUString> >& items)
{
    // Refused before anything is shown, so an empty list leaves the subpanel and the arrows as
    // they were. With items given, the widget must not be null, as the buttons connect to it.
    if (items.empty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Cannot open a configuration subpanel when no items are provided.");
        return;
    }
    if (m_pConfigurationSubpanel != nullptr)
    {
        m_pConfigurationSubpanel->Show(true);
    }
    m_SubpanelController.ToggleOn();
    // Records the widget as the configured one and disables the other arrows until the subpanel
    // closes.
    ConfigureConfigureArrows(widget);

    CVUScrollingView* list = m_pConfigurationSubpanel != nullptr
                                 ? m_pConfigurationSubpanel->GetNode<CVUScrollingView>(SCROLLING_SUBPANEL_NAME)
                                 : nullptr;
    if (list == nullptr)
    {
        return;
    }
    // Removes the buttons of the previous list, recognised by their name, so that the list's other
    // children stay. Again the walk runs backwards because of the shifting indices.
    for (unsigned int i = list->GetChildCount(); i > 0; --i)
    {
        CVUSceneNode* child = list->GetChild(i - 1);
        if (child != nullptr && child->GetName() == CONFIGURE_ITEM_NAME)
        {
            list->RemoveChild(child);
            // Deletion is deferred, because this rebuild may be running inside the click of one of
            // these very buttons.
            child->RequestDeletion();
        }
    }
    CVUSharedPtr<CVUAssetViewTemplate> itemTemplate =
        CVUViewTemplate::GetViewTemplate(PANEL_CONFIGURATION_ITEM_TEMPLATE_NAME);
    if (!itemTemplate)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not locate the view template for panel configuration items.");
        return;
    }
    for (size_t i = 0; i < items.size(); ++i)
    {
        CVUPushButtonView* button = new CVUPushButtonView();
        button->BuildFromTemplate(m_pSceneManager, itemTemplate);
        if (!button->Init())
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to init panel configuration item view.");
            delete button;
            // A failure ends the filling; the buttons added before it stay usable.
            return;
        }
        CVUTextSceneNode* title = button->GetNode<CVUTextSceneNode>(TITLE_NAME);
        if (title != nullptr)
        {
            title->SetText(items[i].first);
        }
        CVUTextSceneNode* subtitle = button->GetNode<CVUTextSceneNode>(SUBTITLE_NAME);
        if (subtitle != nullptr)
        {
            subtitle->SetText(items[i].second);
        }
        // The name is what the next rebuild looks for; a button without it would stay in the list.
        button->SetName(CONFIGURE_ITEM_NAME);
        // The ID is the position in the given items, and it is what the widget's
        // OnConfigurationItemClicked receives.
        button->SetButtonID(static_cast<int>(i));
        button->ButtonClicked.Connect(*widget, &CVUDevWidget::OnConfigurationItemClicked);
        // The fixed position keeps the first child in place and puts each new button before those
        // already added, the same reversed order as in the main list.
        list->AddChild(button, 1);
    }
}

void CVUDevPanel::ReconfigureConfigurationSubpanel(CVUDevWidget* widget)
{
    // The index used below has a meaning only in the panel that assigned it.
    if (widget == nullptr || widget->GetParentPanel() != this)
    {
        return;
    }
    // Only the list that shows this widget's items is rebuilt. A widget whose
    // item closed the panel (or that a driver reaches while the panel is
    // closed) would otherwise open the subpanel again behind the closing
    // panel, and the next opening would show that stale list.
    if (!IsConfigurationSubpanelOpen() || m_pConfiguredWidget != widget)
    {
        return;
    }
    // Takes the path of a click on the arrow, so the widget gets the chance to supply its current
    // items again.
    OnConfigureButtonClicked(static_cast<int>(widget->GetIndexInPanel()));
}

void CVUDevPanel::ConfigureConfigureArrows(CVUDevWidget* widget)
{
    const size_t count = std::min(m_vPanelItems.size(), m_vWidgets.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (m_vPanelItems[i] == nullptr)
        {
            continue;
        }
        CVUPushButtonView* arrow = m_vPanelItems[i]->GetNode<CVUPushButtonView>(CONFIGURE_ARROW_NAME);
        if (arrow != nullptr)
        {
            // A null widget enables all arrows again, which is how the subpanel's closing releases
            // them.
            SetButtonEnabled(arrow, widget == nullptr || widget == m_vWidgets[i]);
        }
    }
    m_pConfiguredWidget = widget;
}

void CVUDevPanel::CloseConfigurationSubpanel()
{
    // The arrows are released at once, not at the end of the animation, so another widget can be
    // configured while the subpanel still closes.
    ConfigureConfigureArrows(nullptr);
    m_SubpanelController.ToggleOff();
}

void CVUDevPanel::OnConfigureSubpanelAnimationComplete()
{
    // If the subpanel was opened again before this call, its state is on and it must stay shown.
    if (m_SubpanelController.GetState() == CVUAnimationToggleController::OFF && m_pConfigurationSubpanel != nullptr)
    {
        m_pConfigurationSubpanel->Show(false);
    }
}
