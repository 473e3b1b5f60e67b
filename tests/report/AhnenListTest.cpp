// The Ahnentafel List: pages of small trees against expected pages, the numbers and headers,
// the marriage date on even lines only, pedigree collapse, and Cancel in both passes.
#include <gtest/gtest.h>

#include <algorithm>

#include "db/Recordset.h"
#include "report/LineageTest.h"

namespace kw::test {
namespace {

class AhnenListTest : public LineageTest {
 protected:
  // The numbers written, in page order.
  std::vector<std::string> Numbers() {
    std::vector<std::string> numbers;
    for (const std::string& line : Lines(Written()["AH0001.htm"])) {
      if (!line.starts_with("<BR>") || line == "<BR><BR>") continue;
      numbers.push_back(line.substr(4, line.find(" <FONT") - 4));
    }
    return numbers;
  }
};

// Numbers 1 to 9 over four generations; 7 with four "&nbsp;"; the marriage date on the
// fathers' (even) lines only, never on the start individual's.
TEST_F(AhnenListTest, Smiths) {
  AddSmiths();
  Run({.type = kAhnentafelList, .start = 13});
  ExpectGolden("ahnen-smiths");
}

// Without parents; father not recorded; mother not recorded.
TEST_F(AhnenListTest, MissingParents) {
  db::Tree& tree = Tree();
  AddPerson(tree, {.rin = 1, .given = "Solo", .surname = "Alone", .sex = "M"});
  AddPerson(tree, {.rin = 2, .given = "Nofa", .surname = "Half", .sex = "F"});
  AddPerson(tree, {.rin = 3, .given = "Mom", .surname = "Half", .sex = "F"});
  AddPerson(tree, {.rin = 4, .given = "Nomo", .surname = "Half", .sex = "M"});
  AddPerson(tree, {.rin = 5, .given = "Dad", .surname = "Half", .sex = "M"});
  Marry(1, 0, 3, {2}, 1, "1 MAY 1900");
  Marry(2, 5, 0, {4}, 1, "2 JUN 1901");
  Run({.type = kAhnentafelList, .start = 1});
  ExpectGolden("ahnen-alone");
  Run({.type = kAhnentafelList, .start = 2});
  ExpectGolden("ahnen-no-father");
  Run({.type = kAhnentafelList, .start = 4});
  ExpectGolden("ahnen-no-mother");
}

// Cousins who marry: the common grandparents are listed under two numbers each.
TEST_F(AhnenListTest, CousinsWhoMarry) {
  AddCousins();
  Run({.type = kAhnentafelList, .start = 11});
  ExpectGolden("ahnen-cousins");
}

// Number 12345 has no filler: a line of fourteen ancestors whose sexes follow its binary
// digits.
TEST_F(AhnenListTest, FiveDigitNumbers) {
  db::Tree& tree = Tree();
  const long number = 12345;
  std::vector<long> path;  // the numbers from 1 up to 12345
  for (long n = number; n >= 1; n /= 2) path.insert(path.begin(), n);
  for (std::size_t i = 0; i < path.size(); ++i) {
    long rin = static_cast<long>(i) + 1;
    AddPerson(tree, {.rin = rin,
                     .given = "No " + std::to_string(path[i]),
                     .surname = "Deep",
                     .sex = path[i] % 2 == 0 ? "M" : "F",
                     .birtDate = std::to_string(2000 - rin)});
    if (i > 0) {
      bool father = path[i] % 2 == 0;
      Marry(rin, father ? rin : 0, father ? 0 : rin, {rin - 1}, 1,
            "1 JAN " + std::to_string(2000 - rin));
    }
  }
  Run({.type = kAhnentafelList, .start = 1});
  ExpectGolden("ahnen-12345");
  std::vector<std::string> numbers = Numbers();
  EXPECT_EQ(numbers.back(), "12345");
  EXPECT_EQ(numbers[2], "&nbsp;&nbsp;&nbsp;&nbsp;6");
}

// Cancel while AhnenTbl is cleared: no page (the window stays). Cancel in the fill: the page
// holds the rows found so far (father's side first; the window goes).
TEST_F(AhnenListTest, Cancel) {
  AddSmiths();
  Run({.type = kAhnentafelList, .start = 13});         // leaves 9 rows to clear
  Run({.type = kAhnentafelList, .start = 13}, 9 + 5);  // the fill stops at the fifth person
  EXPECT_EQ(Numbers(),
            (std::vector<std::string>{"&nbsp;&nbsp;&nbsp;&nbsp;1", "&nbsp;&nbsp;&nbsp;&nbsp;2",
                                      "&nbsp;&nbsp;&nbsp;&nbsp;4", "&nbsp;&nbsp;&nbsp;&nbsp;8"}));
  EXPECT_EQ(run.End, report::RunEnd::Cancelled);
  EXPECT_EQ(run.PagesWritten, 1);

  Run({.type = kAhnentafelList, .start = 13}, 2);  // 4 rows to clear
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(run.End, report::RunEnd::Cancelled);
  EXPECT_EQ(run.PagesWritten, 0);
}

}  // namespace
}  // namespace kw::test
