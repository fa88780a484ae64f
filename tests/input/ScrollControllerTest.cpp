// The scroll physics: sample ring and release velocity, overpull limits and
// reports, flings cut to the range, pages, snap-back and the window fraction
// of empty data.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/VuFramework.h"
#include "input/VuInputInterpreter.h"
#include "input/VuScrollController.h"
#include "thread/VuTime.h"

namespace {

struct Sample {
  float position;
  VU_UINT64 time;
};

// One recorded gesture and what its release must measure. Times are in milliseconds and the
// velocity is in units per second, signed by the direction of the movement, so 40 units over 20 ms
// give 2000. The elapsed time is that of the stretch measured, and it is expected even where the
// velocity comes out as 0.
struct VelocityRow {
  const char* name;
  std::vector<Sample> samples;
  bool continuing;
  float maxCoeff;
  VU_INT64 velocity;
  VU_UINT64 elapsed;
};

class InputInterpreterVelocity : public testing::TestWithParam<VelocityRow> {};

TEST_P(InputInterpreterVelocity, MeasuresTheReleaseFromTheNewestSamples) {
  const VelocityRow& row = GetParam();
  CVUInputInterpreter interpreter;
  interpreter.ResetMoveHistory(row.continuing);
  interpreter.SetMaxVelocityCoeff(row.maxCoeff);
  for (const Sample& s : row.samples) interpreter.RecordMove(s.position, s.time);
  // The three results start from values that no row expects, so a call that left the elapsed time
  // unwritten would show up, even in the tap row that expects 0. The distance is only required to
  // be finite, because the tap has no interval to divide by, and the direction is not compared.
  VU_UINT64 elapsed = 12345;
  float distance = -1;
  VU_INT32 direction = 7;
  EXPECT_EQ(row.velocity, interpreter.CalculateVelocity(&elapsed, &distance, &direction));
  EXPECT_EQ(row.elapsed, elapsed);
  EXPECT_TRUE(std::isfinite(distance));
}

// Velocities are whole numbers: 16 units over 600 ms are 26.67 units per second and come out as
// 26. A coefficient of 1 caps the speed at 5000. A coefficient of 0.2 would cap it at 1000, but
// the row expects 2500, so the coefficient has a lower bound of one half.
INSTANTIATE_TEST_SUITE_P(
    Rows, InputInterpreterVelocity,
    testing::Values(
        // The touch-down sample alone: nothing to measure.
        VelocityRow{"Tap", {{100, 1000}}, false, 1.0f, 0, 0},
        // The touch-down sample never counts: 40 units over 20 ms.
        VelocityRow{"Fling", {{0, 1000}, {20, 1010}, {40, 1020}, {60, 1030}}, false, 1.0f, 2000, 20},
        VelocityRow{"FlingBack", {{60, 1000}, {40, 1010}, {20, 1020}, {0, 1030}}, false, 1.0f, -2000, 20},
        // Resting 100 ms before the release: the look-back ends at the rest.
        VelocityRow{"RestBeforeRelease", {{0, 1000}, {50, 1010}, {100, 1020}, {100, 1120}}, false, 1.0f, 0, 100},
        // The interval that crosses 100 ms still counts: 60 units over 100 ms.
        VelocityRow{"CrossingTheWindow", {{0, 1000}, {10, 1010}, {20, 1050}, {60, 1140}, {80, 1150}}, false, 1.0f,
                    600, 100},
        // Equal times are stored 1 ms apart: 20 units over 1 ms, capped.
        VelocityRow{"EqualTimes", {{0, 1000}, {10, 1010}, {30, 1010}}, false, 1.0f, 5000, 1},
        VelocityRow{"CoefficientFloor", {{0, 1000}, {10, 1010}, {30, 1010}}, false, 0.2f, 2500, 1},
        // Slow (16 units over 600 ms = 26 units/s) is no fling, unless the
        // gesture caught a running move (and then the first sample counts).
        VelocityRow{"TooSlow", {{0, 1000}, {5, 1010}, {21, 1610}}, false, 1.0f, 0, 600},
        VelocityRow{"TooSlowContinuing", {{5, 1010}, {21, 1610}}, true, 1.0f, 26, 600},
        // Below 15 units nothing flings however fast.
        VelocityRow{"TooShort", {{0, 1000}, {7, 1010}, {14, 1011}}, false, 1.0f, 0, 1}),
    [](const testing::TestParamInfo<VelocityRow>& info) { return std::string(info.param.name); });

// Offsets into the history are negative and count back from the newest sample. An offset that
// reaches no kept sample gives -1, and so does 0.
TEST(InputInterpreter, RingKeepsTheLastFifteenSamplesAndBumpsEqualTimes) {
  CVUInputInterpreter interpreter;
  interpreter.ResetMoveHistory(false);
  EXPECT_EQ(-1, interpreter.GetMoveHistoryIndex(-1));
  EXPECT_FLOAT_EQ(0.0f, interpreter.RecordMove(5, 100));
  // The result is the distance from the previous sample, 8 - 5 = 3. The time 100 is already taken,
  // so this sample is stored at 101, which keeps the interval between two samples from being zero.
  EXPECT_FLOAT_EQ(3.0f, interpreter.RecordMove(8, 100));
  EXPECT_EQ(101u, interpreter.GetLastMoveTime());
  // Together with the two samples above, this makes 22, more than the ring holds. Offset -15 must
  // therefore still be found after the wrap, while -16 must not.
  for (int i = 0; i < 20; ++i) interpreter.RecordMove(static_cast<float>(i), 200 + i);
  EXPECT_EQ(219u, interpreter.GetLastMoveTime());
  EXPECT_GE(interpreter.GetMoveHistoryIndex(-15), 0);
  EXPECT_EQ(-1, interpreter.GetMoveHistoryIndex(-16));
  EXPECT_EQ(-1, interpreter.GetMoveHistoryIndex(0));
}

// Records every report of both listeners, in order.
class Recorder : public CVUScrollController::ScrollListener, public CVUScrollController::OutOfRangeListener {
 public:
  void OnScrollStarted(CVUScrollController*) override { events.push_back("Started"); }
  void OnScrollEnded(CVUScrollController*) override { events.push_back("Ended"); }
  // Plain movement is counted and its latest info kept, but it stays out of the event list. Tests
  // can thus compare that list exactly, whatever the number of frames a move took.
  void OnScrolled(CVUScrollController*, VU_SCROLLED_INFO info) override {
    ++scrolled;
    last = info;
  }
  void OnOutOfRangeAtStart(CVUScrollController*, float amount, float) override {
    events.push_back("AtStart");
    lastAmount = amount;
  }
  void OnOutOfRangeAtEnd(CVUScrollController*, float amount, float) override {
    events.push_back("AtEnd");
    lastAmount = amount;
  }
  void OnOutOfRangeAtStartDirectionChanged(CVUScrollController*, float, float) override {
    events.push_back("StartDirectionChanged");
  }
  void OnOutOfRangeAtEndDirectionChanged(CVUScrollController*, float, float) override {
    events.push_back("EndDirectionChanged");
  }
  void OnOutOfRangeAtStartSnapBack(CVUScrollController*, float) override { events.push_back("StartSnapBack"); }
  void OnOutOfRangeAtEndSnapBack(CVUScrollController*, float) override { events.push_back("EndSnapBack"); }
  void OnOutOfRangeAtStartBegan(CVUScrollController*, float, float) override { events.push_back("StartBegan"); }
  void OnOutOfRangeAtEndBegan(CVUScrollController*, float, float) override { events.push_back("EndBegan"); }
  void OnOutOfRangeAtStartFinished(CVUScrollController*) override { events.push_back("StartFinished"); }
  void OnOutOfRangeAtEndFinished(CVUScrollController*) override { events.push_back("EndFinished"); }

  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& e : events) n += e == name ? 1 : 0;
    return n;
  }

  std::vector<std::string> events;
  int scrolled = 0;
  VU_SCROLLED_INFO last;
  // The amount of the latest overpull report, shared by both ends. It is the raw distance of the
  // pull, which can be larger than the distance the data was allowed to move.
  float lastAmount = 0;
};

