// How the lines of a GEDCOM file are decoded: the header's CHAR line names the character set,
// unless a byte-order mark decided it already. Shared by the import and the readers of whole
// records (RecordKeeper's ReadRecords).
#pragma once

#include <optional>
#include <string_view>

#include "common/Charset.h"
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

}  // namespace kw::gedcom
