// Calls made from the slots of the socket server's command signal and of the
// views a web driver command acts on: each row makes one call from one slot, in
// a process of its own, and checks what the client sees afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../framework/AppTestSupport.h"
#include "NetworkTestSupport.h"
#include "network/VuWebDriver.h"
#include "platform/VuHostSettings.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"
#include "view/VuSceneView.h"
#include "view/VuTextEditView.h"
#include "view/VuToggleButtonView.h"

namespace networkslots
{
const std::string END = "vuroend";

enum Call
{
    STOP_SERVER,
    RESTART_SERVER,
    DELETE_WEB_DRIVER
};

// Where the call is made from.
enum Source
{
    FROM_COMMAND,       // the server's command signal; the clear empties the text field
    FROM_TEXT_CHANGED,  // the text field the clear empties
    FROM_TOGGLE_OFF     // the toggle button the clear turns off
};

struct Row
{
    const char* name;
    Source source;
    Call call;
    bool connectionEnds;  // the client's connection ends without a reply
    bool listening;       // a new client is served afterwards
};

class World;

// An application's toggle button that tells the world as it is turned off.
class AppToggle : public CVUToggleButtonView
{
public:
    explicit AppToggle(World* world) : m_pWorld(world) {}
    void OnToggleOff(EMIT_SIGNALS emit) override;

private:
    World* m_pWorld;
};

// The automation server over a text field and a toggle button that is on, and
// a slot on the server's command signal (after the web driver's) and on the
// field's change.
class World : public CVUSignalHandler
{
public:
    explicit World(const Row& row) : row(row)
    {
        CVUHostSettings::GetInstance().SetAutomationPort(0);
        manager = app.app->GetSceneManager();
        scene = new CVUSceneView();
        scene->SetName("S");
        scene->SetSceneManager(manager);
        scene->SetRenderTarget(
            CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 480, 480))));
        manager->AddScene("S", scene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
        edit = new CVUTextEditView();
        edit->SetSceneManager(manager);
        scene->AddChild(edit);
        edit->SetValue("typed");
        toggle = new AppToggle(this);
        toggle->SetSceneManager(manager);
        scene->AddChild(toggle);
        toggle->ToggleOn();
        driver = new CVUWebDriver();
        driver->Start();
        server = driver->GetSocketServer();
        server->Connect(*this, &World::OnCommand);
        edit->TextChanged.Connect(*this, &World::OnTextChanged);
    }
    ~World()
    {
        delete driver;
        manager->RemoveScene(scene);
        delete scene;
        CVUHostSettings::GetInstance().Reset();
    }

    void OnCommand(void*, const CVUString&)
    {
        if (row.source == FROM_COMMAND)
            Make();
    }
    void OnTextChanged()
    {
        if (row.source == FROM_TEXT_CHANGED)
            Make();
    }
    void OnToggledOff()
    {
        if (row.source == FROM_TOGGLE_OFF)
            Make();
    }
    // What the clear acts on.
    CVUSceneNode* Target() const
    {
        return row.source == FROM_TOGGLE_OFF ? static_cast<CVUSceneNode*>(toggle) : edit;
    }
    bool Cleared() const { return row.source == FROM_TOGGLE_OFF ? !toggle->IsToggledOn() : edit->GetValue().IsEmpty(); }

    InitializedApp app;
    Row row;
    CVUSceneManager* manager = nullptr;
    CVUSceneView* scene = nullptr;
    CVUTextEditView* edit = nullptr;
    AppToggle* toggle = nullptr;
    CVUWebDriver* driver = nullptr;
    CVUSocketServer* server = nullptr;
    bool called = false;

private:
    void Make()
    {
        if (called)
            return;
        called = true;
        switch (row.call)
        {
        case STOP_SERVER:
            server->Stop();
            break;
        case RESTART_SERVER:
            server->Stop();
            EXPECT_TRUE(server->Start());
            break;
        case DELETE_WEB_DRIVER:
            // Its socket server goes with it.
            delete driver;
            driver = nullptr;
            server = nullptr;
            break;
        }
    }
};

void AppToggle::OnToggleOff(EMIT_SIGNALS emit)
{
    CVUToggleButtonView::OnToggleOff(emit);
    m_pWorld->OnToggledOff();
}

class NetworkSlotCalls : public testing::TestWithParam<Row>
{
};

TEST_P(NetworkSlotCalls, TheCallStandsAndNothingOfADeletedServerIsTouched)
{
    const Row row = GetParam();
    VuRunInOwnProcess([&] {
        CVUHostSettings::GetInstance().Reset();
        World world(row);
        const int fd = nettest::Connect(nettest::ServerPort());
        ASSERT_GE(fd, 0);
        const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(world.Target()));
        ASSERT_TRUE(nettest::SendAll(fd, "{\"name\":\"clear\",\"args\":[\"" + handle + "\"]}"));
        std::string received;
        if (row.connectionEnds)
        {
            EXPECT_TRUE(nettest::WaitForEnd(fd, &received));
        }
        else
        {
            received = nettest::ReadUntil(fd, END);
            EXPECT_EQ("{\"status\":0}" + END, received);
        }
        EXPECT_TRUE(world.called);
        EXPECT_TRUE(world.Cleared());
        ::close(fd);
        const int next = row.listening ? nettest::Connect(nettest::ServerPort()) : -1;
        if (row.listening)
        {
            ASSERT_GE(next, 0);
            ASSERT_TRUE(nettest::SendAll(next, "{\"name\":\"nothing\"}"));
            EXPECT_EQ("{\"status\":9,\"value\":\"\"}" + END, nettest::ReadUntil(next, END));
            ::close(next);
        }
        else
        {
            EXPECT_EQ(0, nettest::ServerPort());
        }
    });
}

const Row kRows[] = {
    {"StopServerFromCommand", FROM_COMMAND, STOP_SERVER, true, false},
    {"RestartServerFromCommand", FROM_COMMAND, RESTART_SERVER, true, true},
    {"DeleteWebDriverFromCommand", FROM_COMMAND, DELETE_WEB_DRIVER, true, false},
    {"StopServerFromTextChanged", FROM_TEXT_CHANGED, STOP_SERVER, true, false},
    {"DeleteWebDriverFromTextChanged", FROM_TEXT_CHANGED, DELETE_WEB_DRIVER, true, false},
    {"DeleteWebDriverFromToggleOff", FROM_TOGGLE_OFF, DELETE_WEB_DRIVER, true, false},
};

INSTANTIATE_TEST_SUITE_P(Calls, NetworkSlotCalls, testing::ValuesIn(kRows), VuSlotRowName());
}  // namespace networkslots
