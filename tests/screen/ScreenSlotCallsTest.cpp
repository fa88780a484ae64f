// Calls that an application makes from inside the screen manager's and the
// transition's own signals and delegate calls, each row in a process of its
// own: a deletion touches nothing of the deleted object afterwards, and a
// call takes effect without the interrupted step undoing it.

#include <functional>
#include <ostream>
#include <string>

#include "ScreenTestSupport.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"

namespace screen_slot_calls
{
using namespace screen_test;

// Runs an action once, from whatever it is connected to.
struct OnceSlot : public CVUSignalHandler
{
    // An empty action is allowed. The slot then only counts its calls, as the row that stops a
    // transition does with its second slot.
    std::function<void()> action;
    int calls = 0;
    void Run()
    {
        // The count goes up before the action runs, so a signal raised again from within the
        // action, or later, is counted but does not run it twice. Without that, a second emission
        // would delete the same object again.
        if (++calls == 1 && action) action();
    }
};

// The recording delegate, with an action run from one of its calls.
class ActingDelegate : public RecordingDelegate
{
public:
    explicit ActingDelegate(EventLog* log) : RecordingDelegate(log) {}
    void onTransitionStart(CVUScreenTransitionManager* manager, CVUPersistentStore& state) override
    {
        // The base records the call first, so the log shows it even when the action deletes the
        // manager. After the action this method uses neither manager nor state, and the other
        // overrides keep the same order.
        RecordingDelegate::onTransitionStart(manager, state);
        if (onStart) onStart();
    }
    void onPreloadStart(CVUScreenTransitionManager* manager, CVUAbstractScreenViewController* to,
                        CVUBundle bundle) override
    {
        RecordingDelegate::onPreloadStart(manager, to, bundle);
        if (onPreload) onPreload();
    }
    // The action in place of the default, which tells the manager that the
    // application's loading is complete.
    void OnLoadingAnimationsStart(CVUScreenTransitionManager* manager, CVUAbstractScreenViewController* to,
                                  const CVUPersistentStore& state) override
    {
        if (!onLoading)
        {
            RecordingDelegate::OnLoadingAnimationsStart(manager, to, state);
            return;
        }
        // The event is written here because the base version, which would log it, also runs the
        // default that calls on into the manager.
        log->Add("OnLoadingAnimationsStart " + NameOf(to));
        onLoading();
    }
    void onTransitionError(CVUScreenTransitionManager* manager, CVUBundle bundle) override
    {
        RecordingDelegate::onTransitionError(manager, bundle);
        if (onError) onError();
    }
    void OnPopScreen(CVUScreenTransitionManager* manager, CVUAbstractScreenViewController* screen) override
    {
        RecordingDelegate::OnPopScreen(manager, screen);
        if (onPop) onPop();
    }
    // Hooks left empty are skipped. A row sets its hook only once the screens it needs beforehand
    // have settled, since the hook runs on each such call, not just the first.
    std::function<void()> onStart;
    std::function<void()> onPreload;
    std::function<void()> onLoading;
    std::function<void()> onError;
    std::function<void()> onPop;
};

// Declared ahead because a row's body takes the fixture by reference, while the fixture in turn
// needs the complete row type as its test parameter.
class ScreenSlotCalls;

struct ScreenSlotRow
{
    const char* name;
    std::function<void(ScreenSlotCalls&)> body;
};

// Lets the test framework print a row by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const ScreenSlotRow& row) { return out << row.name; }

class ScreenSlotCalls : public ScreenTest, public testing::WithParamInterface<ScreenSlotRow>
{
public:
    // A manager on the heap, so that a slot may delete it.
    void MakeManager()
    {
        // The transition and the delegate are members of the fixture and are lent by address, so
        // they are still there after a slot has deleted the manager.
        manager = new CVUScreenTransitionManager();
        manager->UseTransition(&transition);
        manager->SetTransitionDelegate(&delegate);
    }
    FakeScreen* Connected(const std::string& name)
    {
        FakeScreen* screen = Screen(name);
        manager->Connect(screen);
        return screen;
    }
    void DeleteManager()
    {
        delete manager;
        // The null is what the rest of the fixture goes by: Settle stops stepping, rows check for
        // it, and the closing delete in the test body becomes a no-op.
        manager = nullptr;
    }
    // Frames until the manager is idle or gone (at most 30).
    void Settle()
    {
        // The pointer is tested again before each frame because a frame can run the action that
        // deletes the manager. Thirty frames are 1500 ms of clock time, and a manager still busy
        // then fails the expectation below.
        for (int i = 0; i < 30 && manager != nullptr && manager->IsTransitionActive(); ++i) Frame();
        EXPECT_TRUE(manager == nullptr || !manager->IsTransitionActive());
    }
    void PushSettled(FakeScreen* screen)
    {
        // Unlike the method of the same name in ManagerTest, this keeps the logged events, so a
        // row that compares the whole log has to restart it first.
        manager->PushScreen(screen);
        Settle();
    }
    // The text of the last event logged, without its frame; the log is taken.
    std::string LastEvent()
    {
        const std::vector<std::string> events = log.Take();
        // Cuts at the first space only, so "3 onPreloadStart A" gives "onPreloadStart A". An empty
        // log gives an empty string, and so does a second call, because Take has emptied the list.
        return events.empty() ? std::string() : events.back().substr(events.back().find(' ') + 1);
    }
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> names;
        for (const CVUScreenTransitionManager::StackData& entry : manager->GetScreenStack())
            names.push_back(NameOf(entry.GetScreen()));
        return names;
    }

