// The Descendancy List: pages of small trees against expected pages, the families of a person
// in MarrNo order whatever their numbers, descendants met again, and Cancel.
#include <gtest/gtest.h>

#include <algorithm>

#include "report/LineageTest.h"

namespace kw::test {
namespace {

class DescListTest : public LineageTest {};

// Two marriages with children from both, "+Unknown", christening only, "DEAD", a title, a
// son of unknown sex whose family is not walked, escaped names.
TEST_F(DescListTest, Smiths) {
  AddSmiths();
  Run({.type = kDescendancyList, .start = 1});
  ExpectGolden("desc-smiths");
}

// With "Omit Dates if born after" 1879: the dates of those born later go, and a spouse born
// later takes the marriage date along.
TEST_F(DescListTest, SmithsWithDatesOmitted) {
  AddSmiths();
  Run({.type = kDescendancyList, .start = 1, .aftYear = "1879"});
  ExpectGolden("desc-smiths-omitted");
}

// A start individual of sex "U": the one line.
TEST_F(DescListTest, StartOfUnknownSex) {
  AddSmiths();
  Run({.type = kDescendancyList, .start = 7});
  ExpectGolden("desc-unknown-sex");
}

// Families numbered only from 2, two families both numbered 1, a childless first marriage
// before one with children: every family is there, in MarrNo order.
TEST_F(DescListTest, FamiliesWhateverTheirNumbers) {
  AddFirstFamilies();
  Run({.type = kDescendancyList, .start = 1});
  ExpectGolden("desc-families");
}

// Cousins who marry: their son is written in full under his father and, under his mother,
// as one line ending in " (descendants shown above)".
TEST_F(DescListTest, CousinsWhoMarry) {
  AddCousins();
  Run({.type = kDescendancyList, .start = 1});
  ExpectGolden("desc-cousins");
  std::vector<std::string> kims;
  for (const std::string& line : Lines(Written()["DL0001.htm"])) {
    if (line.find("Kim Oak") != std::string::npos) kims.push_back(line);
  }
  ASSERT_EQ(kims.size(), 2u);
  EXPECT_EQ(kims[0], "<DL><DT>4. <FONT SIZE='+1' COLOR=#0000FF>Kim Oak</FONT> - b. 1875");
  EXPECT_EQ(kims[1], kims[0] + " (descendants shown above)");
}

// A person met again without children in the tree gets no " (descendants shown above)"; a
// child link to nobody gives no line.
TEST_F(DescListTest, MetAgainWithoutChildren) {
  db::Tree& tree = Tree();
  AddPerson(tree, {.rin = 1, .given = "Pa", .surname = "Twin", .sex = "M"});
  AddPerson(tree, {.rin = 2, .given = "Ma", .surname = "Twin", .sex = "F"});
  AddPerson(tree, {.rin = 3, .given = "Kid", .surname = "Twin", .sex = "F"});
  AddPerson(tree, {.rin = 4, .given = "Other", .surname = "Twin", .sex = "F"});
  Marry(1, 1, 2, {3, 3, 99});  // the same child twice, and a child missing from the tree
  Marry(2, 3, 0, {});          // Kid is a husband here, but walked as a wife: no family
  Marry(3, 4, 0, {3});         // ... and a child of a family walked as no one's
  Run({.type = kDescendancyList, .start = 1});
  std::vector<std::string> lines = Lines(Written()["DL0001.htm"]);
  long kids = 0;
  for (const std::string& line : lines) {
    if (line.find("Kid Twin") == std::string::npos) continue;
    ++kids;
    EXPECT_EQ(line, "<DL><DT>2. <FONT SIZE='+1' COLOR=#0000FF>Kid Twin</FONT>");
  }
  EXPECT_EQ(kids, 2);
  ExpectSoundPages(Written());
}

// Cancel during the walk: the outline ends where it got to, its open lists closed, with the
// page foot; the run ends as cancelled with its page written (a window then goes).
TEST_F(DescListTest, CancelEndsTheOutline) {
  AddSmiths();
  Run({.type = kDescendancyList, .start = 1}, 3);  // John, William, then Cancel at George
  std::vector<std::string> lines = Lines(Written()["DL0001.htm"]);
  auto from = std::find(lines.begin(), lines.end(), "<DL>");
  auto foot = std::find(from, lines.end(), "<HR><BR>");
  std::vector<std::string> body(from, foot);
  std::vector<std::string> want = {
      "<DL>",
      "<DL><DT>1. <FONT SIZE='+1' COLOR=#0000FF>John Smith</FONT> - b. 3 MAR 1850, chr. 7 MAR "
      "1850, d. ",
      "<DT>+<FONT SIZE='+1' COLOR=#0000FF>Mary Jones</FONT> - b. ABT 1852, d. 1 JAN 1920, m. 4 "
      "JUN 1875",
      "<DL><DT>2. <FONT SIZE='+1' COLOR=#0000FF>William Smith</FONT> - chr. 9 MAY 1876",
      "<DT>+<FONT SIZE='+1' COLOR=#0000FF>Jane Brown</FONT> - b. 1880",
      "</DL>",
      "</DL>",
  };
  EXPECT_EQ(body, want);
  EXPECT_EQ(lines.back(), "</HTML>");
  EXPECT_EQ(run.End, report::RunEnd::Cancelled);
  EXPECT_EQ(run.PagesWritten, 1);
}

}  // namespace
}  // namespace kw::test