// A bounded controller: a 300-unit window over 1000 units of data.
class ScrollController : public testing::Test {
 protected:
  // The listeners are in place before the rules and the range are set. With a window of 300 over
  // 1000 units the data start runs from 0 down to 300 - 1000 = -700, and both overpull limits are
  // 0 until a test sets others.
  ScrollController() : clock(CVUFramework::GetInstance()->GetTime()) {
    controller.SetScrollListener(&recorder);
    controller.SetOutOfRangeListener(&recorder);
    controller.SetMagnetRules(true, 0, 300, 0, 0);
    controller.SetDataRange(0, 1000);
  }
  // The listeners are detached before the members go. The controller is declared after the
  // recorder, so it is also destroyed first and does not outlive the object it reports to.
  ~ScrollController() override {
    controller.SetScrollListener(nullptr);
    controller.SetOutOfRangeListener(nullptr);
  }
  // The framework instance is deleted once for the whole suite, not after each test, because each
  // fixture takes its clock from it.
  static void TearDownTestSuite() { delete CVUFramework::GetInstance(); }

  // A drag of `steps` moves of `step` units, 10 ms apart, from 500 at t=1000.
  float Drag(float step, int steps, VU_UINT64 t0 = 1000) {
    // The drag is left open and its last position returned, so that the caller chooses where and
    // when to release it. Drag(10, 3) ends at 530 with its last move at t0 + 30.
    float p = 500;
    controller.GestureStart(p, t0);
    for (int i = 1; i <= steps; ++i) {
      p += step;
      controller.GestureMove(p, t0 + 10 * i);
    }
    return p;
  }
  void Release(float p, VU_UINT64 t) { controller.GestureEnd(p, t); }
  // A drag released one more step on, at the same pace: |step| x 100 units
  // per second.
  void Fling(float step, int steps, VU_UINT64 t0 = 1000) {
    // The extra step at the release does not move the data by itself: after Fling(30, 3) from 0
    // the data starts at 90, not at 120.
    const float p = Drag(step, steps, t0);
    Release(p + step, t0 + 10 * (steps + 1));
  }
  void RunFrames(int frames, VU_UINT64 ms = 10) {
    // Animations advance only through these calls, so tests need no real waiting. Gesture times
    // are passed separately and do not follow this clock.
    for (int i = 0; i < frames; ++i) clock->UpdateTime(ms);
  }