    // Built with no indicator and a minimum time of 0, so no row waits for an indicator.
    CVUScreenTransition transition{nullptr, 0};
    ActingDelegate delegate{&log};
    // Stays null in the rows that test a bare transition and never call MakeManager.
    CVUScreenTransitionManager* manager = nullptr;
    OnceSlot slot;
};

// A short name for the expected lists. They are put in parentheses inside the macros, as the
// preprocessor would otherwise split them at their commas.
typedef std::vector<std::string> Names;

const ScreenSlotRow kScreenSlotRows[] = {
    {"DeleteManagerFromTransitionCompleteOfAPush",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.PushSettled(t.Connected("A"));
         t.manager->PushScreen(t.Connected("B"));
         t.slot.action = [&t] { t.DeleteManager(); };
         // Connected only after A has settled, so that the completion of A's push cannot use up
         // the single run of the action.
         t.manager->TransitionComplete.Connect(t.slot, &OnceSlot::Run);
         // Frames never looks at the manager, so the frames after the deletion still run and
         // deliver whatever is left in the queue. The count of 1 below proves that the signal was
         // reached at all.
         t.Frames(8);
         EXPECT_EQ(1, t.slot.calls);
         EXPECT_EQ(nullptr, t.manager);
     }},
    {"DeleteManagerFromTransitionCompleteOfAPop",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.PushSettled(t.Connected("A"));
         t.PushSettled(t.Connected("B"));
         t.manager->PopScreen();
         t.slot.action = [&t] { t.DeleteManager(); };
         t.manager->TransitionComplete.Connect(t.slot, &OnceSlot::Run);
         t.Frames(8);
         EXPECT_EQ(1, t.slot.calls);
     }},
    {"DeleteManagerFromTransitionCompleteOfPopAll",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.PushSettled(t.Connected("A"));
         t.manager->PopAllScreens();
         t.slot.action = [&t] { t.DeleteManager(); };
         t.manager->TransitionComplete.Connect(t.slot, &OnceSlot::Run);
         t.Frames(8);
         EXPECT_EQ(1, t.slot.calls);
     }},
    {"DeleteManagerFromTransitionFailed",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.PushSettled(t.Connected("A"));
         FakeScreen* b = t.Connected("B");
         // Makes B refuse in its validation step, which leads to the failure signal instead of a
         // completed push.
         b->failValidation = true;
         t.manager->PushScreen(b);
         t.slot.action = [&t] { t.DeleteManager(); };
         t.manager->TransitionFailed.Connect(t.slot, &OnceSlot::Run);
         t.Frames(8);
         EXPECT_EQ(1, t.slot.calls);
     }},
    {"PushAgainFromTransitionFailed",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.PushSettled(t.Connected("A"));
         FakeScreen* b = t.Connected("B");
         FakeScreen* c = t.Connected("C");
         b->failValidation = true;
         t.manager->PushScreen(b);
         t.slot.action = [&t, c] { t.manager->PushScreen(c); };
         t.manager->TransitionFailed.Connect(t.slot, &OnceSlot::Run);
         // These two frames run whatever the manager reports, whereas Settle runs none if it finds
         // the manager idle. Settle then finishes the push of C that the slot began.
         t.Frames(2);
         t.Settle();
         EXPECT_EQ(1, t.slot.calls);
         // The refused B must be gone and C must have stayed: the cleanup of the failed push may
         // not undo the push made from within its signal.
         EXPECT_EQ((Names{"A", "C"}), t.Stack());
         EXPECT_TRUE(c->IsLoaded());
         t.DeleteManager();
     }},
    {"PopAgainFromTheTransitionFailedOfAPop",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.PushSettled(t.Connected("A"));
         FakeScreen* b = t.Connected("B");
         t.PushSettled(b);
         t.PushSettled(t.Connected("C"));
         b->failValidation = true;
         // The stack is A, B, C here, so this pop heads for B, which refuses.
         t.manager->PopScreen();
         // B refuses once: the second pop from the failure goes back to it.
         t.slot.action = [&t, b] {
             b->failValidation = false;
             // The pop must be accepted while the failure is still being signalled. It removes C
             // alone; had the failed pop also taken an entry, the stack below would not be A, B.
             EXPECT_TRUE(t.manager->PopScreen());
         };
         t.manager->TransitionFailed.Connect(t.slot, &OnceSlot::Run);
         t.Frames(2);
         t.Settle();
         EXPECT_EQ(1, t.slot.calls);
         EXPECT_EQ((Names{"A", "B"}), t.Stack());
         EXPECT_TRUE(b->IsLoaded());
         t.DeleteManager();
     }},
    {"DeleteManagerFromTheDelegatesTransitionError",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.PushSettled(t.Connected("A"));
         FakeScreen* b = t.Connected("B");
         b->failValidation = true;
         t.delegate.onError = [&t] { t.DeleteManager(); };
         t.manager->PushScreen(b);
         t.Frames(8);
         EXPECT_EQ(nullptr, t.manager);
     }},
    {"DeleteManagerFromTheDelegatesTransitionStart",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.delegate.onStart = [&t] { t.DeleteManager(); };
         t.manager->PushScreen(t.Connected("A"));
         t.Frames(8);
         EXPECT_EQ(nullptr, t.manager);
         // The whole log is compared. Frame 0 shows that the delegate was called inside
         // PushScreen, before any frame, and the single entry shows that neither a preload nor a
         // screen callback followed the deletion.
         EXPECT_EQ((Names{"0 onTransitionStart"}), t.log.Take());
     }},
    {"DeleteManagerFromTheDelegatesTransitionStartOfPopAll",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.PushSettled(t.Connected("A"));
         // Settling A ran frames and logged events. Restarting sets the frame number back to 0,
         // which the expected entry relies on.
         t.log.Restart();
         t.delegate.onStart = [&t] { t.DeleteManager(); };
         t.manager->PopAllScreens();
         t.Frames(8);
         EXPECT_EQ(nullptr, t.manager);
         EXPECT_EQ((Names{"0 onTransitionStart"}), t.log.Take());
     }},
    {"DeleteManagerFromTheDelegatesPreloadStart",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.delegate.onPreload = [&t] { t.DeleteManager(); };
         t.manager->PushScreen(t.Connected("A"));
         t.Frames(8);
         EXPECT_EQ(nullptr, t.manager);
         EXPECT_EQ("onPreloadStart A", t.LastEvent());
     }},
    {"DeleteManagerFromTheDelegatesLoadingAnimationsStart",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.PushSettled(t.Connected("A"));
         FakeScreen* b = t.Connected("B");
         // Set after A has settled, because this hook also replaces the default that reports
         // loading as complete.
         t.delegate.onLoading = [&t] { t.DeleteManager(); };
         t.manager->PushScreen(b);
         t.Frames(8);
         EXPECT_EQ(nullptr, t.manager);
         EXPECT_EQ("OnLoadingAnimationsStart B", t.LastEvent());
         // B belongs to the fixture and not to the manager, so it can still be asked after the
         // deletion.
         EXPECT_FALSE(b->IsLoaded());
     }},
    {"DeleteManagerFromTheDelegatesPopScreenWhileClearingTheHistory",
     [](ScreenSlotCalls& t) {
         t.MakeManager();
         t.PushSettled(t.Connected("A"));
         t.PushSettled(t.Connected("B"));
         int pops = 0;
         t.delegate.onPop = [&t, &pops] {
             // Two screens are on the stack, and the count must end at exactly 1: once the manager
             // is deleted, the clearing may not go on to report another screen.
             if (++pops == 1) t.DeleteManager();
         };
         t.manager->ClearScreenNavigationHistory();
         EXPECT_EQ(1, pops);
     }},
    {"DeleteTransitionFromUnloadAnimationComplete",
     [](ScreenSlotCalls& t) {
         CVUScreenTransition* own = new CVUScreenTransition(nullptr, 0);
         t.slot.action = [own] { delete own; };
         own->UnloadAnimationComplete.Connect(t.slot, &OnceSlot::Run);
         // With no screen to leave, the unload completes inside Start, so the transition is
         // deleted while its own Start is still running. No frame is needed before the check.
         own->Start(nullptr, nullptr);
         EXPECT_EQ(1, t.slot.calls);
     }},
    {"StopTransitionFromUnloadAnimationComplete",
     [](ScreenSlotCalls& t) {
         OnceSlot stopped;
         // Stop is called from within Start here. The stop must still be reported, exactly once,
         // within the two frames that follow.
         t.slot.action = [&t] { t.transition.Stop(); };
         t.transition.UnloadAnimationComplete.Connect(t.slot, &OnceSlot::Run);
         t.transition.ScreenTransitionStopped.Connect(stopped, &OnceSlot::Run);
         t.transition.Start(nullptr, nullptr);
         t.Frames(2);
         EXPECT_EQ(1, stopped.calls);
     }},
    {"DeleteTransitionFromLoadAnimationStarted",
     [](ScreenSlotCalls& t) {
         CVUScreenTransition* own = new CVUScreenTransition(nullptr, 0);
         t.slot.action = [own] { delete own; };
         own->LoadAnimationStarted.Connect(t.slot, &OnceSlot::Run);
         own->Start(nullptr, nullptr);
         // The load is held until this call, which raises LoadAnimationStarted and so deletes the
         // transition while the call is running. The pointer is not used again.
         own->UnblockLoadingAnimation();
         EXPECT_EQ(1, t.slot.calls);
     }},
};

TEST_P(ScreenSlotCalls, TheCallTakesEffectAndNothingOfADeletedObjectIsTouched)
{
    VuRunInOwnProcess([this] {
        GetParam().body(*this);
        // Covers the rows that leave the manager alive, and runs while the screens, transition and
        // delegate it points to still exist.
        delete manager;
        manager = nullptr;
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, ScreenSlotCalls, testing::ValuesIn(kScreenSlotRows), VuSlotRowName());
}  // namespace screen_slot_calls
