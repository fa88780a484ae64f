/*
 * Builds test input at three levels: single protobuf wire fields, filled-in messages, and whole
 * layout files with their header. The field helpers return plain byte strings that a test joins in
 * the order it wants, while MakeLayout gives a message to change and serialize, which LayoutFile
 * then wraps. ScratchDir owns the folder where such files and the captured output of RunCommand
 * go, so it must outlive every use of those paths. File errors are not reported: a file that
 * cannot be opened reads as an empty string.
 */
#ifndef LAYOUTTESTSUPPORT_H
#define LAYOUTTESTSUPPORT_H

// Helpers of the layout-format tests: raw protobuf wire bytes, complete
// messages to start from, a scratch folder and running the packer.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <stdlib.h>
#include <sys/wait.h>

#include "AEFilter.pb.h"

namespace layouttest {

// Wire bytes, written by hand so that a test can send what no valid message
// would hold (undefined enum values, wrong wire types, repeated singulars).
inline std::string Varint(uint64_t v) {
  // Seven bits go into each byte, lowest group first, with the high bit set while more bytes
  // follow: 300 becomes 0xAC 0x02. The loop tests at its end so that 0 still gives one byte.
  std::string out;
  do {
    uint8_t byte = v & 0x7F;
    v >>= 7;
    if (v != 0) byte |= 0x80;
    out.push_back(static_cast<char>(byte));
  } while (v != 0);
  return out;
}
// The field number sits above the three bits of the wire type, so field 2 with wire type 2 gives
// 0x12.
inline std::string Tag(int field, int wireType) { return Varint((uint64_t(field) << 3) | wireType); }
inline std::string VarintField(int field, int64_t value) {
  // A negative value is widened to 64 unsigned bits, so -1 takes ten bytes.
  return Tag(field, 0) + Varint(static_cast<uint64_t>(value));
}
inline std::string FloatField(int field, float value) {
  std::string out = Tag(field, 5);
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  return out + std::string(bytes, 4);
}
inline std::string BytesField(int field, const std::string& bytes) {
  // The length comes from the string's size, so zero bytes inside the content are kept.
  return Tag(field, 2) + Varint(bytes.size()) + bytes;
}

inline void FillVector(aefilter::AEVector* v, float x, float y, float z) {
  v->set_x(x);
  v->set_y(y);
  v->set_z(z);
}

inline void FillTransform(aefilter::AETransform* t, float x, float y) {
  FillVector(t->mutable_anchorpoint(), 0, 0, 0);
  FillVector(t->mutable_scale(), 1, 1, 1);
  FillVector(t->mutable_position(), x, y, 0);
  FillVector(t->mutable_orientation(), 0, 0, 0);
  t->set_rotationx(0);
  t->set_rotationy(0);
  t->set_rotationz(0);
  t->set_opacity(1);
}

inline aefilter::AELayer* AddLayer(aefilter::AEComposition* comp, const std::string& name, int id,
                                   int sourceId) {
  aefilter::AELayer* layer = comp->add_layer();
  layer->set_name(name);
  layer->set_id(id);
  layer->set_sourceid(sourceId);
  // The position follows from the id, which keeps layers apart: id 3 sits at (30, 60).
  FillTransform(layer->mutable_transform(), 10.0f * id, 20.0f * id);
  layer->set_acceptsshadows(false);
  layer->set_acceptslights(false);
  layer->set_castsshadows(false);
  return layer;
}

inline void FillComposition(aefilter::AEComposition* comp, const std::string& name) {
  comp->set_name(name);
  comp->set_width(750);
  comp->set_height(1334);
  comp->set_defaultcameradistance(2000);
}

// A complete layout of `layers` solid layers.
inline aefilter::AELayout MakeLayout(int layers = 1) {
  aefilter::AELayout layout;
  FillComposition(layout.mutable_activecomp(), "Screen");
  aefilter::AESource* solid = layout.add_sources();
  // The layers added below name this uid as their source, so the two numbers must stay equal.
  solid->set_uid(100);
  solid->set_srctype(aefilter::AE_SOLID_SRC);
  solid->set_name("");
  solid->set_width(750);
  solid->set_height(1334);
  aefilter::AEColor* color = solid->mutable_color();
  color->set_alpha(1);
  color->set_red(0.25);
  color->set_green(0.5);
  color->set_blue(0.75);
  for (int i = 0; i < layers; ++i) {
    AddLayer(layout.mutable_activecomp(), "Layer" + std::to_string(i + 1), i + 1, 100);
  }
  return layout;
}

// The engine's files as the packer writes them.
inline std::string LayoutFile(const std::string& message, int major = 2, int minor = 8) {
  std::string out;
  // Three four-byte integers, in the host's byte order, make a 12-byte header: major, minor and
  // message length.
  for (int32_t v : {int32_t(major), int32_t(minor), int32_t(message.size())}) {
    char bytes[4];
    std::memcpy(bytes, &v, 4);
    out.append(bytes, 4);
  }
  return out + message;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A scratch folder removed with its content when the object goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "vulayout-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer. On failure m_path
    // stays empty and the destructor removes nothing.
    if (mkdtemp(templ.data()) != nullptr) {
      m_path = templ;
    }
  }
  ~ScratchDir() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a shell command line, collecting its exit status and both streams.
inline RunResult RunCommand(const ScratchDir& dir, const std::string& command) {
  const std::filesystem::path out = dir / "run.out";
  const std::filesystem::path err = dir / "run.err";
  // The quotes cover only the two output paths; the command reaches the shell as given, so callers
  // quote its arguments.
  const std::string line = command + " > '" + out.string() + "' 2> '" + err.string() + "'";
  const int raw = std::system(line.c_str());
  RunResult result;
  // std::system returns a wait status, not the exit code. A shell that could not be started or was
  // ended by a signal gives -1.
  result.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

}  // namespace layouttest

#endif