  CVUTime* clock;
  Recorder recorder;
  CVUScrollController controller;
};

TEST_F(ScrollController, FastFlingTowardTheEndStopsExactlyThereInAProportionalTime) {
  // 250 units are left to the end at the release; the fling plans 1000.
  controller.SetDataRange(-390, 1000);
  Fling(-20, 3);
  EXPECT_FLOAT_EQ(-450, controller.GetDataStart());
  ASSERT_EQ(CVUAnimation::STATUS_RUNNING, controller.GetAnimation()->GetStatus());
  EXPECT_EQ(250u, controller.GetAnimation()->GetDuration());
  // 24 frames of 10 ms are 240 ms, just short of the 250 ms duration. The next frame completes it,
  // which pins the end of the fling to a single frame.
  RunFrames(24);
  EXPECT_EQ(0, recorder.Count("Ended"));
  RunFrames(1);
  EXPECT_FLOAT_EQ(-700, controller.GetDataStart());
  EXPECT_FLOAT_EQ(300, controller.GetDataEnd());
  EXPECT_EQ(1, recorder.Count("Ended"));
  EXPECT_FALSE(controller.IsScrolling());
}

TEST_F(ScrollController, OverpullStopsAtTheIntegerLimitWhileTheRawStartFollows) {
  // The fraction of the overpull limit is dropped: 10.7 lets the data go 10 units past the start.
  // The reports still carry the full pull of 30 and then 50 units.
  controller.SetMagnetRules(true, 0, 300, 10.7f, 0);
  controller.GestureStart(100, 1000);
  controller.GestureMove(130, 1010);
  EXPECT_FLOAT_EQ(10, controller.GetDataStart());
  EXPECT_FLOAT_EQ(30, recorder.lastAmount);
  controller.GestureMove(150, 1020);
  EXPECT_FLOAT_EQ(10, controller.GetDataStart());
  EXPECT_FLOAT_EQ(50, recorder.lastAmount);
  EXPECT_TRUE(controller.IsOutOfRange());
  // The release snaps the data back over 300 ms.
  controller.GestureEnd(150, 1120);
  RunFrames(30);
  EXPECT_NEAR(0, controller.GetDataStart(), 1e-4);
  EXPECT_EQ(1, recorder.Count("StartSnapBack"));
}

