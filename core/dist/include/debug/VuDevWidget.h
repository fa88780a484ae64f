#ifndef VUDEVWIDGET_H
#define VUDEVWIDGET_H

#include "input/VuBackButtonHandler.h"
#include "event/VuEvent.h"
#include "event/VuKeyEvent.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuTimer.h"
#include "utility/VuString.h"

#include <utility>
#include <vector>

class CVUDevPanel;
class CVUEventDispatcher;
class CVUEventHandler;
class CVUSceneNode;

// One tool of the developer panel. The panel owns its widgets, numbers them and
// drives them through the hooks below; the widget's panel item shows its title,
// subtitle, state and, when it has configuration items, a configure arrow.
// Main thread only.
class CVUDevWidget : public CVUSignalHandler
{
public:
    // What the panel item shows and whether the panel drives the widget.
    enum WIDGET_STATE : VU_INT32
    {
        STATE_ACTIVE = 0,    // on: indicator shows "Active"; updated, drawn, given input
        STATE_INACTIVE = 1,  // off: indicator shows "Inactive"; not driven
        STATE_ACTION = 2,    // a plain action item without indicator; driven
        STATE_DISABLED = 3   // item and configure arrow disabled; not driven
    };

    // (title, subtitle) of each configuration item, in display order.
    typedef std::vector<std::pair<CVUString, CVUString> > ConfigurationItems;

    CVUDevWidget(const CVUString& title, const CVUString& subtitle);
    virtual ~CVUDevWidget();

    virtual const CVUString& GetTitle() const;
    virtual const CVUString& GetSubtitle() const;
    // What a click on the panel item does.
    virtual void OnPanelItemClicked() = 0;
    // Recomputes state (and subtitle) before the panel redraws the item.
    virtual void RefreshState();
    // Opens the configuration subpanel with GetConfigurationButtonTitles().
    virtual void OnConfigureButtonClicked();
    virtual void OnConfigurationItemClicked(int index);
    // Drawn after the scene, except while the panel is fully open.
    virtual void OnDraw();
    // True when the frame must be redrawn; may set *skip (which may be null).
    virtual bool OnUpdate(bool* skip);
    // True consumes the key.
    virtual bool OnHandleKeyInputs(const CVUKeyEvent& event);
    // The application's pointer input as the panel receives it; true consumes it.
    virtual bool OnHandleActionInputs(int x, int y, int z, unsigned char attribute, VU_EVENT_TYPE type,
                                      unsigned char pointerId, bool hover);
    // True consumes the event before the default dispatcher's handler sees it.
    virtual bool OnPreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                                  CVUEventHandler* handler);
    virtual ConfigurationItems GetConfigurationButtonTitles() const;
    // A press or a held key that the panel handed on ends without its release
    // reaching the widget: the panel opened over it (while it is open, no
    // input reaches the widgets), or the application went to the background.
    // Does nothing here.
    virtual void OnInputCancelled();

    void SetParentPanel(CVUDevPanel* panel, unsigned int index);
    CVUDevPanel* GetParentPanel() const { return m_pParentPanel; }
    unsigned int GetIndexInPanel() const { return m_uIndexInPanel; }
    int GetState() const { return m_nState; }
    bool IsUsingSimulatedKeys() const { return m_bUseSimulatedKeys; }
    bool IsUsingConfigurationItems() const { return m_bUsesConfigurationItems; }
    // States 0 and 1 show the on/off indicator.
    bool IsUsingIndicator() const { return m_nState == STATE_ACTIVE || m_nState == STATE_INACTIVE; }
    void SetUseSimulatedKeys(bool use) { m_bUseSimulatedKeys = use; }
    void SetUsesConfigurationItems(bool uses) { m_bUsesConfigurationItems = uses; }

    // Acts as a click on this widget's panel item; nothing before the widget is added.
    void SimulatePanelItemClicked();
    // Delivers a key made from a pointer press; the first key of a run repeats
    // after 750 ms and then every 50 ms until SimulatedKeyPressesEnded().
    bool SimulateKeyPress(const CVUKeyEvent& key);
    void SimulatedKeyPressesEnded();
    bool IsSimulatedKeyHeld() const { return m_bSimulatedKeyHeld; }

    // Slot of the repeat timer.
    void OnTimerExpired();

protected:
    // Starts or stops hearing back presses while the widget's view is shown:
    // through the parent panel (so that no second listener joins the
    // application's), or the back-button handler for a widget outside a panel.
    void ListenForBackButton(CVUBackButtonHandler::Listener* listener, bool listen);
    // The scene manager's logical root, above every staged scene, the
    // application's and the panel's own, whether or not the panel's scene is
    // staged (a closed panel whose widgets show nothing leaves the stage, and
    // its view then tops a tree of its own). Without a parent panel, the root
    // of the scene manager of the node given; null without either.
    CVUSceneNode* GetScenesRoot(const CVUSceneNode* own = nullptr) const;

    CVUDevPanel* m_pParentPanel;
    unsigned int m_uIndexInPanel;
    int m_nState;
    CVUString m_Title;
    CVUString m_Subtitle;

private:
    CVUDevWidget(const CVUDevWidget&) = delete;
    CVUDevWidget& operator=(const CVUDevWidget&) = delete;

    CVUTimer m_RepeatTimer;
    bool m_bUseSimulatedKeys;
    bool m_bUsesConfigurationItems;
    bool m_bSimulatedKeyHeld;
    CVUKeyEvent m_StoredKey;
};

#endif
