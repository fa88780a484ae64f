/*
 * Lets tests drive screens and transitions one frame at a time and check in which frame each thing
 * happened. The fake screens and the recording delegate write into one shared log, so their calls
 * can be compared in a single order. ScreenTest holds the dispatcher, the clock, the log and the
 * screens, and ManagerTest adds a manager with its transition and delegate. Tests create screens,
 * start an operation, step frames and then take the log; an entry with frame 0 was made by the
 * test's own call, before any frame ran.
 */
#ifndef SCREENTESTSUPPORT_H
#define SCREENTESTSUPPORT_H

// Fake screens whose views have no timelines or timelines of a known length,
// a recording delegate, and a fixture that steps frames by hand in the
// application's order: the main dispatcher's queued events, then the clock.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../animation/TimelineTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "scenetree/VuSceneManager.h"
#include "screen/VuAbstractScreenViewController.h"
#include "screen/VuScreenTransition.h"
#include "screen/VuScreenTransitionManager.h"
#include "screen/VuScreenView.h"
#include "thread/VuThread.h"
#include "thread/VuTime.h"

namespace screen_test
{
// The clock step of one frame. A timeline of 200 ms thus takes 4 frames, and a wait of 500 ms
// takes 10.
const VU_UINT64 kFrameMs = 50;

// Every recorder writes "<frame> <what>" into one list.
struct EventLog
{
    int frame = 0;
    std::vector<std::string> events;
    void Add(const std::string& what) { events.push_back(std::to_string(frame) + " " + what); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // Swapping empties the log but leaves the frame number running, so later entries go on
        // counting from the same start.
        taken.swap(events);
        return taken;
    }
    // Forgets the events and counts frames from 0 again.
    void Restart()
    {
        events.clear();
        frame = 0;
    }
};

// The frame of the first event whose text (after the frame) is `what`, or -1.
inline int FrameOf(const std::vector<std::string>& events, const std::string& what)
{
    for (const std::string& e : events)
    {
        // Only the first space separates, as the text may hold more: "12 Stage B" splits into 12
        // and "Stage B". The whole text has to match, not just its beginning.
        size_t space = e.find(' ');
        if (e.substr(space + 1) == what) return std::stoi(e.substr(0, space));
    }
    return -1;
}

// The events whose text (after the frame) starts with `prefix`, frames kept.
inline std::vector<std::string> Only(const std::vector<std::string>& events, const std::string& prefix)
{
    std::vector<std::string> kept;
    // Compares only as many characters as the prefix has, so "Stage" keeps "3 Stage A" but not "3
    // Unstage A".
    for (const std::string& e : events)
        if (e.compare(e.find(' ') + 1, prefix.size(), prefix) == 0) kept.push_back(e);
    return kept;
}

// A timeline of one opacity track over the given length, bound to nothing.
inline CVUTimeline* MakeTimeline(VU_UINT64 lengthMs)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    timeline_test::AddTrack(*store, 0, CVUTimelineTrack::ATTRIBUTE_OPACITY, "layer",
                            {{0, CVUVariant(0.0f)}, {lengthMs, CVUVariant(1.0f)}});
    // The track goes in before the store is finalized, and the timeline is built on the finished
    // store. The caller owns the timeline returned.
    store->Finalize();
    return new CVUTimeline(store, 0, lengthMs);
}

// A screen that logs its callbacks and can be told to refuse validation or to fail to build its
// view. An animation length of 0 means the view gets no timeline for that direction.
class FakeScreen : public CVUAbstractScreenViewController
{
public:
    FakeScreen(const std::string& name, EventLog* log, CVUSceneManager* manager, VU_UINT64 inMs = 0,
               VU_UINT64 outMs = 0)
        : CVUAbstractScreenViewController(manager, nullptr), name(name), log(log), inMs(inMs), outMs(outMs)
    {
        SetTitle(CVUString(name.c_str()));
    }
    ~FakeScreen() override
    {
        // Has to happen in the destructor's body: the timelines are members and are destroyed
        // right after it, before the base class, whose helpers would otherwise be left pointing at
        // them.
        SetBeginAnimation(nullptr, TimelineHelper::ANIMATION_DIRECTION_FORWARD);
        SetEndAnimation(nullptr, TimelineHelper::ANIMATION_DIRECTION_FORWARD);
    }

