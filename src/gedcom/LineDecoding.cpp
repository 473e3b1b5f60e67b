// How the lines of a GEDCOM file are decoded.
#include "gedcom/LineDecoding.h"

#include "common/Text.h"

namespace kw::gedcom {

// The value of a "1 CHAR" line of the header, or nothing for any other line.
std::optional<std::string_view> CharValue(std::string_view line) {
  std::string_view rest = common::TrimLeft(line);
  if (rest.size() < 6 || rest[0] != '1' || rest[1] != ' ') return std::nullopt;
  rest = common::TrimLeft(rest.substr(2));
  if (rest.size() < 4 || !common::EqualsNoCase(rest.substr(0, 4), "CHAR") ||
      (rest.size() > 4 && rest[4] != ' ')) {
    return std::nullopt;
  }
  return common::Trim(rest.substr(4));
}

// How the lines of the file are decoded: a byte-order mark decides; else the header's CHAR
// line; else each line is UTF-8 when it is valid UTF-8 and Windows-1252 when not.
common::LineDecoder DecoderFor(GedReader::Encoding encoding,
                               std::optional<std::string_view> charValue) {
  if (encoding == GedReader::Encoding::Utf16Le || encoding == GedReader::Encoding::Utf16Be) {
    return common::LineDecoder(common::Charset::Utf16, true);  // the reader made it UTF-8
  }
  if (encoding == GedReader::Encoding::Utf8Bom)
    return common::LineDecoder(common::Charset::Utf8, true);
  if (charValue) {
    if (std::optional<common::Charset> set = common::CharsetOfGedcomName(*charValue)) {
      return common::LineDecoder(*set, true);
    }
  }
  return common::LineDecoder(common::Charset::Utf8, false);
}

}  // namespace kw::gedcom
