#ifndef VUDEVPANEL_H
#define VUDEVPANEL_H

#include "event/VuEvent.h"
#include "event/VuEventFilter.h"
#include "input/VuBackButtonHandler.h"
#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"
#include "view/VuAnimationToggleController.h"

#include <memory>
#include <utility>
#include <vector>

class CVUAbstractTimeline;
class CVUApp;
class CVUAssetViewTemplate;
class CVUDevPanelScrollBar;
class CVUDevWidget;
class CVUKeyEvent;
class CVUSceneManager;
class CVUSceneView;
class CVUScrollingView;

// The on-screen developer panel: a list of developer widgets opened over the
// running application by F3, Control+grave, three presses of play/pause, a
// nine-key sequence or three taps in screen corners. It loads its interface
// from the developer-panel assets on the first opening. While loaded and
// closed it hands frame updates, drawing, keys, pointer input and dispatcher
// events to the widgets that are on, before the application sees them.
// Main thread only.
class CVUDevPanel : public CVUSignalHandler, public CVUEventFilter, public CVUBackButtonHandler::Listener
{
public:
    // Every asset name of the developer panel contains this text.
    static constexpr const char DEV_PANEL_ASSETS_PREFIX[] = "VuroEngineDevPanel";

    enum INSERT_POSITION
    {
        INSERT_FRONT = 0,  // before every widget
        INSERT_BACK = 1    // after every widget (also any value but 0)
    };

    // Stores both; loads nothing.
    CVUDevPanel(CVUSceneManager* sceneManager, CVUApp* app);
    // Deletes the widgets in list order; the panel scene stays with the scene manager.
    virtual ~CVUDevPanel();

    // Application hooks of the panel's "User Signal Hook" item.
    CVUSignal<> UserActivated;
    CVUSignal<> UserDeactivated;

    virtual bool OnBackButtonPressed() override;
    virtual bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                CVUEventHandler* handler) override;
    virtual bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                 CVUEventHandler* handler) override;

    // Loads the panel scene and builds the items; Open() calls it the first time.
    void Initialize();
    void Open();
    void Close();
    // Delivers the input queued on this thread first, then closes or opens.
    void ToggleVisibility();
    // Loaded and the open/close controller ON.
    bool IsActive() const;
    // Loaded and the panel container shown (until the close animation ends).
    bool IsVisible() const;
    // Visible and the container's "In" animation not playing.
    bool IsFullyOpen() const;
    bool IsLoaded() const { return m_pPanelView != nullptr; }

    // Whether a widget needs a redraw; clears *skip while the panel is visible or active.
    bool Update(bool* skip);
    // Draws the widgets that are on after the scene, unless the panel is fully open.
    void Draw();
    // True when the panel consumed the input. Before a key or a tap makes the
    // panel act, the input queued before it is delivered.
    bool HandleKeyInputs(const CVUKeyEvent& event);
    bool HandleActionInputs(int x, int y, int z, unsigned char attribute, VU_EVENT_TYPE type,
                            unsigned char pointerId, bool hover);

    // Adds a widget; the panel owns it from then on.
    void AddWidget(CVUDevWidget* widget, INSERT_POSITION position);
    // A widget whose view is shown hears back presses through the panel, before
    // the panel itself (the last added first), instead of beside the
    // application's own listener; the panel holds the back-button overlay while it
    // is open or any such widget is shown. Removing an unknown listener does nothing.
    void AddBackButtonListener(CVUBackButtonHandler::Listener* listener);
    void RemoveBackButtonListener(CVUBackButtonHandler::Listener* listener);
    void SimulatePanelItemClicked(unsigned int index);
    void SimulateConfigurationItemClicked(unsigned int widgetIndex, unsigned int itemIndex);
    void OpenConfigurationSubpanel(CVUDevWidget* widget, const std::vector<std::pair<CVUString, CVUString> >& items);
    void ReconfigureConfigurationSubpanel(CVUDevWidget* widget);
    void CloseConfigurationSubpanel();
    bool IsConfigurationSubpanelOpen() const;

    // Slots of the items' buttons and of the subpanel's animation.
    void OnPanelItemClicked(int index);
    void OnConfigureButtonClicked(int index);
    void OnConfigureSubpanelAnimationComplete();
    // Slot of the open/close animation.
    void OnAnimationComplete();
    // Slot of the application's going to the background: the presses and held
    // keys handed to the widgets end there.
    void OnBackgroundEntered();

    CVUApp* GetApp() const { return m_pApp; }
    CVUSceneManager* GetSceneManager() const { return m_pSceneManager; }
    // The loaded panel's root view; null before loading.
    CVUSceneView* GetPanelView() const { return m_pPanelView; }
    CVUSceneView* GetWidgetsContainer() const { return m_pWidgetsContainer; }
    const std::vector<CVUDevWidget*>& GetWidgets() const { return m_vWidgets; }
    // The panel item of a widget index; null when it has none.
    CVUSceneView* GetPanelItem(unsigned int index) const;
    CVUSceneView* GetPanelContainer() const { return m_pPanelContainer; }
    CVUSceneView* GetConfigurationSubpanel() const { return m_pConfigurationSubpanel; }
    CVUDevWidget* GetConfiguredWidget() const { return m_pConfiguredWidget; }

