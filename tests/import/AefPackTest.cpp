// The layout packer: text in, framed ".layout"/".timeline" out, byte for byte
// what protoc --encode writes, and refusals of what the engine could not load.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AEFilter.pb.h"
#include "import/LayoutTestSupport.h"

using namespace layouttest;

namespace {

const std::string kAefpack = VU_TEST_AEFPACK;
// Like the packer's path, this goes into the command lines without quotes, so it has to be usable
// there as it stands; file and directory arguments go through Quote().
const std::string kProtoc = VU_TEST_PROTOC;
const std::string kSchemaDir = VU_TEST_AEFILTER_SCHEMA_DIR;
const std::string kDataDir = VU_TEST_IMPORT_DATA_DIR;
const std::string kPackedDir = VU_TEST_IMPORT_PACKED_DIR;

// Single quotes make the shell take spaces and special characters literally. The string must not
// contain a single quote itself, as nothing is escaped.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs protoc through the shell, text on its input and the encoded message redirected to a file,
// and returns the bytes of that file. The shell creates the file even when protoc fails, so
// callers check `status` before they trust the bytes.
std::string ProtocEncode(const ScratchDir& dir, const std::string& type, const std::string& input,
                         int* status) {
  // The name is fixed, so a second call with the same directory overwrites the first result.
  const std::filesystem::path out = dir / "protoc.bin";
  const RunResult r = RunCommand(dir, kProtoc + " -I" + Quote(kSchemaDir) + " --encode=aefilter." + type +
                                   " AEFilter.proto < " + Quote(input) + " > " + Quote(out.string()) +
                                   " 2> " + Quote((dir / "protoc.err").string()) + "; exit $?");
  *status = r.status;
  return ReadFile(out);
}

// Takes protoc as the reference for the message bytes and builds the expected header by hand. A
// layout has 12 bytes before the message, two version numbers and a byte count of 4 bytes each; a
// timeline has the 4-byte count alone.
TEST(AefPack, PackedFixturesEqualProtocEncode) {
  ScratchDir dir;
  struct Fixture {
    const char* name;
    const char* type;
    size_t header;
  };
  for (const Fixture& f : {Fixture{"Sample.layout", "AELayout", 12},
                           Fixture{"Sample.timeline", "AETimeline", 4}}) {
    SCOPED_TRACE(f.name);
    int status = -1;
    const std::string encoded =
        ProtocEncode(dir, f.type, kDataDir + "/" + f.name + ".txtpb", &status);
    ASSERT_EQ(0, status);
    // Without this, two empty messages would compare equal and the test would prove nothing.
    ASSERT_FALSE(encoded.empty());

    // The file the build packed: header, then exactly protoc's bytes.
    const std::string packed = ReadFile(kPackedDir + "/" + f.name);
    // Fatal, because substr() below throws when the file is shorter than its header.
    ASSERT_EQ(encoded.size() + f.header, packed.size());
    EXPECT_EQ(encoded, packed.substr(f.header));
    std::string header;
    // Versions 2 and 8 as little-endian 32-bit numbers. The length of 8 is given because the
    // literal contains zero bytes; without it the string would end after the first character.
    if (f.header == 12) header += std::string("\x02\0\0\0\x08\0\0\0", 8);
    const uint32_t n = static_cast<uint32_t>(encoded.size());
    // Lowest byte first, whatever the byte order of the machine. A message of 300 bytes (0x12C)
    // gives 2C 01 00 00.
    for (int i = 0; i < 4; ++i) header.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    EXPECT_EQ(header, packed.substr(0, f.header));

    // --raw writes the message alone.
    const std::filesystem::path raw = dir / "raw.bin";
    const RunResult r = RunCommand(dir, kAefpack + " --raw " + Quote(kDataDir + "/" + f.name + ".txtpb") +
                                     " " + Quote(raw.string()));
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(encoded, ReadFile(raw));
  }
}

// Looks for pieces of the packer's normal output. The "In" marker is printed without an id and
// "Press" with one, which fits the rule tested below that an In marker must not carry an id.
TEST(AefPack, PrintsMarkerMilliseconds) {
  ScratchDir dir;
  const RunResult r = RunCommand(dir, kAefpack + " " + Quote(kDataDir + "/Sample.timeline.txtpb") + " " +
                                   Quote((dir / "Sample.timeline").string()));
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("marker \"In\": start 0 ms, duration 750 ms, 2 tracks"))
      << r.out;
  EXPECT_NE(std::string::npos, r.out.find("marker \"Press\" (id 18): start 1000 ms, duration 250 ms"))
      << r.out;
}

