// How the developer panel opens: activation keys through the host's key
// translation, three play/pause presses, the key sequence and corner taps,
// each window measured on the process clock.

#include "DevPanelTestSupport.h"

using namespace devpaneltest;

namespace
{
// Start of each timed run on the process clock, in microseconds. The times in the tables are
// offsets from it, so a first press at 0 does not fall on clock time zero.
const VU_UINT64 T0 = 1000000000ULL;

// One key-down (and its key-up) of a key code at a time on the process clock;
// true when the key-down opened or closed the panel.
struct TimedKey
{
    VU_KEY_CODE code;
    VU_UINT64 at;
};

// Sets the clock before sending the keys, as the panel measures the gaps between presses on it.
// The key-up follows at the same time. Comparing the state before and after reports closing as
// well as opening, so a key that shuts the panel again is noticed too.
bool PressAt(PanelApp& fixture, const TimedKey& key)
{
    fixture.SetTime(T0 + key.at);
    const bool wasActive = fixture.panel->IsActive();
    fixture.panel->HandleKeyInputs(KeyDown(key.code));
    fixture.panel->HandleKeyInputs(KeyUp(key.code));
    return wasActive != fixture.panel->IsActive();
}
}  // namespace

TEST(DevPanelActivation, TimedKeyRuns)
{
    const VU_KEY_CODE P = VU_KEY_PLAY_PAUSE;
    const VU_KEY_CODE U = VU_KEY_UP_ARROW, D = VU_KEY_DOWN_ARROW, L = VU_KEY_LEFT_ARROW, R = VU_KEY_RIGHT_ARROW;
    struct Row
    {
        const char* name;
        std::vector<TimedKey> keys;
        bool opens;
    };
    // The limit applies to the gap between neighbouring keys, not to the whole run: nine keys
    // 500,000 us apart take 4 seconds and still open the panel. A gap of 500,001 us is too long.
    // In the third row the press at 1000001 comes that late and counts as one, so those at 1400000
    // and 1800000 make three. In the row with the wrong key, the up arrow at 4 stands where left
    // is due; if it also began a new sequence, the nine keys from there on would open the panel.
    const Row rows[] = {
        {"three play/pause 500 ms apart", {{P, 0}, {P, 500000}, {P, 1000000}}, true},
        {"third play/pause 500,001 us after the second", {{P, 0}, {P, 500000}, {P, 1000001}}, false},
        {"the late press counts as the first of a new run",
         {{P, 0}, {P, 500000}, {P, 1000001}, {P, 1400000}, {P, 1800000}},
         true},
        {"F5 between two presses resets the count", {{P, 0}, {VU_KEY_F5, 100000}, {P, 200000}, {P, 300000}}, false},
        {"the key sequence", {{U, 0}, {U, 1}, {D, 2}, {D, 3}, {L, 4}, {R, 5}, {L, 6}, {R, 7}, {VU_KEY_ENTER, 8}},
         true},
        {"the key sequence ending in the second confirm key",
         {{U, 0}, {U, 1}, {D, 2}, {D, 3}, {L, 4}, {R, 5}, {L, 6}, {R, 7}, {VU_KEY_CONFIRM, 8}},
         true},
        {"the key sequence 500,000 us per key",
         {{U, 0}, {U, 500000}, {D, 1000000}, {D, 1500000}, {L, 2000000}, {R, 2500000}, {L, 3000000},
          {R, 3500000}, {VU_KEY_ENTER, 4000000}},
         true},
        {"a gap over 500,000 us restarts the sequence",
         {{U, 0}, {U, 1}, {D, 2}, {D, 500003}, {L, 500004}, {R, 500005}, {L, 500006}, {R, 500007},
          {VU_KEY_ENTER, 500008}},
         false},
        {"a wrong key resets and does not start a new sequence",
         {{U, 0}, {U, 1}, {D, 2}, {D, 3}, {U, 4}, {U, 5}, {D, 6}, {D, 7}, {L, 8}, {R, 9}, {L, 10}, {R, 11},
          {VU_KEY_ENTER, 12}},
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh application for each row, so that no count or half-entered sequence carries over
        // from the row before.
        PanelApp fixture;
        ASSERT_TRUE(fixture.initialized);
        bool opened = false;
        for (size_t i = 0; i < row.keys.size(); ++i)
        {
            const bool toggled = PressAt(fixture, row.keys[i]);
            // Only the last key may toggle the panel; a run that opened it early could otherwise
            // still end in the expected state.
            EXPECT_FALSE(toggled && i + 1 < row.keys.size()) << "opened early at key " << i;
            opened = opened || toggled;
        }
        EXPECT_EQ(row.opens, opened);
        EXPECT_EQ(row.opens, fixture.panel->IsActive());
    }
}

// The keys as the host translates them from the window system.
TEST(DevPanelActivation, ActivationKeysThroughTheHostTranslation)
{
    struct Row
    {
        const char* name;
        unsigned long keysym;
        unsigned int state;
        bool opens;
    };
    // The backquote key needs Control held, so the same keysym appears with and without
    // ControlMask.
    const Row rows[] = {
        {"F3", XK_F3, 0, true},
        {"Control+grave", XK_grave, ControlMask, true},
        {"grave without Control", XK_grave, 0, false},
        {"F2", XK_F2, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PanelApp fixture;
        CVUDevPanel* panel = fixture.panel;
        // The key-up is sent with the same modifier state as the key-down. The panel consumes both
        // halves of an activation key and neither half of another key, so the application does not
        // see a lone key-up.
        const bool downConsumed = panel->HandleKeyInputs(HostKey(row.keysym, row.state, true));
        const bool upConsumed = panel->HandleKeyInputs(HostKey(row.keysym, row.state, false));
        EXPECT_EQ(row.opens, panel->IsActive());
        EXPECT_EQ(row.opens, downConsumed);
        EXPECT_EQ(row.opens, upConsumed);
        // The next key-up is the application's again.
        EXPECT_FALSE(panel->HandleKeyInputs(HostKey(row.keysym, row.state, false)));
    }
}

TEST(DevPanelActivation, F3TogglesKey17OpensAndEachKeyUpIsConsumed)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    EXPECT_TRUE(panel->HandleKeyInputs(HostKey(XK_F3, 0, true)));
    EXPECT_TRUE(panel->IsActive());
    EXPECT_TRUE(panel->HandleKeyInputs(HostKey(XK_F3, 0, false)));
    EXPECT_TRUE(panel->HandleKeyInputs(HostKey(XK_F3, 0, true)));
    EXPECT_FALSE(panel->IsActive());
    // The key-up is consumed even though its key-down has just closed the panel. That holds for
    // one key-up only: the next, with no key-down before it, goes through to the application.
    EXPECT_TRUE(panel->HandleKeyInputs(HostKey(XK_F3, 0, false)));
    EXPECT_FALSE(panel->HandleKeyInputs(HostKey(XK_F3, 0, false)));

    EXPECT_TRUE(panel->HandleKeyInputs(KeyDown(static_cast<VU_KEY_CODE>(17))));
    EXPECT_TRUE(panel->IsActive());
    EXPECT_TRUE(panel->HandleKeyInputs(KeyUp(static_cast<VU_KEY_CODE>(17))));
}

// Presses in screen corners on 750 x 1334, where a corner is 112 pixels square.
TEST(DevPanelActivation, CornerTaps)
{
    struct Tap
    {
        int x, y;
        VU_UINT64 at;
    };
    struct Row
    {
        const char* name;
        std::vector<Tap> taps;
        bool opens;
    };
    // On this surface a corner takes x below 112 or from 638, and y below 112 or from 1222, so x =
    // 112 is the first column outside. The time limit is per gap: taps at 0, 400000 and 800000
    // open the panel, while 100000 to 600001 is 500,001 us and starts over. The three taps may all
    // hit the same corner.
    const Row rows[] = {
        {"three corners within 500 ms", {{10, 10, 0}, {740, 10, 400000}, {10, 1324, 800000}}, true},
        {"the bottom-right corner counts too", {{740, 1324, 0}, {740, 1324, 100000}, {740, 1324, 200000}}, true},
        {"(112, 0) is not a corner and resets the count", {{10, 10, 0}, {112, 0, 100000}, {740, 10, 200000},
                                                           {10, 1324, 300000}},
         false},
        {"a gap over 500 ms starts a new count", {{10, 10, 0}, {740, 10, 100000}, {10, 1324, 600001}}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PanelApp fixture;
        CVUDevPanel* panel = fixture.panel;
        for (size_t i = 0; i < row.taps.size(); ++i)
        {
            const Tap& tap = row.taps[i];
            fixture.SetTime(T0 + tap.at);
            const bool last = i + 1 == row.taps.size();
            const bool consumed = panel->HandleActionInputs(tap.x, tap.y, 0, 0, VU_ACTION_DOWN, 0, false);
            // Taps that only add to the count are passed on to the application; the press that
            // opens the panel is the only one consumed.
            EXPECT_EQ(last && row.opens, consumed);
            // The release of the opening press is the application's.
            EXPECT_FALSE(panel->HandleActionInputs(tap.x, tap.y, 0, 0, VU_ACTION_UP, 0, false));
        }
        EXPECT_EQ(row.opens, panel->IsActive());
    }
}

TEST(DevPanelActivation, TapsAreNotCountedWhileThePanelIsOpen)
{
    PanelApp fixture;
    CVUDevPanel* panel = fixture.panel;
    // Opened directly, without taps, so the count starts empty.
    panel->Open();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(panel->HandleActionInputs(10, 10, 0, 0, VU_ACTION_DOWN, 0, false));
    }
    EXPECT_TRUE(panel->IsActive());
    // Had the presses been counted while the panel was open, the one after closing could complete
    // a run of three and open it again.
    panel->Close();
    // The three taps above were not counted: one more does not open.
    EXPECT_FALSE(panel->HandleActionInputs(10, 10, 0, 0, VU_ACTION_DOWN, 0, false));
    EXPECT_FALSE(panel->IsActive());
}
