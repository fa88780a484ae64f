// Input is taken in the order it came: a click made just before a key or a
// tap that makes the developer panel act, both before the next frame (as the
// window's events of one read come), is taken before the panel acts, where it
// was made. Only the input: the other events queued meanwhile wait for the
// frame's update. The sample in-process on the headless host, with real key
// and pointer input through the host.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "../host/HostTestSupport.h"
#include "SampleInProcess.h"
#include "Transition.h"
#include "VuHost_Linux.h"
#include "VuroEngineVaruzoSampleApp.h"
#include "debug/VuDevPanel.h"
#include "debug/VuInspectorWidget.h"
#include "event/VuEventDispatcher.h"
#include "scenetree/VuSceneManager.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "support/VuTestHeadlessHost.h"
#include "thread/VuTask.h"
#include "thread/VuThreadPools.h"
#include "view/VuSceneView.h"

namespace sample_panel_input_test
{
using sampletest::Rect;
using sampletest::ScreenRect;

// The page button "Buttons" of the main screen.
const int kButtonsX = 232, kButtonsY = 540;

// What is clicked just before the panel is made to act.
enum Clicked
{
    PAGE_BUTTON,      // "Buttons", with the panel closed
    PANEL_CLOSE,      // the panel's "X"
    STATISTICS_ITEM,  // the panel's first item, which turns the frame statistics on or off
};

// What then makes the panel act, before the next frame.
enum Gesture
{
    F3,                  // toggles the panel
    ESCAPE,              // closes the open panel
    INSPECTOR_SHORTCUT,  // "3": turns the inspector on, which closes the panel
    CORNER_TAPS,         // three taps in the corners: open the closed panel
};

struct QueuedClickCase
{
    const char* name;
    Clicked clicked;
    Gesture then;
    // Once both are taken, in their order:
    bool panelOpen;
    bool inspectorOn;
    bool statisticsToggled;
    bool onButtonScreen;
};

void PrintTo(const QueuedClickCase& c, std::ostream* out)
{
    *out << c.name;
}

class SamplePanelInput : public ::testing::Test, protected sampletest::InProcessSample
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LaunchSample(750, 1334));
        ASSERT_NE(nullptr, m_panel);
        ASSERT_TRUE(Settle("MainScreen"));
    }
    void TearDown() override { EndSample(); }

    // A press and its release through the host, without a frame.
    void QueueClick(int x, int y)
    {
        m_host->OnPointer(VU_ACTION_DOWN, x, y, 0);
        m_host->OnPointer(VU_ACTION_UP, x, y, 0);
    }
    void QueueClick(CVUSceneNode* node)
    {
        ASSERT_NE(nullptr, node);
        const Rect rect = ScreenRect(node);
        QueueClick(static_cast<int>(rect.CenterX()), static_cast<int>(rect.CenterY()));
    }
    void QueueKey(unsigned long keysym, const char* text)
    {
        m_host->OnKey(keysym, 0, true, text);
        m_host->OnKey(keysym, 0, false, "");
    }
    // The panel makes its widgets when it first opens.
    bool InspectorOn()
    {
        CVUInspectorWidget* inspector = PanelWidget<CVUInspectorWidget>();
        if (inspector == nullptr)
        {
            return false;
        }
        inspector->RefreshState();
        return inspector->GetState() == CVUDevWidget::STATE_ACTIVE;
    }
};

class SamplePanelQueuedClick : public SamplePanelInput, public ::testing::WithParamInterface<QueuedClickCase>
{
};