// A small complete layout in text form; the cases below edit it.
const char* const kBaseLayout = R"(
activecomp {
  name: "Form"
  width: 750
  height: 1334
  defaultcameradistance: 2000
  layer {
    name: "Background" id: 1 sourceid: 100
    transform {
      anchorPoint { x: 0 y: 0 z: 0 } scale { x: 1 y: 1 z: 1 }
      position { x: 0 y: 0 z: 0 } orientation { x: 0 y: 0 z: 0 }
      rotationX: 0 rotationY: 0 rotationZ: 0 opacity: 1
    }
    acceptsshadows: false acceptslights: false castsshadows: false
  }
  layer {
    name: "Text" id: 2 sourceid: 101
    transform {
      anchorPoint { x: 0 y: 0 z: 0 } scale { x: 1 y: 1 z: 1 }
      position { x: 20 y: 40 z: 0 } orientation { x: 0 y: 0 z: 0 }
      rotationX: 0 rotationY: 0 rotationZ: 0 opacity: 1
    }
    acceptsshadows: false acceptslights: false castsshadows: false
    textinfo {
      justification: AE_TEXT_LEFT fontSize: 20
      fontColor { alpha: 1 red: 0 green: 0 blue: 0 }
      fontName: "DejaVuSans" isPointText: true boundsWidth: 300
    }
  }
  layer {
    name: "InputProperties" id: 3 sourceid: 100 parentid: 2
    transform {
      anchorPoint { x: 0 y: 0 z: 0 } scale { x: 1 y: 1 z: 1 }
      position { x: 280 y: 0 z: 0 } orientation { x: 0 y: 0 z: 0 }
      rotationX: 0 rotationY: 0 rotationZ: 0 opacity: 1
    }
    acceptsshadows: false acceptslights: false castsshadows: false
  }
}
sources { uid: 100 srctype: AE_SOLID_SRC name: "" width: 4 height: 4 color { alpha: 1 red: 1 green: 1 blue: 1 } }
sources { uid: 101 srctype: AE_FONT_SRC name: "DejaVuSans" file_name: "fonts/DejaVuSans.ttf" }
)";

// Goes with the layout above: one track takes the opacity of layer 2, "Text", from 0 to 1 between
// offsets 0 and 0.25, and one marker of the same length selects that track by target id and
// binding. The cases find their place by exact text, spaces included, so a change of layout here
// can break them.
const char* const kBaseTimeline = R"(
tracks {
  binding: OPACITY targetid: 2 targetname: "Text"
  keytimes { datatype: AE_FLOAT_DATA timeOffset: 0 inttype: AE_INTERP_LINEAR fvalue1: 0 }
  keytimes { datatype: AE_FLOAT_DATA timeOffset: 0.25 inttype: AE_INTERP_LINEAR fvalue1: 1 }
}
markers { name: "In" starttime: 0 duration: 0.25 tracksSelection { targetid: 2 binding: OPACITY } }
)";

// Replaces the first occurrence only and returns a changed copy, so edits can be nested and the
// base text stays intact. When `from` is not found the test is marked as failed and the text comes
// back unchanged; otherwise a case could silently run on the valid base.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One input and its outcome. With a timeline the layout is packed first and must succeed, so
// `expected` then refers to the timeline; without one it refers to the layout.
struct PackCase {
  const char* name;
  std::string layout;    // text of "Form.layout.txtpb"
  std::string timeline;  // text of "Form.timeline.txtpb", packed when not empty
  const char* expected;  // a piece of the error, or null when packing succeeds
};

