// aefpack: packs a layout or timeline written in protobuf text format into the
// framed binary file that the engine loads.
//
//   aefpack [options] INPUT OUTPUT
//   aefpack --decode [--kind K] [--raw] FILE [OUTPUT]
//
// INPUT is "<Name>.layout.txtpb" or "<Name>.timeline.txtpb" (or any name with
// --kind). OUTPUT is written only when the input parses and passes the checks;
// otherwise every problem is printed and the exit status is 1.
//
// --decode turns a packed file back into text, for debugging.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <google/protobuf/stubs/common.h>

#include "AEFPack.h"

namespace {

// Always prints to standard error, even for --help, so standard output carries only results. The
// caller picks the exit status: 0 for --help, 2 for a bad command line.
void Usage() {
  std::cerr
      << "usage: aefpack [options] INPUT OUTPUT\n"
         "       aefpack --decode [--kind K] [--raw] FILE [OUTPUT]\n"
         "  Packs a layout or timeline in protobuf text format into a framed file,\n"
         "  or with --decode prints a framed file's message as text (to OUTPUT or\n"
         "  standard output).\n"
         "options:\n"
         "  --kind layout|timeline  the message in INPUT (default: from the names,\n"
         "                          \"*.layout.txtpb\" or \"*.timeline.txtpb\"; when\n"
         "                          decoding \"*.layout\", \"*.timeline\" or the framing)\n"
         "  --layout FILE           text of the layout a timeline animates, to check the\n"
         "                          track targets (default: \"<Name>.layout.txtpb\" beside\n"
         "                          a \"<Name>.timeline.txtpb\" input, when it exists)\n"
         "  --font NAME             a font the application registers itself (repeatable)\n"
         "  --raw                   write (or decode) the message alone, without the framing\n"
         "  --no-checks             apply only the schema's own rules\n"
         "  --quiet                 print errors and warnings only\n";
}

// The size test must come first: the subtraction is unsigned and would wrap around for a string
// shorter than the suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Binary mode keeps the bytes exactly as stored, which framed files depend on. An empty file is
// read successfully as an empty string.
bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *out = buffer.str();
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  // Written beside the target and renamed, so that a failed run never leaves
  // a half-written file that looks up to date.
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closed in a statement of its own so the handle is released even after a short write. fclose
  // also flushes buffered bytes, so a full disk may show up only here; its result must be checked
  // before the rename.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    // Whichever step failed, the temporary file goes and the target has not been replaced.
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

void Print(const std::vector<aefpack::Diagnostic>& diags, const std::string& input) {
  for (const aefpack::Diagnostic& d : diags) {
    // Parser lines already start with the file name.
    const bool located = d.text.compare(0, input.size(), input) == 0;
    std::cerr << (located ? "" : input + ": ") << (d.error ? "error: " : "warning: ") << d.text
              << "\n";
  }
}

// --decode: the framed file back to text, refused as the engine would refuse it.
int Decode(const std::string& kindName, bool raw, bool quiet, const std::string& input,
           const std::string& output) {
  std::string file;
  if (!ReadFile(input, &file)) {
    std::cerr << "aefpack: cannot read " << input << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  aefpack::Kind kind;
  // An explicit --kind wins, then the file name, and only then the framing. The extension counts
  // only while kindName is empty, so "--kind timeline x.layout" is decoded as a timeline.
  if (kindName == "layout" || (kindName.empty() && EndsWith(input, ".layout"))) {
    kind = aefpack::Kind::Layout;
  } else if (kindName == "timeline" || (kindName.empty() && EndsWith(input, ".timeline"))) {
    kind = aefpack::Kind::Timeline;
  } else if (raw || !aefpack::GuessKind(file, &kind)) {
    std::cerr << "aefpack: cannot tell whether " << input
              << " is a layout or a timeline; use --kind\n";
    return 2;
  }

  std::vector<aefpack::Diagnostic> diags;
  std::string message;
  std::string text;
  bool ok = true;
  // Raw bytes are already the message. Going round Unframe also means that no version or length is
  // checked for them.
  if (raw) {
    message = file;
  } else {
    ok = aefpack::Unframe(kind, file, &message, &diags);
  }
  if (ok) {
    ok = aefpack::Decode(kind, message, &text, &diags);
  }
  if (!quiet || !ok) {
    Print(diags, input);
  }
  // A message that lacks required fields is still shown as far as it goes,
  // but the run fails: the engine would refuse that file.
  if (!text.empty() || ok) {
    if (output.empty()) {
      std::cout << text;
    } else if (!WriteFile(output, text)) {
      std::cerr << "aefpack: cannot write " << output << ": " << std::strerror(errno) << "\n";
      return 1;
    }
  }
  return ok ? 0 : 1;
}

// Parses the arguments, then either hands over to Decode or packs: read, parse, check, serialize,
// frame, write. Returns the process exit status: 2 when the command line is unusable or the kind
// unknown, 1 when a file or its content fails, 0 on success.
int Run(int argc, char** argv) {
  std::string kindName;
  std::string layoutPath;
  std::vector<std::string> positional;
  aefpack::Options options;
  bool raw = false;
  bool quiet = false;
  bool decode = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after the current option. It captures i by reference and advances it, so
    // the loop does not see the value again as an option or a file name. The value is taken as it
    // stands, even if it starts with a dash.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        std::cerr << "aefpack: " << arg << " needs a value\n";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    if (arg == "--kind") {
      if (!value(&kindName)) return 2;
    } else if (arg == "--layout") {
      if (!value(&layoutPath)) return 2;
    } else if (arg == "--font") {
      std::string font;
      if (!value(&font)) return 2;
      options.appFonts.push_back(font);
    } else if (arg == "--decode") {
      decode = true;
    } else if (arg == "--raw") {
      raw = true;
    } else if (arg == "--no-checks") {
      options.checks = false;
    } else if (arg == "--quiet" || arg == "-q") {
      quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << "aefpack: unknown option " << arg << "\n";
      Usage();
      return 2;
    } else {
      positional.push_back(arg);
    }
  }
  if (!kindName.empty() && kindName != "layout" && kindName != "timeline") {
    std::cerr << "aefpack: --kind takes layout or timeline, not " << kindName << "\n";
    return 2;
  }
  // With --decode and any other number of names, control falls to the next test, which cannot pass
  // either, so a decode request never ends up packing.
  if (decode && (positional.size() == 1 || positional.size() == 2)) {
    return Decode(kindName, raw, quiet, positional[0], positional.size() == 2 ? positional[1] : "");
  }
  if (positional.size() != 2) {
    Usage();
    return 2;
  }
  const std::string& input = positional[0];
  const std::string& output = positional[1];

