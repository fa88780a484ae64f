/*
 * Holds process-wide host settings. Reset restores the defaults in four separate stores, so a
 * concurrent reader may see a mixture.
 */
#include "platform/VuHostSettings.h"

CVUHostSettings& CVUHostSettings::GetInstance()
{
    static CVUHostSettings s_settings;
    return s_settings;
}

void CVUHostSettings::Reset()
{
    m_automationPort.store(DEFAULT_AUTOMATION_PORT);
    m_bAutomationBindAll.store(false);
    m_density.store(DEFAULT_DENSITY);
    m_bSilentAudioOutput.store(false);
}