TEST_F(ScrollController, ReversalsPastTheStartAreReportedUntilTheDataComesBack) {
  controller.SetMagnetRules(true, 0, 300, 40, 0);
  controller.GestureStart(0, 1000);
  // The data start goes through 30, 20, 30, 25 and -5. The first four lie past the start and give
  // one report each, with a change of direction at the second, third and fourth. The fifth is back
  // in range, so it only finishes the overpull.
  const float moves[] = {30, -10, 10, -5, -30};
  float p = 0;
  VU_UINT64 t = 1000;
  for (float d : moves) {
    p += d;
    t += 10;
    controller.GestureMove(p, t);
  }
  EXPECT_EQ(1, recorder.Count("StartBegan"));
  EXPECT_EQ(3, recorder.Count("StartDirectionChanged"));
  EXPECT_EQ(4, recorder.Count("AtStart"));
  EXPECT_EQ(1, recorder.Count("StartFinished"));
  EXPECT_EQ(0, recorder.Count("EndBegan"));
  EXPECT_EQ("StartFinished", recorder.events.back());
}

TEST_F(ScrollController, OnePagePerGestureLandsOnTheNeighbouringPage) {
  // A data start of -900 with pages of 300 units is page 900 / 300 = 3.
  controller.SetDataRange(-900, 3000);
  controller.SetPageSize(300, true, true);
  ASSERT_EQ(3, controller.GetCurPage());
  // Fast forward (data moving toward smaller positions): page 4, however fast.
  Fling(-40, 3);
  RunFrames(120);
  EXPECT_FLOAT_EQ(-1200, controller.GetDataStart());
  EXPECT_EQ(4, controller.GetCurPage());
  // A slower drag back: page 3.
  Fling(8, 3, 5000);
  RunFrames(120);
  EXPECT_FLOAT_EQ(-900, controller.GetDataStart());
}

TEST_F(ScrollController, RestingBeforeReleaseSnapsBackWhenBoundedAndJustEndsWhenNot) {
  // Bounded: overpulled by 30 at rest, it snaps back. Unbounded: in range,
  // the scroll just ends where it is.
  struct Row {
    bool bounded;
    float start;
    float end;
  } rows[] = {{true, 0, 0}, {false, -100, -70}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bounded);
    recorder.events.clear();
    controller.SetMagnetRules(row.bounded, 0, 300, 50, 50);
    controller.SetDataRange(row.start, 1000);
    const float p = Drag(10, 3);
    // The finger rests for 100 ms at the position of the last move, made at 1030. The release then
    // measures no velocity and cannot turn into a fling.
    controller.GestureMove(p, 1130);
    Release(p, 1130);
    EXPECT_FLOAT_EQ(row.start + 30, controller.GetDataStart());
    RunFrames(30);
    EXPECT_NEAR(row.end, controller.GetDataStart(), 1e-4);
    EXPECT_EQ(row.bounded ? 1 : 0, recorder.Count("StartBegan"));
    EXPECT_EQ(1, recorder.Count("Ended"));
    EXPECT_FALSE(controller.IsScrolling());
  }
}

// The drag alone takes the data start to 90, past where a bounded window would hold it. Without
// bounds the fling carries on from there, and neither an overpull nor a snap-back is reported.
TEST_F(ScrollController, UnboundedFlingEndsWithoutSnappingBack) {
  controller.SetMagnetRules(false, 0, 300, 0, 0);
  Fling(30, 3);
  EXPECT_FLOAT_EQ(90, controller.GetDataStart());
  RunFrames(120);
  EXPECT_GT(controller.GetDataStart(), 90);
  EXPECT_FALSE(controller.IsScrolling());
  EXPECT_EQ(1, recorder.Count("Ended"));
  EXPECT_EQ(0, recorder.Count("StartSnapBack"));
  EXPECT_EQ(0, recorder.Count("AtStart"));
}

