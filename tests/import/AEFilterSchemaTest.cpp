// The layout-format schema: its descriptor, and how its messages parse the
// files the engine reads (required fields, enum ranges, unknown fields, merges).

#include <gtest/gtest.h>

#include <functional>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/unknown_field_set.h>

#include "AEFilter.pb.h"
#include "AEFilterVersion.h"
#include "import/LayoutTestSupport.h"

using namespace layouttest;

namespace {

TEST(AEFilterSchema, DescriptorIsTheFormatsSchema) {
  google::protobuf::FileDescriptorProto fdp;
  const google::protobuf::FileDescriptor* file = aefilter::AELayout::descriptor()->file();
  file->CopyTo(&fdp);
  // The serialized size is a cheap fingerprint of the whole schema: a field added, or renamed to a
  // longer name, changes it, so a deliberate schema edit needs a new number here.
  EXPECT_EQ(4465u, fdp.ByteSizeLong());
  EXPECT_EQ("AEFilter.proto", file->name());
  EXPECT_EQ("aefilter", file->package());
  EXPECT_EQ(google::protobuf::FileOptions::SPEED, file->options().optimize_for());
  EXPECT_EQ(0, file->dependency_count());

  const char* const messages[] = {
      "AEVector", "AEColor",   "AETransform", "AEKeyPair", "AETextInfo",        "AEMaskVertex",
      "AEMask",   "AEEffectParam", "AEEffect", "AELayer",  "AECamera",          "AELight",
      "AETrackIdentifier", "AEComposition", "AESource", "AELayout", "AEKeytimeEase", "AEKeytime",
      "AETrack",  "AEMarker",  "AETimeline"};
  // The count is asserted, not just expected, because the loop below indexes the descriptors and
  // the name table up to this number. The names are compared in declaration order.
  ASSERT_EQ(21, file->message_type_count());
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(messages[i], file->message_type(i)->name());
  }
  const char* const enums[] = {"AESourceType", "AEJustificationType", "AELightType",
                               "AEBinding",    "AEDataType",          "AEIType"};
  ASSERT_EQ(6, file->enum_type_count());
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(enums[i], file->enum_type(i)->name());
  }
  // The numbers the format leaves out stay unassigned.
  EXPECT_EQ(nullptr, aefilter::AELayer::descriptor()->FindFieldByNumber(2));
  EXPECT_EQ(nullptr, aefilter::AESource::descriptor()->FindFieldByNumber(8));
  EXPECT_EQ(nullptr, aefilter::AEKeytime::descriptor()->FindFieldByNumber(4));
}

// Both numbers are writable variables that the loader tests change for a while, so a test that
// leaves them altered would break this one in the same process.
TEST(AEFilterSchema, VersionOfTheFormat) {
  EXPECT_EQ(2, AEFILTER_MAJOR_VERSION_NUMBER);
  EXPECT_EQ(8, AEFILTER_MINOR_VERSION_NUMBER);
}

TEST(AEFilterSchema, DefaultsOfAbsentFields) {
  const aefilter::AETextInfo text;
  EXPECT_EQ(aefilter::AE_TEXT_UNSUPPORTED, text.justification());
  EXPECT_EQ(-1, static_cast<int>(text.justification()));
  // The getter gives -1 both for an absent field and for a sent -1, so only the has_ call tells
  // the two apart.
  EXPECT_FALSE(text.has_justification());
  const aefilter::AELayer layer;
  EXPECT_FALSE(layer.has_textinfo());
  // Reading an unset submessage gives the shared default instance, not null and not a new object,
  // which is why the addresses are compared.
  EXPECT_EQ(&aefilter::AETextInfo::default_instance(), &layer.textinfo());
  EXPECT_EQ(aefilter::AE_COMP_SRC, aefilter::AESource().srctype());
  EXPECT_EQ(aefilter::POSITION, aefilter::AETrack().binding());
}

// Wire bytes of complete messages, to which a case appends or around which it
// wraps the bytes under test.
std::string TransformBytes() {
  aefilter::AETransform t;
  FillTransform(&t, 1, 2);
  return t.SerializeAsString();
}

// The extra bytes follow a layer that is already complete. A singular message field in them merges
// into the layer's own, a repeated one adds an element, and an undeclared number ends up among the
// unknown fields.
std::string LayerBytes(const std::string& extra) {
  aefilter::AELayout layout = MakeLayout(1);
  return layout.activecomp().layer(0).SerializeAsString() + extra;
}

