#ifndef HOSTTESTAPP_H
#define HOSTTESTAPP_H

#include <vector>

#include "event/VuEventFilter.h"
#include "framework/VuApp.h"
#include "signal/VuSignalHandler.h"

// The host tests' application, made by the test factory: its UserInit answers
// what the test chose, every drawn frame clears to the test's colour, and it
// records its updates, its draws and the pointer events that reach its
// dispatcher and its key events; it logs "First frame presented" at the first
// update after a draw. In a child process VU_TEST_APP_USERINIT_FAILS=1
// makes UserInit fail, and VU_TEST_APP_SCREEN=<name> loads that layout of the
// assets folder through the scene manager and stages it; a push button
// "Btn-Log" of that screen logs "Test button clicked" when clicked, and the
// key F12 logs the error "Test error line" on demand. VU_TEST_APP_EXIT_LINE=1
// makes the program write "The host test program has returned from main." on
// standard error at exit, before the leak check of the sanitizer build.
class CVUHostTestApp : public CVUApp, public CVUEventFilter
{
public:
    struct Action
    {
        int type;
        int x;
        int y;
        int z;
        int pointerId;
        bool hover;
    };

    struct Key
    {
        int type;
        int keyCode;
        int character;
        int location;
        bool shift;
        bool control;
    };

    // What the next application does and what the last one saw.
    struct Control
    {
        bool bUserInitResult = true;
        float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        int nUpdates = 0;
        // When nUpdates reaches it (0: never), the update raises SIGTERM.
        int nStopAtUpdate = 0;
        int nDraws = 0;
        int nForcedUpdates = 0;
        std::vector<Action> actions;
        std::vector<Key> keys;
    };
    static Control& GetControl();

    CVUHostTestApp();
    ~CVUHostTestApp() override;

    bool UserInit() override;
    bool UserStart() override;
    void UserUpdate() override;
    void OnPreDraw() override;

    bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                        CVUEventHandler* handler) override;
    bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event,
                         CVUEventHandler* handler) override
    {
        return false;
    }

private:
    // Logs the clicks of the screen's "Btn-Log".
    class ButtonLogger : public CVUSignalHandler
    {
    public:
        void OnClicked();
    };

    void LoadScreen();

    ButtonLogger m_buttonLogger;
    CVUSharedPtr<CVUEventDispatcher> m_pDispatcher;
    bool m_bScreenShown;
    bool m_bFramePresentedSaid;
};

#endif
