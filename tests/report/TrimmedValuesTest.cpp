// Values from the tree on the pages of every report: "trimmed" takes spaces off the ends and
// nothing else (a tab stays where the file put it), and the child lines of the Family Group
// Records write the dates as stored, spaces and all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/LineageTest.h"

namespace kw::test {
namespace {

constexpr int kFamilyGroupRecords = 3;

// Katherine's given names end in a space and a tab before the slash, her birth date in a tab;
// Robert's title ends in a tab; their son's dates are padded with a space, as some files pad
// the day, and his note starts with a tab.
constexpr const char* kGedcom =
    "0 HEAD\n"
    "0 @I1@ INDI\n"
    "1 NAME Katherine \t /DE KNOWSELIGH/\n"
    "1 SEX F\n"
    "1 BIRT\n"
    "2 DATE 1247\t\n"
    "0 @I2@ INDI\n"
    "1 NAME Robert /FITZ ROBERT/\n"
    "1 TITL Lord\t\n"
    "1 SEX M\n"
    "0 @I3@ INDI\n"
    "1 NAME Edward /WINDSOR/\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE  9 NOV 1841\n"
    "1 DEAT\n"
    "2 DATE  6 MAY 1910\n"
    "1 NOTE \tIndented line \n"
    "0 @F1@ FAM\n"
    "1 HUSB @I2@\n"
    "1 WIFE @I1@\n"
    "1 CHIL @I3@\n"
    "0 TRLR\n";

class TrimmedValuesTest : public LineageTest {};

TEST_F(TrimmedValuesTest, SpacesGoTabsStayChildDatesAsStored) {
  WriteFile(fx.dir / "tabs.ged", kGedcom);
  fx.Import(fx.dir / "tabs.ged");

  const ReportSetup family{.type = kFamilyGroupRecords, .inclNotes = true, .gendex = true};
  struct Case {
    ReportSetup setup;
    const char* page;
    std::vector<std::string> lines;
  } cases[] = {
      {family,
       "FR0001.htm",
       {"<FONT SIZE='+1' COLOR=#0000FF>Katherine \t DE KNOWSELIGH</FONT>",
        "<I>Born.........: </I>1247\t<BR>",
        "<FONT SIZE='+1' COLOR=#0000FF>Robert FITZ ROBERT, Lord\t</FONT>",
        "<LI><A HREF='FR0001.htm#I3'>Edward WINDSOR</A> ( 9 NOV 1841  -  6 MAY 1910)",
        "<I>Born.........: </I>9 NOV 1841<BR>", "\tIndented line<BR>"}},
      {family,
       "FRindx.htm",
       {"<A NAME='I1'></A><A HREF='FR0001.htm#I1'>DE KNOWSELIGH, Katherine \t </A>"
        "  ( 1247\t -  )<BR>",
        "<A NAME='I3'></A><A HREF='FR0001.htm#I3'>WINDSOR, Edward </A>"
        "  ( 9 NOV 1841 - 6 MAY 1910 )<BR>"}},
      {family,
       "gendex.txt",
       {"FR0001.htm|DE KNOWSELIGH|Katherine \t /DE KNOWSELIGH/|1247\t||||",
        "FR0001.htm|WINDSOR|Edward /WINDSOR/|9 NOV 1841||6 MAY 1910||"}},
      {{.type = kDescendancyList, .start = 2},
       "DL0001.htm",
       {"<DT>+<FONT SIZE='+1' COLOR=#0000FF>Katherine \t DE KNOWSELIGH</FONT> - b. 1247\t",
        "<DL><DT>2. <FONT SIZE='+1' COLOR=#0000FF>Edward WINDSOR</FONT>"
        " - b. 9 NOV 1841, d. 6 MAY 1910"}},
      {{.type = kAhnentafelList, .start = 3},
       "AH0001.htm",
       {"<BR>&nbsp;&nbsp;&nbsp;&nbsp;2 <FONT SIZE='+1' COLOR=#0000FF>Robert FITZ ROBERT, "
        "Lord\t</FONT> "}},
      {{.type = kModifiedRegister, .start = 2},
       "MR0001.htm",
       {"<P><FONT SIZE='+1' COLOR=#0000FF>1. <A NAME='1'>Robert FITZ ROBERT, Lord\t</A></FONT>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Run(c.setup);
    Pages pages = Written();
    ASSERT_TRUE(pages.contains(c.page));
    std::vector<std::string> lines = Lines(pages[c.page]);
    for (const std::string& line : c.lines) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
          << "missing: " << line << "\n"
          << pages[c.page];
    }
  }
}

}  // namespace
}  // namespace kw::test