    CVUSceneView* BuildView() override
    {
        log->Add("BuildView " + name);
        // The attempt is logged first, so a failed build can be seen in the log too.
        if (failBuild) return nullptr;
        CVUScreenView* view = new CVUScreenView();
        if (inMs > 0)
        {
            // Building the view again replaces the timeline of the earlier build. The view gets a
            // plain pointer, and this screen stays the owner.
            inTimeline.reset(MakeTimeline(inMs));
            inTimeline->CompletedForwardEvent.Connect(*this, &FakeScreen::OnInEnded);
            view->SetInTimeline(inTimeline.get());
        }
        if (outMs > 0)
        {
            outTimeline.reset(MakeTimeline(outMs));
            outTimeline->CompletedForwardEvent.Connect(*this, &FakeScreen::OnOutEnded);
            view->SetOutTimeline(outTimeline.get());
        }
        return view;
    }
    void OnInitScreen() override { log->Add("Init " + name); }
    void OnPreloadValidateScreen(CVUBundle bundle) override
    {
        log->Add("Validate " + name);
        // A refusal reports the failure and skips the base version. The key "reason" is the one
        // that RecordingDelegate::onTransitionError reads from its bundle.
        if (failValidation)
        {
            CVUBundle reason;
            reason.SetValue(CVUString("reason"), CVUString("refused"));
            PreloadValidateFailed(this, reason);
            return;
        }
        CVUAbstractScreenViewController::OnPreloadValidateScreen(bundle);
    }
    void OnPreloadScreen(CVUBundle bundle, const CVUPersistentStore& state) override
    {
        CVUString saved;
        // A saved state is added to the entry, so a screen A that comes back with its state logs
        // "Preload A state-A", and a first visit logs "Preload A".
        log->Add("Preload " + name + (state.FindString(CVUString("saved"), saved) ? " " + saved.ToStdString() : ""));
        CVUAbstractScreenViewController::OnPreloadScreen(bundle, state);
    }
    void OnLoadScreen(const CVUPersistentStore& state) override
    {
        CVUString saved;
        log->Add("Load " + name + (state.FindString(CVUString("saved"), saved) ? " " + saved.ToStdString() : ""));
    }
    void OnUnloadScreen(CVUPersistentStore& state) override
    {
        log->Add("Unload " + name);
        // The value that OnPreloadScreen and OnLoadScreen look for, which makes a state handed
        // back to the screen visible in the log.
        state.AddString(CVUString("saved"), CVUString(("state-" + name).c_str()));
    }
    void OnStageScreen() override { log->Add("Stage " + name); }
    void OnUnstageScreen() override { log->Add("Unstage " + name); }
    void OnInEnded() { log->Add("InEnded " + name); }
    void OnOutEnded() { log->Add("OutEnded " + name); }

    std::string name;
    // Not owned. In ScreenTest the log is declared before the screens and so outlives them.
    EventLog* log;
    VU_UINT64 inMs;
    VU_UINT64 outMs;
    // Read at each validation, so a test can switch it between two attempts on the same screen.
    bool failValidation = false;
    bool failBuild = false;
    // Owned here; the destructor lets the controller's helpers go of them first.
    std::unique_ptr<CVUTimeline> inTimeline;
    std::unique_ptr<CVUTimeline> outTimeline;
};

inline std::string NameOf(CVUAbstractScreenViewController* screen)
{
    // The cast gives null for a null pointer and for a controller that is not a FakeScreen, and
    // both are logged as "null".
    FakeScreen* fake = dynamic_cast<FakeScreen*>(screen);
    return fake != nullptr ? fake->name : std::string("null");
}

class RecordingDelegate : public CVUScreenTransitionManager::ScreenTransitionDelegate
{
public:
    explicit RecordingDelegate(EventLog* log) : log(log) {}

    void onTransitionStart(CVUScreenTransitionManager*, CVUPersistentStore&) override { log->Add("onTransitionStart"); }
    void onPreloadStart(CVUScreenTransitionManager*, CVUAbstractScreenViewController* to, CVUBundle) override
    {
        log->Add("onPreloadStart " + NameOf(to));
    }
    void OnLoadingAnimationsStart(CVUScreenTransitionManager* manager, CVUAbstractScreenViewController* to,
                                  const CVUPersistentStore& state) override
    {
        log->Add("OnLoadingAnimationsStart " + NameOf(to));
        if (to == nullptr) ++nullLoadingStarts;
        // Runs after the logging, so whatever the default sets off in the same call appears later
        // in the log.
        ScreenTransitionDelegate::OnLoadingAnimationsStart(manager, to, state);
    }
    void onTransitionError(CVUScreenTransitionManager*, CVUBundle bundle) override
    {
        CVUString reason;
        bundle.GetValue(CVUString("reason"), reason);
        log->Add("onTransitionError " + reason.ToStdString());
    }
    void onSurfaceChangeRequested(CVUScreenTransitionManager*, VUViewProperty::Orientation, VUViewProperty::StatusBar,
                                  VUViewProperty::NavigationBar) override
    {
        log->Add("onSurfaceChangeRequested");
    }
    void onSurfaceReady(CVUScreenTransitionManager*, VUViewProperty::Orientation, VUViewProperty::StatusBar,
                        VUViewProperty::NavigationBar) override
    {
        log->Add("onSurfaceReady");
    }
    void OnPopScreen(CVUScreenTransitionManager*, CVUAbstractScreenViewController* screen) override
    {
        log->Add("OnPopScreen " + NameOf(screen));
    }

