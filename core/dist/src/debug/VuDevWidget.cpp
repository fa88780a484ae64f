/*
 * Supplies the default behaviour of an entry in the developer panel: most hooks do nothing or
 * return false until a subclass overrides them. A widget can exist before it joins a panel, so
 * calls that need the panel check the pointer set by SetParentPanel first. Simulated keys go
 * straight to OnHandleKeyInputs, and a timer repeats the stored key until SimulatedKeyPressesEnded
 * stops it.
 */
#include "debug/VuDevWidget.h"

#include "debug/VuDevPanel.h"
#include "logging/VuLog.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"

namespace
{
const char* const LOG_TAG = "CVUDevWidget";
// A key held from 0 ms is handled at once, then by the timer at about 750, 800 and 850 ms.
const VU_UINT64 FIRST_REPEAT_MS = 750;
const VU_UINT64 NEXT_REPEAT_MS = 50;
}

CVUDevWidget::CVUDevWidget(const CVUString& title, const CVUString& subtitle)
    : m_pParentPanel(nullptr),
      m_uIndexInPanel(0),
      m_nState(STATE_ACTION),
      m_Title(title),
      m_Subtitle(subtitle),
      m_bUseSimulatedKeys(false),
      m_bUsesConfigurationItems(false),
      m_bSimulatedKeyHeld(false),
      m_StoredKey(VU_KEY_DOWN)
{
    m_RepeatTimer.TimerExpired.Connect(*this, &CVUDevWidget::OnTimerExpired);
    // Single shot because the first wait differs from the later ones; OnTimerExpired starts each
    // further wait itself.
    m_RepeatTimer.SetSingleShot(true);
}

CVUDevWidget::~CVUDevWidget()
{
    m_RepeatTimer.Stop();
}

void CVUDevWidget::ListenForBackButton(CVUBackButtonHandler::Listener* listener, bool listen)
{
    if (listen)
    {
        if (m_pParentPanel != nullptr)
        {
            m_pParentPanel->AddBackButtonListener(listener);
        }
        else
        {
            CVUBackButtonHandler::AddListener(listener);
        }
        return;
    }
    if (m_pParentPanel != nullptr)
    {
        m_pParentPanel->RemoveBackButtonListener(listener);
    }
    // Removal tries both places: a listener added before the widget had a panel sits in the global
    // handler, even if a panel has been set since.
    CVUBackButtonHandler::RemoveListener(listener);
}

const CVUString& CVUDevWidget::GetTitle() const
{
    return m_Title;
}

const CVUString& CVUDevWidget::GetSubtitle() const
{
    return m_Subtitle;
}

void CVUDevWidget::RefreshState()
{
}

void CVUDevWidget::OnConfigureButtonClicked()
{
    ConfigurationItems items = GetConfigurationButtonTitles();
    if (items.empty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "No configuration items found! Cannot display configuration subpanel.");
        return;
    }
    // A widget built by application code and not yet added has no panel to open.
    if (m_pParentPanel != nullptr)
    {
        m_pParentPanel->OpenConfigurationSubpanel(this, items);
    }
}

void CVUDevWidget::OnConfigurationItemClicked(int index)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
           "Configuration item %d clicked, but the OnConfigurationItemClicked function has not been overridden.",
           index);
}

void CVUDevWidget::OnDraw()
{
}

bool CVUDevWidget::OnUpdate(bool*)
{
    return false;
}

bool CVUDevWidget::OnHandleKeyInputs(const CVUKeyEvent&)
{
    return false;
}

bool CVUDevWidget::OnHandleActionInputs(int, int, int, unsigned char, VU_EVENT_TYPE, unsigned char, bool)
{
    return false;
}

bool CVUDevWidget::OnPreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*)
{
    return false;
}

CVUDevWidget::ConfigurationItems CVUDevWidget::GetConfigurationButtonTitles() const
{
    return ConfigurationItems();
}

void CVUDevWidget::OnInputCancelled()
{
}

void CVUDevWidget::SetParentPanel(CVUDevPanel* panel, unsigned int index)
{
    // The index is passed back to the panel when a click is simulated, so it must match the
    // widget's place there.
    m_pParentPanel = panel;
    m_uIndexInPanel = index;
}

CVUSceneNode* CVUDevWidget::GetScenesRoot(const CVUSceneNode* own) const
{
    // The panel's scene manager is preferred; the caller's own node serves only when the panel
    // gives none. The result is null if neither leads to a manager.
    CVUSceneManager* manager = m_pParentPanel != nullptr ? m_pParentPanel->GetSceneManager() : nullptr;
    if (manager == nullptr && own != nullptr)
    {
        manager = own->GetSceneManager();
    }
    return manager != nullptr ? manager->GetLogicalRoot() : nullptr;
}

void CVUDevWidget::SimulatePanelItemClicked()
{
    // Before the widget is added there is no item to click.
    if (m_pParentPanel != nullptr)
    {
        m_pParentPanel->SimulatePanelItemClicked(m_uIndexInPanel);
    }
}

bool CVUDevWidget::SimulateKeyPress(const CVUKeyEvent& key)
{
    // Only the first press of a hold starts the timer and stores the key. Further calls before
    // SimulatedKeyPressesEnded still reach OnHandleKeyInputs, but neither restart the wait nor
    // change the key being repeated.
    if (!m_bSimulatedKeyHeld)
    {
        m_RepeatTimer.Start(FIRST_REPEAT_MS);
        m_bSimulatedKeyHeld = true;
        m_StoredKey = key;
    }
    return OnHandleKeyInputs(key);
}

void CVUDevWidget::SimulatedKeyPressesEnded()
{
    m_RepeatTimer.Stop();
    // Clearing the flag lets the next press store its own key and begin again with the long wait.
    m_bSimulatedKeyHeld = false;
}

void CVUDevWidget::OnTimerExpired()
{
    OnHandleKeyInputs(m_StoredKey);
    m_RepeatTimer.Start(NEXT_REPEAT_MS);
}
