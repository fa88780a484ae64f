// Reading ".layout" and ".timeline" files: the framing, the version limits,
// every refusal with its message, and files packed from text by the build.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AEFilter.pb.h"
#include "AEFilterVersion.h"
#include "import/LayoutTestSupport.h"
#include "import/VuAEFilterUtilities.h"

using namespace layouttest;

namespace {

const std::string kPackedDir = VU_TEST_IMPORT_PACKED_DIR;

// Gives the four bytes of a framing word in the host's byte order; on a little-endian machine 2
// becomes 02 00 00 00.
std::string Word(int32_t v) {
  char bytes[4];
  std::memcpy(bytes, &v, 4);
  return std::string(bytes, 4);
}

struct LoadResult {
  bool ok;
  std::string err;  // everything written to the standard error stream
};

// Captures stderr only around the load, so a case can check the exact log line or that nothing was
// written. The capture must end before another starts, so these helpers can't be nested.
LoadResult LoadLayoutFile(const std::filesystem::path& path, aefilter::AELayout* layout) {
  testing::internal::CaptureStderr();
  const bool ok = CVUAEFilterUtilities::LoadLayout(*layout, CVUString(path.string()));
  return {ok, testing::internal::GetCapturedStderr()};
}

LoadResult LoadTimelineFile(const std::filesystem::path& path, aefilter::AETimeline* timeline) {
  testing::internal::CaptureStderr();
  const bool ok = CVUAEFilterUtilities::LoadTimeline(*timeline, CVUString(path.string()));
  return {ok, testing::internal::GetCapturedStderr()};
}

// Checks the files the build packs from text, so it covers the packing as well as the reader. The
// sizes are asserted before elements are indexed.
TEST(AEFilterUtilitiesLoad, PackedFixturesLoad) {
  aefilter::AELayout layout;
  const LoadResult l = LoadLayoutFile(kPackedDir + "/Sample.layout", &layout);
  ASSERT_TRUE(l.ok) << l.err;
  EXPECT_EQ("", l.err);
  const aefilter::AEComposition& comp = layout.activecomp();
  EXPECT_EQ("Sample", comp.name());
  EXPECT_FLOAT_EQ(750, comp.width());
  EXPECT_FLOAT_EQ(2000, comp.defaultcameradistance());
  ASSERT_EQ(4, comp.layer_size());
  EXPECT_EQ(aefilter::AE_TEXT_CENTER, comp.layer(1).textinfo().justification());
  EXPECT_EQ("Vuro Engine", comp.layer(1).textinfo().text());
  EXPECT_EQ(2, comp.layer(2).parentid());
  EXPECT_FALSE(comp.layer(3).has_parentid());
  ASSERT_EQ(1, comp.camera_size());
  // A negative id must come through the text form, the packing and the load.
  EXPECT_EQ(-1, comp.camera(0).id());
  EXPECT_TRUE(comp.has_bgcolor());
  ASSERT_EQ(3, layout.sources_size());
  EXPECT_EQ("fonts/DejaVuSans.ttf", layout.sources(1).file_name());

  aefilter::AETimeline timeline;
  const LoadResult t = LoadTimelineFile(kPackedDir + "/Sample.timeline", &timeline);
  ASSERT_TRUE(t.ok) << t.err;
  EXPECT_EQ("", t.err);
  ASSERT_EQ(3, timeline.tracks_size());
  EXPECT_EQ(aefilter::POSITION, timeline.tracks(1).binding());
  EXPECT_EQ(3, timeline.tracks(1).keytimes(0).easevalues_size());
  ASSERT_EQ(3, timeline.markers_size());
  // Marker ids are optional: the third marker has one and the first has none, and presence must
  // survive the packing.
  EXPECT_TRUE(timeline.markers(2).has_id());
  EXPECT_EQ(18, timeline.markers(2).id());
  EXPECT_FALSE(timeline.markers(0).has_id());
}

struct LayoutCase {
  const char* name;
  std::string bytes;
  bool ok;
  const char* message;  // the log line, or null when nothing may be written
};

// A layout file is a major word, a minor word, a byte count and then the message. The cases cut or
// spoil each part in that order, which shows which check answers first.
TEST(AEFilterUtilitiesLoad, LayoutFraming) {
  const std::string message = MakeLayout(2).SerializeAsString();
  const std::string hundred = message.substr(0, 100);
  // The cases below report exactly 100 bytes read, but substr would quietly return fewer if the
  // message were shorter.
  ASSERT_EQ(100u, hundred.size());
  // The major number is judged before the minor is read, so a lone 3 is refused for its version
  // and not as a short file. The minor limit holds for lower majors too, so 1.9 is refused. Count
  // 0 fails in the parser because a layout needs activecomp, and a negative count is refused
  // without a log line.
  const std::vector<LayoutCase> cases = {
      {"version 2.8", LayoutFile(message, 2, 8), true, nullptr},
      {"version 0.0", LayoutFile(message, 0, 0), true, nullptr},
      {"version -1.0", LayoutFile(message, -1, 0), true, nullptr},
      {"version 3.0", LayoutFile(message, 3, 0), false, "File import filter MAJOR version [3] must be <= 2."},
      {"version 3 with nothing after it", Word(3), false, "File import filter MAJOR version [3] must be <= 2."},
      {"version 2.9", LayoutFile(message, 2, 9), false, "File import filter MINOR version [9] must be <= 8."},
      {"version 1.9", LayoutFile(message, 1, 9), false, "File import filter MINOR version [9] must be <= 8."},
      {"empty file", "", false, "MAJOR version bytes read: 0, expected 4 bytes"},
      {"3-byte file", Word(2).substr(0, 3), false, "MAJOR version bytes read: 3, expected 4 bytes"},
      {"6-byte file", Word(2) + Word(8).substr(0, 2), false, "MINOR version bytes read: 2, expected 4 bytes"},
      {"10-byte file", Word(2) + Word(8) + std::string("\x05\x00", 2), false, "size bytes read: 2, expected 4 bytes"},
      {"count 0", Word(2) + Word(8) + Word(0), false, "Failed to parse layout file ["},
      {"count 120 over 100 bytes", Word(2) + Word(8) + Word(120) + hundred, false,
       "data bytes read: 100, expected 120 bytes"},
      {"count 0x7FFFFFFF over 100 bytes", Word(2) + Word(8) + Word(0x7FFFFFFF) + hundred, false,
       "data bytes read: 100, expected 2147483647 bytes"},
      {"negative count", Word(2) + Word(8) + Word(-5) + message, false, nullptr},
      {"count -1", Word(2) + Word(8) + Word(-1), false, nullptr},
      {"bytes after the message", LayoutFile(message) + "\xFF\xFF\xFF garbage", true, nullptr},
      {"second message after the first", LayoutFile(message) + MakeLayout(5).SerializeAsString(), true,
       nullptr},
      {"message missing a required field",
       LayoutFile([] {
         aefilter::AELayout l = MakeLayout(1);
         l.mutable_activecomp()->mutable_layer(0)->clear_castsshadows();
         return l.SerializePartialAsString();
       }()),
       false, "Failed to parse layout file ["},
      {"malformed message", LayoutFile("\x0A\x7F\x01"), false, "Failed to parse layout file ["},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::filesystem::path path = dir / "Case.layout";
    WriteFile(path, c.bytes);
    aefilter::AELayout layout;
    const LoadResult r = LoadLayoutFile(path, &layout);
    EXPECT_EQ(c.ok, r.ok);
    // Null demands complete silence, for refused negative counts as much as for files that load.
    if (c.message == nullptr) {
      EXPECT_EQ("", r.err);
    } else {
      // An error line under the reader's tag.
      EXPECT_NE(std::string::npos, r.err.find(std::string("E/VuAEFilterUtilities: ") + c.message)) << r.err;
      // A match at position 0 makes this a prefix test. Only the parse failure names the file, so
      // the path in brackets is checked just for that message.
      if (std::string(c.message).rfind("Failed to parse", 0) == 0) {
        EXPECT_NE(std::string::npos, r.err.find("[" + path.string() + "]")) << r.err;
      }
    }
    if (c.ok) {
      // The trailing-data cases depend on this count. If the reader went past its byte count, the
      // second message would merge its five layers into the first two and give seven.
      EXPECT_EQ(2, layout.activecomp().layer_size());
      EXPECT_EQ("Layer2", layout.activecomp().layer(1).name());
    }
  }
}

struct TimelineCase {
  const char* name;
  std::string bytes;
  bool ok;
  bool reported;  // "Failed to parse project." on the standard error stream
};

// A timeline file has no version words, just a byte count and the message. Zero is therefore a
// valid count here, giving an empty timeline, while a layout with count 0 is refused.
TEST(AEFilterUtilitiesLoad, TimelineFraming) {
  aefilter::AETimeline full;
  aefilter::AETrack* track = full.add_tracks();
  track->set_binding(aefilter::OPACITY);
  track->set_targetid(1);
  track->set_targetname("Layer1");
  for (int k = 0; k < 4; ++k) {
    aefilter::AEKeytime* key = track->add_keytimes();
    key->set_datatype(aefilter::AE_FLOAT_DATA);
    // The keys fall at 0, 0.25, 0.5 and 0.75, and the last is read back at the end of the test.
    key->set_timeoffset(0.25f * k);
    key->set_inttype(aefilter::AE_INTERP_LINEAR);
    key->set_fvalue1(k % 2);
  }
  const std::string message = full.SerializeAsString();
  ASSERT_GT(message.size(), 40u);
  const std::vector<TimelineCase> cases = {
      {"complete", Word(message.size()) + message, true, false},
      {"count 0", Word(0), true, false},
      {"bytes after the message", Word(message.size()) + message + "\x01\x02\x03", true, false},
      {"empty file", "", false, true},
      {"2-byte file", Word(0).substr(0, 2), false, true},
      {"count larger than the file", Word(message.size() + 20) + message, false, true},
      {"count 0x7FFFFFFF", Word(0x7FFFFFFF) + message, false, true},
      {"negative count", Word(-3) + message, false, false},
      {"malformed message", Word(3) + "\x0A\x7F\x01", false, true},
      {"track missing its binding", Word(6) + "\x0A\x04\x10\x01\x1A\x00", false, true},
  };
  for (const TimelineCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::filesystem::path path = dir / "Case.timeline";
    WriteFile(path, c.bytes);
    aefilter::AETimeline timeline;
    const LoadResult r = LoadTimelineFile(path, &timeline);
    EXPECT_EQ(c.ok, r.ok);
    if (c.reported) {
      EXPECT_NE(std::string::npos, r.err.find("Failed to parse project.\n")) << r.err;
    } else {
      // Only the project line is ruled out here; unlike the layout cases, other output would not
      // fail the test.
      EXPECT_EQ(std::string::npos, r.err.find("Failed to parse project.")) << r.err;
    }
  }

  ScratchDir dir;
  WriteFile(dir / "Empty.timeline", Word(0));
  aefilter::AETimeline timeline = full;  // the reader replaces what was there
  ASSERT_TRUE(LoadTimelineFile(dir / "Empty.timeline", &timeline).ok);
  // Count 0 must still clear the target, which held a track before the load.
  EXPECT_EQ(0, timeline.tracks_size());
  EXPECT_EQ(0, timeline.markers_size());

  WriteFile(dir / "Full.timeline", Word(message.size()) + message);
  ASSERT_TRUE(LoadTimelineFile(dir / "Full.timeline", &timeline).ok);
  // The message was loaded into the same object again; one track shows that it was filled afresh.
  ASSERT_EQ(1, timeline.tracks_size());
  EXPECT_EQ(4, timeline.tracks(0).keytimes_size());
  EXPECT_FLOAT_EQ(0.75f, timeline.tracks(0).keytimes(3).timeoffset());
}

// A missing file is an ordinary refusal: the caller learns of it from the result alone, with
// nothing on stderr.
TEST(AEFilterUtilitiesLoad, MissingFilesLogNothing) {
  ScratchDir dir;
  aefilter::AELayout layout;
  aefilter::AETimeline timeline;
  const LoadResult l = LoadLayoutFile(dir / "Nowhere.layout", &layout);
  EXPECT_FALSE(l.ok);
  EXPECT_EQ("", l.err);
  const LoadResult t = LoadTimelineFile(dir / "Nowhere.timeline", &timeline);
  EXPECT_FALSE(t.ok);
  EXPECT_EQ("", t.err);
  // A directory opens but cannot be read.
  EXPECT_FALSE(LoadLayoutFile(dir.Path(), &layout).ok);
  // For a directory only the refusal is checked, and what may be logged is left open.
  EXPECT_FALSE(LoadTimelineFile(dir.Path(), &timeline).ok);
}

// Loads one 2.9 file twice, under minor limit 8 and then 9, to show that the reader looks at the
// variable on each load and holds no fixed copy.
TEST(AEFilterUtilitiesLoad, FormatVersionLimitsAreRead) {
  ScratchDir dir;
  WriteFile(dir / "V29.layout", LayoutFile(MakeLayout(1).SerializeAsString(), 2, 9));
  aefilter::AELayout layout;
  EXPECT_FALSE(LoadLayoutFile(dir / "V29.layout", &layout).ok);
  const int saved = AEFILTER_MINOR_VERSION_NUMBER;
  AEFILTER_MINOR_VERSION_NUMBER = 9;
  // An EXPECT does not leave the test on failure, so the saved limit is put back either way; an
  // ASSERT here could leave 9 in place for later tests.
  EXPECT_TRUE(LoadLayoutFile(dir / "V29.layout", &layout).ok);
  AEFILTER_MINOR_VERSION_NUMBER = saved;
}

}  // namespace