// New rules given under a drag, a fling or a snap-back stop it where it is,
// the snap-back's rest not applied, and end its scroll once, as a stopped
// scroll does; given at rest, they report nothing.
TEST_F(ScrollController, NewRulesStopAMoveWhereItIsAndEndItsScroll) {
  enum Move { AT_REST, DRAG, FLING, SNAP_BACK };
  const struct {
    const char* name;
    Move move;
  } rows[] = {{"at rest", AT_REST}, {"drag", DRAG}, {"fling", FLING}, {"snap-back", SNAP_BACK}};
  VU_UINT64 t0 = 1000;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row's gesture begins well after the times used by the row before.
    t0 += 10000;
    controller.SetMagnetRules(true, 0, 300, 40, 40);
    controller.SetDataRange(-300, 1000);
    if (row.move == DRAG) {
      Drag(-10, 3, t0);
    } else if (row.move == FLING) {
      Fling(-30, 3, t0);
      RunFrames(3);
    } else if (row.move == SNAP_BACK) {
      // Pulled 30 past the start, released at rest.
      controller.MoveBy(300, 0, false);
      Release(Drag(10, 3, t0), t0 + 200);
      RunFrames(3);
      ASSERT_GT(controller.GetDataStart(), 1);
    }
    // Checks that the row really has its move under way, since the expectations below would prove
    // little if it had already ended.
    ASSERT_EQ(row.move != AT_REST, controller.IsScrolling());
    const float stopped = controller.GetDataStart();
    // Drops what the setup reported, so that the list holds only what the new rules cause.
    recorder.events.clear();

    controller.SetMagnetRules(true, 0, 250, 20, 20);
    EXPECT_FALSE(controller.IsScrolling());
    EXPECT_EQ(row.move == AT_REST ? std::vector<std::string>{} : std::vector<std::string>{"Ended"},
              recorder.events);
    // 400 ms is longer than a whole snap-back of 300 ms, so a move that was still alive would
    // shift the data or report a second end.
    RunFrames(40);
    EXPECT_FLOAT_EQ(stopped, controller.GetDataStart());
    EXPECT_EQ(row.move == AT_REST ? 0 : 1, recorder.Count("Ended"));
  }
}

// No magnet rules are set here. The move announces its start but never shifts the data, even after
// 300 ms for a duration of 200, and its scroll stays open. The next touch closes that scroll
// before opening its own, hence two starts and one end.
TEST(ScrollControllerWithoutRules, AnimatedMovesDoNothingAndTheScrollStaysOpen) {
  CVUTime* clock = CVUFramework::GetInstance()->GetTime();
  {
    Recorder recorder;
    CVUScrollController controller;
    controller.SetScrollListener(&recorder);
    controller.SetDataRange(0, 1000);
    controller.MoveByAnimate(-100, 200, nullptr);
    for (int i = 0; i < 30; ++i) clock->UpdateTime(10);
    EXPECT_FLOAT_EQ(0, controller.GetDataStart());
    EXPECT_TRUE(controller.IsScrolling());
    EXPECT_EQ(std::vector<std::string>{"Started"}, recorder.events);
    controller.GestureStart(10, 5000);
    EXPECT_EQ(2, recorder.Count("Started"));
    EXPECT_EQ(1, recorder.Count("Ended"));
    controller.SetScrollListener(nullptr);
  }
  // This test has no fixture to do it, so it deletes the framework itself, after the inner block
  // has destroyed the controller.
  delete CVUFramework::GetInstance();
}

