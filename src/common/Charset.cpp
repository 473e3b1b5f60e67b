// Character sets of GEDCOM files.
#include "common/Charset.h"

#include <iconv.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/Text.h"

namespace kw::common {

namespace {

using Table = std::array<char32_t, 256>;  // 0: the byte means nothing in the set

// ANSEL: the spacing characters from A1 on and the combining marks from E0 on. A mark byte
// stands in front of the letter it belongs to.
constexpr std::pair<unsigned char, char32_t> kAnsel[] = {
    // Spacing letters and signs.
    {0xA1, U'\u0141'},  // L with stroke
    {0xA2, U'\u00D8'},  // O with stroke
    {0xA3, U'\u0110'},  // D with stroke
    {0xA4, U'\u00DE'},  // thorn
    {0xA5, U'\u00C6'},  // AE
    {0xA6, U'\u0152'},  // OE
    {0xA7, U'\u02B9'},  // soft sign, prime
    {0xA8, U'\u00B7'},  // middle dot
    {0xA9, U'\u266D'},  // music flat
    {0xAA, U'\u00AE'},  // registered sign
    {0xAB, U'\u00B1'},  // plus-minus
    {0xAC, U'\u01A0'},  // O with horn
    {0xAD, U'\u01AF'},  // U with horn
    {0xAE, U'\u02BE'},  // alif (right half ring)
    {0xB0, U'\u02BB'},  // ayn (turned comma)
    {0xB1, U'\u0142'},  // l with stroke
    {0xB2, U'\u00F8'},  // o with stroke
    {0xB3, U'\u0111'},  // d with stroke
    {0xB4, U'\u00FE'},  // thorn
    {0xB5, U'\u00E6'},  // ae
    {0xB6, U'\u0153'},  // oe
    {0xB7, U'\u02BA'},  // hard sign, double prime
    {0xB8, U'\u0131'},  // dotless i
    {0xB9, U'\u00A3'},  // pound sign
    {0xBA, U'\u00F0'},  // eth
    {0xBC, U'\u01A1'},  // o with horn
    {0xBD, U'\u01B0'},  // u with horn
    {0xBE, U'\u25A1'},  // empty box (a GEDCOM addition)
    {0xBF, U'\u25A0'},  // black box (a GEDCOM addition)
    {0xC0, U'\u00B0'},  // degree sign
    {0xC1, U'\u2113'},  // script l
    {0xC2, U'\u2117'},  // sound recording copyright
    {0xC3, U'\u00A9'},  // copyright sign
    {0xC4, U'\u266F'},  // music sharp
    {0xC5, U'\u00BF'},  // inverted question mark
    {0xC6, U'\u00A1'},  // inverted exclamation mark
    {0xC7, U'\u00DF'},  // sharp s (the later library form; GEDCOM writes CF)
    {0xC8, U'\u20AC'},  // euro sign
    {0xCD, U'e'},       // midline e (a GEDCOM addition)
    {0xCE, U'o'},       // midline o (a GEDCOM addition)
    {0xCF, U'\u00DF'},  // sharp s (a GEDCOM addition)
    // Combining marks.
    {0xE0, U'\u0309'},  // hook above
    {0xE1, U'\u0300'},  // grave
    {0xE2, U'\u0301'},  // acute
    {0xE3, U'\u0302'},  // circumflex
    {0xE4, U'\u0303'},  // tilde
    {0xE5, U'\u0304'},  // macron
    {0xE6, U'\u0306'},  // breve
    {0xE7, U'\u0307'},  // dot above
    {0xE8, U'\u0308'},  // diaeresis
    {0xE9, U'\u030C'},  // caron
    {0xEA, U'\u030A'},  // ring above
    {0xEB, U'\uFE20'},  // ligature, left half
    {0xEC, U'\uFE21'},  // ligature, right half
    {0xED, U'\u0315'},  // comma above right
    {0xEE, U'\u030B'},  // double acute
    {0xEF, U'\u0310'},  // candrabindu
    {0xF0, U'\u0327'},  // cedilla
    {0xF1, U'\u0328'},  // ogonek (right hook)
    {0xF2, U'\u0323'},  // dot below
    {0xF3, U'\u0324'},  // diaeresis below
    {0xF4, U'\u0325'},  // ring below
    {0xF5, U'\u0333'},  // double low line
    {0xF6, U'\u0332'},  // low line
    {0xF7, U'\u0326'},  // comma below (left hook)
    {0xF8, U'\u031C'},  // left half ring below (right cedilla)
    {0xF9, U'\u032E'},  // breve below (half circle below)
    {0xFA, U'\uFE22'},  // double tilde, left half
    {0xFB, U'\uFE23'},  // double tilde, right half
    {0xFE, U'\u0313'},  // comma above (high comma, centred)
};

constexpr unsigned char kFirstAnselMark = 0xE0;

const Table& AnselTable() {
  static const Table table = [] {
    Table t{};
    for (const auto& [byte, codePoint] : kAnsel) t[byte] = codePoint;
    return t;
  }();
  return table;
}

// The code page's upper half as the C library's converter knows it; bytes it cannot convert
// stay 0.
Table SingleByteTable(const char* name) {
  Table t{};
  iconv_t cd = iconv_open("UTF-32LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("the character set ") + name + " is not available");
  }
  for (int b = 0x80; b < 0x100; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[8] = {};
    char* inPtr = &in;
    auto* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
        sizeof out - outLeft == 4) {
      t[static_cast<std::size_t>(b)] =
          static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
    }
  }
  iconv_close(cd);
  return t;
}

const Table& Windows1252Table() {
  static const Table table = [] {
    Table t = SingleByteTable("CP1252");
    for (int b = 0x80; b < 0x100; ++b) {
      if (t[static_cast<std::size_t>(b)] == 0)
        t[static_cast<std::size_t>(b)] = static_cast<char32_t>(b);
    }
    return t;
  }();
  return table;
}

const Table& Cp437Table() {
  static const Table table = SingleByteTable("CP437");
  return table;
}

const Table& MacRomanTable() {
  static const Table table = SingleByteTable("MACINTOSH");
  return table;
}

// Bytes of a single-byte set through its table; false when a byte has no meaning in it.
bool DecodeSingleByte(const Table& table, std::string_view bytes, std::string& out) {
  out.clear();
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else if (table[b] == 0) {
      return false;
    } else {
      AppendUtf8(out, table[b]);
    }
  }
  return true;
}

