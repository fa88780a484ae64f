// Calls made on the platform bridges from their own signals: each row makes one
// call from one signal, in a process of its own, and checks the signals that
// follow; a deleted bridge is not touched afterwards.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <memory>
#include <string>

#include "../framework/AppTestSupport.h"
#include "framework/VuFramework.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAudioVolumeBridgeLinux.h"
#include "platform/VuSystemVolumeObserverLinux.h"
#include "signal/VuSignalHandler.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"
#include "support/VuTestProgramWait.h"
#include "support/VuTestServices.h"
#include "thread/VuTime.h"

namespace bridgeslots
{
// Records the life-cycle bridge's emissions ("F", "B") and deletes the bridge
// from the first emission of the chosen one.
class LifeCycleSlots : public CVUSignalHandler
{
public:
    LifeCycleSlots(CVUAppLifeCycleBridge* bridge, char deleteOn) : bridge(bridge), deleteOn(deleteOn)
    {
        bridge->ForegroundEntered.Connect(*this, &LifeCycleSlots::OnForeground);
        bridge->BackgroundEntered.Connect(*this, &LifeCycleSlots::OnBackground);
    }
    void OnForeground() { Emitted('F'); }
    void OnBackground() { Emitted('B'); }

    CVUAppLifeCycleBridge* bridge;
    char deleteOn;
    std::string log;

private:
    void Emitted(char signal)
    {
        log += signal;
        if (signal == deleteOn && bridge != nullptr)
        {
            delete bridge;
            bridge = nullptr;
        }
    }
};

// The platform's reports in order: "f" foreground, "b" background, "c" a step
// of the frame clock; the bridge deletes itself from the first emission of
// deleteOn.
void RunLifeCycle(const char* reports, char deleteOn, const char* log)
{
    std::unique_ptr<CVUSurface> surface = NewNullSurface(320, 480);
    std::unique_ptr<TestApp> app(new TestApp());
    ASSERT_TRUE(app->SetSurface(surface.get()));
    ASSERT_TRUE(app->Init());
    LifeCycleSlots slots(new CVUAppLifeCycleBridge, deleteOn);
    for (const char* report = reports; *report != '\0'; ++report)
    {
        if (*report == 'c')
        {
            CVUFramework::GetInstance()->GetTime()->UpdateTime(16);
        }
        else if (slots.bridge != nullptr)
        {
            if (*report == 'f')
                slots.bridge->OnForegroundEntered();
            else
                slots.bridge->OnBackgroundEntered();
        }
    }
    EXPECT_EQ(nullptr, slots.bridge) << "deleted from its signal";
    EXPECT_EQ(log, slots.log);
    delete slots.bridge;
    app.reset();
}

// Deletes the volume bridge from its signal, on the observer's notifying thread.
class VolumeSlots : public CVUSignalHandler
{
public:
    void OnVolumeChanged()
    {
        ++emitted;
        delete bridge;
        bridge = nullptr;
        deleted = true;
    }
    CVUAudioVolumeBridge* bridge = nullptr;
    std::atomic<int> emitted{0};
    std::atomic<bool> deleted{false};
};

void RunDeleteVolumeBridge()
{
    CVUTestSoundServer server;
    ASSERT_TRUE(server.Start()) << server.GetError();
    ASSERT_TRUE(server.Pactl({"set-sink-volume", "vu_test_sink", "40%"}));
    CVUSystemVolumeObserverLinux* observer = CVUSystemVolumeObserverLinux::GetSharedInstance();
    // Left behind when the notifier is stuck in the delete: its connection
    // could not be taken down.
    VolumeSlots* slots = new VolumeSlots;
    slots->bridge = new CVUAudioVolumeBridgeLinux;
    slots->bridge->VolumeChanged.Connect(*slots, &VolumeSlots::OnVolumeChanged, VU_CONNECTION_DIRECT);
    slots->bridge->StartObservingVolumeChanges();
    ASSERT_TRUE(observer->IsObserving());
    ASSERT_TRUE(server.Pactl({"set-sink-volume", "vu_test_sink", "30%"}));
    ASSERT_TRUE(VuTestWaitForProgram([&] { return slots->deleted.load(); })) << "the delete returned";
    // Observing goes on with no bridge to reach: nothing more is emitted.
    ASSERT_TRUE(server.Pactl({"set-sink-volume", "vu_test_sink", "50%"}));
    float volume = 0.0f;
    const char* reason = nullptr;
    ASSERT_TRUE(observer->QueryVolume(volume, reason));
    EXPECT_EQ(1, slots->emitted.load());
    observer->StopObserving();
    delete slots;
}

struct Row
{
    const char* name;
    void (*run)();
};

class BridgeSlotCalls : public testing::TestWithParam<Row>
{
};

TEST_P(BridgeSlotCalls, TheCallStandsAndADeletedBridgeIsNotTouched)
{
    const Row row = GetParam();
    if (std::string(row.name).find("Volume") != std::string::npos)
    {
        // Only to learn whether a sound server can be had here.
        CVUTestSoundServer probe;
        if (!probe.Start() && probe.IsMissing())
            GTEST_SKIP() << probe.GetError();
        unsetenv("PULSE_SERVER");
    }
    VuRunInOwnProcess([&] { row.run(); });
}

const Row kRows[] = {
    {"DeleteLifeCycleFromPendingForegroundBeforeBackground", [] { RunLifeCycle("fb", 'F', "F"); }},
    {"DeleteLifeCycleFromDeferredForeground", [] { RunLifeCycle("fcb", 'F', "F"); }},
    {"DeleteLifeCycleFromBackground", [] { RunLifeCycle("bf", 'B', "B"); }},
    {"DeleteVolumeFromVolumeChanged", RunDeleteVolumeBridge},
};

INSTANTIATE_TEST_SUITE_P(Calls, BridgeSlotCalls, testing::ValuesIn(kRows), VuSlotRowName());
}  // namespace bridgeslots