  aefpack::Kind kind;
  // Either name can settle the kind, so "notes.txt" packed to "Intro.layout" needs no --kind.
  // Layout is tested first and wins if the two names disagree.
  if (kindName == "layout" ||
      (kindName.empty() && (EndsWith(input, ".layout.txtpb") || EndsWith(output, ".layout")))) {
    kind = aefpack::Kind::Layout;
  } else if (kindName == "timeline" || (kindName.empty() && (EndsWith(input, ".timeline.txtpb") ||
                                                             EndsWith(output, ".timeline")))) {
    kind = aefpack::Kind::Timeline;
  } else {
    std::cerr << "aefpack: cannot tell whether " << input
              << " is a layout or a timeline; use --kind\n";
    return 2;
  }

  std::string text;
  if (!ReadFile(input, &text)) {
    std::cerr << "aefpack: cannot read " << input << ": " << std::strerror(errno) << "\n";
    return 1;
  }

  std::vector<aefpack::Diagnostic> diags;
  std::vector<std::string> notes;
  std::string bytes;
  if (kind == aefpack::Kind::Layout) {
    aefilter::AELayout layout;
    // The short circuit keeps a message that failed to parse, and may be partly filled, away from
    // the checks.
    if (aefpack::ParseText(text, input, &layout, &diags) && options.checks) {
      aefpack::CheckLayout(layout, options, &diags);
    }
    if (!aefpack::HasErrors(diags)) {
      bytes = layout.SerializeAsString();
    }
  } else {
    aefilter::AETimeline timeline;
    const bool parsed = aefpack::ParseText(text, input, &timeline, &diags);
    // An explicit --layout takes precedence. Otherwise "Intro.timeline.txtpb" looks for
    // "Intro.layout.txtpb" beside it. A missing sibling is no error, whereas a --layout file that
    // cannot be read is one.
    if (layoutPath.empty() && EndsWith(input, ".timeline.txtpb")) {
      const std::string sibling =
          input.substr(0, input.size() - std::strlen(".timeline.txtpb")) + ".layout.txtpb";
      if (std::ifstream(sibling).good()) {
        layoutPath = sibling;
      }
    }
    aefilter::AELayout layout;
    bool haveLayout = false;
    if (!layoutPath.empty() && options.checks) {
      std::string layoutText;
      if (!ReadFile(layoutPath, &layoutText)) {
        diags.push_back({true, "cannot read the layout " + layoutPath});
      } else {
        // The layout's own diagnostics are collected apart and dropped. They belong to another
        // file, so the timeline's list gets a single line saying that the layout does not parse.
        std::vector<aefpack::Diagnostic> layoutDiags;
        haveLayout = aefpack::ParseText(layoutText, layoutPath, &layout, &layoutDiags);
        if (!haveLayout) {
          diags.push_back({true, "the layout " + layoutPath + " does not parse"});
        }
      }
    }
    if (parsed && options.checks) {
      if (!haveLayout && !quiet) {
        notes.push_back("no layout to check the track targets against");
      }
      // A null pointer tells CheckTimeline that there are no targets to compare with; the rest of
      // the timeline is still checked.
      aefpack::CheckTimeline(timeline, haveLayout ? &layout : nullptr, &diags, &notes);
    }
    if (!aefpack::HasErrors(diags)) {
      bytes = timeline.SerializeAsString();
    }
  }

  // Printed before the error test so that warnings also appear on a successful run, and with
  // --quiet too.
  Print(diags, input);
  if (aefpack::HasErrors(diags)) {
    // Removes the result of an earlier run, so that a build cannot go on using output that no
    // longer matches its input.
    std::remove(output.c_str());
    return 1;
  }
  if (!quiet) {
    for (const std::string& note : notes) {
      std::cout << input << ": " << note << "\n";
    }
  }
  const std::string file = raw ? bytes : aefpack::Frame(kind, bytes);
  if (!WriteFile(output, file)) {
    std::cerr << "aefpack: cannot write " << output << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  if (!quiet) {
    // Counts the message alone: a framed file is larger by its header, which is 12 bytes for a
    // layout and 4 for a timeline.
    std::cout << output << ": " << bytes.size() << " message bytes\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  GOOGLE_PROTOBUF_VERIFY_VERSION;
  // All the work happens inside Run, so every message object is destroyed before protobuf's own
  // shutdown below. A message living in main would outlast the library data it relies on.
  const int status = Run(argc, argv);
  google::protobuf::ShutdownProtobufLibrary();
  return status;
}
