// The virtual mouse's press at its cursor over the sample's push button, with
// real key input through the host: Enter held while the panel opens and closes
// again, or while the window goes and comes back, gives the button one press
// and no release; the press is cancelled, and nothing is clicked.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "SampleInProcess.h"
#include "VuHost_Linux.h"
#include "VuroEngineVaruzoSampleApp.h"
#include "debug/VuDevPanel.h"
#include "debug/VuVirtualMouseWidget.h"
#include "event/VuEventHandler.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuPushButtonView.h"

namespace sample_virtual_mouse_test
{
using sampletest::Rect;
using sampletest::ScreenRect;

// The page button "Buttons" of the main screen.
const int kButtonsX = 232, kButtonsY = 540;

// Counts the pointer presses and releases that reach the node it listens to.
class PointerInput : public CVUEventHandler
{
public:
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event) override
    {
        ++(event->GetType() == VU_ACTION_DOWN ? presses : releases);
        return false;
    }
    int presses = 0;
    int releases = 0;
};

class SampleVirtualMouse : public ::testing::Test, protected sampletest::InProcessSample
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LaunchSample(750, 1334));
        ASSERT_NE(nullptr, m_panel);
        ASSERT_TRUE(Settle("MainScreen"));
        Click(kButtonsX, kButtonsY);
        ASSERT_TRUE(Settle("ButtonScreen"));
        m_push = VuDynamicCast<CVUPushButtonView>(
            m_app->GetSceneManager()->GetScene("ButtonScreen")->GetNode(CVUString("PushButton")));
        ASSERT_NE(nullptr, m_push);
        m_push->AddEventListener(VU_ACTION_DOWN, &m_input, CVUEventTarget::EVENT_PHASE_BUBBLE);
        m_push->AddEventListener(VU_ACTION_UP, &m_input, CVUEventTarget::EVENT_PHASE_BUBBLE);
    }
    // The listener outlives the button, which goes with the sample.
    void TearDown() override { EndSample(); }

    std::string PushLabel() const { return m_push->GetTextNode()->GetText().GetData(); }

    PointerInput m_input;
    CVUPushButtonView* m_push = nullptr;
};

TEST_F(SampleVirtualMouse, EnterHeldWhileItsInputEndsPressesTheButtonUnderTheCursorOnceAndClicksNothing)
{
    // On from the panel ("5"), which closes; the cursor starts at the centre.
    ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    Key(XK_5, "5");
    CVUVirtualMouseWidget* mouse = PanelWidget<CVUVirtualMouseWidget>();
    ASSERT_NE(nullptr, mouse);
    ASSERT_EQ(CVUDevWidget::STATE_ACTIVE, mouse->GetState());
    ASSERT_TRUE(StepUntil([&] { return !m_panel->IsVisible(); }));

    // Up moves the cursor at most 10 pixels a frame: held until it is on the
    // button, above the centre, and 10 pixels in from its edges.
    const Rect push = ScreenRect(m_push);
    ASSERT_GT(push.right - push.left, 20.0f);
    ASSERT_GT(push.bottom - push.top, 20.0f);
    ASSERT_GT(mouse->GetCursorPosition().x, push.left + 10.0f);
    ASSERT_LT(mouse->GetCursorPosition().x, push.right - 10.0f);
    ASSERT_GT(mouse->GetCursorPosition().y, push.bottom - 10.0f);
    m_host->OnKey(XK_Up, 0, true, "");
    ASSERT_TRUE(StepUntil([&] { return mouse->GetCursorPosition().y < push.bottom - 10.0f; }));
    m_host->OnKey(XK_Up, 0, false, "");
    ASSERT_GT(mouse->GetCursorPosition().y, push.top + 10.0f);

    enum End
    {
        PANEL_OPENS_AND_CLOSES,  // F3, then F3
        WINDOW_GOES_AND_COMES_BACK,
    };
    const char* const names[] = {"the panel opens and closes", "the window goes and comes back"};
    for (End end : {PANEL_OPENS_AND_CLOSES, WINDOW_GOES_AND_COMES_BACK})
    {
        SCOPED_TRACE(names[end]);
        m_input = PointerInput();
        m_host->OnKey(XK_Return, 0, true, "");
        Step();
        ASSERT_TRUE(m_push->IsPressed());
        switch (end)
        {
            case PANEL_OPENS_AND_CLOSES:
                Key(XK_F3);
                ASSERT_TRUE(StepUntil([&] { return m_panel->IsFullyOpen(); }));
                EXPECT_FALSE(m_push->IsPressed());
                EXPECT_EQ("Pushed 0 Times", PushLabel()) << "opening the panel clicked the button";
                Key(XK_F3);
                ASSERT_TRUE(StepUntil([&] { return !m_panel->IsVisible(); }));
                break;
            case WINDOW_GOES_AND_COMES_BACK:
                m_host->OnUnmap();
                Step();
                m_host->OnMap();
                Step();
                break;
        }
        m_host->OnKey(XK_Return, 0, false, "");
        for (int i = 0; i < 10; ++i)
        {
            Step();
        }
        EXPECT_EQ(1, m_input.presses);
        EXPECT_EQ(0, m_input.releases);
        EXPECT_FALSE(m_push->IsPressed());
        EXPECT_EQ("Pushed 0 Times", PushLabel());
    }
}
}  // namespace sample_virtual_mouse_test