// A layout of one composition whose layers are the given layer bytes.
std::string LayoutWithLayer(const std::string& layerBytes) {
  aefilter::AELayout layout = MakeLayout(0);
  // This relies on protobuf's merge of repeated occurrences of a singular message field. The
  // second field 1 carries just a layer, field 6, which joins the composition already sent, so the
  // layer under test is layer 0. Required fields are checked on the merged result, so the fragment
  // need not be complete.
  return layout.SerializeAsString() + BytesField(1, BytesField(6, layerBytes));
}

std::string TextInfoBytes(int64_t justification) {
  aefilter::AEColor color;
  color.set_alpha(1);
  color.set_red(1);
  color.set_green(1);
  color.set_blue(1);
  // The fields are encoded by hand because the justification may be a number outside the enum,
  // which the generated setter does not accept.
  return VarintField(1, justification) + VarintField(2, 24) + BytesField(3, color.SerializeAsString()) +
         BytesField(4, "DejaVuSans") + VarintField(5, 1);
}

std::string KeytimeBytes(const std::string& extra) {
  // The extra bytes come last even when their field number is lower than 15; a protobuf parser
  // takes fields in any order.
  return VarintField(1, aefilter::AE_FLOAT_DATA) + FloatField(2, 0.5f) +
         VarintField(3, aefilter::AE_INTERP_LINEAR) + FloatField(15, 1.0f) + extra;
}

std::string TrackBytes(int64_t binding, const std::string& keytimes) {
  // The keytimes are appended as they are, so the caller must already have wrapped each one as
  // field 4. An empty string gives a track without keytimes.
  return VarintField(1, binding) + VarintField(2, 7) + BytesField(3, "Title") + keytimes;
}

// One row of the parse table. The bytes come from a function, so they are built inside the loop,
// under the trace that names the case.
struct SchemaCase {
  const char* name;
  // Chooses which of the two messages parses the bytes. The static_cast in check must name the
  // same type, as nothing verifies it at run time.
  bool isLayout;
  std::function<std::string()> bytes;
  bool parses;
  // Runs only for a case that is expected to parse; null when the parse result alone is the point.
  std::function<void(const google::protobuf::Message&)> check;
  // For a refused message: the missing field path the library names.
  const char* missing = nullptr;
};

// Collects the protobuf library's log lines while a case parses.
std::string g_protobufLog;
// The library takes a plain function pointer, which can't capture anything, so the lines go to a
// global string that the loop clears before each parse.
void CollectProtobufLog(google::protobuf::LogLevel, const char*, int, const std::string& message) {
  g_protobufLog += message + "\n";
}

