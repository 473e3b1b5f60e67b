// The fixed-column reading of one GEDCOM line: the level in column 1, the tag from column 3, a
// value from column 7 (after a three-letter tag) or column 8 (after a four-letter tag), and the
// number inside a cross-reference identifier. Columns count from 1; a line is a byte string.
#pragma once

#include <cstddef>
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

}  // namespace kw::gedcom
