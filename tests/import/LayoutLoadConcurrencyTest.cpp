// Layout and timeline files read on several threads at once: the readers
// share nothing but the format version.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AEFilter.pb.h"
#include "import/LayoutTestSupport.h"
#include "import/VuAEFilterUtilities.h"

using namespace layouttest;

// Each of the 4 threads reads both files 25 times, and a pass counts only when both reads succeed
// with the expected content, so the total must be 4 * 25 = 100.
TEST(LayoutLoadConcurrency, ReadersRunOnManyThreads) {
  ScratchDir dir;
  const std::string message = MakeLayout(20).SerializeAsString();
  WriteFile(dir / "Screen.layout", LayoutFile(message));
  aefilter::AETimeline timeline;
  aefilter::AEMarker* marker = timeline.add_markers();
  marker->set_name("In");
  marker->set_starttime(0);
  marker->set_duration(1);
  const std::string timelineBytes = timeline.SerializeAsString();
  // A timeline file starts with the length of its message as a four-byte integer, so the size is
  // narrowed to 32 bits here.
  const int32_t n = static_cast<int32_t>(timelineBytes.size());
  WriteFile(dir / "Screen.timeline", std::string(reinterpret_cast<const char*>(&n), 4) + timelineBytes);

  const CVUString layoutPath((dir / "Screen.layout").string());
  const CVUString timelinePath((dir / "Screen.timeline").string());
  std::atomic<int> loaded{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        // Both messages are new on each pass, so a pass cannot succeed on what an earlier one left
        // in them.
        aefilter::AELayout layout;
        aefilter::AETimeline read;
        if (CVUAEFilterUtilities::LoadLayout(layout, layoutPath) && layout.activecomp().layer_size() == 20 &&
            CVUAEFilterUtilities::LoadTimeline(read, timelinePath) && read.markers_size() == 1) {
          loaded.fetch_add(1);
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  // Failed reads are only left out of the count, and the check waits until all threads are joined.
  EXPECT_EQ(100, loaded.load());
}