    EventLog* log;
    // Counts the loading calls that came without a target screen.
    int nullLoadingStarts = 0;
};

class ScreenTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        dispatcher = CVUSharedPtr<CVUEventDispatcher>(new CVUEventDispatcher());
        // Registered for the thread that runs the test, before any test body creates screens.
        CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
        clock = CVUFramework::GetInstance()->GetTime();
    }
    void TearDown() override
    {
        // The screens go while the dispatcher is still registered. The repeated passes then
        // deliver what their destruction queued and what those events queued in turn, and only
        // after that is the dispatcher removed.
        screens.clear();
        for (int i = 0; i < 3; ++i) dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
        dispatcher.Reset();
    }

    // One frame: what was queued before it, then the frame clock.
    void Frame()
    {
        // Raised first, so that all that happens in the first frame is logged as 1. An event
        // queued while the clock is updated waits for the next frame, which is why many
        // expectations are one frame apart.
        ++log.frame;
        dispatcher->ProcessAllEvents();
        clock->UpdateTime(kFrameMs);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }

    FakeScreen* Screen(const std::string& name, VU_UINT64 inMs = 0, VU_UINT64 outMs = 0)
    {
        // The fixture owns the screen. The pointer returned is good until the list is cleared, in
        // TearDown or NextCase.
        screens.emplace_back(new FakeScreen(name, &log, &sceneManager, inMs, outMs));
        return screens.back().get();
    }

    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    CVUTime* clock = nullptr;
    // Declared before the screens that are built with its address, so it is destroyed after them.
    CVUSceneManager sceneManager;
    EventLog log;
    std::vector<std::unique_ptr<FakeScreen> > screens;
};

// A manager with one transition (no indicator) and the recording delegate.
class ManagerTest : public ScreenTest
{
public:
    void SetUp() override
    {
        // The base goes first, so the dispatcher and the clock are in place before the manager is
        // set up.
        ScreenTest::SetUp();
        manager.UseTransition(&transition);
        manager.SetTransitionDelegate(&delegate);
    }
    FakeScreen* Connected(const std::string& name, VU_UINT64 inMs = 0, VU_UINT64 outMs = 0)
    {
        FakeScreen* screen = Screen(name, inMs, outMs);
        manager.Connect(screen);
        return screen;
    }
    // Runs frames until the manager is idle (at most 50); the frames run.
    int Settle()
    {
        int n = 0;
        // Returns 0 when the manager is idle already. After 50 frames, 2500 ms, it gives up and
        // the expectation below fails.
        while (manager.IsTransitionActive() && n < 50)
        {
            Frame();
            ++n;
        }
        EXPECT_FALSE(manager.IsTransitionActive());
        return n;
    }
    // The stack's screen names, bottom first.
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> names;
        for (const CVUScreenTransitionManager::StackData& entry : manager.GetScreenStack())
            names.push_back(NameOf(entry.GetScreen()));
        return names;
    }
    // Starts the next row of a table: an empty stack, no limit, new screens.
    void NextCase()
    {
        // The history is cleared while its screens still exist, since the stack's entries refer to
        // them. The log is emptied after that, to drop the pops this reports. The frame number is
        // not reset.
        manager.ClearScreenNavigationHistory();
        manager.SetMaxScreenStackSize(0);
        log.Take();
        screens.clear();
        for (int i = 0; i < 2; ++i) dispatcher->ProcessAllEvents();
    }
    // Pushes and settles, then forgets the events.
    void PushSettled(FakeScreen* screen)
    {
        manager.PushScreen(screen);
        Settle();
        log.Take();
    }

    // Declared before the manager, like the delegate, so that the manager is destroyed first and
    // never outlives what it points to.
    CVUScreenTransition transition{nullptr, 0};
    RecordingDelegate delegate{&log};
    CVUScreenTransitionManager manager;
};
}  // namespace screen_test

#endif
