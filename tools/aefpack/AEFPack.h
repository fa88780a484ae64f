#ifndef AEFPACK_H
#define AEFPACK_H

// aefpack: turns layouts and timelines authored in protobuf text format into
// the framed binary ".layout" and ".timeline" files that the engine loads.
//
// The text is parsed strictly by protobuf's own text-format parser (unknown
// fields, repeated singular fields and missing required fields are errors),
// then checked for what the importer and the views need beyond the schema.

#include <string>
#include <vector>

#include "AEFilter.pb.h"

namespace aefpack {

enum class Kind { Layout, Timeline };

struct Diagnostic {
  bool error;
  std::string text;
};

struct Options {
  // Fonts that the application registers itself: text layers may name them
  // without a font source in the layout.
  std::vector<std::string> appFonts;
  // Run the checks beyond the schema (the schema's own rules always apply).
  bool checks = true;
};

// Parses protobuf text into `message`. Errors are added to `diags`, prefixed
// with `sourceName` and the line and column. Returns false on any error,
// including a required field missing anywhere in the message tree.
bool ParseText(const std::string& text, const std::string& sourceName,
               google::protobuf::Message* message, std::vector<Diagnostic>* diags);

// Checks a layout beyond the schema.
void CheckLayout(const aefilter::AELayout& layout, const Options& options,
                 std::vector<Diagnostic>* diags);

// Checks a timeline beyond the schema; `layout` is its composition's layout, or
// null when there is none to check the track targets against. Adds a line per
// marker to `notes` with the milliseconds that the importer will use.
void CheckTimeline(const aefilter::AETimeline& timeline, const aefilter::AELayout* layout,
                   std::vector<Diagnostic>* diags, std::vector<std::string>* notes);

// Seconds as the importer turns them into milliseconds: multiplied by 1000 in
// single precision and truncated toward zero.
unsigned long long SecondsToMilliseconds(float seconds);

// The file bytes: for a layout the major and minor version, the message length
// and the message; for a timeline the length and the message. Integers are
// 32-bit little-endian.
std::string Frame(Kind kind, const std::string& message);

// The inverse of Frame: takes the message bytes out of a framed file, with the
// checks the engine's readers apply (a layout's versions against the format
// version, a header or message cut short, a negative count or one larger than
// the bytes left). Returns false with the reason in `diags`; bytes after the
// message, which the engine ignores, give a warning.
bool Unframe(Kind kind, const std::string& file, std::string* message,
             std::vector<Diagnostic>* diags);

// Tells a framed file's kind from its size: true when the count of exactly one
// of the two framings accounts for every byte of the file.
bool GuessKind(const std::string& file, Kind* kind);

// Parses message bytes as the engine does and prints them in protobuf text
// format. A message that lacks required fields is still printed as far as it
// goes, with an error: the engine refuses it.
bool Decode(Kind kind, const std::string& message, std::string* text,
            std::vector<Diagnostic>* diags);

// True when any diagnostic is an error.
bool HasErrors(const std::vector<Diagnostic>& diags);

}  // namespace aefpack

#endif
