// The Modified Register: pages of small trees against expected pages (one page, and a page per
// generation), the rows of a person's families, entries and links where the entries are,
// descendants met again, and Cancel in each pass.
#include <gtest/gtest.h>

#include "db/Recordset.h"
#include "report/LineageTest.h"

namespace kw::test {
namespace {

class ModiRegTest : public LineageTest {
 protected:
  // The RegiTbl rows in generation order as "Gen RIN Marr SeqNo Children".
  std::vector<std::string> Rows() {
    db::Recordset& regi = *Tree().RegiTbl;
    std::vector<std::string> rows;
    regi.Index("Gen");
    for (regi.MoveFirst(); !regi.Eof(); regi.MoveNext()) {
      rows.push_back(regi["Gen"].AsText() + " " + regi["RIN"].AsText() + " " +
                     regi["Marr"].AsText() + " " + regi["SeqNo"].AsText() + " " +
                     (regi["Children"].AsBool() ? "C" : "-"));
    }
    return rows;
  }
};

// Married twice with children from both marriages, the second with an unknown wife ("He had
// the following children:"), a childless daughter numbered without an entry, a son of
// unknown sex, a divorce, the notes.
TEST_F(ModiRegTest, Smiths) {
  AddSmiths();
  Run({.type = kModifiedRegister, .start = 1, .inclNotes = true});
  ExpectGolden("reg-smiths");
}

// A page per generation: 0001 with Next only, 0002 with Next and Previous, 0003 with Previous
// only; the links between generations go to the pages that hold the entries.
TEST_F(ModiRegTest, SmithsPagePerGeneration) {
  AddSmiths();
  Run({.type = kModifiedRegister, .start = 1, .newPage = true});
  ExpectGolden("reg-smiths-pages");
}

// A start individual without children: "Generations: " and no section. With children but no
// grandchildren: one section, every child described on the spot.
TEST_F(ModiRegTest, OneGenerationOrNone) {
  AddSmiths();
  Run({.type = kModifiedRegister, .start = 13});
  ExpectGolden("reg-no-children");
  Run({.type = kModifiedRegister, .start = 6});
  ExpectGolden("reg-one-generation");
}

// Families numbered only from 2, two families both numbered 1, a childless first marriage
// before one with children: a row per family with Marr 1, 2 ...; every descendant with
// children has a header before the first family block written.
TEST_F(ModiRegTest, FamiliesWhateverTheirNumbers) {
  AddFirstFamilies();
  Run({.type = kModifiedRegister, .start = 1});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 1 1 1 C", "1 1 2 2 C", "2 4 1 3 C", "2 4 2 4 C",
                                              "2 5 1 5 -", "2 5 2 6 C", "3 8 0 7 -", "3 9 0 8 -",
                                              "3 12 0 9 -"}));
  ExpectGolden("reg-families");
}

// Cousins who marry: their son keeps the number and entry of the first meeting, and the
// mother's child list links to it.
TEST_F(ModiRegTest, CousinsWhoMarry) {
  AddCousins();
  Run({.type = kModifiedRegister, .start = 1});
  ExpectGolden("reg-cousins");
}

// An uncle who marries his niece, a page per generation: their son is met first in the
// fourth generation (through his mother) and again in the third (through his father). He
// keeps the fourth, and every link (children, parents, generations) lands on the page that
// holds its anchor.
TEST_F(ModiRegTest, DescendantInTwoGenerations) {
  db::Tree& tree = Tree();
  AddPerson(tree, {.rin = 1, .given = "Root", .surname = "Vine", .sex = "M"});
  AddPerson(tree, {.rin = 2, .given = "Rose", .surname = "Vine", .sex = "F"});
  AddPerson(tree, {.rin = 3, .given = "Bob", .surname = "Vine", .sex = "M"});
  AddPerson(tree, {.rin = 4, .given = "Uma", .surname = "Vine", .sex = "M"});
  AddPerson(tree, {.rin = 5, .given = "Bea", .surname = "Moss", .sex = "F"});
  AddPerson(tree, {.rin = 6, .given = "Nia", .surname = "Vine", .sex = "F"});
  AddPerson(tree, {.rin = 7, .given = "Kai", .surname = "Vine", .sex = "M"});
  AddPerson(tree, {.rin = 8, .given = "Ida", .surname = "Reed", .sex = "F"});
  AddPerson(tree, {.rin = 9, .given = "Zoe", .surname = "Vine", .sex = "F"});
  Marry(1, 1, 2, {3, 4});
  Marry(2, 3, 5, {6});
  Marry(3, 4, 6, {7});
  Marry(4, 7, 8, {9});
  Run({.type = kModifiedRegister, .start = 1, .newPage = true});
  ExpectGolden("reg-two-generations");
  Pages pages = Written();
  EXPECT_NE(pages["MR0002.htm"].find("<A HREF='MR0004.htm#"), std::string::npos)
      << "Uma's child list links to Kai's entry in the fourth generation";
}

// A childless first row is left out of the entry; the row of a childless later marriage is
// written without a child list.
TEST_F(ModiRegTest, ChildlessMarriagesInAnEntry) {
  db::Tree& tree = Tree();
  AddPerson(tree, {.rin = 1, .given = "Mary", .surname = "Stuart", .sex = "F"});
  AddPerson(tree, {.rin = 2, .given = "Francis", .surname = "Valois", .sex = "M"});
  AddPerson(tree, {.rin = 3, .given = "Henry", .surname = "Stuart", .sex = "M"});
  AddPerson(tree, {.rin = 4, .given = "James", .surname = "Stuart", .sex = "M"});
  AddPerson(tree, {.rin = 5, .given = "James", .surname = "Hepburn", .sex = "M"});
  Marry(1, 2, 1, {}, 1, "24 APR 1558");
  Marry(2, 3, 1, {4}, 2, "29 JUL 1565");
  Marry(3, 5, 1, {}, 3, "15 MAY 1567");
  Run({.type = kModifiedRegister, .start = 1});
  ExpectGolden("reg-childless-marriages");
}

// Cancel in the clearing, the fill or the numbering ends the report without a page; the
// progress window stays, as nothing was written.
TEST_F(ModiRegTest, CancelInTheFirstPasses) {
  AddSmiths();
  Run({.type = kModifiedRegister, .start = 1});  // leaves 8 rows to clear
  struct Case {
    const char* pass;
    long at;  // the question of the run at which it is told to stop
  };
  // 8 rows to clear, 7 descendants to walk, then 8 rows to number.
  for (Case c : {Case{"clearing", 2}, Case{"fill", 8 + 3}, Case{"numbering", 8 + 7 + 5}}) {
    SCOPED_TRACE(c.pass);
    Run({.type = kModifiedRegister, .start = 1}, c.at);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(run.End, report::RunEnd::Cancelled);
    EXPECT_EQ(run.PagesWritten, 0);
    Run({.type = kModifiedRegister, .start = 1});  // rows for the next case
  }
}

// The writing pass does not stop for Cancel.
TEST_F(ModiRegTest, CancelWhileWritingIsNotSeen) {
  AddSmiths();
  Run({.type = kModifiedRegister, .start = 1, .inclNotes = true}, 7 + 8 + 1);
  ExpectGolden("reg-smiths");
}

}  // namespace
}  // namespace kw::test
