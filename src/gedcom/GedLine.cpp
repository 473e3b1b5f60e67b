// Fixed-column reading of GEDCOM lines.
#include "gedcom/GedLine.h"

#include <algorithm>
#include <string>

#include "gedcom/GedcomError.h"

namespace kw::gedcom {

namespace {

// The length of the UTF-8 sequence that starts at text[at], or 0 when none does.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  // Lead bytes 0xC0, 0xC1 and 0xF5 and above give 0, as does a cut-off sequence. For example, C3
  // A9 ("é") gives 2.
  std::size_t length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = at + 1; i < at + length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The first character past maxChars sets the cut. "héllo" (6 bytes) with maxChars 4 cuts before
// "o", giving "héll". A text of few enough characters stays whole, since cut stays npos. One
// invalid byte anywhere makes this a plain byte cut.
std::string_view CutChars(std::string_view text, std::size_t maxChars) {
  if (text.size() <= maxChars) return text;
  std::size_t cut = std::string_view::npos;
  std::size_t chars = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = Utf8Length(text, at);
    if (length == 0) return text.substr(0, maxChars);  // not UTF-8: bytes are characters
    if (chars++ == maxChars) cut = at;
    at += length;
  }
  return text.substr(0, cut);
}

std::string_view FirstChar(std::string_view text) {
  if (text.empty()) return text;
  // A byte that starts no valid sequence counts as one character.
  return text.substr(0, std::max<std::size_t>(Utf8Length(text, 0), 1));
}

// Only the trailing digits count: "I0042" gives 42, and "I" or "" gives 0. The limit is checked
// after each digit.
long XrefNumber(std::string_view id) {
  std::size_t start = id.size();
  while (start > 0 && IsDigit(id[start - 1])) --start;
  std::string_view digits = id.substr(start);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kMaxXref) {
      throw GedcomError("the cross-reference number of @" + std::string(id) + "@ is larger than " +
                        std::to_string(kMaxXref));
    }
  }
  return value;
}

namespace {

// The identifier between the first two at signs of a line; "" without two.
std::string_view XrefId(std::string_view line) {
  // Any two at signs count: "0 @F1@ FAM" and "1 HUSB @I5@" give "F1" and "I5".
  std::size_t open = line.find('@');
  if (open == std::string_view::npos) return {};
  std::size_t close = line.find('@', open + 1);
  if (close == std::string_view::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

}  // namespace

long GetXref(std::string_view line) { return XrefNumber(XrefId(line)); }

std::string_view LineParts::Id() const { return XrefId(text); }

// Level is the first byte as a character. The codes read fixed columns, so "1 NAME x" gives "NAM"
// and "NAME"; this holds only for a one-digit level and one space. Shorter lines keep the
// defaults.
LineParts ParseLine(std::string_view line) {
  LineParts parts;
  parts.text = line;
  if (line.empty()) return parts;
  parts.level = line[0];
  if (line.size() >= 5) parts.code3 = Code(line.substr(2, 3));
  if (line.size() >= 6) parts.code4 = Code(line.substr(2, 4));
  return parts;
}

// Starting at 1 skips a one-digit level. Words beginning with "@" are passed over, so "0 @I1@
// INDI" gives "INDI", unless the "@" word ends the line.
std::string_view RecordTag(std::string_view line) {
  std::size_t at = 1;
  for (;;) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return {};
    std::size_t end = line.find(' ', at);
    std::string_view word = line.substr(at, end == std::string_view::npos ? end : end - at);
    if (word.front() != '@' || end == std::string_view::npos) return word;
    at = end;
  }
}

std::string_view LineTag(std::string_view line) {
  // With no space after the tag, the whole rest is returned.
  std::string_view rest = FromColumn(line, 3);
  return rest.substr(0, rest.find(' '));
}

}  // namespace kw::gedcom