TEST_P(SamplePanelQueuedClick, IsTakenBeforeThePanelActs)
{
    const QueuedClickCase& c = GetParam();
    if (c.clicked != PAGE_BUTTON)
    {
        ASSERT_NO_FATAL_FAILURE(OpenThePanel());
    }
    ASSERT_FALSE(InspectorOn());
    const bool statistics = m_app->GetShowFPS();

    switch (c.clicked)
    {
        case PAGE_BUTTON:
            QueueClick(kButtonsX, kButtonsY);
            break;
        case PANEL_CLOSE:
            ASSERT_NO_FATAL_FAILURE(QueueClick(m_panel->GetPanelView()->GetNode(CVUString("Btn-Close"))));
            break;
        case STATISTICS_ITEM:
            ASSERT_NO_FATAL_FAILURE(QueueClick(m_panel->GetPanelItem(0)->GetNode(CVUString("Btn-PanelItem"))));
            break;
    }
    switch (c.then)
    {
        case F3:
            QueueKey(XK_F3, "");
            break;
        case ESCAPE:
            QueueKey(XK_Escape, "");
            break;
        case INSPECTOR_SHORTCUT:
            QueueKey(XK_3, "3");
            break;
        case CORNER_TAPS:
            QueueClick(10, 10);
            QueueClick(740, 10);
            QueueClick(10, 1324);
            break;
    }
    EXPECT_EQ(c.panelOpen, m_panel->IsActive());
    if (c.onButtonScreen)
    {
        ASSERT_TRUE(Settle("ButtonScreen")) << "the click on \"Buttons\" was lost";
    }
    for (int i = 0; i < 30; ++i)
    {
        Step();
    }
    EXPECT_EQ(c.panelOpen, m_panel->IsActive());
    EXPECT_EQ(c.inspectorOn, InspectorOn());
    EXPECT_EQ(c.statisticsToggled, statistics != m_app->GetShowFPS());
    EXPECT_EQ(c.onButtonScreen, m_app->GetSceneManager()->IsSceneStaged("ButtonScreen"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SamplePanelQueuedClick,
    ::testing::Values(
        // The "X" closes the panel, and F3 opens it again.
        QueuedClickCase{"TheXThenF3", PANEL_CLOSE, F3, true, false, false, false},
        // The "X" closes the panel; Escape then finds it closed and does not open it.
        QueuedClickCase{"TheXThenEscape", PANEL_CLOSE, ESCAPE, false, false, false, false},
        // The item is clicked on the open panel; then "3" turns the inspector on.
        QueuedClickCase{"AnItemThenAShortcutThatClosesThePanel", STATISTICS_ITEM, INSPECTOR_SHORTCUT, false, true, true,
                        false},
        // The "X" closes the panel; "3" is then no shortcut.
        QueuedClickCase{"TheXThenAShortcut", PANEL_CLOSE, INSPECTOR_SHORTCUT, false, false, false, false},
        // The page button is clicked on the application; then the taps open the panel.
        QueuedClickCase{"APageButtonThenCornerTaps", PAGE_BUTTON, CORNER_TAPS, true, false, false, true}),
    [](const ::testing::TestParamInfo<QueuedClickCase>& info) { return std::string(info.param.name); });

// Records what the events queued on the main thread do.
class Recorder : public CVUSignalHandler
{
public:
    void OnEmitted() { done.push_back("emitted"); }
    std::vector<std::string> done;
};

class RecordedDeletion
{
public:
    explicit RecordedDeletion(std::vector<std::string>& done) : m_done(done) {}
    ~RecordedDeletion() { m_done.push_back("deleted"); }

private:
    std::vector<std::string>& m_done;
};

class RecordedTask : public CVUTask<void>
{
public:
    explicit RecordedTask(std::vector<std::string>& done) : m_done(done) {}
    void Run() override { m_done.push_back("task"); }

private:
    std::vector<std::string>& m_done;
};

// A signal emission, a deferred deletion and a task queued on the main thread
// between a click's press and its release, then F3: the click is taken first
// (the button screen comes and the panel stays open), but the three run at
// the frame's update, in their order, not inside the key's handling.
TEST_F(SamplePanelInput, OtherEventsQueuedBeforeF3WaitForTheFramesUpdate)
{
    Recorder recorder;
    CVUSignal<> signal;
    signal.Connect(recorder, &Recorder::OnEmitted, VU_CONNECTION_QUEUED);
    const int queuedBefore = CVUEventDispatcher::GetDefaultDispatcher()->GetEventCount();

    m_host->OnPointer(VU_ACTION_DOWN, kButtonsX, kButtonsY, 0);
    signal();
    VuDeleteLater(new RecordedDeletion(recorder.done));
    ASSERT_TRUE(CVUThreadPools::RunOnUIThread(new RecordedTask(recorder.done)));
    m_host->OnPointer(VU_ACTION_UP, kButtonsX, kButtonsY, 0);
    QueueKey(XK_F3, "");

    EXPECT_TRUE(m_panel->IsActive());
    EXPECT_TRUE(recorder.done.empty()) << "ran inside the key's handling: " << recorder.done.front();
    EXPECT_LE(queuedBefore + 3, CVUEventDispatcher::GetDefaultDispatcher()->GetEventCount());
    Step();
    EXPECT_EQ((std::vector<std::string>{"emitted", "deleted", "task"}), recorder.done);
    ASSERT_TRUE(Settle("ButtonScreen")) << "the click on \"Buttons\" was lost";
    EXPECT_TRUE(m_panel->IsActive()) << "the click reached the panel";
}
}  // namespace sample_panel_input_test