TEST(AEFilterSchema, ParseCases) {
  // An enum number the schema lacks is not a wire error: proto2 puts it among the unknown fields,
  // the required field counts as unset, and the parse fails for that reason. With srctype 10 in a
  // source appended after the one from MakeLayout, the path reported is sources[1].srctype, while
  // 9 is still in the enum and parses.
  const std::vector<SchemaCase> cases = {
      {"empty buffer as timeline", false, [] { return std::string(); }, true,
       [](const google::protobuf::Message& m) {
         // No required field exists at the top of a timeline, so zero bytes are a valid empty one.
         // A layout needs activecomp and refuses the same input.
         const auto& t = static_cast<const aefilter::AETimeline&>(m);
         EXPECT_EQ(0, t.tracks_size());
         EXPECT_EQ(0, t.markers_size());
       }},
      {"empty buffer as layout", true, [] { return std::string(); }, false, nullptr, "activecomp"},
      {"complete layout", true, [] { return MakeLayout(2).SerializeAsString(); }, true, nullptr},
      {"srctype 9 (font)", true,
       [] { return MakeLayout(0).SerializeAsString() + BytesField(2, VarintField(1, 7) + VarintField(2, 9)); },
       true, nullptr},
      {"srctype 10", true,
       [] { return MakeLayout(0).SerializeAsString() + BytesField(2, VarintField(1, 7) + VarintField(2, 10)); },
       false, nullptr, "sources[1].srctype"},
      {"field 4 in AEKeytime", false,
       [] { return BytesField(1, TrackBytes(aefilter::OPACITY, BytesField(4, KeytimeBytes(VarintField(4, 77))))); },
       true,
       [](const google::protobuf::Message& m) {
         const auto& key = static_cast<const aefilter::AETimeline&>(m).tracks(0).keytimes(0);
         EXPECT_FLOAT_EQ(0.5f, key.timeoffset());
         EXPECT_FLOAT_EQ(1.0f, key.fvalue1());
         const auto& unknown = key.GetReflection()->GetUnknownFields(key);
         // An undeclared number is kept with its value instead of being dropped or refused, and
         // the known fields around it still read normally.
         ASSERT_EQ(1, unknown.field_count());
         EXPECT_EQ(4, unknown.field(0).number());
         EXPECT_EQ(77u, unknown.field(0).varint());
       }},
      {"field 2 in AELayer and a number past the last", true,
       [] { return LayoutWithLayer(LayerBytes(BytesField(2, "x") + VarintField(99, 1))); }, true,
       [](const google::protobuf::Message& m) {
         const auto& layer = static_cast<const aefilter::AELayout&>(m).activecomp().layer(0);
         // Two are expected: field 2 with its one-byte string and field 99 with its varint.
         EXPECT_EQ(2, layer.GetReflection()->GetUnknownFields(layer).field_count());
       }},
      {"AELight without parentname", true,
       [] {
         aefilter::AELayout layout = MakeLayout(0);
         aefilter::AELight* light = layout.mutable_activecomp()->add_lights();
         light->set_name("Light");
         FillTransform(light->mutable_transform(), 0, 0);
         light->set_type(aefilter::AE_LIGHT_POINT);
         FillVector(light->mutable_color(), 1, 1, 1);
         light->set_castsshadows(false);
         light->set_id(9);
         // The partial variant is needed because SerializeAsString expects the required fields to
         // be set, and this light lacks one on purpose.
         return layout.SerializePartialAsString();
       },
       false, nullptr, "activecomp.lights[0].parentname"},
      {"AELight complete", true,
       [] {
         aefilter::AELayout layout = MakeLayout(0);
         aefilter::AELight* light = layout.mutable_activecomp()->add_lights();
         light->set_name("Light");
         FillTransform(light->mutable_transform(), 0, 0);
         light->set_type(aefilter::AE_LIGHT_POINT);
         FillVector(light->mutable_color(), 1, 1, 1);
         light->set_castsshadows(false);
         // Required means present, whatever the text: calling the setter is what marks the field
         // as set.
         light->set_parentname("");
         light->set_id(9);
         return layout.SerializeAsString();
       },
       true, nullptr},
      {"AELayer without castsshadows", true,
       [] {
         aefilter::AELayout layout = MakeLayout(1);
         layout.mutable_activecomp()->mutable_layer(0)->clear_castsshadows();
         return layout.SerializePartialAsString();
       },
       false, nullptr, "activecomp.layer[0].castsshadows"},
      {"AEMask without is_closed", true,
       [] { return LayoutWithLayer(LayerBytes(BytesField(12, VarintField(2, 100)))); }, false, nullptr, "activecomp.layer[0].mask[0].is_closed"},
      {"justification 3", true,
       [] { return LayoutWithLayer(LayerBytes(BytesField(10, TextInfoBytes(3)))); }, false, nullptr, "activecomp.layer[0].textinfo.justification"},
      {"justification -1", true,
       [] { return LayoutWithLayer(LayerBytes(BytesField(10, TextInfoBytes(-1)))); }, true,
       [](const google::protobuf::Message& m) {
         const auto& text = static_cast<const aefilter::AELayout&>(m).activecomp().layer(0).textinfo();
         // Since -1 is a declared value, the field counts as sent and the required check passes,
         // unlike 3, which leaves it unset. The text info is optional in a layer, but once sent it
         // must itself be complete.
         EXPECT_TRUE(text.has_justification());
         EXPECT_EQ(aefilter::AE_TEXT_UNSUPPORTED, text.justification());
       }},
      {"justification AE_TEXT_CENTER", true,
       [] { return LayoutWithLayer(LayerBytes(BytesField(10, TextInfoBytes(2)))); }, true,
       [](const google::protobuf::Message& m) {
         EXPECT_EQ(aefilter::AE_TEXT_CENTER,
                   static_cast<const aefilter::AELayout&>(m).activecomp().layer(0).textinfo().justification());
       }},
      {"binding 13 (BINDING_MAX)", false,
       [] { return BytesField(1, TrackBytes(13, "")); }, true,
       [](const google::protobuf::Message& m) {
         // BINDING_MAX is a member of the enum like the others, so 13 parses and 14 is the first
         // number above the range to be refused.
         EXPECT_EQ(aefilter::BINDING_MAX, static_cast<const aefilter::AETimeline&>(m).tracks(0).binding());
       }},
      {"binding 14", false, [] { return BytesField(1, TrackBytes(14, "")); }, false, nullptr, "tracks[0].binding"},
      {"track identifier binding 14", false,
       [] {
         // The marker's own fields are complete, so the refusal can come only from the nested
         // identifier, whose binding 14 is treated as unset.
         return BytesField(2, FloatField(1, 0) + FloatField(2, 1) + BytesField(3, "In") +
                                  BytesField(4, VarintField(1, 7) + VarintField(2, 14)));
       },
       false, nullptr, "markers[0].tracksSelection[0].binding"},
      {"two activecomp fields merge", true,
       [] {
         aefilter::AELayout a = MakeLayout(1);
         aefilter::AEComposition b;
         FillComposition(&b, "Second");
         AddLayer(&b, "Other", 5, 100);
         // Joining two serialized messages equals merging them: the later name replaces the first,
         // while the layers are appended, so Layer1 stays at index 0 and Other follows at 1.
         return a.SerializeAsString() + BytesField(1, b.SerializeAsString());
       },
       true,
       [](const google::protobuf::Message& m) {
         const auto& comp = static_cast<const aefilter::AELayout&>(m).activecomp();
         EXPECT_EQ("Second", comp.name());
         ASSERT_EQ(2, comp.layer_size());
         EXPECT_EQ("Layer1", comp.layer(0).name());
         EXPECT_EQ("Other", comp.layer(1).name());
       }},
      {"transform sent twice merges field by field", true,
       [] {
         aefilter::AEVector position;
         FillVector(&position, 7, 8, 9);
         // The second transform holds only a position and an opacity. Those replace the first
         // values, and the scale of 1 from the first transform must survive.
         return LayoutWithLayer(LayerBytes(BytesField(5, BytesField(3, position.SerializeAsString()) +
                                                             FloatField(8, 0.25f))));
       },
       true,
       [](const google::protobuf::Message& m) {
         const auto& t = static_cast<const aefilter::AELayout&>(m).activecomp().layer(0).transform();
         EXPECT_FLOAT_EQ(7, t.position().x());
         EXPECT_FLOAT_EQ(0.25f, t.opacity());
         EXPECT_FLOAT_EQ(1, t.scale().x());
       }},
      {"opacity sent as a varint stays unset", true,
       [] {
         std::string t = TransformBytes();
         // Five bytes go: one tag byte and the four of the float. The varint put in their place
         // has the wrong wire type for field 8, so the parser files it as unknown and the opacity
         // stays unset.
         t = t.substr(0, t.size() - 5) + VarintField(8, 1);  // the float opacity is the last field
         aefilter::AELayout layout = MakeLayout(0);
         // The layer is built here because LayerBytes already carries a complete transform. Its
         // opacity would survive the merge and hide the missing one.
         aefilter::AELayer layer;
         layer.set_name("L");
         layer.set_id(1);
         layer.set_sourceid(100);
         layer.set_acceptsshadows(false);
         layer.set_acceptslights(false);
         layer.set_castsshadows(false);
         return LayoutWithLayer(layer.SerializePartialAsString() + BytesField(5, t));
       },
       false, nullptr, "activecomp.layer[0].transform.opacity"},
      {"source comp must be complete", true,
       [] {
         // Only the name is set, so the required check must descend into a source's composition
         // and stop first at its width.
         aefilter::AEComposition partial;
         partial.set_name("Nested");
         return MakeLayout(0).SerializeAsString() +
                BytesField(2, VarintField(1, 7) + VarintField(2, 0) + BytesField(4, partial.SerializePartialAsString()));
       },
       false, nullptr, "sources[1].comp.width"},
      {"name given twice keeps the last", true,
       [] { return MakeLayout(0).SerializeAsString() + BytesField(1, BytesField(1, "Renamed")); }, true,
       [](const google::protobuf::Message& m) {
         EXPECT_EQ("Renamed", static_cast<const aefilter::AELayout&>(m).activecomp().name());
       }},
      {"effect without parameters", true,
       [] { return LayoutWithLayer(LayerBytes(BytesField(13, ""))); }, true,
       [](const google::protobuf::Message& m) {
         // An empty submessage still counts as an element, and it parses because an effect has no
         // required fields of its own.
         EXPECT_EQ(1, static_cast<const aefilter::AELayout&>(m).activecomp().layer(0).effect_size());
       }},
      {"truncated inside a float", true,
       [] {
         std::string bytes = MakeLayout(1).SerializeAsString();
         // The data ends before the last field does, so this fails as malformed input and not on a
         // required field; hence no missing path is given.
         return bytes.substr(0, bytes.size() - 2);
       },
       false, nullptr},
  };

  for (const SchemaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.bytes();
    aefilter::AELayout layout;
    aefilter::AETimeline timeline;
    google::protobuf::Message* message = c.isLayout ? static_cast<google::protobuf::Message*>(&layout)
                                                    : static_cast<google::protobuf::Message*>(&timeline);
    g_protobufLog.clear();
    // The handler is swapped only around the parse and put back at once, so library messages from
    // building the bytes or from the checks don't mix with the case's log.
    google::protobuf::LogHandler* previous = google::protobuf::SetLogHandler(&CollectProtobufLog);
    const bool parsed = message->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
    google::protobuf::SetLogHandler(previous);
    EXPECT_EQ(c.parses, parsed);
    if (c.missing != nullptr) {
      // The library lists the missing fields in one line, separated by commas. A substring match
      // on the prefix plus the path therefore pins the first one and ignores those after it.
      EXPECT_NE(std::string::npos, g_protobufLog.find(std::string("missing required fields: ") + c.missing))
          << g_protobufLog;
    }
    if (c.parses && c.check) {
      c.check(*message);
    }
  }
}

