// Reading a ".layout" file of a generated 1,000-layer composition: open, frame
// checks, one read and the message parse.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "AEFilter.pb.h"
#include "import/VuAEFilterUtilities.h"

namespace {

// Generates a composition in memory, serialises it and times getting it back as a message in two
// ways. LayoutFile writes the bytes behind a small header to a temporary file, which
// BM_LoadLayout1000Layers reads through LoadLayout; BM_ParseLayout1000Layers parses the same
// message with no file involved. MakeLayout uses no random input, so both work on equal content
// and the gap between their times is the cost of the file handling. FillTransform sets the zero
// components explicitly too, instead of leaving them unset.
void FillTransform(aefilter::AETransform* t, float x, float y) {
  for (aefilter::AEVector* v : {t->mutable_anchorpoint(), t->mutable_position(), t->mutable_orientation()}) {
    v->set_x(0);
    v->set_y(0);
    v->set_z(0);
  }
  t->mutable_position()->set_x(x);
  t->mutable_position()->set_y(y);
  t->mutable_scale()->set_x(1);
  t->mutable_scale()->set_y(1);
  t->mutable_scale()->set_z(1);
  t->set_rotationx(0);
  t->set_rotationy(0);
  t->set_rotationz(0);
  t->set_opacity(1);
}

// 1,000 layers: solids, images and every fourth a text layer, with a few
// properties, parent links and effects, like an exported screen.
aefilter::AELayout MakeLayout(int layers) {
  aefilter::AELayout layout;
  aefilter::AEComposition* comp = layout.mutable_activecomp();
  comp->set_name("Generated");
  comp->set_width(750);
  comp->set_height(1334);
  comp->set_defaultcameradistance(2000);
  // Uids run from 1000 to 1015: the first is the font, odd ones are solids and the other even ones
  // are images.
  for (int s = 0; s < 16; ++s) {
    aefilter::AESource* source = layout.add_sources();
    source->set_uid(1000 + s);
    source->set_srctype(s == 0 ? aefilter::AE_FONT_SRC : (s % 2 ? aefilter::AE_SOLID_SRC : aefilter::AE_IMAGE_SRC));
    source->set_name(s == 0 ? "DejaVuSans" : (s % 2 ? "" : "image" + std::to_string(s) + ".png"));
    source->set_width(64);
    source->set_height(64);
  }
  for (int i = 0; i < layers; ++i) {
    aefilter::AELayer* layer = comp->add_layer();
    layer->set_name("Layer" + std::to_string(i));
    layer->set_id(i + 1);
    // Cycles through 1001 to 1015, so no layer refers to the font source with uid 1000.
    layer->set_sourceid(1001 + i % 15);
    FillTransform(layer->mutable_transform(), static_cast<float>(i % 750), static_cast<float>(i % 1334));
    layer->set_acceptsshadows(false);
    layer->set_acceptslights(false);
    layer->set_castsshadows(false);
    if (i % 10 != 0) {
      // The parent is the first layer of the group of ten: i = 37 gives 37 - 7 + 1 = 31, the id of
      // the layer at i = 30.
      layer->set_parentid(i - i % 10 + 1);
    }
    if (i % 4 == 0) {
      aefilter::AETextInfo* text = layer->mutable_textinfo();
      text->set_justification(aefilter::AE_TEXT_LEFT);
      text->set_fontsize(24);
      aefilter::AEColor* color = text->mutable_fontcolor();
      color->set_alpha(1);
      color->set_red(1);
      color->set_green(1);
      color->set_blue(1);
      text->set_fontname("DejaVuSans");
      text->set_ispointtext(true);
      text->set_boundswidth(300);
      text->set_islabel(true);
      text->set_text("Label number " + std::to_string(i));
    }
    // i % 8 == 1 never meets i % 4 == 0, so the margin lands on layers without text. With 1,000
    // layers, 125 have it.
    if (i % 8 == 1) {
      aefilter::AEKeyPair* pair = layer->add_properties();
      pair->set_key("margin");
      pair->set_value("4 4 4 4");
    }
    // Gives 20 of 1,000 layers a blur. Some are text layers as well, such as i = 52, while i = 2
    // is not.
    if (i % 50 == 2) {
      aefilter::AEEffectParam* param = layer->add_effect()->add_param();
      param->set_name("Fast Blur_Blurriness");
      param->set_fvalue1(3);
    }
  }
  return layout;
}

// Owns a temporary layout file for the length of a benchmark: the constructor writes it and the
// destructor removes it. A failure does not throw but leaves Path() empty, so callers must check
// that before using the file.
class LayoutFile {
 public:
  explicit LayoutFile(int layers) {
    const std::string message = MakeLayout(layers).SerializeAsString();
    m_messageBytes = message.size();
    // mkstemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal.
    char name[] = "/tmp/vubench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
      return;
    }
    m_path = name;
    // Three 32-bit integers, 12 bytes in all, come before the message. The last one is the message
    // length and must agree with the bytes written next.
    const int32_t header[3] = {2, 8, static_cast<int32_t>(message.size())};
    bool ok = write(fd, header, sizeof(header)) == static_cast<ssize_t>(sizeof(header));
    // A short write counts as a failure, and the message is not attempted if the header failed.
    ok = ok && write(fd, message.data(), message.size()) == static_cast<ssize_t>(message.size());
    close(fd);
    if (!ok) {
      m_path.clear();
    }
  }
  ~LayoutFile() {
    if (!m_path.empty()) std::remove(m_path.c_str());
  }
  const std::string& Path() const { return m_path; }
  size_t MessageBytes() const { return m_messageBytes; }

 private:
  std::string m_path;
  size_t m_messageBytes = 0;
};

void BM_LoadLayout1000Layers(benchmark::State& state) {
  LayoutFile file(1000);
  if (file.Path().empty()) {
    state.SkipWithError("cannot write the layout file");
    return;
  }
  const CVUString path(file.Path());
  for (auto _ : state) {
    // A new message per iteration keeps the parse from reusing storage of the previous one. Its
    // destruction is part of the measured time.
    aefilter::AELayout layout;
    const bool ok = CVUAEFilterUtilities::LoadLayout(layout, path);
    // Checking the layer count as well catches a load that reports success with the wrong content.
    // The loop must be left after SkipWithError.
    if (!ok || layout.activecomp().layer_size() != 1000) {
      state.SkipWithError("the layout did not load");
      break;
    }
    benchmark::DoNotOptimize(layout);
  }
  // Counts the message without its 12-byte header, so the rate can be compared with that of
  // BM_ParseLayout1000Layers.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.MessageBytes()));
  state.counters["message_bytes"] = static_cast<double>(file.MessageBytes());
}
BENCHMARK(BM_LoadLayout1000Layers)->Unit(benchmark::kMillisecond);

// The parse alone, from bytes already in memory, to tell file costs apart.
void BM_ParseLayout1000Layers(benchmark::State& state) {
  // Serialised once before the loop, so that only parsing and the message's own lifetime are
  // timed.
  const std::string message = MakeLayout(1000).SerializeAsString();
  for (auto _ : state) {
    aefilter::AELayout layout;
    const bool ok = layout.ParseFromArray(message.data(), static_cast<int>(message.size()));
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(message.size()));
}
BENCHMARK(BM_ParseLayout1000Layers)->Unit(benchmark::kMillisecond);

}  // namespace
