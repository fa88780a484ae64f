/*
 * Scales the application's clock by one of seven presets, switched on and off by the panel item
 * and chosen in a configuration subpanel. The inactive state stands for factor 1, while m_ePreset
 * keeps the chosen preset for the next activation. OnConfigurationItemClicked stores the choice
 * first, then simulates an item click if the choice calls for the other state, and finally applies
 * the factor and redraws the subpanel.
 */
#include "debug/VuTimeWidget.h"

#include "debug/VuDevPanel.h"
#include "framework/VuFramework.h"
#include "thread/VuTime.h"

namespace
{
const int PRESET_COUNT = 7;
const char* const ACTIVE_MARK = " [ACTIVE]";

// Item i of the configuration subpanel chooses preset 6 - i.
struct PRESET_ITEM
{
    const char* title;
    const char* subtitle;
};

// The row order matters: a row's index is turned into a preset by subtraction, so Slower at index
// 1 becomes preset 5. Reordering rows would put titles on the wrong factors.
const PRESET_ITEM ITEMS[PRESET_COUNT] = {
    {"Slowest", "Update time in the app 15x slower"},  {"Slower", "Update time in the app 5x slower"},
    {"Slow", "Update time in the app 2x slower"},      {"Real Time", "Update time in the app at normal speed"},
    {"Fast", "Update time in the app 2x faster"},      {"Faster", "Update time in the app 5x faster"},
    {"Fastest", "Update time in the app 15x faster"}};

void SetClockFactor(float factor)
{
    CVUFramework* framework = CVUFramework::GetInstance();
    CVUTime* time = framework != nullptr ? framework->GetTime() : nullptr;
    if (time != nullptr)
    {
        time->SetTimeDilationFactor(factor);
    }
}
}  // namespace

float GetDilationValueFor(CVUTimeWidget::TIME_DILATION dilation)
{
    switch (dilation)
    {
        case CVUTimeWidget::FASTEST:
            return 15.0f;
        case CVUTimeWidget::FASTER:
            return 5.0f;
        case CVUTimeWidget::FAST:
            return 2.0f;
        case CVUTimeWidget::REAL_TIME:
            return 1.0f;
        case CVUTimeWidget::SLOW:
            return 0.5f;
        case CVUTimeWidget::SLOWER:
            return 0.2f;
        case CVUTimeWidget::SLOWEST:
            return 1.0f / 15.0f;
    }
    // Reached only by a value outside the enum, which gets normal speed.
    return 1.0f;
}

CVUTimeWidget::CVUTimeWidget() : CVUDevWidget("Time Dilation", "Run the app in slow-motion."), m_ePreset(SLOW)
{
    m_nState = STATE_INACTIVE;
    SetUsesConfigurationItems(true);
}

CVUTimeWidget::~CVUTimeWidget()
{
}

void CVUTimeWidget::OnPanelItemClicked()
{
    m_nState = m_nState == STATE_ACTIVE ? STATE_INACTIVE : STATE_ACTIVE;
    const bool subpanelOpen = m_pParentPanel != nullptr && m_pParentPanel->IsConfigurationSubpanelOpen();
    if (m_nState == STATE_INACTIVE)
    {
        SetClockFactor(1.0f);
    }
    else
    {
        // Real time would make an active widget without effect. It is stored when the user picks
        // Real Time while active, which also switches the widget off; the next activation then
        // falls back to half speed.
        if (m_ePreset == REAL_TIME)
        {
            m_ePreset = SLOW;
        }
        if (!subpanelOpen && m_pParentPanel != nullptr)
        {
            m_pParentPanel->Close();
        }
        SetClockFactor(GetDilationValueFor(m_ePreset));
    }
    // An open subpanel implies a parent panel, so the pointer needs no second check.
    if (subpanelOpen)
    {
        m_pParentPanel->ReconfigureConfigurationSubpanel(this);
    }
}

CVUDevWidget::ConfigurationItems CVUTimeWidget::GetConfigurationButtonTitles() const
{
    // While inactive the mark sits on Real Time, whatever preset is stored.
    const int marked = (PRESET_COUNT - 1) - (m_nState == STATE_ACTIVE ? m_ePreset : REAL_TIME);
    ConfigurationItems items;
    items.reserve(PRESET_COUNT);
    for (int i = 0; i < PRESET_COUNT; ++i)
    {
        CVUString title(ITEMS[i].title);
        if (i == marked)
        {
            title += ACTIVE_MARK;
        }
        items.push_back(std::make_pair(title, CVUString(ITEMS[i].subtitle)));
    }
    return items;
}

void CVUTimeWidget::OnConfigurationItemClicked(int index)
{
    if (index >= 0 && index < PRESET_COUNT)
    {
        m_ePreset = static_cast<TIME_DILATION>((PRESET_COUNT - 1) - index);
    }
    const int realTimeItem = (PRESET_COUNT - 1) - REAL_TIME;
    if ((m_nState == STATE_INACTIVE && index != realTimeItem) || (m_nState == STATE_ACTIVE && index == realTimeItem))
    {
        SimulatePanelItemClicked();
    }
    // Picking another preset while already active simulates no click, so the new factor has to be
    // applied here.
    if (m_nState == STATE_ACTIVE)
    {
        SetClockFactor(GetDilationValueFor(m_ePreset));
    }
    if (m_pParentPanel != nullptr)
    {
        m_pParentPanel->ReconfigureConfigurationSubpanel(this);
    }
}
