/*
 * Converts view layouts and timelines between protobuf text and the length-prefixed binary form
 * the engine reads, and checks their content on the way. Towards binary, ParseText fills a
 * message, CheckLayout or CheckTimeline inspects it, and Frame puts the header before the
 * serialized bytes. Back again, GuessKind can tell the two kinds apart, Unframe strips the header
 * and Decode prints the message as text. The functions share no state beyond the caller's
 * diagnostics list, to which they append. The two checks return nothing, so their outcome has to
 * be read from that list with HasErrors.
 */
#include "AEFPack.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>

#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/text_format.h>

#include "AEFilterVersion.h"

namespace aefpack {

namespace {

// Declared apart from its definition because GCC does not accept the attribute on a definition.
// With it, the compiler checks the arguments against the format string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* fmt, ...) {
  // vsnprintf ends the text within the buffer, so a result longer than 1023 characters is cut off.
  // Longer messages are therefore put together by string concatenation around shorter Format
  // calls.
  char buffer[1024];
  va_list args;
  va_start(args, fmt);
  vsnprintf(buffer, sizeof(buffer), fmt, args);
  va_end(args);
  return buffer;
}

// Turns the text parser's callbacks into Diagnostic entries. It borrows the list, which must
// outlive the collector.
class Collector : public google::protobuf::io::ErrorCollector {
 public:
  Collector(const std::string& source, std::vector<Diagnostic>* diags)
      : m_source(source), m_diags(diags) {}

  void AddError(int line, google::protobuf::io::ColumnNumber column,
                const std::string& message) override {
    Add(true, line, column, message);
  }
  void AddWarning(int line, google::protobuf::io::ColumnNumber column,
                  const std::string& message) override {
    Add(false, line, column, message);
  }
  // Counts errors but not warnings. ParseText reads it to learn whether the parser has already
  // explained a failure.
  int errors = 0;

 private:
  void Add(bool error, int line, int column, const std::string& message) {
    if (error) {
      ++errors;
    }
    std::string where = m_source;
    if (line >= 0) {
      where += Format(":%d:%d", line + 1, column + 1);
    }
    m_diags->push_back({error, where + ": " + message});
  }
  std::string m_source;
  std::vector<Diagnostic>* m_diags;
};

// View classes that a composition (or the layer embedding it) may name; the
// engine creates them by these registered names.
const char* const kViewClasses[] = {
    "CVUSceneView",          "CVUDrawerView",         "CVUPushButtonView",
    "CVUToggleButtonView",   "CVUListView",           "CVUTextEditView",
    "CVURadioGroupView",     "CVUProgressBarView",    "CVUScrollBarView",
    "CVUPasswordTextEditView", "CVUImageView",        "CVUPageIndicatorView",
    "CVUGridLayoutView",     "CVUPopupView",          "CVUScrollingTextView",
    "CVUScrollingView",      "CVUStackView",          "CVUScreenView",
    "CVUActivityIndicatorView", "CVUVideoSurfaceView", "CVUPlayerPreviewThumbnailView",
    "CVUAbstractButtonView", "CVUPageIndicatorListItemView",
};

// Layout classes that the "layout" property may name.
const char* const kLayoutClasses[] = {
    "CVUStackLayout", "CVULinearLayout", "CVURowLayout",       "CVUColumnLayout",
    "CVUShaftLayout", "CVUGridLayout",   "CVUAutoLinearLayout",
};

// Well-known state-change markers: a marker with an `id` is registered under
// that id and named from this table, whatever its own name says.
struct MarkerName {
  int id;
  const char* name;
};
// The ids have a gap at 11, so they cannot serve as array indexes; MarkerNameForId searches for
// them instead.
const MarkerName kMarkerNames[] = {
    {1, "Up-Over"},           {2, "Over-Up"},           {3, "Down-Up"},
    {4, "Down-Checked"},      {5, "Up-Focus"},          {6, "Focus-Up"},
    {7, "Over-Down"},         {8, "Up-Over-Checked"},   {9, "Over-Up-Checked"},
    {10, "Up-Focus-Checked"}, {12, "Over-Down-Checked"}, {13, "Down-Up-Checked"},
    {14, "Down-Off-Checked"}, {15, "Down-Off"},         {16, "Disable-Checked"},
    {17, "Disable"},          {18, "Press"},            {19, "Release"},
    {20, "Toggle-On"},        {21, "FocusIn"},          {22, "FocusOut"},
    {23, "Press-Checked"},    {24, "Release-Checked"},  {25, "Focus-Checked"},
    {26, "Toggle-Off"},       {27, "ProgressStart"},    {28, "ScrollStart"},
    {29, "ScrollShow"},       {30, "ScrollHide"},       {31, "ThumbSize"},
    {32, "Down-Over"},        {33, "FocusIn-Checked"},  {34, "FocusOut-Checked"},
};

// N is deduced from the array, so a list can gain entries without a separate count to keep in
// step. The comparison is exact and case-sensitive.
template <size_t N>
bool InList(const char* const (&list)[N], const std::string& name) {
  for (const char* entry : list) {
    if (name == entry) {
      return true;
    }
  }
  return false;
}

// Returns null for an id without an entry, such as 0, 11 or 35. CheckTimeline takes that as the
// sign of an invalid marker id.
const char* MarkerNameForId(int id) {
  for (const MarkerName& m : kMarkerNames) {
    if (m.id == id) {
      return m.name;
    }
  }
  return nullptr;
}

bool IsViewClass(const std::string& name) { return InList(kViewClasses, name); }

// A thin wrapper that sets the error flag of each entry, so the checks below only have to build
// the text.
struct Checker {
  std::vector<Diagnostic>* diags;

