// The fixed-column reading of one GEDCOM line: the level in column 1, the tag from column 3, a
// value from column 7 (after a three-letter tag) or column 8 (after a four-letter tag), and the
// number inside a cross-reference identifier. Columns count from 1; a line is a byte string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kw::gedcom {

// The largest cross-reference number: records are numbered in 32 bits.
inline constexpr long kMaxXref = 2147483647;

// True when the line's tag, compared at column 3 with as many characters as `tag` has (four, or
// three for SEX, DIV and AGE), is `tag`. Case-sensitive; a line too short to hold it fails.
inline bool TagIs(std::string_view line, std::string_view tag) {
  return line.size() >= 2 + tag.size() && line.compare(2, tag.size(), tag) == 0;
}

// Everything from `column` to the end of the line ("" when the line is shorter).
inline std::string_view FromColumn(std::string_view line, std::size_t column) {
  return line.size() >= column ? line.substr(column - 1) : std::string_view();
}

// At most `count` characters from `column`.
inline std::string_view Mid(std::string_view line, std::size_t column, std::size_t count) {
  return FromColumn(line, column).substr(0, count);
}

// The text cut to at most `maxChars` characters: whole UTF-8 characters when the text is UTF-8,
// otherwise bytes (a file in an 8-bit character set). The tree counts characters the same way.
std::string_view CutChars(std::string_view text, std::size_t maxChars);

// The first character of the text: a whole UTF-8 character, or one byte where no valid UTF-8
// sequence starts ("" for an empty text).
std::string_view FirstChar(std::string_view text);

// The number of a cross-reference identifier (the text between the at signs): the run of digits
// it ends with, 0 when it does not end in a digit. Throws GedcomError when the number is larger
// than kMaxXref.
long XrefNumber(std::string_view id);

// The cross-reference number of a line: the identifier is what stands between the first two
// at signs, and its number is the run of digits it ends with ("I25" -> 25, "FAM007" -> 7). A
// line without two at signs, an identifier that does not end in a digit ("VOID", "I25A", "")
// and the identifier "0" give 0. Throws GedcomError when the number is larger than kMaxXref.
long GetXref(std::string_view line);

// The word that names a record at a level-0 line: the first word after the level that is not a
// cross-reference identifier ("0 @I1@ INDI" -> "INDI", "0 HEAD" -> "HEAD").
std::string_view RecordTag(std::string_view line);

// The word from column 3 up to the next space ("2 DATE 1900" -> "DATE").
std::string_view LineTag(std::string_view line);

// Up to four characters packed into a number, the first in the lowest byte: the code a tag is
// dispatched on (Code("NAME"), Code("SEX")).
constexpr std::uint32_t Code(std::string_view chars) {
  std::uint32_t code = 0;
  for (std::size_t i = 0; i < chars.size() && i < 4; ++i) {
    code |= std::uint32_t(static_cast<unsigned char>(chars[i])) << (8 * i);
  }
  return code;
}

// One line taken apart once: its level and the codes of the three and four characters from
// column 3 that the import dispatches on (so "1 SEXM" is dispatched as SEX, as the fixed columns
// read it). Its tag and cross-reference identifier are found when asked for: most lines need
// neither. Values are read from the fixed column each tag has (From).
struct LineParts {
  std::string_view text;    // the whole line, without its terminator
  char level = '\0';        // the first character ('0', '1', '2'...); '\0' for an empty line
  std::uint32_t code3 = 0;  // Code of the three characters from column 3; 0 for a shorter line
  std::uint32_t code4 = 0;  // Code of the four characters from column 3; 0 for a shorter line

  // Level 0: the record's tag (RecordTag); any other line: the word from column 3 (LineTag).
  std::string_view Tag() const { return level == '0' ? RecordTag(text) : LineTag(text); }
  // What stands between the first two at signs ("" without two).
  std::string_view Id() const;
  // Everything from `column` to the end of the line.
  std::string_view From(std::size_t column) const { return FromColumn(text, column); }
  // The cross-reference number (as GetXref); throws GedcomError when it is too large.
  long Xref() const { return XrefNumber(Id()); }
};

LineParts ParseLine(std::string_view line);

}  // namespace kw::gedcom
