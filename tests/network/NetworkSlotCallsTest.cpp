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

namespace networkslots
{
const std::string END = "vuroend";

enum Call
{
    STOP_SERVER,
    RESTART_SERVER,
    DELETE_WEB_DRIVER
};

struct Row
{
    const char* name;
    bool fromTextChanged;  // the call is made from the text field the clear empties
    Call call;
    bool connectionEnds;  // the client's connection ends without a reply
    bool listening;       // a new client is served afterwards
};

// The automation server over a text field, and a slot on the server's command
// signal (after the web driver's) and on the field's change.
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
        if (!row.fromTextChanged)
            Make();
    }
    void OnTextChanged()
    {
        if (row.fromTextChanged)
            Make();
    }

    InitializedApp app;
    Row row;
    CVUSceneManager* manager = nullptr;
    CVUSceneView* scene = nullptr;
    CVUTextEditView* edit = nullptr;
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
        const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(world.edit));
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
        EXPECT_TRUE(world.edit->GetValue().IsEmpty());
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
    {"StopServerFromCommand", false, STOP_SERVER, true, false},
    {"RestartServerFromCommand", false, RESTART_SERVER, true, true},
    {"DeleteWebDriverFromCommand", false, DELETE_WEB_DRIVER, true, false},
    {"StopServerFromTextChanged", true, STOP_SERVER, true, false},
    {"DeleteWebDriverFromTextChanged", true, DELETE_WEB_DRIVER, true, false},
};

INSTANTIATE_TEST_SUITE_P(Calls, NetworkSlotCalls, testing::ValuesIn(kRows), VuSlotRowName());
}  // namespace networkslots