private:
    CVUDevPanel(const CVUDevPanel&) = delete;
    CVUDevPanel& operator=(const CVUDevPanel&) = delete;

    void CreateSystemWidgets();
    void SetUpConfigurationSubpanel();
    void AddViewForWidget(unsigned int index);
    void UpdatePanelItem(CVUSceneView* item, CVUDevWidget* widget);
    void UpdatePanelItems();
    void ConfigureConfigureArrows(CVUDevWidget* widget);
    void RenumberPanelItems();
    static void PrepareList(CVUScrollingView* list);
    // The scroll bar of that name in the panel container kept in step with
    // the list; null without one.
    std::unique_ptr<CVUDevPanelScrollBar> BindScrollBar(CVUScrollingView* list, const char* barName) const;

    bool IsKeyActivation(const CVUKeyEvent& event);
    bool IsPlayPauseActivation(const CVUKeyEvent& event);
    bool IsKeySequenceActivation(const CVUKeyEvent& event);
    bool IsTouchActivation(int x, int y);
    bool HandleSimulatedKeys(int x, int y, VU_EVENT_TYPE type, CVUDevWidget* widget);
    void HandleShortcutKey(const CVUKeyEvent& event);

    static bool IsDriven(const CVUDevWidget* widget);
    // Takes or gives back the back-button overlay after a change of either.
    void UpdateBackButtonOverlay();
    // Clears the focus when a view inside the panel holds it.
    void ClearFocusInPanel();
    // Ends every press and held key handed to the widgets, whose release they
    // will not see: a held simulated key stops repeating, and each widget
    // hears OnInputCancelled.
    void CancelWidgetInput();
    // Keeps the widgets' views clear of the application's frame-statistics
    // band: the widgets container is fitted to the surface below it. True
    // when the container moved.
    bool FitWidgetsBelowBand();

    std::vector<CVUDevWidget*> m_vWidgets;
    std::vector<CVUBackButtonHandler::Listener*> m_vBackButtonListeners;
    std::vector<CVUSceneView*> m_vPanelItems;
    CVUSharedPtr<CVUAssetViewTemplate> m_pPanelItemTemplate;
    CVUAnimationToggleController m_OpenCloseController;
    // The "In" group over the panel scene; owned by the open/close controller.
    CVUAbstractTimeline* m_pInGroup;
    CVUSceneView* m_pPanelView;
    CVUSceneView* m_pPanelContainer;
    CVUScrollingView* m_pScrollingPanel;
    CVUSceneView* m_pWidgetsContainer;
    CVUSceneView* m_pConfigurationSubpanel;
    // The scroll bars beside the panel's list and the subpanel's, when the
    // templates have them.
    std::unique_ptr<CVUDevPanelScrollBar> m_pPanelListBar;
    std::unique_ptr<CVUDevPanelScrollBar> m_pSubpanelListBar;
    CVUAnimationToggleController m_SubpanelController;
    CVUDevWidget* m_pConfiguredWidget;
    VU_UINT8 m_uCornerTapCount;
    VU_INT64 m_CornerTapTime;
    VU_UINT8 m_uPlayPauseCount;
    VU_INT64 m_PlayPauseTime;
    VU_UINT8 m_uKeySequenceIndex;
    VU_INT64 m_KeySequenceTime;
    bool m_bSwallowNextKeyUp;
    // The panel showed or hid its container since the last update.
    bool m_bRedrawNeeded;
    // The band's height and the surface's height, in pixels, that the widgets
    // container was last fitted to (-1 before the first fitting).
    int m_nFittedBandHeight;
    int m_nFittedSurfaceHeight;
    // The widgets driven at the last update, in order: one that stops being
    // driven stops drawing, and the frame without it must be drawn.
    std::vector<const CVUDevWidget*> m_vDrivenWidgets;
    CVUSceneManager* m_pSceneManager;
    CVUApp* m_pApp;
    // Tells a click handed to a widget whether the panel outlived it: the
    // widget's slots may end the application, and the panel with it.
    CVUCourse m_course;
};

#endif