const icu::Normalizer2& Nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("Unicode normalisation is not available");
  return *nfc;
}

const icu::Normalizer2& Nfd() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("Unicode normalisation is not available");
  return *nfd;
}

std::string Normalized(const icu::Normalizer2& form, std::string_view text) {
  std::string result;
  icu::StringByteSink<std::string> sink(&result, static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  form.normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                     nullptr, status);
  if (U_FAILURE(status)) return std::string(text);
  return result;
}

}  // namespace

std::optional<Charset> CharsetOfGedcomName(std::string_view value) {
  value = Trim(value);
  static constexpr std::pair<std::string_view, Charset> kNames[] = {
      {"UTF-8", Charset::Utf8},
      {"UTF8", Charset::Utf8},
      {"UNICODE", Charset::Utf16},
      {"UTF-16", Charset::Utf16},
      {"ANSEL", Charset::Ansel},
      {"ANSI", Charset::Windows1252},
      {"WINDOWS-1252", Charset::Windows1252},
      {"CP1252", Charset::Windows1252},
      {"IBM WINDOWS", Charset::Windows1252},
      {"ISO-8859-1", Charset::Windows1252},
      {"LATIN1", Charset::Windows1252},
      {"ASCII", Charset::Ascii},
      {"IBMPC", Charset::Cp437},
      {"IBM PC", Charset::Cp437},
      {"IBM DOS", Charset::Cp437},
      {"CP437", Charset::Cp437},
      {"MACINTOSH", Charset::MacRoman},
      {"MACROMAN", Charset::MacRoman},
  };
  for (const auto& [name, set] : kNames) {
    if (EqualsNoCase(value, name)) return set;
  }
  return std::nullopt;
}

std::string_view CharsetName(Charset set) {
  switch (set) {
    case Charset::Utf8:
      return "UTF-8";
    case Charset::Utf16:
      return "UTF-16";
    case Charset::Ansel:
      return "ANSEL";
    case Charset::Windows1252:
      return "Windows-1252";
    case Charset::Ascii:
      return "ASCII";
    case Charset::Cp437:
      return "IBMPC (code page 437)";
    case Charset::MacRoman:
      return "MACINTOSH (Mac Roman)";
  }
  return "?";
}

