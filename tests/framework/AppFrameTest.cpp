/*
 * Drives an application's Update and Draw calls and its input entry points on null surfaces, and
 * checks the text and line layout of the statistics overlay. Input goes into the default
 * dispatcher's queue and is seen by a recorder once ProcessAllEvents runs, while GPU events wait
 * in the draw dispatcher until Draw. Time comes from a clock stepped by hand, so limits can be
 * tested to the microsecond. The fake time and the order log are globals, so a test must set them
 * before use and leave none of its own state behind.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "AppTestSupport.h"
#include "framework/VuAppPriv.h"
#include "event/VuKeyEvent.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "renderer/VuGPUEvent.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"
#include "utility/VuStdLib.h"

namespace
{
// Time in microseconds. It is a global because the time source is a plain function pointer, which
// cannot carry state of its own.
VU_UINT64 g_uFakeNow = 0;
VU_UINT64 FakeNow()
{
    return g_uFakeNow;
}

// Sets the process clock to a hand-stepped one for the scope.
class FakeClock
{
public:
    explicit FakeClock(VU_UINT64 start)
    {
        // The start value is stored before the source is installed, so the first reading is
        // already right.
        g_uFakeNow = start;
        VuSetTimeSource(&FakeNow);
    }
    // Takes FakeNow out again, so that later tests do not run on a stopped clock.
    ~FakeClock() { VuSetTimeSource(nullptr); }
    void Set(VU_UINT64 now) { g_uFakeNow = now; }
};

std::string Format(int update, int draw, int swap, int fps, unsigned atlas)
{
    std::ostringstream stream;
    // Puts old text into the stream to prove that the formatter empties it first; otherwise the
    // results below would begin with these words.
    stream << "left over";
    CVUString text;
    CVUAppPriv::FPSFigures figures = {update, draw, swap, fps, atlas};
    CVUAppPriv::FormatFPSText(stream, figures, text);
    return text.GetData();
}

// Points at a vector local to the running test. It must be set before a hook or event below runs,
// because they write through it unchecked.
std::vector<std::string>* g_pOrder = nullptr;

class OrderedApp : public TestApp
{
public:
    void OnPreDraw() override { g_pOrder->push_back("pre-draw"); }
};

class RecordingGPUEvent : public CVUGPUEvent
{
public:
    // Carries no GPU object, as Execute just logs. The GPU kind matters: a key event sent to the
    // same dispatcher is rejected as unknown.
    RecordingGPUEvent() : CVUGPUEvent(VU_GPU_GENERATE_HANDLE, CVUSharedPtr<IVUGPUObject>()) {}
    void Execute() override { g_pOrder->push_back("gpu"); }
};
}  // namespace

TEST(AppFrame, OverlayTextTable)
{
    // Figures are padded to four columns. The colour code before fps depends on its value, and
    // ^555 follows the number.
    EXPECT_EQ("update:   3 draw:   5 swap:   1^191 fps:  60^555 atlas:  12%", Format(3, 5, 1, 60, 12));
    // Tests both sides of the colour limits: 24 is the last ^911 value, 25 to 44 give ^991, and 45
    // starts ^191.
    struct
    {
        int fps;
        const char* colour;
    } colours[] = {{0, "^911"}, {24, "^911"}, {25, "^991"}, {44, "^991"}, {45, "^191"}, {120, "^191"}};
    for (const auto& row : colours)
    {
        EXPECT_NE(std::string::npos, Format(0, 0, 0, row.fps, 0).find(std::string(row.colour) + " fps:"))
            << row.fps;
    }
    // A figure too wide for its columns is printed in full: 12345 takes five places and pushes the
    // rest along.
    EXPECT_EQ("update:12345 draw:   0 swap:   0^911 fps:   0^555 atlas: 100%", Format(12345, 0, 0, 0, 100));
}

TEST(AppFrame, UpdateBeforeAnySurfaceDoesNothing)
{
    // Chosen before the application is made, so that Init needs no graphics device.
    CVURendererPriv::SetUseNullRenderer(true);
    TestApp app;
    ASSERT_TRUE(app.Init());
    // Init has succeeded, yet without a surface the frame is skipped: no user update, no profile
    // sample and, below, no pre-draw hook.
    EXPECT_FALSE(app.Update(true, true));
    EXPECT_EQ(0, app.userUpdateCalls);
    EXPECT_EQ(0ull, app.GetPriv()->m_UpdateProfile.Max());
    app.Draw();
    app.Swap();
    EXPECT_EQ(0, app.preDrawCalls);

    // Pointer input needs a surface; keys are still posted.
    EventRecorder recorder(CVUEventDispatcher::GetDefaultDispatcher());
    app.HandleActionInputs(1, 2, VU_ACTION_DOWN, 0, false);
    CVUKeyEvent key(VU_KEY_DOWN);
    app.HandleKeyInputs(key);
    CVUEventDispatcher::GetDefaultDispatcher()->ProcessAllEvents();
    ASSERT_EQ(1u, recorder.records.size());
    EXPECT_EQ(VU_KEY_DOWN, recorder.records[0].type);
}

TEST(AppFrame, AdvanceTimeFalseKeepsTheFrameClock)
{
    // Declared before the fixture, so it is destroyed after it and the application shuts down on
    // the fake clock too.
    FakeClock clock(1000000);
    InitializedApp fixture;
    ASSERT_TRUE(fixture.initialized);
    CVUTime* time = CVUFramework::GetInstance()->GetTime();
    fixture.app->Update(false, true);
    const VU_UINT64 frameTime = time->GetFrameTime();
    const VU_UINT64 refTime = time->GetRefTime();
    clock.Set(1050000);
    // The second argument holds back the frame clock. Although 50000 microseconds have passed,
    // both times stay put, while the user update still runs.
    fixture.app->Update(false, false);
    EXPECT_EQ(frameTime, time->GetFrameTime());
    EXPECT_EQ(refTime, time->GetRefTime());
    EXPECT_EQ(2, fixture.app->userUpdateCalls);
}

TEST(AppFrame, OverlayRefreshesAtMostOncePerSecond)
{
    FakeClock clock(5000000);
    InitializedApp fixture;
    ASSERT_TRUE(fixture.initialized);
    TestApp& app = *fixture.app;
    EXPECT_TRUE(app.Update(false, true));  // first frame: the text is built at once
    const VU_UINT64 refreshed = app.GetPriv()->m_uLastFPSUpdateTime;
    EXPECT_EQ(5000000u, refreshed);
    EXPECT_EQ(0u, std::string(app.GetPriv()->m_FPSText.GetData()).find("update:"));
    // Refreshes are timed from the last rebuild. A gap of exactly 1000000 is still too short, and
    // 1000001 is the first that rebuilds the text.
    clock.Set(refreshed + 10);
    EXPECT_FALSE(app.Update(false, true));
    clock.Set(refreshed + 1000000);
    EXPECT_FALSE(app.Update(false, true));
    clock.Set(refreshed + 1000001);
    EXPECT_TRUE(app.Update(false, true));

    app.SetShowFPS(false);
    // Far more than a second has passed, so the false result comes from hiding the overlay and not
    // from the time limit.
    clock.Set(refreshed + 5000000);
    EXPECT_FALSE(app.Update(false, true));
    EXPECT_FALSE(app.GetShowFPS());
}

TEST(AppFrame, PointerInputIsPostedWithItsFields)
{
    FakeClock clock(7654321);
    InitializedApp fixture(320, 480);
    ASSERT_TRUE(fixture.initialized);
    EventRecorder recorder(CVUEventDispatcher::GetDefaultDispatcher());
    fixture.app->HandleActionInputs(100, 30, VU_ACTION_DOWN, 0, false);
    // Leaves no record: three calls are made, but two events arrive.
    fixture.app->HandleActionInputs(100, 30, VU_ACTION_CLICK, 0, false);
    // The longer overload adds z (-1), the attribute (7), the pointer id (3) and the hover flag.
    fixture.app->HandleActionInputs(5, 6, -1, 7, VU_ACTION_WHEEL, 3, true);
    CVUEventDispatcher::GetDefaultDispatcher()->ProcessAllEvents();
    ASSERT_EQ(2u, recorder.records.size());
    const EventRecorder::Record& down = recorder.records[0];
    EXPECT_EQ(VU_ACTION_DOWN, down.type);
    EXPECT_EQ(100, down.x);
    EXPECT_EQ(30, down.y);
    // Measured from the lower edge of the 480 pixel high surface: 480 - 30 = 450. The wheel event
    // at y 6 gives 474 in the same way.
    EXPECT_EQ(450, down.yFromBottom);
    EXPECT_EQ(0u, down.pointerId);
    // Event timestamps are whole milliseconds: 7654321 microseconds becomes 7654, with the rest
    // cut off.
    EXPECT_EQ(7654u, down.timestamp);
    const EventRecorder::Record& wheel = recorder.records[1];
    EXPECT_EQ(VU_ACTION_WHEEL, wheel.type);
    EXPECT_EQ(-1, wheel.z);
    EXPECT_EQ(7u, wheel.attribute);
    EXPECT_EQ(3u, wheel.pointerId);
    EXPECT_TRUE(wheel.hover);
    EXPECT_EQ(474, wheel.yFromBottom);
}

TEST(AppFrame, KeyIsPostedAsACopy)
{
    InitializedApp fixture;
    ASSERT_TRUE(fixture.initialized);
    EventRecorder recorder(CVUEventDispatcher::GetDefaultDispatcher());
    CVUKeyEvent key(VU_KEY_UP);
    fixture.app->HandleKeyInputs(key);
    // The key waits in the queue; nothing is delivered inside HandleKeyInputs.
    EXPECT_EQ(1, CVUEventDispatcher::GetDefaultDispatcher()->GetEventCount());
    CVUEventDispatcher::GetDefaultDispatcher()->ProcessAllEvents();
    ASSERT_EQ(1u, recorder.records.size());
    EXPECT_EQ(VU_KEY_UP, recorder.records[0].type);
    EXPECT_EQ(VU_KEY_UP, key.GetType());  // the caller's event is untouched
}

TEST(AppFrame, InputRefusedBeforeInitIsDeleted)
{
    // Nothing would catch a leaked event but the leak checker.
    std::unique_ptr<CVUSurface> surface = NewNullSurface(100, 100);
    TestApp app;
    app.SetSurface(surface.get());
    // Init has not run, so the event made for this input cannot be queued. The caller never sees
    // it, which leaves its deletion to the application.
    app.HandleActionInputs(1, 2, VU_ACTION_DOWN, 0, false);
    CVUKeyEvent key(VU_KEY_DOWN);
    app.HandleKeyInputs(key);
    CVUEvent* event = new CVUKeyEvent(VU_KEY_DOWN);
    // A refused PostEvent leaves ownership with the caller, hence the delete below.
    EXPECT_FALSE(app.PostEvent(event));
    delete event;
}

TEST(AppFrame, GPUEventsRunAtTheStartOfTheNextDrawnFrame)
{
    std::vector<std::string> order;
    g_pOrder = &order;
    std::unique_ptr<CVUSurface> surface = NewNullSurface(100, 100);
    {
        // The inner scope destroys the application while the surface and the order log still
        // exist.
        OrderedApp app;
        app.SetSurface(surface.get());
        ASSERT_TRUE(app.Init());
        app.Update(true, true);
        // Posting only queues the event. Draw empties the queue before it calls OnPreDraw, which
        // gives the order checked below.
        CVUEventDispatcher::GetDrawDispatcher()->PostEvent(new RecordingGPUEvent());
        EXPECT_TRUE(order.empty());
        app.Draw();
        EXPECT_EQ((std::vector<std::string>{"gpu", "pre-draw"}), order);

        CVUTestLogCapture capture;
        CVUEventDispatcher::GetDrawDispatcher()->PostEvent(new CVUKeyEvent(VU_KEY_DOWN));
        app.Draw();
        bool logged = false;
        for (const CVUTestLogCapture::Line& line : capture.Lines())
        {
            // The known prefix is 18 characters long, so a length above 19 means that the message
            // goes on to say more about the event.
            logged |= line.tag == "CVUAppPriv::HandleEvent" && line.severity == VU_LOG_SEVERITY_ERROR &&
                      line.text.find("Unknown event type") == 0 && line.text.size() > 19;
        }
        EXPECT_TRUE(logged);
    }
    g_pOrder = nullptr;
}

TEST(AppFrame, OverlayTextLayoutTable)
{
    const std::string text = Format(3, 5, 1, 60, 12);
    // Widths count visible cells, so the four-character colour codes are free and the whole text
    // takes 52. At 39 cells the first three statistics fill 11 + 10 + 10 = 31; fps with its blank
    // needs 9 more, which makes 40, so it moves down. There it takes 8 cells without the blank,
    // and atlas adds 12 to make 20.
    struct
    {
        int cellsPerLine;
        const char* laidOut;
        std::vector<int> lineCells;
    } rows[] = {
        {83, "update:   3 draw:   5 swap:   1^191 fps:  60^555 atlas:  12%", {52}},
        {52, "update:   3 draw:   5 swap:   1^191 fps:  60^555 atlas:  12%", {52}},
        // A line breaks before the statistic that does not fit, whose blank
        // is dropped; the colour codes stay in the text.
        {51, "update:   3 draw:   5 swap:   1^191 fps:  60^555\natlas:  12%", {40, 11}},
        {40, "update:   3 draw:   5 swap:   1^191 fps:  60^555\natlas:  12%", {40, 11}},
        {39, "update:   3 draw:   5 swap:   1^191\nfps:  60^555 atlas:  12%", {31, 20}},
        {22, "update:   3 draw:   5\nswap:   1^191 fps:  60^555\natlas:  12%", {21, 18, 11}},
        {11, "update:   3\ndraw:   5\nswap:   1^191\nfps:  60^555\natlas:  12%", {11, 9, 9, 8, 11}},
        // A statistic longer than a line breaks between cells.
        {8, "update: \n  3\ndraw:   \n5\nswap:   \n1^191\nfps:  60^555\natlas:  \n12%", {8, 3, 8, 1, 8, 1, 8, 8, 3}},
        {0, "u\np\nd\na\nt\ne\n:\n \n \n \n3", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& row : rows)
    {
        // Both outputs start with old content to show that the layout replaces them instead of
        // appending.
        std::string laidOut = "left over";
        std::vector<int> lineCells = {7};
        // A width of 0 is treated as one cell per line. That row uses a short text, whose 11
        // characters give 11 lines.
        CVUAppPriv::LayOutFPSText(row.cellsPerLine > 0 ? text.c_str() : "update:   3", row.cellsPerLine, laidOut,
                                  lineCells);
        EXPECT_EQ(row.laidOut, laidOut) << row.cellsPerLine;
        EXPECT_EQ(row.lineCells, lineCells) << row.cellsPerLine;
    }
    // Texts without statistics' names (a caret cut short by the end is not
    // drawn either), and the empty text.
    std::string laidOut;
    std::vector<int> lineCells;
    // Two visible letters at one cell per line give two lines. The full code and the cut-off caret
    // stay on the second line and add no cells.
    CVUAppPriv::LayOutFPSText("ab^911^1", 1, laidOut, lineCells);
    EXPECT_EQ("a\nb^911^1", laidOut);
    EXPECT_EQ((std::vector<int>{1, 1}), lineCells);
    // Empty text still makes one line, with zero cells, so the list of lines is not empty.
    CVUAppPriv::LayOutFPSText("", 3, laidOut, lineCells);
    EXPECT_EQ("", laidOut);
    EXPECT_EQ(std::vector<int>{0}, lineCells);
}
