// Fixed-column reading of lines: cross-reference numbers, cutting to a number of characters,
// record and line tags.
#include <gtest/gtest.h>

#include "gedcom/GedLine.h"
#include "gedcom/GedcomError.h"

namespace kw::gedcom {
namespace {

// The number is the run of digits that ends the first @…@: @A1B2@ gives 2. An ending letter
// (@I25A@), an unclosed pointer or no pointer gives 0. Leading zeros are skipped, however many.
TEST(GedLineTest, CrossReferenceNumbers) {
  struct Case {
    const char* line;
    long number;
  } cases[] = {
      {"0 @I25@ INDI", 25},
      {"1 HUSB @F7@", 7},
      {"0 @FAM007@ FAM", 7},
      {"1 CHIL @25@", 25},
      {"1 WIFE @P2147483647@", 2147483647},
      {"1 FAMS @A1B2@", 2},
      {"1 CHIL @VOID@", 0},
      {"1 CHIL @I25A@", 0},
      {"1 CHIL @@", 0},
      {"1 CHIL @I0@", 0},
      {"1 CHIL I25", 0},
      {"1 CHIL @I25", 0},
      {"0 HEAD", 0},
      {"1 HUSB @I3@ @I4@", 3},
      {"1 CHIL @I00000000000000000012@", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // GetXref returns 0 for every line that has no usable number, so such a line is not told apart
    // from @I0@.
    EXPECT_EQ(GetXref(c.line), c.number);
  }
}

// 2147483647 is the largest number accepted. One more is refused with a GedcomError rather than
// returning 0. The try block checks the exact message, and FAIL fires if nothing is thrown.
TEST(GedLineTest, CrossReferenceNumberBeyond32BitsIsRefused) {
  try {
    GetXref("0 @I2147483648@ INDI");
    FAIL() << "no error";
  } catch (const GedcomError& e) {
    EXPECT_STREQ(e.what(), "the cross-reference number of @I2147483648@ is larger than 2147483647");
  }
  // A number far past the limit is refused with the same error type.
  EXPECT_THROW(GetXref("1 CHIL @I99999999999999999999999@"), GedcomError);
}

// For UTF-8 text max counts characters, and a cut never splits one: the last case keeps all three
// bytes of its first character for a max of 1. Text shorter than max comes back whole.
TEST(GedLineTest, CutCharsKeepsWholeCharacters) {
  struct Case {
    const char* text;
    std::size_t max;
    const char* cut;
  } cases[] = {
      {"Lord of the Manor", 15, "Lord of the Man"},
      {"short", 15, "short"},
      {"M\xC3\xBCller-L\xC3\xBC"
       "denscheidt",
       9, "M\xC3\xBCller-L\xC3\xBC"},          // UTF-8: characters
      {"\xE9t\xE9 \xE0 Par", 3, "\xE9t\xE9"},  // an 8-bit character set: bytes
      {"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CutChars(c.text, c.max), c.cut);
  }
}

// RecordTag skips an @id@ and extra spaces and stops at the next space. TagIs needs the whole tag
// in the same case. Columns count from 1, so column 8 of "1 TITL Sir" is the S, and a column past
// the end gives "".
TEST(GedLineTest, TagsAndColumns) {
  EXPECT_EQ(RecordTag("0 @I1@ INDI"), "INDI");
  EXPECT_EQ(RecordTag("0 HEAD"), "HEAD");
  EXPECT_EQ(RecordTag("0  _PUBLISH"), "_PUBLISH");
  EXPECT_EQ(RecordTag("0 @N1@ NOTE some text"), "NOTE");
  EXPECT_EQ(LineTag("2 DATE 1 JAN 1900"), "DATE");
  EXPECT_EQ(LineTag("1 _UID"), "_UID");
  EXPECT_EQ(LineTag(""), "");
  EXPECT_TRUE(TagIs("1 SEX", "SEX"));
  EXPECT_FALSE(TagIs("1 SE", "SEX"));
  EXPECT_FALSE(TagIs("1 name x", "NAME"));
  EXPECT_EQ(FromColumn("1 SEX", 7), "");
  EXPECT_EQ(Mid("1 TITL Sir", 8, 15), "Sir");
}

// ParseLine reads the level, the tag and a record's id without its @ signs. code3 and code4 are
// packed by Code from the three or four characters from column 3. They are 0 when the line has too
// few characters there, as with "2 AG" and with code4 of "1 SEX".
TEST(GedLineTest, LinesTakenApartOnce) {
  // The codes are the characters at column 3 however the tag word ends, as the fixed columns
  // read them: "1 SEXM" dispatches as SEX, "1 BIRTH" as BIRT.
  struct Case {
    std::string_view line;
    char level;
    std::string_view tag;
    std::string_view id;
    std::string_view code3, code4;
  } cases[] = {
      {"0 @I12@ INDI", '0', "INDI", "I12", "@I1", "@I12"},
      {"0 HEAD", '0', "HEAD", "", "HEA", "HEAD"},
      {"1 SEXM", '1', "SEXM", "", "SEX", "SEXM"},
      {"1 SEX", '1', "SEX", "", "SEX", ""},
      {"1 BIRTH x", '1', "BIRTH", "", "BIR", "BIRT"},
      {"1 FAMS @F7@", '1', "FAMS", "F7", "FAM", "FAMS"},
      {"2 AG", '2', "AG", "", "", ""},
      {"", '\0', "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LineParts parts = ParseLine(c.line);
    EXPECT_EQ(parts.level, c.level);
    EXPECT_EQ(parts.Tag(), c.tag);
    EXPECT_EQ(parts.Id(), c.id);
    EXPECT_EQ(parts.code3, c.code3.empty() ? 0u : Code(c.code3));
    EXPECT_EQ(parts.code4, c.code4.empty() ? 0u : Code(c.code4));
  }
  // The pointer number of a parsed line skips leading zeros, as GetXref does.
  EXPECT_EQ(ParseLine("1 CHIL @I0042@").Xref(), 42);
  // A number too large is refused only when a routine asks for it.
  LineParts big = ParseLine("1 SOUR @S99999999999@");
  // Parsing the line succeeds. Only the Xref call reports the number past 2147483647.
  EXPECT_THROW(big.Xref(), GedcomError);
}

}  // namespace
}  // namespace kw::gedcom