  void Error(const std::string& text) { diags->push_back({true, text}); }
  void Warning(const std::string& text) { diags->push_back({false, text}); }
};

std::string LayerLabel(const aefilter::AELayer& layer) {
  return Format("layer \"%s\" (id %d)", layer.name().c_str(), layer.id());
}

std::string SourceLabel(const aefilter::AESource& source) {
  return Format("source %d (%s)", source.uid(),
                aefilter::AESourceType_Name(source.srctype()).c_str());
}

// A bare file name with an extension: "bg.png", "MainScreen_PageButton.layout".
bool IsBareFileName(const std::string& name) {
  // Both kinds of slash are refused, so a path does not pass on any platform.
  if (name.empty() || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos) {
    return false;
  }
  const size_t dot = name.rfind('.');
  // The dot may be neither first nor last. In "bg.png" it is at 2 and 3 < 6 holds, so the name
  // passes, while ".png" and "bg." both fail.
  return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

// The owner label starts each message, so one function serves the composition, its cameras and its
// layers. Only the value of "layout" is checked; other keys may hold anything.
void CheckProperties(Checker& c, const std::string& owner,
                     const google::protobuf::RepeatedPtrField<aefilter::AEKeyPair>& properties) {
  for (const aefilter::AEKeyPair& pair : properties) {
    if (pair.key().empty()) {
      c.Error(owner + ": a property has an empty key");
    }
    if (pair.key() == "layout" && !InList(kLayoutClasses, pair.value())) {
      c.Error(owner + ": property \"layout\" names \"" + pair.value() +
              "\", which is not a layout class (CVUStackLayout, CVULinearLayout, CVURowLayout, "
              "CVUColumnLayout, CVUShaftLayout, CVUGridLayout, CVUAutoLinearLayout)");
    }
  }
}

// Components of the value a binding animates, and the data type it needs.
bool ExpectedDataType(aefilter::AEBinding binding, aefilter::AEDataType* type) {
  switch (binding) {
    case aefilter::POSITION:
    case aefilter::SCALE:
    case aefilter::ANCHOR_POINT:
      *type = aefilter::AE_FLOAT_VECTOR_DATA;
      return true;
    case aefilter::OPACITY:
    case aefilter::ROTATION_X:
    case aefilter::ROTATION_Y:
    case aefilter::ROTATION_Z:
    case aefilter::SEP_POSITION_X:
    case aefilter::SEP_POSITION_Y:
    case aefilter::SEP_POSITION_Z:
    case aefilter::CUSTOM:
      *type = aefilter::AE_FLOAT_DATA;
      return true;
    case aefilter::IS_VISIBLE:
      *type = aefilter::AE_INT_DATA;
      return true;
    case aefilter::ORIENTATION:
      *type = aefilter::AE_QUATERNION_DATA;
      return true;
    // Such a binding leaves *type untouched, so the caller must look at the return value before
    // using the type.
    default:
      return false;
  }
}

// A quaternion counts as three components here, not four. CheckTimeline compares this number with
// the count of ease values on a Bezier key.
int Components(aefilter::AEDataType type) {
  return (type == aefilter::AE_FLOAT_VECTOR_DATA || type == aefilter::AE_QUATERNION_DATA) ? 3 : 1;
}

}  // namespace

// Warnings do not count, so a list holding nothing but warnings, or an empty one, yields false.
bool HasErrors(const std::vector<Diagnostic>& diags) {
  for (const Diagnostic& d : diags) {
    if (d.error) {
      return true;
    }
  }
  return false;
}

unsigned long long SecondsToMilliseconds(float seconds) {
  const float ms = seconds * 1000.0f;
  // The negated comparison also catches NaN. Zero, negative and NaN input all give 0, because
  // casting a negative float to an unsigned type is undefined.
  if (!(ms > 0.0f)) {
    return 0;
  }
  // The cast drops the fraction instead of rounding: 0.25 s becomes 250, and 0.0019 s becomes 1.
  return static_cast<unsigned long long>(ms);
}

bool ParseText(const std::string& text, const std::string& sourceName,
               google::protobuf::Message* message, std::vector<Diagnostic>* diags) {
  Collector collector(sourceName, diags);
  google::protobuf::TextFormat::Parser parser;
  parser.RecordErrorsTo(&collector);
  parser.AllowPartialMessage(false);
  // The collector must be attached before this call, since the parser reports its errors while it
  // runs.
  const bool parsed = parser.ParseFromString(text, message);
  if (!parsed || collector.errors > 0) {
    // Adds a general entry if the parser failed without reporting anything, so that a false result
    // always comes with at least one error.
    if (collector.errors == 0) {
      diags->push_back({true, sourceName + ": not a valid " + message->GetTypeName()});
    }
    return false;
  }
  // The parser already refuses partial messages; say which fields are missing
  // all the same, should that ever change.
  if (!message->IsInitialized()) {
    diags->push_back({true, sourceName + ": missing required fields: " +
                                message->InitializationErrorString()});
    return false;
  }
  return true;
}

// Reports all it finds instead of stopping at the first error. Sources and node ids are gathered
// before the layers are checked, because a layer may refer to a source or a parent that is listed
// later.
void CheckLayout(const aefilter::AELayout& layout, const Options& options,
                 std::vector<Diagnostic>* diags) {
  Checker c{diags};
  const aefilter::AEComposition& comp = layout.activecomp();
  const std::string compLabel = "composition \"" + comp.name() + "\"";

  if (comp.name().empty()) {
    c.Error("the composition has no name (it names the view template)");
  }
  // Written as a negated comparison so that a NaN size fails too; "width <= 0" would let it
  // through.
  if (!(comp.width() > 0.0f) || !(comp.height() > 0.0f)) {
    c.Error(compLabel + Format(": width and height must be positive (%g x %g)", comp.width(),
                               comp.height()));
  }
  if (!(comp.defaultcameradistance() > 0.0f) || !(comp.defaultcameradistance() < 20000.0f)) {
    c.Error(compLabel + Format(": defaultcameradistance %g must be > 0 and < 20000 (the far plane)",
                               comp.defaultcameradistance()));
  }
  if (comp.has_classname() && !IsViewClass(comp.classname())) {
    c.Error(compLabel + ": classname \"" + comp.classname() + "\" is not a view class");
  }
  if (comp.name() == "MainScreen_PageButton" && comp.classname() != "CVUPushButtonView") {
    c.Error(compLabel + ": classname must be \"CVUPushButtonView\" (the screen builds the page "
                        "buttons from this template and uses them as push buttons)");
  }
  CheckProperties(c, compLabel, comp.properties());

  // Sources.
  std::map<int, const aefilter::AESource*> sources;
  // Starts with the fonts the application registers, and font sources are added below. A text
  // layer may name either sort.
  std::set<std::string> fonts(options.appFonts.begin(), options.appFonts.end());
  for (const aefilter::AESource& source : layout.sources()) {
    const std::string label = SourceLabel(source);
    // The first source with a uid stays in the map and later lookups find that one. A duplicate
    // still has its own fields checked below.
    if (!sources.emplace(source.uid(), &source).second) {
      c.Error(label + ": uid is used by another source");
    }
    switch (source.srctype()) {
      case aefilter::AE_SOLID_SRC:
        if (!source.name().empty()) {
          c.Error(label + ": a solid's name must be empty (solids are shared by colour)");
        }
        if (source.width() <= 0 || source.height() <= 0) {
          c.Error(label + ": a solid needs a positive width and height");
        }
        if (!source.has_color()) {
          c.Error(label + ": a solid needs a color");
        }
        break;
      case aefilter::AE_IMAGE_SRC:
      case aefilter::AE_IMAGE_NPATCH_SRC:
      case aefilter::AE_SPRITE_SRC:
      case aefilter::AE_MASK_SRC:
        if (!IsBareFileName(source.name())) {
          c.Error(label + ": name \"" + source.name() +
                  "\" must be a bare file name with its extension, such as \"bg.png\"");
        }
        // Only a plain image must state its size; the other kinds that share this case need just a
        // valid file name.
        if (source.srctype() == aefilter::AE_IMAGE_SRC &&
            (source.width() <= 0 || source.height() <= 0)) {
          c.Error(label + ": an image needs a positive width and height");
        }
        break;
      case aefilter::AE_COMP_SRC: {
        const std::string& name = source.name();
        const std::string ext = ".layout";
        // The length is tested before the compare because the subtraction is unsigned. For "a.b"
        // the start would be 3 - 7, which wraps to a huge position at which compare throws.
        if (!IsBareFileName(name) || name.size() <= ext.size() ||
            name.compare(name.size() - ext.size(), ext.size(), ext) != 0) {
          c.Error(label + ": name \"" + name +
                  "\" must name the embedded layout file, such as \"Button.layout\"");
        }
        break;
      }
      case aefilter::AE_FONT_SRC:
        if (source.name().empty()) {
          c.Error(label + ": a font needs the name its text layers use");
        }
        if (source.file_name().empty()) {
          c.Error(label + ": a font needs a file_name under the assets folder");
        }
        // The name is entered even if the source has just been faulted, so that one bad font
        // source does not also raise an error for each text layer using it.
        fonts.insert(source.name());
        break;
      default:
        break;
    }
  }

  // Node ids: cameras and layers share them (parent links and track targets).
  std::map<int, std::string> nodes;
  for (const aefilter::AECamera& camera : comp.camera()) {
    const std::string label = Format("camera \"%s\" (id %d)", camera.name().c_str(), camera.id());
    // When the id is taken, emplace leaves the earlier label in place, so the message can name the
    // node that holds it. Cameras are entered first, so an id shared with a layer is reported at
    // the layer.
    if (!nodes.emplace(camera.id(), label).second) {
      c.Error(label + ": id is used by " + nodes[camera.id()]);
    }
    if (!(camera.fov() > 0.0f)) {
      c.Error(label + ": FOV must be positive");
    }
    const aefilter::AEVector& pos = camera.transform().position();
    // Allows half a unit of deviation on each axis. For a 1280 x 720 composition with distance
    // 1000 the expected position is (640, 360, -1000), which is why z is added to the distance
    // instead of subtracted.
    if (std::fabs(pos.x() - comp.width() / 2) > 0.5f ||
        std::fabs(pos.y() - comp.height() / 2) > 0.5f ||
        std::fabs(pos.z() + comp.defaultcameradistance()) > 0.5f) {
      c.Warning(label + Format(": position (%g, %g, %g) is not (width/2, height/2, "
                               "-defaultcameradistance); the scene is refitted on load",
                               pos.x(), pos.y(), pos.z()));
    }
    CheckProperties(c, label, camera.properties());
  }
  std::map<int, const aefilter::AELayer*> layers;
  for (const aefilter::AELayer& layer : comp.layer()) {
    const std::string label = LayerLabel(layer);
    if (!nodes.emplace(layer.id(), label).second) {
      c.Error(label + ": id is used by " + nodes[layer.id()]);
    } else {
      // Only a layer that owns its id is entered, so an id held by a camera is absent here and the
      // walk up the parents ends at it.
      layers.emplace(layer.id(), &layer);
    }
  }

  for (const aefilter::AELayer& layer : comp.layer()) {
    const std::string label = LayerLabel(layer);
    if (layer.name().empty()) {
      c.Error(Format("layer with id %d has no name", layer.id()));
    }
    if (layer.has_parentid()) {
      // Tested ahead of the general walk so that a layer naming itself gets its own message and is
      // not also reported as a cycle.
      if (layer.parentid() == layer.id()) {
        c.Error(label + ": is its own parent");
      } else if (nodes.find(layer.parentid()) == nodes.end()) {
        c.Error(label + Format(": parentid %d names no layer or camera", layer.parentid()));
      } else {
        // Walk up; a chain longer than the layer count is a cycle.
        const aefilter::AELayer* walk = &layer;
        size_t steps = 0;
        // Without a cycle, the walk takes at most as many steps as there are layers. With two
        // layers that are each other's parent it goes on to step 3, and 3 > 2 marks the cycle. A
        // layer hanging below a cycle is reported as well.
        while (walk != nullptr && walk->has_parentid() && steps <= static_cast<size_t>(comp.layer_size())) {
          auto it = layers.find(walk->parentid());
          // A parent that is a camera, or an id that names nothing, ends the walk without an error
          // here; a missing parent is reported at the layer that names it.
          walk = it == layers.end() ? nullptr : it->second;
          ++steps;
        }
        if (steps > static_cast<size_t>(comp.layer_size())) {
          c.Error(label + ": its parent links form a cycle");
        }
      }
    }
    const float opacity = layer.transform().opacity();
    // The range is stated positively and then negated, so NaN is refused along with values outside
    // it.
    if (!(opacity >= 0.0f && opacity <= 1.0f)) {
      c.Error(label + Format(": opacity %g is outside 0..1", opacity));
    }
    for (const aefilter::AEMask& mask : layer.mask()) {
      if (sources.find(mask.mask_source_id()) == sources.end()) {
        c.Error(label + Format(": mask_source_id %d names no source", mask.mask_source_id()));
      }
    }
    // Only a warning, unlike the same test on the composition, because a layer may also be made
    // from a scene node class that is not a view.
    if (layer.has_classname() && !IsViewClass(layer.classname())) {
      c.Warning(label + ": classname \"" + layer.classname() +
                "\" is not a view class; it must be a registered scene node class");
    }
    if (layer.has_textinfo()) {
      const aefilter::AETextInfo& text = layer.textinfo();
      if (fonts.find(text.fontname()) == fonts.end()) {
        c.Error(label + ": font \"" + text.fontname() +
                "\" has no font source (and is not a font the application registers)");
      }
      if (text.fontsize() <= 0) {
        c.Error(label + Format(": fontSize %d must be positive", text.fontsize()));
      }
      if (text.justification() == aefilter::AE_TEXT_UNSUPPORTED) {
        c.Warning(label + ": justification AE_TEXT_UNSUPPORTED is shown centred");
      }
      // Bounds are required for box text only; point text may leave them out.
      if (!text.ispointtext() && (text.boundswidth() <= 0 || text.boundsheight() <= 0)) {
        c.Error(label + ": box text needs a positive boundsWidth and boundsHeight");
      }
      // Point text without a width is not warned about: it grows with its text,
      // as a button's label and a text field's scrolling text mean to.
    }
    CheckProperties(c, label, layer.properties());
  }

  // Text fields: a left-justified point-text layer "Text" and its child
  // "InputProperties", a solid whose x position is the widest text allowed.
  if (comp.classname() == "CVUTextEditView" || comp.classname() == "CVUPasswordTextEditView") {
    const aefilter::AELayer* text = nullptr;
    const aefilter::AELayer* input = nullptr;
    for (const aefilter::AELayer& layer : comp.layer()) {
      // The first layer with each name is the one checked; later layers of the same name are
      // ignored.
      if (layer.name() == "Text" && text == nullptr) text = &layer;
      if (layer.name() == "InputProperties" && input == nullptr) input = &layer;
    }
    if (text == nullptr || !text->has_textinfo()) {
      c.Error(compLabel + ": a text field needs a text layer named \"Text\"");
    } else {
      if (text->textinfo().justification() != aefilter::AE_TEXT_LEFT) {
        c.Error(compLabel + ": the \"Text\" layer of a text field must be AE_TEXT_LEFT");
      }
      if (!text->textinfo().ispointtext()) {
        c.Error(compLabel + ": the \"Text\" layer of a text field must be point text");
      } else if (text->textinfo().boundswidth() > 0) {
        c.Warning(compLabel + Format(": the \"Text\" layer of a text field has boundsWidth %d: its text "
                                     "wraps at that width instead of scrolling; remove boundsWidth "
                                     "(\"InputProperties\" sets the widest text)",
                                     text->textinfo().boundswidth()));
      }
    }
    if (input == nullptr) {
      c.Error(compLabel + ": a text field needs a solid layer named \"InputProperties\"");
    } else {
      // The parent link can only be judged when a "Text" layer exists. If there is none, that has
      // been reported above and this test is skipped.
      if (text != nullptr && (!input->has_parentid() || input->parentid() != text->id())) {
        c.Error(compLabel + ": \"InputProperties\" must be a child of the \"Text\" layer");
      }
      if (!(input->transform().position().x() > 0.0f)) {
        c.Error(compLabel + ": the x position of \"InputProperties\" (the widest text) must be "
                            "positive");
      }
      auto it = sources.find(input->sourceid());
      // The end test must come first, since the second half dereferences the iterator.
      if (it == sources.end() || it->second->srctype() != aefilter::AE_SOLID_SRC) {
        c.Error(compLabel + ": \"InputProperties\" must show a solid (its colour is the text's)");
      }
    }
  }

  // A scrolling view builds its own camera and stops the process on one the
  // template brings; a grid layout view places its views under "GridRoot".
  if (comp.classname() == "CVUScrollingView" && comp.camera_size() > 0) {
    c.Error(compLabel + ": a scrolling view must not have a camera (it generates its own)");
  }
  if (comp.classname() == "CVUGridLayoutView") {
    bool hasRoot = false;
    for (const aefilter::AELayer& layer : comp.layer()) {
      hasRoot = hasRoot || layer.name() == "GridRoot";
    }
    if (!hasRoot) {
      c.Error(compLabel + ": a grid layout view needs a layer named \"GridRoot\"");
    }
  }

  // Buttons change their label through a text layer named "Text".
  if (comp.classname() == "CVUPushButtonView" || comp.classname() == "CVUToggleButtonView") {
    bool hasText = false;
    for (const aefilter::AELayer& layer : comp.layer()) {
      // Both parts must hold for the same layer: one named "Text" that carries no text info does
      // not count.
      hasText = hasText || (layer.name() == "Text" && layer.has_textinfo());
    }
    if (!hasText) {
      c.Warning(compLabel + ": a button without a text layer named \"Text\" cannot show a label");
    }
  }
}

// Both pointers for extra work may be null. Without a layout the track targets are not resolved
// against layers, and without a notes list no marker summary is written.
void CheckTimeline(const aefilter::AETimeline& timeline, const aefilter::AELayout* layout,
                   std::vector<Diagnostic>* diags, std::vector<std::string>* notes) {
  Checker c{diags};
  std::map<int, const aefilter::AELayer*> layers;
  if (layout != nullptr) {
    for (const aefilter::AELayer& layer : layout->activecomp().layer()) {
      layers.emplace(layer.id(), &layer);
    }
  }

  // Holds one pair of target id and binding per animated value. It is filled completely before the
  // markers are checked, because their selections name tracks by the same pair.
  std::set<std::pair<int, int>> tracks;
  for (int t = 0; t < timeline.tracks_size(); ++t) {
    const aefilter::AETrack& track = timeline.tracks(t);
    const std::string label =
        Format("track %d (%s of \"%s\", id %d)", t,
               aefilter::AEBinding_Name(track.binding()).c_str(), track.targetname().c_str(),
               track.targetid());
    if (!tracks.emplace(track.targetid(), track.binding()).second) {
      c.Warning(label + ": another track animates the same binding of the same layer");
    }
    if (track.targetname().empty()) {
      c.Error(label + ": an empty targetname makes the importer skip the track");
    }
    if (track.keytimes_size() == 0) {
      c.Error(label + ": a track needs at least one key");
    }
    // The start value is a placeholder. It is compared with key types only when bound is true,
    // that is, when ExpectedDataType has set it.
    aefilter::AEDataType expected = aefilter::AE_FLOAT_DATA;
    const bool bound = ExpectedDataType(track.binding(), &expected);
    if (!bound) {
      c.Error(label + ": binding BINDING_MAX animates nothing");
    }
    if (track.binding() == aefilter::CUSTOM && track.trackname().empty()) {
      c.Error(label + ": a CUSTOM track needs the trackName of an effect parameter, "
                      "such as \"Fast Blur_Blurriness\"");
    }
    if (layout != nullptr) {
      auto it = layers.find(track.targetid());
      if (it == layers.end()) {
        c.Error(label + ": targetid names no layer of the layout");
      } else {
        // A track is tied to its layer by id, so a differing name below is only a warning, while a
        // target with a parent layer or camera is an error.
        if (it->second->has_parentid()) {
          c.Error(label + ": the target layer must be a direct child of the composition");
        }
        if (it->second->name() != track.targetname()) {
          c.Warning(label + ": targetname differs from the layer's name \"" + it->second->name() +
                    "\"");
        }
      }
    }
    float previous = 0.0f;
    for (int k = 0; k < track.keytimes_size(); ++k) {
      const aefilter::AEKeytime& key = track.keytimes(k);
      const std::string keyLabel = label + Format(", key %d", k);
      // NaN fails this test too. The order test that follows accepts two keys at the same time,
      // since only a strictly smaller offset is an error.
      if (!(key.timeoffset() >= 0.0f)) {
        c.Error(keyLabel + Format(": timeOffset %g is negative", key.timeoffset()));
      } else if (k > 0 && key.timeoffset() < previous) {
        c.Error(keyLabel + Format(": timeOffset %g comes before the previous key's %g",
                                  key.timeoffset(), previous));
      }
      // Updated even after an error, so each key is compared with its direct neighbour. With
      // offsets 0, 0.5, 0.25 and 0.3 only the third key is reported.
      previous = key.timeoffset();
      if (bound && key.datatype() != expected) {
        c.Error(keyLabel + ": datatype " + aefilter::AEDataType_Name(key.datatype()) + " does not fit " +
                aefilter::AEBinding_Name(track.binding()) + " (it needs " +
                aefilter::AEDataType_Name(expected) + ")");
      }
      // Keys carrying the obsolete influence field are exempt. The count follows the key's own
      // data type, not the expected one, so a wrong type does not cause a second error: a float
      // vector needs 3 entries, a plain float 1.
      if (key.inttype() == aefilter::AE_INTERP_BEZIER && !key.has_obsoleteinfluencein() &&
          key.easevalues_size() != Components(key.datatype())) {
        c.Error(keyLabel + Format(": a Bezier key needs one easeValues entry per component (%d), "
                                  "it has %d",
                                  Components(key.datatype()), key.easevalues_size()));
      }
    }
  }

  for (const aefilter::AEMarker& marker : timeline.markers()) {
    const std::string label = "marker \"" + marker.name() + "\"";
    const bool viewMarker = marker.name() == "In" || marker.name() == "Out" ||
                            marker.name() == "AnimationIn" || marker.name() == "AnimationOut";
    if (marker.has_id()) {
      // Looked up before the tests below, but its null result matters only for markers other than
      // the In and Out kinds, which may not carry an id at all.
      const char* tableName = MarkerNameForId(marker.id());
      if (viewMarker) {
        c.Error(label + ": In and Out markers are found by name and must not carry an id");
      } else if (tableName == nullptr) {
        c.Error(label + Format(": id %d is not a state-change marker id", marker.id()));
      } else if (marker.name() != tableName) {
        // The id decides the registered name. A marker called "Focus" with id 21 is registered as
        // "FocusIn", and a lookup relying on its own name would miss it.
        c.Warning(label + Format(": id %d registers it as \"%s\"; its own name is not used",
                                 marker.id(), tableName));
      }
    } else if (marker.name().empty()) {
      c.Error("a marker without id has an empty name");
    }
    if (!(marker.starttime() >= 0.0f) || !(marker.duration() >= 0.0f)) {
      c.Error(label + ": starttime and duration must not be negative");
    }
    if (marker.tracksselection_size() == 0) {
      c.Warning(label + ": selects no tracks");
    }
    for (const aefilter::AETrackIdentifier& id : marker.tracksselection()) {
      // A selection must match both the target id and the binding of a track; the target's name
      // plays no part.
      if (tracks.find({id.targetid(), id.binding()}) == tracks.end()) {
        c.Error(label + Format(": tracksSelection names no track (%s of id %d)",
                               aefilter::AEBinding_Name(id.binding()).c_str(), id.targetid()));
      }
    }
    if (notes != nullptr) {
      const char* registered = marker.has_id() ? MarkerNameForId(marker.id()) : nullptr;
      // The note shows the name the marker is registered under, and is written even for a marker
      // with errors. The string from the inner Format is a temporary that lives until the whole
      // statement ends, so its c_str() stays valid for the outer call.
      notes->push_back(Format("marker \"%s\"%s: start %llu ms, duration %llu ms, %d tracks",
                              registered != nullptr ? registered : marker.name().c_str(),
                              marker.has_id() ? Format(" (id %d)", marker.id()).c_str() : "",
                              SecondsToMilliseconds(marker.starttime()),
                              SecondsToMilliseconds(marker.duration()),
                              marker.tracksselection_size()));
    }
  }
}

// A layout gets a 12-byte header of major version, minor version and message size; a timeline gets
// the 4-byte size alone. Unframe reads the same order back.
std::string Frame(Kind kind, const std::string& message) {
  std::string out;
  auto put = [&out](int32_t value) {
    // Shifting an unsigned copy keeps the result well defined for any value. The low byte goes out
    // first whatever the host's byte order, so 300 is written as 2C 01 00 00.
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
      out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
  };
  if (kind == Kind::Layout) {
    put(AEFILTER_MAJOR_VERSION_NUMBER);
    put(AEFILTER_MINOR_VERSION_NUMBER);
  }
  // The size travels as a signed 32-bit word, so a message must be smaller than 2 GiB.
  put(static_cast<int32_t>(message.size()));
  out += message;
  return out;
}

namespace {

// A 32-bit little-endian word of the framing.
int32_t Word(const std::string& file, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    // The step through unsigned char prevents sign extension. On a platform with signed char, a
    // byte of 0xFF would otherwise fill all the higher bytes of the word as well.
    v |= static_cast<uint32_t>(static_cast<unsigned char>(file[at + i])) << (8 * i);
  }
  return static_cast<int32_t>(v);
}

// Bytes of a header word that a file of `size` bytes holds from `at` on.
int WordBytes(size_t size, size_t at) {
  // The first test keeps size - at from wrapping when the position lies past the end. In a 6-byte
  // file the word at 4 has 2 bytes, and the word at 8 has none.
  return size <= at ? 0 : static_cast<int>(std::min<size_t>(4, size - at));
}

}  // namespace

