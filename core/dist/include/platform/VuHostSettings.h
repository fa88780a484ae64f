#ifndef VUHOSTSETTINGS_H
#define VUHOSTSETTINGS_H

#include "utility/VuTypes.h"

#include <atomic>

// What the host's command-line options set for the engine, one object per
// process. The host fills it before the application starts; the engine reads it.
class CVUHostSettings
{
public:
    // The port the automation server listens on when nothing else is asked for.
    static constexpr VU_UINT16 DEFAULT_AUTOMATION_PORT = 12345;
    // Pixels per inch of the screen when nothing else is asked for.
    static constexpr float DEFAULT_DENSITY = 326.0f;

    static CVUHostSettings& GetInstance();

    // The automation port (--automation-port); 0 lets the system choose a free
    // port, which the server then reports.
    VU_UINT16 GetAutomationPort() const { return m_automationPort.load(); }
    // A port outside 0 to 65535 is refused (false, the setting unchanged).
    bool SetAutomationPort(int port)
    {
        if (port < 0 || port > 65535)
            return false;
        m_automationPort.store(static_cast<VU_UINT16>(port));
        return true;
    }

    // Whether the automation server listens on every interface
    // (--automation-bind-all) instead of the loopback addresses only.
    bool GetAutomationBindAll() const { return m_bAutomationBindAll.load(); }
    bool IsAutomationBindAll() const { return GetAutomationBindAll(); }
    void SetAutomationBindAll(bool bindAll) { m_bAutomationBindAll.store(bindAll); }

    // The screen density in pixels per inch (--density).
    float GetDensity() const { return m_density.load(); }
    void SetDensity(float density) { m_density.store(density); }
    // The same density in whole dots per inch, as the screen and VuGetDPI take it.
    int GetScreenDensity() const { return static_cast<int>(m_density.load() + 0.5f); }
    // A density that is not positive is refused (false, the setting unchanged).
    bool SetScreenDensity(int dpi)
    {
        if (dpi <= 0)
            return false;
        m_density.store(static_cast<float>(dpi));
        return true;
    }

    // Whether video players send their sound to a silent sink that keeps the
    // real-time pace instead of the sound server (default false). Tests set it.
    bool GetSilentAudioOutput() const { return m_bSilentAudioOutput.load(); }
    void SetSilentAudioOutput(bool silent) { m_bSilentAudioOutput.store(silent); }

    // Every setting back to its default.
    void Reset();

private:
    CVUHostSettings() {}
    CVUHostSettings(const CVUHostSettings&) = delete;
    CVUHostSettings& operator=(const CVUHostSettings&) = delete;

    std::atomic<VU_UINT16> m_automationPort{DEFAULT_AUTOMATION_PORT};
    std::atomic<bool> m_bAutomationBindAll{false};
    std::atomic<float> m_density{DEFAULT_DENSITY};
    std::atomic<bool> m_bSilentAudioOutput{false};
};

#endif
