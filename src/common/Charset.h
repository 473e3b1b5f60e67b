// Character sets of GEDCOM files and their decoding into UTF-8, the only text the tree holds.
//
// A GEDCOM file names its set in the header ("1 CHAR ANSEL"); the import decodes every line
// with a LineDecoder for that set before the line is taken apart. A line whose bytes are not
// valid in the declared set is read as Windows-1252 instead, so no byte is ever dropped, and the
// decoder counts such lines. UTF-16 files are turned into UTF-8 by the file reader (GedReader)
// before they are split into lines, so their lines reach the decoder as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kw::common {

enum class Charset {
  Utf8,
  Utf16,        // "UNICODE": the reader has already turned it into UTF-8
  Ansel,        // GEDCOM's own set (ANSI Z39.47 with the GEDCOM additions)
  Windows1252,  // "ANSI"
  Ascii,
  Cp437,     // "IBMPC": the original PC code page
  MacRoman,  // "MACINTOSH"
};

// The set a GEDCOM CHAR value names (letter case and surrounding spaces do not count), or
// nothing for a value the import does not know.
std::optional<Charset> CharsetOfGedcomName(std::string_view value);

// The set's name in messages: "UTF-8", "ANSEL", "Windows-1252", ...
std::string_view CharsetName(Charset set);

bool IsAscii(std::string_view text);
bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 form of the code point (U+FFFD for a surrogate or a value past U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

// ANSEL bytes in UTF-8. Combining marks come before their base letter in ANSEL and after it in
// Unicode; the result is in Unicode's composed form (NFC), so "E2 65" becomes "é". False, with
// `out` undefined, when a byte has no meaning in ANSEL.
bool AnselToUtf8(std::string_view bytes, std::string& out);

// UTF-8 text in ANSEL: letters that ANSEL writes as a base letter and marks are decomposed and
// their marks put in front. A character ANSEL cannot hold becomes "?". The inverse of
// AnselToUtf8 for every text that ANSEL can hold.
std::string Utf8ToAnsel(std::string_view utf8);

// Windows-1252 bytes in UTF-8. The five bytes the code page leaves unassigned become the C1
// control characters of the same number, so every byte decodes.
std::string Windows1252ToUtf8(std::string_view bytes);

// Decodes the lines of one file into UTF-8.
class LineDecoder {
 public:
  // `declared`: the file named its set (or carried a byte-order mark). Without it, lines that
  // are not valid UTF-8 are read as Windows-1252 as well, but that is how such a file is read,
  // not a fault, and FallbackLines does not count them.
  explicit LineDecoder(Charset set = Charset::Utf8, bool declared = false);

  Charset GetCharset() const { return set_; }

  // The line in UTF-8, valid until the next call (it may be `line` itself).
  std::string_view Decode(std::string_view line);

  // Lines of a declared set that did not decode in it and were read as Windows-1252.
  long FallbackLines() const { return fallbackLines_; }

 private:
  std::string_view Fallback(std::string_view line);

  Charset set_;
  bool declared_;
  long fallbackLines_ = 0;
  std::string out_;
};

}  // namespace kw::common
