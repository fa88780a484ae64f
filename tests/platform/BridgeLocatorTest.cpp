/*
 * Checks that the platform bridge locators create one object per service on first request and
 * register it in the application's delete queue, then checks what the Linux bridges answer. The
 * queue is shared by the whole process, so counts are compared with one taken at the start of a
 * test. Tests that request bridges end by destroying the queue, which deletes those bridges;
 * otherwise a later test would be handed existing objects and its expected rise in the count would
 * not happen. The orientation and bar predicates need no bridge and are tested over plain
 * integers.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <vector>

#include "framework/VuAppLifecycleDeleteQueue.h"
#include "platform/VuAppLifeCycleBridge.h"
#include "platform/VuAppLifeCycleBridgeLocator.h"
#include "platform/VuApplicationUIBridgeLocator.h"
#include "platform/VuAudioBridgeLocator.h"
#include "platform/VuDeviceBridgeLocator.h"
#include "platform/VuDeviceInformationBridge.h"
#include "platform/VuDevicePowerManagementBridgeLinux.h"
#include "platform/VuDeviceTypeBridge.h"
#include "platform/VuLocaleBridge.h"
#include "platform/VuSystemInformationBridgeLocator.h"
#include "platform/VuViewProperty.h"

namespace
{
// Asks for the instance on each call because the tests destroy the queue midway; a pointer kept
// across that would refer to a queue that is gone.
std::size_t QueueCount()
{
    return CVUAppLifecycleDeleteQueue::GetInstance()->GetCount();
}
}  // namespace

TEST(BridgeLocator, EachGetterCreatesOneBridgeAndRegistersOneSlot)
{
    const std::size_t before = QueueCount();
    CVUAppLifeCycleBridge* lifeCycle = CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge();
    CVUDeviceInformationBridge* information = CVUDeviceBridgeLocator::GetDeviceInformationBridge();
    CVUDeviceTypeBridge* type = CVUDeviceBridgeLocator::GetDeviceTypeBridge();
    CVULocaleBridge* locale = CVUSystemInformationBridgeLocator::GetLocaleBridge();
    // Stops here on null, since the identity checks below would pass when both calls return null.
    ASSERT_NE(nullptr, lifeCycle);
    ASSERT_NE(nullptr, information);
    ASSERT_NE(nullptr, type);
    ASSERT_NE(nullptr, locale);
    EXPECT_EQ(before + 4, QueueCount());

    EXPECT_EQ(lifeCycle, CVUAppLifeCycleBridgeLocator::GetAppLifeCycleBridge());
    EXPECT_EQ(information, CVUDeviceBridgeLocator::GetDeviceInformationBridge());
    EXPECT_EQ(type, CVUDeviceBridgeLocator::GetDeviceTypeBridge());
    EXPECT_EQ(locale, CVUSystemInformationBridgeLocator::GetLocaleBridge());
    // A repeated request must not register again: a second slot for just one of these bridges
    // would give before + 5.
    EXPECT_EQ(before + 4, QueueCount());

    // Teardown deletes them; the next request makes fresh ones.
    CVUAppLifecycleDeleteQueue::DestroyInstance();
    // Zero rather than the starting count, because destroying the queue drops entries made before
    // this test as well. The four pointers above dangle from here on.
    EXPECT_EQ(0u, QueueCount());
    // The new pointer is not compared with the old one, as the allocator may reuse the address.
    // The count of 1 shows that a new bridge was registered and no stale pointer returned.
    EXPECT_NE(nullptr, CVUDeviceBridgeLocator::GetDeviceTypeBridge());
    EXPECT_EQ(1u, QueueCount());
    CVUAppLifecycleDeleteQueue::DestroyInstance();
}

TEST(BridgeLocator, ServicesWithoutImplementationAreNullAndRegisterNothing)
{
    const std::size_t before = QueueCount();
    // Two rounds, because a null result looks the same as "not created yet" to a getter that
    // caches its pointer; the second request must not leave a slot behind either.
    for (int call = 0; call < 2; ++call)
    {
        EXPECT_EQ(nullptr, CVUApplicationUIBridgeLocator::GetApplicationNavigationBarBridge());
        EXPECT_EQ(nullptr, CVUApplicationUIBridgeLocator::GetApplicationStatusBarBridge());
    }
    EXPECT_EQ(before, QueueCount());
    CVUAppLifecycleDeleteQueue::DestroyInstance();
}

TEST(LinuxBridges, DeviceTypeAndInformation)
{
    CVUDeviceTypeBridge* type = CVUDeviceBridgeLocator::GetDeviceTypeBridge();
    EXPECT_EQ(CVUDeviceTypeBridge::DEVICE_TYPE_DESKTOP, type->GetDeviceType());
    // Pins the number behind the enumerator, so reordering the enumeration fails here.
    EXPECT_EQ(1, static_cast<int>(type->GetDeviceType()));

    CVUDeviceInformationBridge* information = CVUDeviceBridgeLocator::GetDeviceInformationBridge();
    struct utsname name;
    // The expected strings come from the running kernel, so the test holds on any Linux machine;
    // the structure is filled only if the call succeeds.
    ASSERT_EQ(0, uname(&name));
    EXPECT_STREQ(name.machine, information->GetDeviceModel().GetData());
    EXPECT_STREQ(name.release, information->GetOSVersion().GetData());
    EXPECT_STREQ("Linux", information->GetDeviceOSName().GetData());
    EXPECT_FALSE(information->HasHardwareBackButton());
    // No application, so no data path to keep an identifier in.
    EXPECT_TRUE(information->GetDeviceUID().IsEmpty());
    CVUAppLifecycleDeleteQueue::DestroyInstance();
}

TEST(ViewProperty, OrientationAndBarPredicates)
{
    // The range takes in 2 and 6, which are neither landscape nor portrait, so one predicate is
    // not the negation of the other.
    for (int value = 0; value <= 6; ++value)
    {
        const VUViewProperty::Orientation orientation = static_cast<VUViewProperty::Orientation>(value);
        EXPECT_EQ(value == 0 || value == 3 || value == 4, VUViewProperty::IsLandscape(orientation)) << value;
        EXPECT_EQ(value == 1 || value == 5, VUViewProperty::IsPortrait(orientation)) << value;
    }
    // Only 1 means hidden. Values such as -1 and 2 must give false, so a plain non-zero test would
    // not do.
    for (int value = -1; value <= 3; ++value)
    {
        EXPECT_EQ(value == 1, VUViewProperty::IsStatusBarHidden(value)) << value;
        EXPECT_EQ(value == 1, VUViewProperty::IsNavigationBarHidden(value)) << value;
    }
}

// Headless there is no screen saver to suspend: the wish is recorded, and a control
// installed later (a window) is told the current wish at once.
TEST(LinuxBridges, PowerManagementRecordsTheWishAndTellsTheHostControl)
{
    const std::size_t before = QueueCount();
    CVUDevicePowerManagementBridge* power = CVUDeviceBridgeLocator::GetDevicePowerManagementBridge();
    ASSERT_NE(nullptr, power);
    EXPECT_EQ(power, CVUDeviceBridgeLocator::GetDevicePowerManagementBridge());
    EXPECT_EQ(before + 1, QueueCount());
    // The control and the wish are read through static calls, so this start state holds only if no
    // earlier test left a control installed or the wish set.
    EXPECT_FALSE(CVUDevicePowerManagementBridgeLinux::HasScreenSaverControl());
    EXPECT_FALSE(CVUDevicePowerManagementBridgeLinux::IsScreenKeptOn());
    power->KeepDeviceScreenOn(true);
    EXPECT_TRUE(CVUDevicePowerManagementBridgeLinux::IsScreenKeptOn());

    std::vector<bool> told;
    CVUDevicePowerManagementBridgeLinux::SetScreenSaverControl([&told](bool suspend) { told.push_back(suspend); });
    // Installing the control calls it once, before any further request, with the wish recorded
    // above.
    ASSERT_EQ(1u, told.size());
    EXPECT_TRUE(told[0]);
    power->KeepDeviceScreenOn(false);
    power->KeepDeviceScreenOn(true);
    // The first true comes from the installation, the false and the last true from the two
    // requests, each passed on before its call returns.
    EXPECT_EQ((std::vector<bool>{true, false, true}), told);
    // The control holds a reference to a local vector, so it must be removed before the test
    // returns. The next request then changes the recorded wish while the vector stays at 3
    // entries.
    CVUDevicePowerManagementBridgeLinux::SetScreenSaverControl(nullptr);
    power->KeepDeviceScreenOn(false);
    EXPECT_EQ(3u, told.size());
    EXPECT_FALSE(CVUDevicePowerManagementBridgeLinux::IsScreenKeptOn());
    CVUAppLifecycleDeleteQueue::DestroyInstance();
}
