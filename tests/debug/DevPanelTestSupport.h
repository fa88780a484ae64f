#ifndef DEVPANELTESTSUPPORT_H
#define DEVPANELTESTSUPPORT_H

// An initialised application on the null back end with the developer panel's
// packed assets, a hand-set process clock, keys made by the host's key
// translation, and a widget that records every hook the panel calls.

#include <gtest/gtest.h>

#include <X11/XF86keysym.h>
#include <X11/X.h>
#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

#include "../framework/AppTestSupport.h"
#include "VuHostKeyboard_Linux.h"
#include "debug/VuDevPanel.h"
#include "debug/VuDevWidget.h"
#include "event/VuKeyEvent.h"
#include "framework/VuFramework.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"
#include "utility/VuStdLib.h"
#include "support/VuTestNullRenderer.h"

namespace devpaneltest
{
inline VU_UINT64& FakeNowValue()
{
    static VU_UINT64 now = 0;
    return now;
}

inline VU_UINT64 FakeNow()
{
    return FakeNowValue();
}

// Records the panel's calls by name, in order.
class RecordingWidget : public CVUDevWidget
{
public:
    explicit RecordingWidget(const char* title = "Recorder", int state = STATE_ACTION)
        : CVUDevWidget(title, "Records every call")
    {
        m_nState = state;
    }
    void SetState(int state) { m_nState = state; }

    void OnPanelItemClicked() override { calls.push_back("Click"); }
    void OnDraw() override { calls.push_back("Draw"); }
    bool OnUpdate(bool* skip) override
    {
        calls.push_back("Update");
        if (askToSkip && skip != nullptr)
        {
            *skip = true;
        }
        return redraw;
    }
    bool OnHandleKeyInputs(const CVUKeyEvent& event) override
    {
        calls.push_back("Key");
        keys.push_back(event.GetKeyCode());
        return consumeKeys;
    }
    bool OnHandleActionInputs(int, int, int, unsigned char, VU_EVENT_TYPE, unsigned char, bool) override
    {
        calls.push_back("Pointer");
        return consumePointer;
    }
    bool OnPreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        calls.push_back("PreFilter");
        return false;
    }
    void OnConfigurationItemClicked(int index) override { configurationClicks.push_back(index); }
    void OnInputCancelled() override { ++inputCancelled; }
    ConfigurationItems GetConfigurationButtonTitles() const override { return items; }

    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
        {
            n += c == call ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> calls;
    std::vector<int> keys;
    std::vector<int> configurationClicks;
    int inputCancelled = 0;
    ConfigurationItems items;
    bool askToSkip = false;
    bool redraw = false;
    bool consumeKeys = false;
    bool consumePointer = false;
};

// One engine key event as the host makes it from a keysym and X modifiers.
inline CVUKeyEvent HostKey(unsigned long keysym, unsigned int state, bool press)
{
    std::string text;
    if (press && (state & ControlMask) == 0)
    {
        const int character = CVUHostKeyboardLinux::CharacterOfKeysym(keysym);
        if (character > 0 && character < 128)
        {
            text.assign(1, static_cast<char>(character));
        }
    }
    return CVUHostKeyboardLinux::MakeKeyEvent(CVUHostKeyboardLinux::Translate(keysym, state, press, text, false));
}

inline CVUKeyEvent KeyDown(VU_KEY_CODE code, int character = 0)
{
    CVUKeyEvent event(VU_KEY_DOWN);
    event.SetKeyCode(code);
    event.SetCharacterCode(character);
    return event;
}

inline CVUKeyEvent KeyUp(VU_KEY_CODE code, int character = 0)
{
    CVUKeyEvent event(VU_KEY_UP);
    event.SetKeyCode(code);
    event.SetCharacterCode(character);
    return event;
}

inline bool HasLine(const CVUTestLogCapture& capture, const char* tag, VU_LOG_SEVERITY severity,
                    const std::string& text)
{
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        if (line.tag == tag && line.severity == severity && line.text == text)
        {
            return true;
        }
    }
    return false;
}

inline int CountLines(const CVUTestLogCapture& capture, const char* tag, const std::string& text)
{
    int n = 0;
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        n += line.tag == tag && line.text == text ? 1 : 0;
    }
    return n;
}

// The application of the tests: 750 x 1334 on the null back end, the panel's
// assets from the build (or another folder), the process clock at a set time.
class PanelApp
{
public:
    explicit PanelApp(const std::string& assets = VU_TEST_DEV_PANEL_ASSETS, int width = 750, int height = 1334)
        : surface(NewNullSurface(width, height)), app(new TestApp())
    {
        FakeNowValue() = 1000000000ULL;
        VuSetTimeSource(&FakeNow);
        app->SetSurface(surface.get());
        app->SetAssetsPath(CVUString((assets + "/").c_str()));
        initialized = app->Init();
        panel = app->GetDevPanel();
    }
    ~PanelApp()
    {
        app.reset();
        VuSetTimeSource(nullptr);
    }

    void SetTime(VU_UINT64 us) { FakeNowValue() = us; }
    void AdvanceTime(VU_UINT64 us) { FakeNowValue() += us; }
    // Steps the frame clock: timelines, timers and animations move on.
    void StepFrames(int frames, VU_UINT64 ms = 20)
    {
        CVUTime* time = CVUFramework::GetInstance()->GetTime();
        for (int i = 0; i < frames; ++i)
        {
            time->UpdateTime(ms);
        }
    }
    // Opens the panel and lets its "In" animation end.
    void OpenFully()
    {
        panel->Open();
        StepFrames(20);
    }

    CVUTestNullRenderer nullRenderer;
    std::unique_ptr<CVUSurface> surface;
    std::unique_ptr<TestApp> app;
    CVUDevPanel* panel = nullptr;
    bool initialized = false;
};
}  // namespace devpaneltest

#endif
