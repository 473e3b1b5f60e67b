// How the lines of a GEDCOM file are decoded: the header's CHAR line names the character set,
// unless a byte-order mark decided it already. Shared by the import and the readers of whole
// records (RecordKeeper's ReadRecords).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Charset.h"
#include "common/Text.h"
#include "gedcom/GedReader.h"

namespace kw::gedcom {

// The most lines held while the header's CHAR line is still to come (headers have a few dozen).
inline constexpr std::size_t kMaxHeldLines = 10000;

// The value of a "1 CHAR" line of the header, or nothing for any other line.
std::optional<std::string_view> CharValue(std::string_view line);

// How the lines of the file are decoded: a byte-order mark decides; else the header's CHAR
// line; else each line is UTF-8 when it is valid UTF-8 and Windows-1252 when not.
common::LineDecoder DecoderFor(GedReader::Encoding encoding,
                               std::optional<std::string_view> charValue);

// Reads every line of `reader` and hands it to `take(raw, ascii)` once `decoder` is set to how it
// is decoded (`ascii`: the line is known to hold only ASCII, which every decoder leaves as it
// is). The header's lines are held until its CHAR line, or the header's end, decides the
// decoder; they then go to `take` first, undecoded (`ascii` false). `stop()` is asked before
// each line; when it says stop, the reading ends and held lines are dropped. Returns whether the
// file was read to its end.
template <class Stop, class Take>
bool ReadDecodedLines(GedReader& reader, std::optional<common::LineDecoder>& decoder, Stop&& stop,
                      Take&& take) {
  std::vector<std::string> held;
  bool headerHeld = false;  // the held lines include the header's level-0 line
  auto decide = [&](std::optional<std::string_view> charValue) {
    decoder.emplace(DecoderFor(reader.GetEncoding(), charValue));
    for (const std::string& raw : held) take(std::string_view(raw), false);
    held.clear();
  };
  while (!reader.AtEnd()) {
    if (stop()) return false;
    std::string_view line = reader.NextLine();
    if (!decoder) {
      std::string_view trimmed = common::TrimLeft(line);
      if ((headerHeld && !trimmed.empty() && trimmed[0] == '0') || held.size() >= kMaxHeldLines ||
          (!headerHeld && !line.empty() && line[0] != '0')) {
        // The header ended without a CHAR line (or there is no header to read it from).
        decide(std::nullopt);
      } else if (std::optional<std::string_view> value = CharValue(line)) {
        held.emplace_back(line);
        decide(value);
        continue;
      } else {
        held.emplace_back(line);
        headerHeld = headerHeld || !line.empty();
        continue;
      }
    }
    take(line, reader.LineIsAscii());
  }
  if (!decoder) decide(std::nullopt);
  return true;
}

}  // namespace kw::gedcom
