// Decoding the character sets of GEDCOM files into UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "common/Charset.h"

namespace kw::common {
namespace {

struct Case {
  const char* bytes;
  const char* utf8;
};

// Each line decoded as a file of the set would have it decoded; none falls back.
void ExpectDecodes(Charset set, std::initializer_list<Case> cases) {
  LineDecoder decoder(set, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(decoder.Decode(c.bytes), c.utf8);
  }
  EXPECT_EQ(decoder.FallbackLines(), 0);
}

TEST(CharsetTest, AnselLettersMarksAndSigns) {
  ExpectDecodes(Charset::Ansel,
                {
                    {"1 NAME Ren\xE2"
                     "e /B\xE2"
                     "edard/",
                     "1 NAME René /Bédard/"},
                    {"Koz\xB1owski \xA1\xE2"
                     "od\xE2"
                     "z",
                     "Kozłowski Łódź"},
                    {"\xE8u\xE8"
                     "a\xE8o \xE8U",
                     "üäö Ü"},
                    {"\xA5sa \xB6uvre \xB5", "Æsa œuvre æ"},
                    {"Stra\xCF"
                     "e, Stra\xC7"
                     "e",
                     "Straße, Straße"},
                    {"\xA2rsted \xB2 \xA3 \xB3 \xA4 \xB4 \xBA", "Ørsted ø Đ đ Þ þ ð"},
                    {"\xE9Sev\xE9"
                     "cik",
                     "Ševčik"},
                    {"\xF0"
                     "Ca\xF0"
                     "c",
                     "Çaç"},
                    {"\xE2\xAC \xAD \xBC", "Ớ Ư ơ"},  // a mark on a horn letter composes too
                    {"\xC3 1900 \xC0 \xB9 \xC8", "© 1900 ° £ €"},
                    {"Ka\xB0"
                     "bah",
                     "Ka\u02BB"
                     "bah"},  // ayn
                    {"\xEB"
                     "t\xEC"
                     "s",
                     "t\uFE20s\uFE21"},  // the ligature halves have no composed form
                    {"\xF2"
                     "a\xE2",
                     "ạ\u0301"},  // a mark with no letter after it stays
                    {"plain ASCII", "plain ASCII"},
                });
}

TEST(CharsetTest, SingleByteCodePages) {
  ExpectDecodes(Charset::Windows1252, {{"Jim\xE9nez \x80 \x9C \x8A", "Jiménez € œ Š"},
                                       {"\x81", "\u0081"}});  // unassigned: kept as C1
  ExpectDecodes(Charset::Cp437,
                {{"M\x81ller \x82 \x9A \xE1", "Müller é Ü ß"}, {"\x84\x94\x8E", "äöÄ"}});
  ExpectDecodes(Charset::MacRoman,
                {{"M\x9Fller \x8E \x86 \xA7", "Müller é Ü ß"}, {"\xAE\xBF", "Æø"}});
  ExpectDecodes(Charset::Utf8, {{"Алексей Ἀθῆναι", "Алексей Ἀθῆναι"}, {"Müller", "Müller"}});
}

TEST(CharsetTest, LinesNotValidInTheirSetAreReadAsWindows1252AndCounted) {
  struct Fallback {
    Charset set;
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {Charset::Utf8, "Jim\xE9nez", "Jiménez"},     // Latin-1 in a file said to be UTF-8
      {Charset::Utf8, "\xC3\x28", "Ã("},            // a broken sequence
      {Charset::Utf8, "\xED\xA0\x80", "í\u00A0€"},  // an encoded surrogate
      {Charset::Ascii, "M\xFCller", "Müller"},
      {Charset::Ansel, "\x88x\x89", "\u02C6x‰"},  // bytes ANSEL leaves unassigned
  };
  for (const Fallback& c : cases) {
    SCOPED_TRACE(c.utf8);
    LineDecoder declared(c.set, true);
    EXPECT_EQ(declared.Decode(c.bytes), c.utf8);
    EXPECT_EQ(declared.Decode("plain"), "plain");
    EXPECT_EQ(declared.FallbackLines(), 1);
    LineDecoder guessed(c.set, false);  // no CHAR line: not a fault of the file
    EXPECT_EQ(guessed.Decode(c.bytes), c.utf8);
    EXPECT_EQ(guessed.FallbackLines(), 0);
  }
}

TEST(CharsetTest, GedcomNamesOfSets) {
  EXPECT_EQ(CharsetOfGedcomName("ANSEL"), Charset::Ansel);
  EXPECT_EQ(CharsetOfGedcomName(" utf-8 "), Charset::Utf8);
  EXPECT_EQ(CharsetOfGedcomName("UNICODE"), Charset::Utf16);
  EXPECT_EQ(CharsetOfGedcomName("ANSI"), Charset::Windows1252);
  EXPECT_EQ(CharsetOfGedcomName("IBMPC"), Charset::Cp437);
  EXPECT_EQ(CharsetOfGedcomName("MACINTOSH"), Charset::MacRoman);
  EXPECT_EQ(CharsetOfGedcomName("ASCII"), Charset::Ascii);
  EXPECT_EQ(CharsetOfGedcomName("EBCDIC"), std::nullopt);
}

// Every character of the ANSEL table, alone and as the mark on every letter, goes to UTF-8 and
// back to the same bytes.
TEST(CharsetTest, AnselTableRoundTrips) {
  int checked = 0;
  for (int b = 0xA1; b <= 0xFE; ++b) {
    // C7 and CF are both sharp s, CD and CE the GEDCOM midline letters: they come back as CF,
    // e and o.
    if (b == 0xC7 || b == 0xCD || b == 0xCE) continue;
    const std::string byte(1, static_cast<char>(b));
    std::string utf8;
    if (!AnselToUtf8(byte + "a", utf8)) continue;  // a byte the table leaves out
    if (b < 0xE0) {
      EXPECT_EQ(Utf8ToAnsel(utf8), byte + "a") << std::hex << b;
      ++checked;
      continue;
    }
    for (const char* letters : {"AEIOUCNSZaeioucnszgkl", "\xA1\xB1\xA2\xB2\xB8"}) {
      for (const char* l = letters; *l != '\0'; ++l) {
        const std::string marked = byte + *l;
        ASSERT_TRUE(AnselToUtf8(marked, utf8));
        EXPECT_EQ(Utf8ToAnsel(utf8), marked) << std::hex << b << " on " << *l;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 38 + 29 * 26);
  std::string utf8;
  ASSERT_TRUE(AnselToUtf8("\xCD\xCE", utf8));
  EXPECT_EQ(utf8, "eo");
  EXPECT_EQ(Utf8ToAnsel("Straße Ωμ"),
            "Stra\xCF"
            "e ??");
}

TEST(CharsetTest, Utf8Checks) {
  EXPECT_TRUE(IsValidUtf8("ASCII and ü and 𝄞"));
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));          // an overlong NUL
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));          // cut short
  std::string out;
  AppendUtf8(out, U'\U0001D11E');
  AppendUtf8(out, 0xD800);
  EXPECT_EQ(out, "𝄞\uFFFD");
}

TEST(CharsetTest, AsciiIsFoundWhereverAByteWithTheTopBitStands) {
  // The check reads eight bytes at a time: a high byte in the first word, in a later word and
  // in the tail after the last whole word.
  const std::string plain = "0 @I1@ INDI and a longer line of plain text";
  EXPECT_TRUE(IsAscii(""));
  EXPECT_TRUE(IsAscii(plain));
  EXPECT_TRUE(IsAscii(std::string("\x7F\x01 \x7F", 4)));
  for (std::size_t at :
       {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{20}, plain.size() - 1}) {
    for (char high : {'\x80', '\xFF'}) {
      std::string text = plain;
      text[at] = high;
      EXPECT_FALSE(IsAscii(text)) << "at " << at;
      EXPECT_FALSE(IsAscii(std::string_view(text).substr(at, 1)));
    }
  }
}

}  // namespace
}  // namespace kw::common