TEST(AEFilterSchema, NegativeIdsRoundTripAsTenByteVarints) {
  aefilter::AELayout layout = MakeLayout(2);
  aefilter::AELayer* child = layout.mutable_activecomp()->mutable_layer(1);
  const size_t before = layout.ByteSizeLong();
  // A negative int32 is sign-extended to 64 bits before encoding, and 64 bits in groups of seven
  // take ten bytes. The child must have no parentid before this, and the length prefixes of the
  // layer and composition must keep their width, or the difference would not be 11.
  child->set_parentid(-1);
  // One tag byte and ten varint bytes.
  EXPECT_EQ(before + 11, layout.ByteSizeLong());
  const std::string bytes = layout.SerializeAsString();
  aefilter::AELayout back;
  ASSERT_TRUE(back.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_TRUE(back.activecomp().layer(1).has_parentid());
  EXPECT_EQ(-1, back.activecomp().layer(1).parentid());
  EXPECT_FALSE(back.activecomp().layer(0).has_parentid());
}

TEST(AEFilterSchema, InvalidUtf8NameStillLoads) {
  // 0xC3 opens a two-byte UTF-8 sequence, but the parenthesis can't continue it. A proto2 string
  // field is loaded with such bytes unchanged.
  const std::string bytes = MakeLayout(0).SerializeAsString() + BytesField(1, BytesField(1, "bad\xC3("));
  aefilter::AELayout layout;
  ASSERT_TRUE(layout.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_EQ("bad\xC3(", layout.activecomp().name());
}

TEST(AEFilterSchema, CopiesKeepPresence) {
  aefilter::AETextInfo text;
  text.set_justification(aefilter::AE_TEXT_LEFT);
  text.set_text("Label");
  // The text info lacks required fields, which doesn't matter for a copy: set fields stay set and
  // unset ones stay unset.
  const aefilter::AETextInfo copy(text);
  EXPECT_TRUE(copy.has_justification());
  EXPECT_EQ(aefilter::AE_TEXT_LEFT, copy.justification());
  EXPECT_TRUE(copy.has_text());
  EXPECT_FALSE(copy.has_islabel());
}

TEST(AEFilterSchema, EnumValidity) {
  // The range runs past both ends of each enum. For example, -1 is valid only as a justification,
  // and 13 only as a binding.
  for (int v = -2; v <= 15; ++v) {
    EXPECT_EQ(v >= 0 && v <= 13, aefilter::AEBinding_IsValid(v)) << v;
    EXPECT_EQ(v >= -1 && v <= 2, aefilter::AEJustificationType_IsValid(v)) << v;
    EXPECT_EQ(v >= 0 && v <= 9, aefilter::AESourceType_IsValid(v)) << v;
    EXPECT_EQ(v >= 0 && v <= 3, aefilter::AEDataType_IsValid(v)) << v;
    EXPECT_EQ(v >= 0 && v <= 3, aefilter::AEIType_IsValid(v)) << v;
    EXPECT_EQ(v >= 0 && v <= 3, aefilter::AELightType_IsValid(v)) << v;
  }
}

}  // namespace
