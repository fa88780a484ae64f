// CenterAt over 10,000 items against a plain loop that asks every item once
// (CenterAt asks twice: its out pass and its in pass, so a plain loop asking
// twice is the floor), and the heap allocations per CenterAt (expected 0).

#include <benchmark/benchmark.h>

#include <vector>

#include "../support/VuBenchCountingNew.h"
#include "streamer/VuStreamedItem.h"
#include "streamer/VuStreamer.h"

namespace {

// An item of unit length on a line; its windows grow by 0, 20 and 40 units.
class LineItem : public CVUStreamedItem {
 public:
  explicit LineItem(float position) : m_position(position) {}
  void StreamIn() override { ++transitions; }
  void StreamOut() override { ++transitions; }
  void LoadIn() override { ++transitions; }
  void LoadOut() override { ++transitions; }
  // Kept out of line, so that the plain loop pays a real call as the streamer does.
  __attribute__((noinline)) void IsInRange(float centre, float width, bool& visible, bool& streamed,
                                           bool& loaded) const override {
    const float p = centre + m_position;
    visible = p > -1.0f && p < width;
    streamed = p >= -21.0f && p <= width + 20.0f;
    loaded = p >= -41.0f && p <= width + 40.0f;
  }
  long transitions = 0;

 private:
  float m_position;
};

const int ITEMS = 10000;

void BM_StreamerCenterAt(benchmark::State& state) {
  CVUStreamer streamer;
  streamer.SetRangeWidth(100.0f);
  for (int i = 0; i < ITEMS; ++i) streamer.AddItem(new LineItem(static_cast<float>(i)));
  float centre = 0.0f;
  const unsigned long long before = g_allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    centre -= 1.0f;
    if (centre < -9000.0f) centre = 0.0f;
    streamer.CenterAt(centre);
  }
  const unsigned long long allocations = g_allocations.load(std::memory_order_relaxed) - before;
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
}
BENCHMARK(BM_StreamerCenterAt);

// Asks every item once per pass, as a bare loop over the items would.
void PlainLoop(benchmark::State& state, int passes) {
  std::vector<CVUStreamedItem*> items;
  for (int i = 0; i < ITEMS; ++i) items.push_back(new LineItem(static_cast<float>(i)));
  float centre = 0.0f;
  for (auto _ : state) {
    centre -= 1.0f;
    if (centre < -9000.0f) centre = 0.0f;
    int inside = 0;
    for (int pass = 0; pass < passes; ++pass) {
      for (CVUStreamedItem* item : items) {
        benchmark::DoNotOptimize(item);
        bool visible = false, streamed = false, loaded = false;
        item->IsInRange(centre, 100.0f, visible, streamed, loaded);
        inside += visible ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(inside);
  }
  for (CVUStreamedItem* item : items) delete item;
}

void BM_PlainLoopIsInRange(benchmark::State& state) { PlainLoop(state, 1); }
BENCHMARK(BM_PlainLoopIsInRange);

void BM_PlainLoopTwice(benchmark::State& state) { PlainLoop(state, 2); }
BENCHMARK(BM_PlainLoopTwice);

}  // namespace
