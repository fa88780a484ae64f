// Presses on the developer panel's items in the real application: anywhere on
// an item's row, its title and subtitle included, the press activates the
// item once, in the panel's list and in the configuration subpanel alike; and
// the automation server's click on an item's button does the same.

// The server's header comes before any X11 header: Xlib's macros (Bool)
// break the JSON reader's declarations.
#include "network/VuWebDriver.h"

#include "DevPanelHostFixture.h"

#include <cstdint>

#include "../network/NetworkTestSupport.h"
#include "DevPanelTestSupport.h"
#include "platform/VuHostSettings.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuPushButtonView.h"

namespace
{
// Whether a press picked by the node reaches the button: the node is the
// button or lies inside it, so that the press bubbles up to it.
testing::AssertionResult IsOnButton(CVUSceneNode* button, CVUSceneNode* picked)
{
    if (picked != nullptr && (picked == button || button->IsAncestorOf(picked)))
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "picked " << (picked != nullptr ? picked->GetName().GetData() : "nothing")
                                       << " outside the button";
}

// The host's application with a recording widget at the front of the panel:
// its item is the list's first, with an indicator (the widget is off) and a
// configure arrow (it has three configuration items).
class DevPanelPress : public devpanelhost::DevPanelHost
{
protected:
    void SetUp() override
    {
        DevPanelHost::SetUp();
        if (HasFatalFailure())
            return;
        m_pWidget = new devpaneltest::RecordingWidget("Recording Information", CVUDevWidget::STATE_INACTIVE);
        m_pWidget->SetUsesConfigurationItems(true);
        m_pWidget->items = {{CVUString("First"), CVUString("one")},
                            {CVUString("Second"), CVUString("two")},
                            {CVUString("Third"), CVUString("three")}};
        m_pPanel->AddWidget(m_pWidget, CVUDevPanel::INSERT_FRONT);
        ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    }

    CVUSceneNode* ItemNode(const char* name)
    {
        CVUSceneView* item = m_pPanel->GetPanelItem(0);
        return item != nullptr ? item->GetNode(CVUString(name)) : nullptr;
    }

    // The points of a row to press: the centres of its title and subtitle
    // (and of the other nodes given), and the bare face of the button left of
    // the texts.
    struct Place
    {
        const char* what;
        glm::ivec2 at;
    };
    static std::vector<Place> PlacesOnRow(CVUSceneNode* button, CVUSceneNode* title, CVUSceneNode* subtitle,
                                          CVUSceneNode* other = nullptr)
    {
        const CVUAABB face = devpanelhost::ScreenBox(button);
        const CVUAABB titleBox = devpanelhost::ScreenBox(title);
        std::vector<Place> places = {
            {"title", devpanelhost::Centre(titleBox)},
            {"subtitle", devpanelhost::Centre(devpanelhost::ScreenBox(subtitle))},
            {"bare row", glm::ivec2(static_cast<int>((face.GetTopLeft().x + titleBox.GetTopLeft().x) / 2.0f),
                                    devpanelhost::Centre(face).y)}};
        if (other != nullptr)
        {
            places.push_back({other->GetName().GetData(), devpanelhost::Centre(devpanelhost::ScreenBox(other))});
        }
        for (const Place& place : places)
        {
            EXPECT_TRUE(devpanelhost::Inside(place.at, face)) << place.what << " lies on the button's face";
        }
        return places;
    }

    devpaneltest::RecordingWidget* m_pWidget = nullptr;
};
}  // namespace

TEST_F(DevPanelPress, APressAnywhereOnAnItemActivatesItOnce)
{
    CVUSceneNode* button = ItemNode("Btn-PanelItem");
    CVUTextSceneNode* title = VuDynamicCast<CVUTextSceneNode>(ItemNode("Placeholder-Title"));
    CVUSceneNode* subtitle = ItemNode("Placeholder-Subtitle");
    CVUSceneNode* indicator = ItemNode("PanelItemIndicator");
    ASSERT_TRUE(button != nullptr && title != nullptr && subtitle != nullptr && indicator != nullptr);
    ASSERT_EQ(CVUString("Recording Information"), title->GetText());
    ASSERT_TRUE(indicator->IsVisible()) << "a widget that is off shows its indicator";
    for (const auto& place : PlacesOnRow(button, title, subtitle, indicator))
    {
        SCOPED_TRACE(place.what);
        EXPECT_TRUE(IsOnButton(button, PickedAt(place.at)));
        m_pWidget->calls.clear();
        Press(place.at);
        EXPECT_EQ(1, m_pWidget->Count("Click")) << "at " << place.at.x << ", " << place.at.y;
        EXPECT_TRUE(m_pPanel->IsActive());
    }
}