// Each case changes a valid pair of texts in one respect and looks for a piece of the error that
// names this respect, so a refusal for some other reason does not pass.
TEST(AefPack, RefusesWhatTheEngineCannotLoad) {
  const std::string base = kBaseLayout;
  // The same form as a text field, which has rules of its own for the "Text" and "InputProperties"
  // layers. The text field cases below edit this one further.
  const std::string edit = Edit(base, "name: \"Form\"", "name: \"Form\" classname: \"CVUTextEditView\"");
  // Cases without an expected error guard the base texts: if those stopped being valid, the
  // refusals would mean little. Some cases need two edits to stay on their subject. For the nested
  // layer, both the track and the marker move to layer 3, whose parentid is 2, so that the marker
  // still finds its track and the one fault left is that layer 3 is no direct child of the
  // composition.
  const std::vector<PackCase> cases = {
      {"valid layout and timeline", base, kBaseTimeline, nullptr},
      {"valid text field", edit, "", nullptr},
      {"missing defaultcameradistance", Edit(base, "defaultcameradistance: 2000", ""), "",
       "defaultcameradistance"},
      {"missing castsshadows", Edit(base, "acceptslights: false castsshadows: false\n  }\n  layer {\n    name: \"Text\"",
                                    "acceptslights: false\n  }\n  layer {\n    name: \"Text\""),
       "", "castsshadows"},
      {"unknown field", Edit(base, "width: 750", "width: 750 depth: 3"), "", "depth"},
      {"singular field twice", Edit(base, "width: 750", "width: 750 width: 700"), "",
       "specified multiple times"},
      {"undefined enum symbol", Edit(base, "AE_TEXT_LEFT", "AE_TEXT_JUSTIFIED"), "",
       "AE_TEXT_JUSTIFIED"},
      {"camera distance beyond the far plane",
       Edit(base, "defaultcameradistance: 2000", "defaultcameradistance: 20000"), "", "far plane"},
      {"duplicate layer id", Edit(base, "name: \"Text\" id: 2", "name: \"Text\" id: 1"), "",
       "id is used by"},
      {"parentid naming nothing", Edit(base, "parentid: 2", "parentid: 9"), "", "parentid 9 names no"},
      {"solid with a name", Edit(base, "AE_SOLID_SRC name: \"\"", "AE_SOLID_SRC name: \"white\""),
       "", "solid's name must be empty"},
      {"image without size",
       base + "sources { uid: 102 srctype: AE_IMAGE_SRC name: \"bg.png\" }\n", "",
       "image needs a positive width"},
      {"image path instead of a file name",
       base + "sources { uid: 102 srctype: AE_IMAGE_SRC name: \"img/bg.png\" width: 2 height: 2 }\n",
       "", "bare file name"},
      {"font without a source", Edit(base, "fontName: \"DejaVuSans\"", "fontName: \"Mono\""), "",
       "font \"Mono\" has no font source"},
      {"unknown view class", Edit(base, "name: \"Form\"", "name: \"Form\" classname: \"CVUButton\""),
       "", "not a view class"},
      {"unknown layout class",
       Edit(base, "name: \"Form\"", "name: \"Form\" properties { key: \"layout\" value: \"Column\" }"),
       "", "not a layout class"},
      {"page button template without its class",
       Edit(base, "name: \"Form\"", "name: \"MainScreen_PageButton\""), "", "CVUPushButtonView"},
      {"text field with centred text", Edit(edit, "AE_TEXT_LEFT", "AE_TEXT_CENTER"), "",
       "must be AE_TEXT_LEFT"},
      {"text field without input properties", Edit(edit, "name: \"InputProperties\"", "name: \"Input\""),
       "", "InputProperties"},
      {"text field with a zero text width", Edit(edit, "position { x: 280", "position { x: 0"), "",
       "widest text"},
      {"scrolling view with a camera",
       Edit(Edit(base, "name: \"Form\"", "name: \"Form\" classname: \"CVUScrollingView\""), "  layer {",
            "  camera {\n    name: \"Camera\" id: 9 FOV: 39.6\n    transform {\n"
            "      anchorPoint { x: 0 y: 0 z: 0 } scale { x: 1 y: 1 z: 1 }\n"
            "      position { x: 375 y: 667 z: -2000 } orientation { x: 0 y: 0 z: 0 }\n"
            "      rotationX: 0 rotationY: 0 rotationZ: 0 opacity: 1\n    }\n  }\n  layer {"),
       "", "must not have a camera"},
      {"scrolling view without a camera",
       Edit(base, "name: \"Form\"", "name: \"Form\" classname: \"CVUScrollingView\""), "", nullptr},
      {"grid layout view without GridRoot",
       Edit(base, "name: \"Form\"", "name: \"Form\" classname: \"CVUGridLayoutView\""), "", "GridRoot"},
      {"track of a layer that does not exist", base,
       Edit(kBaseTimeline, "targetid: 2 targetname", "targetid: 7 targetname"), "names no layer"},
      {"track of a nested layer", base,
       Edit(Edit(kBaseTimeline, "targetid: 2 targetname: \"Text\"", "targetid: 3 targetname: \"InputProperties\""),
            "targetid: 2 binding", "targetid: 3 binding"),
       "direct child"},
      {"keys out of order", base, Edit(kBaseTimeline, "timeOffset: 0.25", "timeOffset: -0.25"),
       "negative"},
      {"key type that does not fit the binding", base,
       Edit(kBaseTimeline, "AE_FLOAT_DATA timeOffset: 0 ", "AE_INT_DATA timeOffset: 0 "), "does not fit"},
      {"Bezier key without eases", base,
       Edit(kBaseTimeline, "timeOffset: 0 inttype: AE_INTERP_LINEAR", "timeOffset: 0 inttype: AE_INTERP_BEZIER"),
       "one easeValues entry per component"},
      {"In marker with an id", base, Edit(kBaseTimeline, "name: \"In\"", "name: \"In\" id: 21"),
       "must not carry an id"},
      {"marker selecting a missing track", base,
       Edit(kBaseTimeline, "binding: OPACITY }", "binding: SCALE }"), "names no track"},
      {"track without keys", base,
       "tracks { binding: OPACITY targetid: 2 targetname: \"Text\" }\n", "at least one key"},
  };

  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so an output found at the end was written by this case and
    // not by the one before.
    ScratchDir dir;
    // Written for timeline cases too, since a timeline is checked against the layout of the same
    // base name beside it.
    WriteFile(dir / "Form.layout.txtpb", c.layout);
    const bool withTimeline = !c.timeline.empty();
    if (withTimeline) WriteFile(dir / "Form.timeline.txtpb", c.timeline);
    // Only one of the two files is the subject of a case: the timeline if there is one, else the
    // layout.
    const std::string input = (dir / (withTimeline ? "Form.timeline.txtpb" : "Form.layout.txtpb")).string();
    const std::filesystem::path output = dir / (withTimeline ? "Form.timeline" : "Form.layout");
    if (withTimeline) {
      // The layout the timeline is checked against must itself be valid.
      const RunResult layout =
          RunCommand(dir, kAefpack + " -q " + Quote((dir / "Form.layout.txtpb").string()) + " " +
                       Quote((dir / "Form.layout").string()));
      // Fatal: with a bad layout the timeline's result would say nothing about the timeline.
      ASSERT_EQ(0, layout.status) << layout.err;
    }
    const RunResult r = RunCommand(dir, kAefpack + " " + Quote(input) + " " + Quote(output.string()));
    if (c.expected == nullptr) {
      EXPECT_EQ(0, r.status) << r.err;
      EXPECT_TRUE(std::filesystem::exists(output));
    } else {
      // Status 1 stands for an input that was refused; wrong use of the command line gives 2, as
      // the last test shows.
      EXPECT_EQ(1, r.status);
      EXPECT_NE(std::string::npos, r.err.find(c.expected)) << r.err;
      // The expected piece could also occur in a warning, so the word "error" is asked for
      // separately.
      EXPECT_NE(std::string::npos, r.err.find("error")) << r.err;
      EXPECT_FALSE(std::filesystem::exists(output));
    }
  }
}