TEST_F(ScrollController, DataRangeTakesTheAbsoluteSizeAndShrinkingSnapsBack) {
  controller.SetDataRange(-700, -1000);
  float start = 0, size = 0;
  controller.GetDataRange(&start, &size);
  EXPECT_FLOAT_EQ(-700, start);
  EXPECT_FLOAT_EQ(1000, size);
  // With 500 units starting at -700 the data would end at -200, outside the window. It moves until
  // its end meets the window's at 300, which puts its start at 300 - 500 = -200.
  controller.SetDataRange(-700, 500);
  RunFrames(30);
  EXPECT_FLOAT_EQ(-200, controller.GetDataStart());
  EXPECT_FLOAT_EQ(300, controller.GetDataEnd());
}

TEST_F(ScrollController, PageQueries) {
  EXPECT_EQ(-1, controller.GetCurPage());
  EXPECT_EQ(-1, controller.GetPageCount());
  EXPECT_FLOAT_EQ(0, controller.CalculatePageOffset(2));
  EXPECT_FLOAT_EQ(0, controller.CalculateOffsetToNearestPage(-120));
  controller.SetPageSize(300, true, false);
  EXPECT_TRUE(controller.GetAlwaysCenterOnPage());
  // A leftover of 1 unit beyond two full pages does not make another page, but one of 1.5 does.
  controller.SetDataRange(0, 601);
  EXPECT_EQ(2, controller.GetPageCount());
  controller.SetDataRange(0, 601.5f);
  EXPECT_EQ(3, controller.GetPageCount());
  EXPECT_EQ(0, controller.GetCurPage());
  EXPECT_FLOAT_EQ(-300, controller.CalculatePageOffset(1));
  // A page size of 0 turns paging off, and the centring flag passed with it has no effect.
  controller.SetPageSize(0, true, true);
  EXPECT_FALSE(controller.GetAlwaysCenterOnPage());
}

TEST_F(ScrollController, EmptyDataHasAZeroWindowFraction) {
  controller.SetDataRange(0, 0);
  // The -1 values show that both fractions are really written. With no data there is no size to
  // divide by, so they must be plain zeros and not NaN.
  float s = -1, e = -1;
  controller.GetCurrentWindowPos(&s, &e);
  EXPECT_EQ(0.0f, s);
  EXPECT_EQ(0.0f, e);
  controller.Reset();
  controller.GetCurrentWindowPos(&s, &e);
  EXPECT_EQ(0.0f, s);
  EXPECT_EQ(0.0f, e);
  EXPECT_EQ(0.0f, controller.GetPctPos());
}

TEST_F(ScrollController, MovesReportPagesAndReachedEdges) {
  controller.SetPageSize(300, false, false);
  // The full percentage covers the data outside the window: 1000 - 300 = 700 units, hence -700.
  // That lies in the third page, index 2, as 700 / 300 is 2.33.
  controller.MoveToPercentage(1.0f);
  EXPECT_FLOAT_EQ(-700, controller.GetDataStart());
  EXPECT_TRUE(recorder.last.reachedEnd);
  EXPECT_EQ(0, recorder.last.previousPage);
  EXPECT_EQ(2, recorder.last.currentPage);
  EXPECT_FLOAT_EQ(1.0f, controller.GetPctPos());
  // Without overpull a programmatic move stops at the window.
  controller.MoveBy(-50, 0, false);
  EXPECT_FLOAT_EQ(-700, controller.GetDataStart());
  controller.MoveBy(700, 0, false);
  EXPECT_TRUE(recorder.last.reachedStart);
  EXPECT_FLOAT_EQ(0, controller.GetPctPos());
}

TEST_F(ScrollController, ATouchStopsAFlingWhereItIs) {
  controller.SetDataRange(-300, 1000);
  Fling(-30, 3);
  RunFrames(3);
  const float during = controller.GetDataStart();
  // The drag took the start from -300 to -390, so a smaller value proves that the fling was moving
  // before the touch.
  EXPECT_LT(during, -390);
  controller.GestureStart(100, 2000);
  RunFrames(20);
  EXPECT_FLOAT_EQ(during, controller.GetDataStart());
  // The fling is over, but the finger is still down, so the controller goes on counting as
  // scrolling.
  EXPECT_TRUE(controller.IsScrolling());
}

}  // namespace
