// Text routines shared by the windows and the report writer.
#include "common/Text.h"

#include <algorithm>

namespace kw::common {

namespace {
// These are the six ASCII white-space characters. Only StripWhiteSpace uses them; Trim drops plain
// spaces only.
bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
// Only ASCII letters change, so UTF-8 bytes pass through untouched whatever the locale.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

// A count of zero or below gives the empty text.
std::string RepeatText(std::string_view text, int count) {
  std::string result;
  if (count < 1) return result;
  result.reserve(text.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// The value is trimmed, then one copy of `pad` is added per missing byte. For "42", width 5 and
// pad "&nbsp;" that is three copies. A value already as wide or wider is left as it is.
std::string PadLeft(std::string_view value, int width, std::string_view pad) {
  std::string_view t = Trim(value);
  return RepeatText(pad, width - static_cast<int>(t.size())) + std::string(t);
}

std::string PadLeft(long long value, int width, std::string_view pad) {
  return PadLeft(std::to_string(value), width, pad);
}

std::string ZeroPad(std::string_view value, int width) {
  if (width < 1) return {};
  // `width` zeros are put in front and the last `width` characters kept: "7" with width 3 gives
  // "007", and "12345" gives "345".
  std::string all = RepeatText("0", width) + std::string(Trim(value));
  return all.substr(all.size() - static_cast<std::size_t>(width));
}

std::string ZeroPad(long long value, int width) { return ZeroPad(std::to_string(value), width); }

// Only the first byte is tested, and only ASCII letters count.
bool IsLetter(std::string_view text) {
  if (text.empty()) return false;
  char c = Upper(text.front());
  return c >= 'A' && c <= 'Z';
}

// A path of 50 bytes or less is unchanged. A longer one keeps its first three characters, then
// "...", then the text from its second-last "/". With fewer than two slashes only the first three
// characters and "..." remain.
std::string ShortPath(std::string_view path) {
  if (path.size() <= 50) return std::string(path);
  std::string result(path.substr(0, 3));
  result += "...";
  int seen = 0;
  for (std::size_t i = path.size(); i-- > 0;) {
    if (path[i] == '/' && ++seen == 2) {
      result += path.substr(i);
      break;
    }
  }
  return result;
}

// The low byte is written first, so the value is read as 0xBBGGRR. 0x0000FF gives "#FF0000". Bits
// above the third byte are ignored.
std::string HtmlColour(long long colour) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result = "#";
  for (int shift = 0; shift <= 16; shift += 8) {
    auto part = static_cast<unsigned>((colour >> shift) & 0xFF);
    result += kHex[part >> 4];
    result += kHex[part & 0xF];
  }
  return result;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string_view Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string_view StripWhiteSpace(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  return text;
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), Upper);
  return result;
}

std::string ToLower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), Lower);
  return result;
}

// Case is folded only for ASCII letters, and texts of different byte lengths never match.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// Quotes matter only inside an attribute value, so outside one they are kept as written.
std::string HtmlEscape(std::string_view text, bool inAttribute) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        result += "&amp;";
        break;
      case '<':
        result += "&lt;";
        break;
      case '>':
        result += "&gt;";
        break;
      case '\'':
        if (inAttribute) {
          result += "&#39;";
        } else {
          result += c;
        }
        break;
      case '"':
        if (inAttribute) {
          result += "&quot;";
        } else {
          result += c;
        }
        break;
      default:
        result += c;
    }
  }
  return result;
}

// A comma goes before each digit that starts a group of three counted from the right: 1234567
// gives "1,234,567".
std::string WithThousands(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string result;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) result += ',';
    result += digits[i];
  }
  return value < 0 ? "-" + result : result;
}

namespace {

// The text as a browser reads an attribute value: character references decoded (numeric ones
// with or without their ";", the named ones that can spell a scheme). Only the characters
// below 128 matter for a scheme; others are kept as a placeholder.
std::string DecodeReferences(std::string_view text) {
  // These are the named references decoded. Any other name is kept as written.
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"colon", ':'}, {"tab", '\t'}, {"newline", '\n'}, {"amp", '&'}, {"lt", '<'},
      {"gt", '>'},    {"quot", '"'}, {"apos", '\''},    {"sol", '/'}, {"nbsp", ' '}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    std::size_t k = i + 1;
    if (k < text.size() && text[k] == '#') {
      ++k;
      const bool hex = k < text.size() && (text[k] == 'x' || text[k] == 'X');
      if (hex) ++k;
      unsigned long code = 0;
      std::size_t digits = 0;
      for (; k < text.size(); ++k, ++digits) {
        const char c = text[k];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) break;
        // The code is capped at 0x110000, so a long run of digits cannot overflow.
        code = std::min(code * (hex ? 16 : 10) + static_cast<unsigned long>(d), 0x110000UL);
      }
      if (digits > 0) {
        if (k < text.size() && text[k] == ';') ++k;
        // A code of 128 or more becomes the placeholder 0x7F, which can never be part of the
        // schemes tested.
        out += code < 0x80 ? static_cast<char>(code) : '\x7F';
        i = k;
        continue;
      }
    } else {
      // The name is read as letters only and lowercased, so "&COLON" decodes as well, with or
      // without its ";".
      std::size_t end = k;
      while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
      const std::string name = ToLower(text.substr(k, end - k));
      bool decoded = false;
      for (const auto& [entity, c] : kNamed) {
        if (name == entity) {
          out += c;
          i = end < text.size() && text[end] == ';' ? end + 1 : end;
          decoded = true;
          break;
        }
      }
      if (decoded) continue;
    }
    // An "&" that starts no reference, including "&#;" with no digits, is kept as a plain
    // character.
    out += text[i++];
  }
  return out;
}

}  // namespace

// Only the angle brackets are escaped; "&" and quotes pass through unchanged.
std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

bool IsScriptAddress(std::string_view address) {
  // References are decoded first, so "&#106;avascript:" is read with the scheme "javascript".
  const std::string decoded = DecodeReferences(address);
  std::string scheme;
  for (char c : decoded) {
    // Browsers drop tabs and line breaks anywhere, and spaces and controls in front.
    if (c == '\t' || c == '\n' || c == '\r') continue;
    // Spaces and control characters are skipped only before the scheme's first character.
    if (scheme.empty() && static_cast<unsigned char>(c) <= ' ') continue;
    if (c == ':') break;
    scheme += c;
    // More than 10 characters can be none of the schemes tested, "javascript" being the longest.
    if (scheme.size() > 10) return false;
  }
  const std::string lower = ToLower(scheme);
  // A scheme name with no ":" anywhere, such as "data" alone, is a plain relative address.
  return (lower == "javascript" || lower == "vbscript" || lower == "data") &&
         decoded.find(':') != std::string::npos;
}

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

// Each byte that is not a continuation byte starts one character, so "é" (two bytes) counts as 1.
std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += IsContinuation(c) ? 0 : 1;
  return count;
}

// This returns the byte offset after `count` characters. A count beyond the text gives
// text.size().
std::size_t CharBytes(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t chars = 0; at < text.size() && chars < count; ++chars) {
    ++at;
    while (at < text.size() && IsContinuation(text[at])) ++at;
  }
  return at;
}

}  // namespace kw::common
