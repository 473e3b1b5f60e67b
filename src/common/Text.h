// Text routines shared by the windows and the report writer: filling out numbers and texts,
// the letter test of file prefixes, the display form of long paths and HTML colour texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kw::common {

// The program's version text (the project's version in CMakeLists.txt) and the line break used
// in messages, notes and page lines.
#ifndef KW_VERSION
#error "KW_VERSION is set by the build (the project's version)"
#endif
inline constexpr std::string_view kVersion = KW_VERSION;
inline constexpr std::string_view kLineBreak = "\r\n";

// `text` repeated `count` times; "" when count is less than 1.
std::string RepeatText(std::string_view text, int count);

// The value trimmed, with `pad` repeated in front of it until it is `width` characters wide.
// A value at least as wide as `width` comes back unchanged; `pad` may be longer than one
// character ("&nbsp;"), in which case it is repeated (width - length) times.
std::string PadLeft(std::string_view value, int width, std::string_view pad);
std::string PadLeft(long long value, int width, std::string_view pad);

// The last `width` characters of `width` zeros followed by the trimmed value:
// ZeroPad(7, 4) = "0007", ZeroPad(12345, 4) = "2345".
std::string ZeroPad(std::string_view value, int width);
std::string ZeroPad(long long value, int width);

// True when the first character, in capitals, lies between "A" and "Z"; false for "".
bool IsLetter(std::string_view text);

// The display form of a path for a status line: unchanged up to 50 characters, otherwise the
// first three characters, "..." and the path from the second "/" counted from its end.
std::string ShortPath(std::string_view path);

// "#RRGGBB" in capitals for a stored colour red + 256 * green + 65536 * blue.
std::string HtmlColour(long long colour);

// Spaces removed from both ends / from the end / from the start: what "trimmed" means
// everywhere in the program (the import, the pages, the checks). Tabs, carriage returns and
// other white space stay in the value: "\tJohn " trims to "\tJohn".
std::string_view Trim(std::string_view text);
std::string_view TrimRight(std::string_view text);
std::string_view TrimLeft(std::string_view text);

// Every ASCII white-space character (space, tab, CR, LF, VT, FF) removed from both ends. Only
// for text the program reads for its own use (a number typed into a box, a program's path, a
// declared field type); never for a value that a page or the tree shows.
std::string_view StripWhiteSpace(std::string_view text);

// ASCII letters in capitals / in lower case; other bytes unchanged.
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// True when the texts are equal without regard to ASCII letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Text from the tree made safe for a page: "&", "<" and ">" become entities; with
// `inAttribute` the quote characters are escaped too.
std::string HtmlEscape(std::string_view text, bool inAttribute = false);

// The text with "<" and ">" written as "&lt;" and "&gt;", so that it starts no markup; "&" and
// everything else stay as they are (a reference typed into an option keeps working).
std::string EscapeMarkup(std::string_view text);

// A number with thousands separators: 1204 -> "1,204".
std::string WithThousands(long long value);

// True when a link or image address would run script in a browser: it starts with the scheme
// "javascript:", "vbscript:" or "data:" in any letter case, read as browsers read an attribute
// (character references such as "&#106;", "&#x6A", "&colon;" decoded; spaces and control
// characters in front, tabs and line breaks anywhere, ignored).
bool IsScriptAddress(std::string_view address);

// Characters of UTF-8 text, as widths on a page count them: every byte that is not a UTF-8
// continuation byte starts one (so text in an 8-bit character set counts its bytes).
// CharCount: the characters of the text; CharBytes: the bytes of its first `count` characters
// (the whole text when it has fewer), ending before a character's start.
std::size_t CharCount(std::string_view text);
std::size_t CharBytes(std::string_view text, std::size_t count);

}  // namespace kw::common