// A build that packs again must not go on with the file of an earlier run: a
// parse or check error removes an OUTPUT that is there; an input that cannot
// be read leaves it alone.
TEST(AefPack, AnErrorRemovesTheOutputOfAnEarlierRunOnlyOnceTheInputWasRead) {
  // `layout` is a bare pointer into the strings below, which therefore have to outlive the loop
  // over the cases.
  struct Case {
    const char* name;
    const char* layout;  // text of the input, or null for an input that is not there
    bool removed;
  };
  // Two different stages: the unknown field `depth` already stops the text parser, while the
  // doubled id 1 parses well and is found by the check afterwards.
  const std::string parseError = Edit(kBaseLayout, "width: 750", "width: 750 depth: 3");
  const std::string checkError = Edit(kBaseLayout, "name: \"Text\" id: 2", "name: \"Text\" id: 1");
  for (const Case& c : {Case{"parse error", parseError.c_str(), true},
                        Case{"check error", checkError.c_str(), true},
                        Case{"input not there", nullptr, false}}) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::filesystem::path input = dir / "Form.layout.txtpb";
    const std::filesystem::path output = dir / "Form.layout";
    if (c.layout != nullptr) WriteFile(input, c.layout);
    // Plays the output of an earlier run. Its content is no valid layout, so it cannot be confused
    // with something packed now.
    WriteFile(output, "earlier run");
    const RunResult r = RunCommand(dir, kAefpack + " " + Quote(input.string()) + " " + Quote(output.string()));
    // The status is 1 in all three cases, so only the file tells whether the input was read.
    EXPECT_EQ(1, r.status) << r.err;
    EXPECT_EQ(!c.removed, std::filesystem::exists(output));
    if (!c.removed) {
      // Being there is not enough; the file must not have been opened for writing and emptied
      // either.
      EXPECT_EQ("earlier run", ReadFile(output));
    }
  }
}

