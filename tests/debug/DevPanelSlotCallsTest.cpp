// Calls made from the slots of the panel's user signal hook, and from an
// application's widget as its configure button is clicked: each row makes one
// call from the first activation, deactivation or configure click, in a
// process of its own, and checks the signals that follow and the item's state.

#include "DevPanelTestSupport.h"

#include "debug/VuSignalWidget.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"

using namespace devpaneltest;

namespace devpanelslots
{
const unsigned int SIGNAL_INDEX = 1;

enum Call
{
    CLICK_AGAIN,
    CLOSE_PANEL,
    END_APPLICATION
};

struct Row
{
    const char* name;
    char signal;  // 'A', 'D' or 'C' (configure): the first emission of it makes the call
    Call call;
    const char* log;  // the emissions of two clicks
    int state;        // the item's state after them (-1: the application is gone)
};

class Hook : public CVUSignalHandler
{
public:
    void OnActivated() { Emitted('A'); }
    void OnDeactivated() { Emitted('D'); }
    void OnConfigure() { Emitted('C'); }

    PanelApp* fixture = nullptr;
    Row row = {};
    bool called = false;
    std::string log;

private:
    void Emitted(char signal)
    {
        log += signal;
        if (called || signal != row.signal)
        {
            return;
        }
        called = true;
        switch (row.call)
        {
        case CLICK_AGAIN:
            fixture->panel->SimulatePanelItemClicked(SIGNAL_INDEX);
            break;
        case CLOSE_PANEL:
            fixture->panel->Close();
            break;
        case END_APPLICATION:
            fixture->app.reset();
            fixture->panel = nullptr;
            break;
        }
    }
};

// An application's widget whose configure button tells the hook.
class ConfiguredWidget : public CVUDevWidget
{
public:
    explicit ConfiguredWidget(Hook* hook) : CVUDevWidget(CVUString("Configured"), CVUString("")), m_pHook(hook) {}
    void OnPanelItemClicked() override {}
    void OnConfigureButtonClicked() override { m_pHook->OnConfigure(); }

private:
    Hook* m_pHook;
};

class DevPanelSlotCalls : public testing::TestWithParam<Row>
{
};

TEST_P(DevPanelSlotCalls, TheCallStandsAndTheStateFollowsTheLastSignal)
{
    const Row row = GetParam();
    VuRunInOwnProcess([&] {
        PanelApp fixture;
        ASSERT_TRUE(fixture.initialized);
        Hook hook;
        hook.fixture = &fixture;
        hook.row = row;
        fixture.panel->UserActivated.Connect(hook, &Hook::OnActivated);
        fixture.panel->UserDeactivated.Connect(hook, &Hook::OnDeactivated);
        const unsigned int configured = static_cast<unsigned int>(fixture.panel->GetWidgets().size());
        if (row.signal == 'C')
        {
            fixture.panel->AddWidget(new ConfiguredWidget(&hook), CVUDevPanel::INSERT_BACK);
        }
        fixture.panel->Open();
        for (int i = 0; i < 2 && fixture.panel != nullptr; ++i)
        {
            if (row.signal == 'C')
            {
                fixture.panel->OnConfigureButtonClicked(static_cast<int>(configured));
            }
            else
            {
                fixture.panel->SimulatePanelItemClicked(SIGNAL_INDEX);
            }
        }
        EXPECT_TRUE(hook.called);
        EXPECT_EQ(row.log, hook.log);
        if (fixture.panel != nullptr)
        {
            EXPECT_EQ(row.state, fixture.panel->GetWidgets()[SIGNAL_INDEX]->GetState());
            EXPECT_EQ(row.call != CLOSE_PANEL, fixture.panel->IsActive());
        }
        else
        {
            EXPECT_EQ(-1, row.state);
        }
    });
}

const Row kRows[] = {
    {"ClickAgainFromActivation", 'A', CLICK_AGAIN, "ADA", CVUDevWidget::STATE_ACTIVE},
    {"ClickAgainFromDeactivation", 'D', CLICK_AGAIN, "ADA", CVUDevWidget::STATE_ACTIVE},
    {"ClosePanelFromActivation", 'A', CLOSE_PANEL, "AD", CVUDevWidget::STATE_INACTIVE},
    {"EndApplicationFromActivation", 'A', END_APPLICATION, "A", -1},
    {"EndApplicationFromDeactivation", 'D', END_APPLICATION, "AD", -1},
    {"EndApplicationFromConfigureButton", 'C', END_APPLICATION, "C", -1},
};

INSTANTIATE_TEST_SUITE_P(Calls, DevPanelSlotCalls, testing::ValuesIn(kRows), VuSlotRowName());
}  // namespace devpanelslots