bool IsAscii(std::string_view text) {
  // Eight bytes at a time: any byte with its top bit set makes the text not ASCII.
  const char* p = text.data();
  std::size_t left = text.size();
  std::uint64_t high = 0;
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    high |= word;
  }
  for (; left > 0; ++p, --left) high |= static_cast<unsigned char>(*p);
  return (high & 0x8080808080808080ull) == 0;
}

bool IsValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) codePoint = 0xFFFD;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

bool AnselToUtf8(std::string_view bytes, std::string& out) {
  const Table& table = AnselTable();
  std::string decoded;
  std::string marks;  // marks read, waiting for their letter
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    char32_t codePoint = b < 0x80 ? static_cast<char32_t>(b) : table[b];
    if (codePoint == 0 && b != 0) return false;
    if (b >= kFirstAnselMark) {
      AppendUtf8(marks, codePoint);
      continue;
    }
    AppendUtf8(decoded, codePoint);
    decoded += marks;
    marks.clear();
  }
  decoded += marks;  // marks at the end of the line have no letter: they stay as they are
  out = Normalized(Nfc(), decoded);
  return true;
}

std::string Utf8ToAnsel(std::string_view utf8) {
  static const auto reverse = [] {
    std::vector<std::pair<char32_t, unsigned char>> r;
    for (const auto& [byte, codePoint] : kAnsel) {
      if (byte == 0xC7 || byte == 0xCD || byte == 0xCE) continue;  // GEDCOM's own forms win
      r.emplace_back(codePoint, byte);
    }
    return r;
  }();
  auto ansel = [](char32_t codePoint) -> int {
    if (codePoint < 0x80) return static_cast<int>(codePoint);
    for (const auto& [cp, byte] : reverse) {
      if (cp == codePoint) return byte;
    }
    return -1;
  };
  const std::string nfd = Normalized(Nfd(), utf8);
  std::vector<char32_t> points;
  const auto* s = reinterpret_cast<const std::uint8_t*>(nfd.data());
  const auto length = static_cast<int32_t>(nfd.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    points.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  std::string out;
  for (std::size_t i = 0; i < points.size();) {
    char32_t base = points[i++];
    // The horn letters are spacing letters in ANSEL, not a letter and a mark.
    if (i < points.size() && points[i] == U'\u031B') {
      switch (base) {
        case U'O':
          base = U'\u01A0';
          ++i;
          break;
        case U'o':
          base = U'\u01A1';
          ++i;
          break;
        case U'U':
          base = U'\u01AF';
          ++i;
          break;
        case U'u':
          base = U'\u01B0';
          ++i;
          break;
        default:
          break;
      }
    }
    std::string marks;
    while (i < points.size() && u_getCombiningClass(static_cast<UChar32>(points[i])) != 0) {
      const int byte = ansel(points[i++]);
      marks += byte >= kFirstAnselMark ? static_cast<char>(byte) : '?';
    }
    const int byte = ansel(base);
    out += marks;
    out += byte < 0 || byte >= kFirstAnselMark ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  DecodeSingleByte(Windows1252Table(), bytes, out);
  return out;
}

LineDecoder::LineDecoder(Charset set, bool declared) : set_(set), declared_(declared) {
  // Build the set's table now rather than in the middle of the file.
  switch (set_) {
    case Charset::Cp437:
      Cp437Table();
      break;
    case Charset::MacRoman:
      MacRomanTable();
      break;
    default:
      break;
  }
  Windows1252Table();
}

std::string_view LineDecoder::Fallback(std::string_view line) {
  if (declared_ && set_ != Charset::Windows1252) ++fallbackLines_;
  DecodeSingleByte(Windows1252Table(), line, out_);
  return out_;
}

std::string_view LineDecoder::Decode(std::string_view line) {
  if (IsAscii(line)) return line;
  switch (set_) {
    case Charset::Utf8:
    case Charset::Utf16:
      return IsValidUtf8(line) ? line : Fallback(line);
    case Charset::Ansel:
      return AnselToUtf8(line, out_) ? std::string_view(out_) : Fallback(line);
    case Charset::Windows1252:
    case Charset::Ascii:
      return Fallback(line);
    case Charset::Cp437:
      return DecodeSingleByte(Cp437Table(), line, out_) ? std::string_view(out_) : Fallback(line);
    case Charset::MacRoman:
      return DecodeSingleByte(MacRomanTable(), line, out_) ? std::string_view(out_)
                                                           : Fallback(line);
  }
  return line;
}

}  // namespace kw::common