// A text field's "Text" layer scrolls only as point text without a width: a
// boundsWidth there is warned about (the text would wrap), its absence is not, and
// no point text is warned about for lacking a width.
TEST(AefPack, TextFieldTextWithABoundsWidthIsWarnedAbout) {
  // The base layout has boundsWidth 300 on its "Text" layer, so turning the form into a text field
  // is enough to get the warning.
  const std::string field =
      Edit(kBaseLayout, "name: \"Form\"", "name: \"Form\" classname: \"CVUTextEditView\"");
  struct Case {
    const char* name;
    std::string layout;
    bool warned;
  };
  // Both cases are text fields and differ in the width alone, so the warning can depend on nothing
  // else.
  const std::vector<Case> cases = {
      {"field text with a width", field, true},
      {"field text without a width", Edit(field, " boundsWidth: 300", ""), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteFile(dir / "Form.layout.txtpb", c.layout);
    const RunResult r = RunCommand(dir, kAefpack + " " + Quote((dir / "Form.layout.txtpb").string()) + " " +
                                            Quote((dir / "Form.layout").string()));
    // The warning does not stop the packing: status 0 is expected with it and without it.
    EXPECT_EQ(0, r.status) << r.err;
    // Compares two truth values, so the test fails when the warning is missing and also when it
    // comes without cause.
    EXPECT_EQ(c.warned, r.err.find("wraps at that width instead of scrolling") != std::string::npos) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("without boundsWidth")) << r.err;
  }
}