// Reads the header word by word and stops at the first error, so the message is assigned only on
// success. Each word's presence is confirmed before Word reads it.
bool Unframe(Kind kind, const std::string& file, std::string* message,
             std::vector<Diagnostic>* diags) {
  const size_t size = file.size();
  size_t at = 0;
  if (kind == Kind::Layout) {
    if (WordBytes(size, 0) < 4) {
      diags->push_back({true, Format("MAJOR version bytes read: %d, expected 4 bytes", WordBytes(size, 0))});
      return false;
    }
    const int32_t major = Word(file, 0);
    // Equal and lower versions are accepted. The major and minor numbers are each compared with
    // their own limit.
    if (major > AEFILTER_MAJOR_VERSION_NUMBER) {
      diags->push_back({true, Format("File import filter MAJOR version [%d] must be <= %d.", major,
                                     AEFILTER_MAJOR_VERSION_NUMBER)});
      return false;
    }
    if (WordBytes(size, 4) < 4) {
      diags->push_back({true, Format("MINOR version bytes read: %d, expected 4 bytes", WordBytes(size, 4))});
      return false;
    }
    const int32_t minor = Word(file, 4);
    if (minor > AEFILTER_MINOR_VERSION_NUMBER) {
      diags->push_back({true, Format("File import filter MINOR version [%d] must be <= %d.", minor,
                                     AEFILTER_MINOR_VERSION_NUMBER)});
      return false;
    }
    at = 8;
  }
  if (WordBytes(size, at) < 4) {
    diags->push_back({true, Format("size bytes read: %d, expected 4 bytes", WordBytes(size, at))});
    return false;
  }
  const int32_t count = Word(file, at);
  at += 4;
  // Must come before the casts to size_t below, which would turn a negative count into a huge one.
  if (count < 0) {
    diags->push_back({true, Format("negative byte count %d", count)});
    return false;
  }
  // Cannot wrap, because the size word was found complete and the position is therefore at most
  // the file's size.
  const size_t left = size - at;
  if (static_cast<size_t>(count) > left) {
    diags->push_back({true, Format("data bytes read: %zu, expected %d bytes", left, count)});
    return false;
  }
  // Surplus bytes are only a warning: the message is cut to its stated size and the rest is
  // dropped.
  if (static_cast<size_t>(count) < left) {
    diags->push_back({false, Format("%zu bytes after the message, which the engine ignores",
                                    left - static_cast<size_t>(count))});
  }
  message->assign(file, at, static_cast<size_t>(count));
  return true;
}

