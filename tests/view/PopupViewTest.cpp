/*
 * Follows popup messages from the queue to the screen and off it again, by call, by timer and by
 * button. A queued message reaches the popup when the dispatcher runs; it plays In, stays until
 * dismissed, plays Out, and the next one shows when Out ends. The fixture builds a popup with a
 * text node and a dismiss button, records its two dismissal signals in one log, and moves time by
 * whole frames. Init has to follow the building of the children and come before the first message.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ButtonTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "event/VuEventDispatcher.h"
#include "scenetree/VuBitmapTextSceneNode.h"
#include "support/VuTestLogCapture.h"
#include "view/VuPopupView.h"
#include "view/VuPushButtonView.h"

using namespace viewtest;

namespace
{
// "In" 0-500 ms, "Out" 500-1000 ms.
aefilter::AETimeline PopupTimeline(bool withOut = true)
{
    aefilter::AETimeline timeline;
    // Opacity rises over the In half and falls over the Out half, with times here in seconds.
    // Leaving out the second marker gives a timeline that Init must refuse.
    AddFloatTrack(&timeline, aefilter::OPACITY, 5, "Panel", {{0, 0}, {0.5f, 1}, {1, 0}});
    AddMarker(&timeline, "In", 0, 0.5f);
    if (withOut) AddMarker(&timeline, "Out", 0.5f, 0.5f);
    return timeline;
}

// Writes both signals as text into one log, so a single comparison shows which came, in what
// order, and that no other did.
class Dismissals : public CVUSignalHandler
{
public:
    void ByButton(int id, int button) { log.push_back("button(" + std::to_string(id) + "," + std::to_string(button) + ")"); }
    void ByTimer(int id) { log.push_back("timer(" + std::to_string(id) + ")"); }
    // Empties the log as it returns it, so each check covers only what happened since the previous
    // one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
};

typedef std::vector<std::string> Log;

// The default delay of 0 means that no timer dismisses the message.
CVUPopupMessage Message(const char* text, int id, unsigned int delay = 0)
{
    CVUPopupMessage message{CVUString(text)};
    message.SetID(id);
    message.SetDismissTimerDelay(delay);
    return message;
}

class PopupView : public buttontest::ButtonFixture
{
protected:
    PopupView() : dispatcher(new CVUEventDispatcher()) { CVUEventDispatcher::SetDefaultDispatcher(dispatcher); }
    ~PopupView() override { CVUEventDispatcher::RemoveDefaultDispatcher(); }

    // A popup with the text node and dismiss button 2.
    std::unique_ptr<CVUPopupView> Popup(bool withOut = true)
    {
        aefilter::AETimeline timeline = PopupTimeline(withOut);
        std::unique_ptr<CVUPopupView> view = Build<CVUPopupView>(Template("Popup", Composition("Popup"), &timeline));
        view->SetSceneManager(&manager);
        text = new CVUBitmapTextSceneNode();
        text->SetName(CVUString("VU_PopupMessage"));
        text->SetSceneManager(&manager);
        view->AddChild(text);
        // The unique_ptr gives the button up here and the view gets it as a child; the fixture
        // keeps plain pointers to it and to the text node, usable only while the popup lives.
        button = Button<CVUPushButtonView>("VU_DismissButton2", {}, false).release();
        button->SetName(CVUString("VU_DismissButton2"));
        view->AddChild(button);
        view->MessageDismissedByButton.Connect(dismissals, &Dismissals::ByButton);
        view->MessageDismissedByTimer.Connect(dismissals, &Dismissals::ByTimer);
        return view;
    }

    // One application frame: queued emissions, then the clock.
    void Step(VU_UINT64 ms)
    {
        // Events go first so that a message queued before the call shows at the start of the frame
        // and receives its full time: after Step(500) its In has already ended.
        dispatcher->ProcessAllEvents();
        Frame(ms);
    }

    // A hidden popup reads as "-", whatever text its node still holds.
    std::string Shown(const CVUPopupView& view) const
    {
        return view.IsVisible() ? std::string(text->GetText().GetData()) : std::string("-");
    }

    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    CVUBitmapTextSceneNode* text = nullptr;
    CVUPushButtonView* button = nullptr;
    Dismissals dismissals;
};
}  // namespace

TEST_F(PopupView, QueuedMessagesShowInTurnAfterEachOut)
{
    std::unique_ptr<CVUPopupView> popup = Popup();
    ASSERT_TRUE(popup->Init());
    EXPECT_FALSE(popup->IsVisible());

    popup->QueueMessage(Message("one", 1));
    popup->QueueMessage(Message("two", 2));
    popup->QueueMessage(Message("three", 3));
    EXPECT_EQ("-", Shown(*popup));  // not before the next dispatch
    Step(500);
    EXPECT_EQ("one", Shown(*popup));

    for (const char* next : {"two", "three"})
    {
        // Each round takes 1000 ms: Out stands at 400 of 500 when the old message is checked, the
        // last 100 ms bring up the next one, and a further 500 ms finish its In.
        popup->DismissMessage();
        Step(400);
        EXPECT_NE(next, Shown(*popup));  // Out still plays
        Step(100);
        EXPECT_EQ(next, Shown(*popup));
        EXPECT_TRUE(popup->GetInTimeline()->GetStatus() == CVUAbstractTimeline::STATUS_PLAYING);
        Step(500);
    }
    popup->DismissMessage();
    Step(500);
    EXPECT_EQ("-", Shown(*popup));
    EXPECT_EQ(Log(), dismissals.Take());  // DismissMessage emits nothing
}

TEST_F(PopupView, TimerAndButtonDismissals)
{
    std::unique_ptr<CVUPopupView> popup = Popup();
    ASSERT_TRUE(popup->Init());

    // Delay 0 stays; delay 2000 leaves by itself about 2000 ms after it showed.
    popup->QueueMessage(Message("stays", 7));
    popup->QueueMessage(Message("timed", 8, 2000));
    // 5000 ms is well past the 2000 ms of the waiting message, so neither its timer runs while it
    // waits nor does a delay of 0 count as one that has expired.
    Step(5000);
    EXPECT_EQ("stays", Shown(*popup));
    EXPECT_EQ(Log(), dismissals.Take());

    // Releasing dismiss button 2: the timer stopped and Out started first.
    EXPECT_TRUE(Send(button, VU_ACTION_ENTER));
    EXPECT_TRUE(Send(button, VU_ACTION_DOWN));
    EXPECT_TRUE(Send(button, VU_ACTION_UP));
    // No Step comes between the release and this check, so the signal is emitted within the
    // button's own event handling.
    EXPECT_EQ(Log({"button(7,2)"}), dismissals.Take());
    EXPECT_EQ(CVUAbstractTimeline::STATUS_PLAYING, popup->GetOutTimeline()->GetStatus());

    // A second dismissal while Out plays restarts it and emits again.
    Step(300);
    // Out had reached 300 ms and goes back to 0, so it needs another full 500 ms before the timed
    // message can show.
    popup->OnDismissButton(2);
    EXPECT_EQ(Log({"button(7,2)"}), dismissals.Take());
    EXPECT_EQ(0u, popup->GetOutTimeline()->GetCurrentTime());
    Step(500);  // Out ends: the timed message shows
    EXPECT_EQ("timed", Shown(*popup));
    // 19 frames make 1900 ms without a signal, and the twentieth reaches 2000 ms. The delay
    // therefore counts from the moment the message shows, including its In.
    for (int i = 0; i < 19; ++i) Step(100);
    EXPECT_EQ(Log(), dismissals.Take());
    Step(100);
    EXPECT_EQ(Log({"timer(8)"}), dismissals.Take());
    Step(500);
    EXPECT_EQ("-", Shown(*popup));

    // A default message reports id -1.
    popup->QueueMessage(CVUPopupMessage());
    Step(500);
    // Calls the timer handler directly, so the check does not depend on the default message's
    // delay.
    popup->OnDismissTimer();
    EXPECT_EQ(Log({"timer(-1)"}), dismissals.Take());
}

TEST_F(PopupView, HiddenDismissAndFlush)
{
    std::unique_ptr<CVUPopupView> popup = Popup();
    ASSERT_TRUE(popup->Init());
    popup->DismissMessage();  // hidden: only the timer stops
    EXPECT_EQ(CVUAbstractTimeline::STATUS_STOPPED, popup->GetOutTimeline()->GetStatus());

    popup->QueueMessage(Message("a", 1));
    Step(100);
    popup->QueueMessage(Message("b", 2));
    popup->QueueMessage(Message("c", 3));
    // Dispatches "b" and "c" to the popup first, so Flush has waiting messages to drop; the one on
    // show is left alone.
    Step(100);
    popup->Flush();
    EXPECT_EQ("a", Shown(*popup));
    popup->DismissMessage();
    // Long enough for Out and for a whole further message, had one survived the flush.
    Step(1000);
    Step(1000);
    EXPECT_EQ("-", Shown(*popup));
}

TEST_F(PopupView, InitNeedsInAndOut)
{
    std::unique_ptr<CVUPopupView> popup = Popup(false);
    // Starts after the popup is built, so the count below covers only what Init logs. One missing
    // marker is enough for the message that names both.
    CVUTestLogCapture log;
    EXPECT_FALSE(popup->Init());
    int found = 0;
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        if (line.tag == "PopupMessageAEApp::UserInit" && line.severity == VU_LOG_SEVERITY_ERROR &&
            line.text == "Missing 'In' and/or 'Out' markers")
            ++found;
    }
    EXPECT_EQ(1, found);
}