// protoc --encode writes a file the engine would refuse; the packer does not.
TEST(AefPack, MissingRequiredFieldFailsWhereProtocEncodeDoesNot) {
  ScratchDir dir;
  // Takes out a required field of the nested activecomp message and leaves the rest valid.
  const std::string text = Edit(kBaseLayout, "defaultcameradistance: 2000", "");
  WriteFile(dir / "Bad.layout.txtpb", text);
  const std::string input = (dir / "Bad.layout.txtpb").string();

  int protocStatus = -1;
  const std::string encoded = ProtocEncode(dir, "AELayout", input, &protocStatus);
  // protoc only warns about a missing required field, so it ends with status 0 and writes a
  // message.
  EXPECT_EQ(0, protocStatus);
  EXPECT_FALSE(encoded.empty());
  aefilter::AELayout layout;
  // The generated parser returns false for a message that lacks a required field, which is how
  // such a file would fail at load time.
  EXPECT_FALSE(layout.ParseFromString(encoded));

  const RunResult r = RunCommand(dir, kAefpack + " " + Quote(input) + " " + Quote((dir / "Bad.layout").string()));
  EXPECT_NE(0, r.status);
  // The full path of the field is expected, so that the author of the text knows which message it
  // belongs to.
  EXPECT_NE(std::string::npos, r.err.find("activecomp.defaultcameradistance")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "Bad.layout"));
}

// Text -> pack -> decode -> pack gives the same bytes; the kind is told from
// the file name, or from the framing when the name does not say.
TEST(AefPack, DecodeRoundTripsThePackedFixtures) {
  ScratchDir dir;
  for (const char* name : {"Sample.layout", "Sample.timeline"}) {
    SCOPED_TRACE(name);
    const std::string packedPath = kPackedDir + "/" + name;
    const std::string packed = ReadFile(packedPath);
    ASSERT_FALSE(packed.empty());
    // Keeps the fixture's name in front of ".txtpb", for example "Sample.layout.txtpb", because
    // packing it again below tells the kind from that name.
    const std::string text = (dir / (std::string(name) + ".txtpb")).string();
    RunResult r = RunCommand(dir, kAefpack + " --decode " + Quote(packedPath) + " " + Quote(text));
    ASSERT_EQ(0, r.status) << r.err;
    // An undamaged file must give no warnings.
    EXPECT_EQ("", r.err);

    const std::filesystem::path repacked = dir / name;
    r = RunCommand(dir, kAefpack + " -q " + Quote(text) + " " + Quote(repacked.string()));
    ASSERT_EQ(0, r.status) << r.err;
    // Compares with the packed file and not with the first text: comments and formatting may
    // change on the way, the bytes may not.
    EXPECT_EQ(packed, ReadFile(repacked));

    // The same bytes under a name that does not tell the kind, so it has to be found from the
    // framing. Without an output argument the text goes to standard output, where it must equal
    // the file written before.
    WriteFile(dir / "unnamed.bin", packed);
    r = RunCommand(dir, kAefpack + " --decode " + Quote((dir / "unnamed.bin").string()));
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(ReadFile(text), r.out);
  }
}