bool GuessKind(const std::string& file, Kind* kind) {
  // Takes the file for each kind in turn and asks whether the size word accounts for exactly the
  // remaining bytes. A 112-byte file fits a layout if the word at 8 is 100, and a timeline if the
  // word at 0 is 108. The length is tested first so that Word stays within the file.
  const bool layout = file.size() >= 12 && Word(file, 8) >= 0 &&
                      static_cast<size_t>(Word(file, 8)) == file.size() - 12;
  const bool timeline = file.size() >= 4 && Word(file, 0) >= 0 &&
                        static_cast<size_t>(Word(file, 0)) == file.size() - 4;
  // Equal answers mean that neither kind fits or both do, so no guess is made and *kind is left
  // alone. Trailing bytes, which Unframe tolerates, also prevent a guess.
  if (layout == timeline) {
    return false;
  }
  *kind = layout ? Kind::Layout : Kind::Timeline;
  return true;
}

bool Decode(Kind kind, const std::string& message, std::string* text,
            std::vector<Diagnostic>* diags) {
  aefilter::AELayout layout;
  aefilter::AETimeline timeline;
  // Only the message of the requested kind is filled. The cast gives both branches of the
  // conditional the common base pointer type.
  google::protobuf::Message* parsed =
      kind == Kind::Layout ? static_cast<google::protobuf::Message*>(&layout) : &timeline;
  // Missing required fields are let through here so that an incomplete message can still be
  // printed. They are reported at the end.
  if (!parsed->ParsePartialFromString(message)) {
    diags->push_back({true, "the message bytes are not a valid " + parsed->GetTypeName()});
    return false;
  }
  google::protobuf::TextFormat::Printer printer;
  if (!printer.PrintToString(*parsed, text)) {
    diags->push_back({true, "cannot print the " + parsed->GetTypeName() + " as text"});
    return false;
  }
  // Comes after printing on purpose: the caller has the text in hand even when this returns false
  // for missing fields.
  if (!parsed->IsInitialized()) {
    diags->push_back({true, "missing required fields: " + parsed->InitializationErrorString()});
    return false;
  }
  return true;
}

}  // namespace aefpack