TEST_F(DevPanelPress, APressAnywhereOnAConfigurationItemActivatesItOnce)
{
    // The configure arrow, pressed as well, opens the subpanel.
    ASSERT_NO_FATAL_FAILURE(OpenTheConfigurationOf(0));
    for (int index = 0; index < 3; ++index)
    {
        SCOPED_TRACE(index);
        CVUPushButtonView* item = ConfigurationItem(index);
        ASSERT_NE(nullptr, item);
        CVUSceneNode* title = item->GetNode(CVUString("Placeholder-Title"));
        CVUSceneNode* subtitle = item->GetNode(CVUString("Placeholder-Subtitle"));
        ASSERT_TRUE(title != nullptr && subtitle != nullptr);
        for (const auto& place : PlacesOnRow(item, title, subtitle))
        {
            SCOPED_TRACE(place.what);
            EXPECT_TRUE(IsOnButton(item, PickedAt(place.at)));
            m_pWidget->configurationClicks.clear();
            Press(place.at);
            EXPECT_EQ(std::vector<int>{index}, m_pWidget->configurationClicks)
                << "at " << place.at.x << ", " << place.at.y;
        }
    }
    EXPECT_EQ(0, m_pWidget->Count("Click")) << "no press reached the item under the subpanel";
}

namespace
{
// The application at the test screen's own size, 750 x 1334, with the panel's
// system widgets alone.
class DevPanelAutomationClick : public devpanelhost::DevPanelHost
{
protected:
    DevPanelAutomationClick() : DevPanelHost(750, 1334) {}
};
}  // namespace

// The automation server's click presses at the centre of the element's
// rectangle, which on the "Device Information" item's button lies on its title.
TEST_F(DevPanelAutomationClick, TheClickOnAnItemsButtonActivatesIt)
{
    const unsigned int index = 9;
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    CVUSceneView* item = m_pPanel->GetPanelItem(index);
    ASSERT_NE(nullptr, item);
    CVUSceneNode* button = item->GetNode(CVUString("Btn-PanelItem"));
    CVUTextSceneNode* title = item->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Title"));
    ASSERT_TRUE(button != nullptr && title != nullptr);
    ASSERT_EQ(CVUString("Device Information"), title->GetText());
    // The press lands on the button or on a node of its own: before the texts
    // were made not interactive, the title took it.
    EXPECT_TRUE(IsOnButton(button, PickedAt(devpanelhost::Centre(devpanelhost::ScreenBox(button)))));

    // The server on a free loopback port, and a driver's connection; both go,
    // and the host settings are reset, however the case ends.
    struct Cleanup
    {
        ~Cleanup()
        {
            if (fd >= 0)
                ::close(fd);
            driver.reset();
            CVUHostSettings::GetInstance().Reset();
        }
        std::unique_ptr<CVUWebDriver> driver;
        int fd = -1;
    } server;
    CVUHostSettings::GetInstance().Reset();
    CVUHostSettings::GetInstance().SetAutomationPort(0);
    server.driver.reset(new CVUWebDriver());
    ASSERT_TRUE(server.driver->Start());
    server.fd = nettest::Connect(nettest::ServerPort());
    const int fd = server.fd;
    ASSERT_GE(fd, 0);
    auto command = [&](const std::string& text) {
        EXPECT_TRUE(nettest::SendAll(fd, text));
        return nettest::ReadUntil(fd, "vuroend");
    };
    const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(button));
    const std::string found = command("{\"name\":\"getelementsbyname\",\"args\":[\"Btn-PanelItem\",\"\"]}");
    EXPECT_NE(std::string::npos, found.find("{\"ELEMENT\":\"" + handle + "\"}")) << found;
    CVUTestLogCapture capture;
    EXPECT_EQ("{\"status\":0}vuroend", command("{\"name\":\"click\",\"args\":[\"" + handle + "\"]}"));
    Step(2);
    EXPECT_EQ(1, devpaneltest::CountLines(capture, "CVUDevPanel",
                                          "Dev widget clicked at index 9 with title 'Device Information'"));
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, m_pPanel->GetWidgets()[index]->GetState());
}