// --decode applies the engine's framing checks and never prints bytes that the
// file does not hold.
TEST(AefPack, DecodeRefusesDamagedFiles) {
  ScratchDir dir;
  // One valid message serves for all damaged files, so the damage is the only difference.
  const std::string message = MakeLayout(2).SerializeAsString();
  const std::string layout = LayoutFile(message);
  // Dropping the two 4-byte version numbers of a layout leaves count and message, which is the
  // framing of a timeline. The message inside is still a layout's; that does not matter, as the
  // timeline cases are refused at the framing.
  const std::string timeline = layout.substr(8);  // count + message
  // Works on its own copy and overwrites the 4-byte count at `at`, which is 8 in a layout and 0 in
  // a timeline. At least 4 bytes must follow that position.
  auto withCount = [](std::string file, size_t at, int32_t count) {
    std::memcpy(&file[at], &count, 4);
    return file;
  };
  const int n = static_cast<int>(message.size());
  struct Case {
    const char* label;
    const char* kind;
    std::string file;
    std::string error;
  };
  // The expected numbers follow the reading order. In the 6-byte file 4 bytes go to the major
  // version and 2 are left for the minor. The huge count is 2147483647 with n bytes present.
  // Version 1.9 is refused although its major is lower, because the minor limit of 8 holds by
  // itself. The empty message has a correct count of 0 and passes the framing, then fails for want
  // of activecomp.
  const std::vector<Case> cases = {
      {"truncated layout", "layout", layout.substr(0, layout.size() - 1),
       "data bytes read: " + std::to_string(n - 1) + ", expected " + std::to_string(n) + " bytes"},
      {"truncated timeline", "timeline", timeline.substr(0, timeline.size() - 3),
       "data bytes read: " + std::to_string(n - 3) + ", expected " + std::to_string(n) + " bytes"},
      {"huge count", "layout", withCount(layout, 8, 0x7FFFFFFF),
       "data bytes read: " + std::to_string(n) + ", expected 2147483647 bytes"},
      {"negative count", "timeline", withCount(timeline, 0, -5), "negative byte count -5"},
      {"6-byte file", "layout", layout.substr(0, 6), "MINOR version bytes read: 2, expected 4 bytes"},
      {"2-byte timeline", "timeline", timeline.substr(0, 2), "size bytes read: 2, expected 4 bytes"},
      {"version 3.0", "layout", LayoutFile(message, 3, 0),
       "File import filter MAJOR version [3] must be <= 2."},
      {"version 1.9", "layout", LayoutFile(message, 1, 9),
       "File import filter MINOR version [9] must be <= 8."},
      {"empty layout message", "layout", LayoutFile(""), "missing required fields: activecomp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::filesystem::path path = dir / "damaged.bin";
    WriteFile(path, c.file);
    // The kind is given, because damaged framing could not be relied on to reveal it.
    const RunResult r =
        RunCommand(dir, kAefpack + " --decode --kind " + c.kind + " " + Quote(path.string()));
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
    // The refusal has to come before any text is printed, so no partial message reaches whoever
    // reads the output.
    EXPECT_EQ("", r.out);
  }

  // Bytes after the message are ignored by the engine: a warning, not a failure.
  WriteFile(dir / "Long.layout", layout + "xyz");
  const RunResult r = RunCommand(dir, kAefpack + " --decode " + Quote((dir / "Long.layout").string()));
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("3 bytes after the message")) << r.err;
  // The last layer must be in the text, which shows that the message was decoded to its end
  // despite the 3 extra bytes.
  EXPECT_NE(std::string::npos, r.out.find("name: \"Layer2\"")) << r.out;
}

// Separates the two failure codes: 2 when the command line does not say what to do, 1 when it does
// and the work fails.
TEST(AefPack, UsageErrors) {
  ScratchDir dir;
  // The content is a valid layout, so a failure to pack it comes from the name or the options.
  WriteFile(dir / "plain.txt", kBaseLayout);
  EXPECT_EQ(2, RunCommand(dir, kAefpack).status);
  EXPECT_EQ(2, RunCommand(dir, kAefpack + " --bogus a b").status);
  // The kind cannot be told from these names.
  EXPECT_EQ(2, RunCommand(dir, kAefpack + " " + Quote((dir / "plain.txt").string()) + " " +
                            Quote((dir / "out.bin").string()))
                   .status);
  // The same call as before with the kind added, which proves that nothing else was missing.
  EXPECT_EQ(0, RunCommand(dir, kAefpack + " --kind layout " + Quote((dir / "plain.txt").string()) + " " +
                            Quote((dir / "out.bin").string()))
                   .status);
  // Text is neither framing: decoding it needs --kind (and then fails).
  EXPECT_EQ(2, RunCommand(dir, kAefpack + " --decode").status);
  EXPECT_EQ(2, RunCommand(dir, kAefpack + " --decode " + Quote((dir / "plain.txt").string())).status);
  // "page" is no kind the packer knows, so this is a usage error although the option itself is
  // valid.
  EXPECT_EQ(2, RunCommand(dir, kAefpack + " --decode --kind page " + Quote((dir / "plain.txt").string()))
                   .status);
  // Now the request is complete and the text is read as a framed layout, which fails as damaged
  // data and not as wrong use.
  EXPECT_EQ(1, RunCommand(dir, kAefpack + " --decode --kind layout " + Quote((dir / "plain.txt").string()))
                   .status);
  // The kind can be told from the name, so the missing file counts as a failed run.
  EXPECT_EQ(1, RunCommand(dir, kAefpack + " " + Quote((dir / "missing.layout.txtpb").string()) + " " +
                            Quote((dir / "x.layout").string()))
                   .status);
}

}  // namespace
