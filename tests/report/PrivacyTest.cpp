// Who counts as living, and the audit that looks for details of the living in written files.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/Database.h"
#include "report/PageFile.h"
#include "report/Privacy.h"
#include "report/TreeBuilder.h"
#include "support/TreeFixture.h"

namespace kw::report {
namespace {

using test::AddFamily;
using test::AddPerson;

constexpr int kRunYear = 2026;

TEST(LatestYearTest, TheLatestStandaloneYearOfADate) {
  struct Case {
    const char* date;
    int year;
  } cases[] = {
      {"12 JAN 1920", 1920},
      {"ABT 1950", 1950},
      {"BET 1840 AND 1850", 1850},
      {"FROM 1900 TO 1910", 1910},
      {"1750/51", 1750},
      {"(text)", 0},
      {"EST 850", 850},
      {"12 JAN", 0},
      {"12345", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LatestYear(c.date), c.year) << c.date;
}

TEST(LatestBirthYearTest, TheLaterBoundOfADate) {
  struct Case {
    const char* date;
    std::optional<int> year;
  } cases[] = {
      {"12 JAN 1920", 1920},
      {"ABT 1990", 1990},
      {"BET 1840 AND 1850", 1850},
      {"BEF 1900", 1899},
      {"AFT 1920", {}},
      {"FROM 1920", {}},
      {"FROM 1900 TO 1910", 1910},
      {"(young)", {}},
      {"abt. 1850", 1850},
      {"after 1920?", {}},
      {"", {}},
      // The commonest forms, read without the full parser, and forms near them that it reads.
      {"abt 12 jan 1850", 1850},
      {"EST 850", 850},
      {"JAN 12 1850", 1850},
      {"@#DJULIAN@ 1700", 1701},
      {"1750/51", 1751},
      {"BEF 12 JAN 1900", 1900},
  };
  for (const Case& c : cases) EXPECT_EQ(LatestBirthYear(c.date), c.year) << c.date;
}

// A fact of the whole record: a person's (onFamily false) or a family's.
void AddFact(db::Tree& tree, long rin, bool onFamily, const std::string& tag,
             const std::string& date) {
  tree.Db->Execute("INSERT INTO Fact (RecNo, LineNo, Rin, OnFamily, Tag, Date) VALUES (0, 0, " +
                   std::to_string(rin) + ", " + (onFamily ? "1" : "0") + ", '" + tag + "', " +
                   (date.empty() ? std::string("NULL") : "'" + date + "'") + ")");
}

TEST(FindLivingTest, TheRuleOnATableOfPeople) {
  test::TreeFixture fx;
  struct Case {
    test::Person person;
    bool living;
  } cases[] = {
      {{.rin = 1, .birtDate = "4 MAY 1996"}, true},
      {{.rin = 2, .birtDate = "4 MAY 1996", .buriPlac = "Leeds"}, false},
      {{.rin = 3, .birtDate = "1876"}, false},
      {{.rin = 4}, true},  // nothing in the record
      {{.rin = 5, .bapmDate = "12 MAR 1960"}, true},
      {{.rin = 6, .birtDate = "ABT 1990"}, true},
      {{.rin = 7, .birtDate = "AFT 1920"}, true},  // no later bound
      {{.rin = 8, .birtDate = "BEF 1900"}, false},
      {{.rin = 9, .birtDate = "1916"}, true},    // 110 years
      {{.rin = 10, .birtDate = "1915"}, false},  // 111 years
      {{.rin = 11, .birtDate = "BET 1900 AND 1930"}, true},
      {{.rin = 12, .birtDate = "1990", .deatPlac = "  ", .deatAge = " "}, true},
      {{.rin = 13, .birtDate = "1990", .deatAge = "1"}, false},
      {{.rin = 14, .deatDate = "(young)"}, false},
      {{.rin = 15, .birtDate = "AFT 1920", .deatDate = "  "}, true},
      // The whole record: a burial without a date, a cremation, an old residence.
      {{.rin = 20, .birtDate = "1990"}, false},
      {{.rin = 21}, false},
      {{.rin = 22, .birtDate = "AFT 1850"}, false},
      // The undated grandparent (30) and parent (31) of someone born 1995 (32).
      {{.rin = 30}, true},
      {{.rin = 31}, true},
      {{.rin = 32, .birtDate = "1995"}, true},
      // An undated parent of a child born 96 years ago; of one born 80 years ago.
      {{.rin = 40}, false},
      {{.rin = 41, .birtDate = "1930"}, true},
      {{.rin = 42}, true},
      {{.rin = 43, .birtDate = "1946"}, true},
      // An undated child of a parent born 1870 (156 years); of one born 1900 (126 years).
      {{.rin = 50}, false},
      {{.rin = 51, .birtDate = "1870"}, false},
      {{.rin = 52}, true},
      {{.rin = 53, .birtDate = "1900"}, false},
      // Undated spouses: of one born 1890 (136 years), of one married AFT 1850 and born
      // 1920; a couple married 1890 (FamTbl) and one married 1880 (a family fact).
      {{.rin = 60}, false},
      {{.rin = 61, .birtDate = "1890"}, false},
      {{.rin = 62}, true},
      {{.rin = 63, .birtDate = "1920"}, true},
      {{.rin = 64}, false},
      {{.rin = 65}, false},
      {{.rin = 66}, false},
      {{.rin = 67}, false},
      // An undated sister of a brother born 1880.
      {{.rin = 70, .birtDate = "1880"}, false},
      {{.rin = 71}, false},
  };
  for (const Case& c : cases) AddPerson(fx.Tables(), c.person);
  AddFact(fx.Tables(), 20, false, "BURI", "");
  AddFact(fx.Tables(), 21, false, "CREM", "");
  AddFact(fx.Tables(), 22, false, "RESI", "1880");
  AddFamily(fx.Tables(), 1, 30, 0, {31});
  AddFamily(fx.Tables(), 2, 31, 0, {32});
  AddFamily(fx.Tables(), 3, 40, 0, {41});
  AddFamily(fx.Tables(), 4, 0, 42, {43});
  AddFamily(fx.Tables(), 5, 51, 0, {50});
  AddFamily(fx.Tables(), 6, 0, 53, {52});
  AddFamily(fx.Tables(), 7, 60, 61, {});
  AddFamily(fx.Tables(), 8, 62, 63, {});
  AddFamily(fx.Tables(), 9, 64, 65, {});
  AddFamily(fx.Tables(), 10, 66, 67, {});
  AddFamily(fx.Tables(), 11, 0, 0, {70, 71});
  fx.Tables().Db->Execute("UPDATE FamTbl SET MarrDate = 'AFT 1850' WHERE MRIN = 8");
  fx.Tables().Db->Execute("UPDATE FamTbl SET MarrDate = '1890' WHERE MRIN = 9");
  AddFact(fx.Tables(), 10, true, "MARR", "12 JUN 1880");

  Living living = FindLiving(fx.Tables(), kRunYear);
  std::size_t expected = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(living.Contains(c.person.rin), c.living) << "RIN " << c.person.rin;
    expected += c.living ? 1 : 0;
  }
  EXPECT_EQ(living.Count(), expected);
}

// Living: Alice Walker (1; "Alice Walker" alone is the given names of a published person),
// "Anne & Marie" Dubois (2), Ed (6, a name too short to check), John Smith (7) and Karl (9, no
// surname). Not living: Harold Walker (3), born the day Alice was; Alice's late husband (4);
// "Alice Walker" Jones (5); another John Smith (8); Karl "Gackl" <T> (10). Alice has a place,
// an occupation and a note.
class PrivacyAuditTest : public ::testing::Test {
 protected:
  PrivacyAuditTest() {
    AddPerson(fx.Tables(), {.rin = 1,
                            .given = "Alice",
                            .surname = "Walker",
                            .birtDate = "3 MAR 1990",
                            .birtPlac = "12 Acacia Avenue, Leeds"});
    AddPerson(fx.Tables(), {.rin = 2, .given = "Anne & Marie", .surname = "Dubois"});
    AddPerson(fx.Tables(), {.rin = 3,
                            .given = "Harold",
                            .surname = "Walker",
                            .birtDate = "3 MAR 1990",
                            .deatDate = "4 APR 2001"});
    AddPerson(fx.Tables(), {.rin = 4, .given = "Tom", .surname = "Walker", .deatDate = "2020"});
    AddPerson(fx.Tables(),
              {.rin = 5, .given = "Alice Walker", .surname = "Jones", .deatDate = "1950"});
    AddPerson(fx.Tables(), {.rin = 6, .given = "Ed"});
    AddPerson(fx.Tables(), {.rin = 7, .given = "John", .surname = "Smith"});
    AddPerson(fx.Tables(), {.rin = 8, .given = "John", .surname = "Smith", .deatDate = "1900"});
    AddPerson(fx.Tables(), {.rin = 9, .given = "Karl"});  // one name only
    AddPerson(fx.Tables(), {.rin = 10, .given = "Karl \"Gackl\" <T>", .deatDate = "1909"});
    // Alice's occupation and note; a dead person's note that holds the day she was married.
    fx.Tables().Db->Execute("UPDATE IndiTbl SET Occu = 'Lighthouse keeper' WHERE RIN = 1");
    fx.Tables().Db->Execute(
        "INSERT INTO NotesTbl (RIN, Notes) VALUES (1, 'She keeps the light at Flamborough Head "
        "since the storm of 2010.\nOk.'), (4, 'Sailed on 12 JUN 2015 from Hull.')");
    AddFamily(fx.Tables(), 1, 4, 1, {});
    fx.Tables().Db->Execute("UPDATE FamTbl SET MarrDate = ' 12 JUN 2015 ' WHERE MRIN = 1");
  }

  test::TreeFixture fx;
  Living living{{1, 2, 6, 7, 9}};
};

TEST_F(PrivacyAuditTest, FindsWithheldTextsInEveryFormAndNothingPublished) {
  using Kind = PrivacyFinding::Kind;
  struct Case {
    const char* contents;
    long long rin;  // 0: nothing found
    const char* text;
    bool warning = false;  // found as a warning, not a failure
    Kind kind = Kind::Name;
    long long sharedWith = 0;
  } cases[] = {
      {"<p>Alice Walker Smith</p>", 0, ""},  // the given names of a published person
      {"<p>Walker, Alice</p>", 1, "Walker, Alice"},
      {"<a href=\"#1\">Walker, Alice</a>", 1, "Walker, Alice"},
      {"<b>WALKER, ALICE</b>", 1, "WALKER, ALICE"},
      {"<p>Anne &amp; Marie Dubois</p>", 2, "Anne &amp; Marie Dubois"},
      {"<a title=\"Dubois, Anne &amp; Marie\">", 2, "Dubois, Anne &amp; Marie"},
      {"[\"Dubois, Anne & Marie\"]", 2, "Dubois, Anne & Marie"},
      // A date alone is a warning: here a withheld marriage date in another text.
      {"married 12 JUN 2015.", 1, "12 JUN 2015", true, Kind::Date},
      {"Sailed on 12 JUN 2015 from Hull.", 0, ""},  // the dead person's own note
      {"Harold Walker, born 3 MAR 1990", 0, ""},    // Harold's date too
      {"Alice Walker Jones", 0, ""},                // inside a published name
      {"Alice Walkerton", 0, ""},                   // runs on into a letter
      // The same full name living and dead: a warning naming both.
      {"<p>John Smith</p>", 7, "John Smith", true, Kind::Name, 8},
      {"Ed", 0, ""},  // too short to check
      {"Jones. Walker, Alice", 1, "Walker, Alice"},
      // The living's place, occupation and note.
      {"born at 12 Acacia Avenue, Leeds.", 1, "12 Acacia Avenue, Leeds", false, Kind::Place},
      {"<dd>Lighthouse keeper</dd>", 1, "Lighthouse keeper", false, Kind::Occupation},
      {"<p>She keeps the light at Flamborough Head<br>", 1,
       "She keeps the light at Flamborough Head", false, Kind::Note},
      // Rows of a search file: inside a published name as written there, and alone (a name of
      // one word is a warning).
      {"'[0,\"Karl \\\\\"Gackl\\\\\" \\\\u003cT\\\\u003e\",\"\",\"FR1.htm#I10\"]'", 0, ""},
      {"'[0,\"Karl\",\"\",\"FR1.htm#I9\"]'", 9, "Karl", true, Kind::OneName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    PrivacyAudit audit(fx.Tables(), living);
    auto finding = audit.Scan("page.html", std::string("line one\n") + c.contents);
    if (c.rin == 0 || c.warning) {
      EXPECT_FALSE(finding) << finding->text;
      EXPECT_EQ(audit.WarningCount(), c.warning ? 1 : 0);
      if (!c.warning || audit.Warnings().empty()) continue;
      finding = audit.Warnings().front();
    }
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->file, "page.html");
    EXPECT_EQ(finding->line, 2);
    EXPECT_EQ(finding->rin, c.rin);
    EXPECT_EQ(finding->text, c.text);
    EXPECT_EQ(finding->kind, c.kind);
    EXPECT_EQ(finding->sharedWith, c.sharedWith);
    EXPECT_EQ(finding->Warning(), c.warning);
  }
}

TEST_F(PrivacyAuditTest, ScanFilesStopsAtTheFirstFileWithAFinding) {
  PrivacyAudit audit(fx.Tables(), living);
  test::WriteFile(fx.dir / "a.html", "<p>Harold Walker</p>");
  test::WriteFile(fx.dir / "b.js", "var names = [\"Walker, Alice\"];");
  test::WriteFile(fx.dir / "c.html", "<p>Anne &amp; Marie Dubois</p>");

  auto finding = audit.ScanFiles(fx.dir.Path(), {"a.html", "b.js", "c.html"});
  ASSERT_TRUE(finding);
  EXPECT_EQ(finding->file, "b.js");
  EXPECT_EQ(finding->rin, 1);
  EXPECT_EQ(audit.FilesScanned(), 2);

  PrivacyAudit clean(fx.Tables(), living);
  EXPECT_FALSE(clean.ScanFiles(fx.dir.Path(), {"a.html", "a.html"}));
  EXPECT_EQ(clean.FilesScanned(), 2);
  EXPECT_THROW(clean.ScanFiles(fx.dir.Path(), {"missing.html"}), PageError);
}

// A file larger than the part the audit reads at a time: a withheld text across the edge of
// two parts is found, a published one that holds it there is not taken for one.
TEST_F(PrivacyAuditTest, LargeFilesAreReadInPartsWithNothingLostAtTheirEdges) {
  constexpr std::size_t kPart = std::size_t{4} << 20;
  for (std::size_t before : {kPart - 6, kPart - 1, kPart, kPart + 3}) {
    SCOPED_TRACE(before);
    std::string filler(before, 'x');
    for (std::size_t i = 79; i < filler.size(); i += 80) filler[i] = '\n';
    test::WriteFile(fx.dir / "withheld.html", filler + " Walker, Alice.\n" + filler);
    test::WriteFile(fx.dir / "published.html", filler + " Harold Walker, born 3 MAR 1990\n");
    PrivacyAudit audit(fx.Tables(), living);
    auto finding = audit.ScanFiles(fx.dir.Path(), {"published.html", "withheld.html"});
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->file, "withheld.html");
    EXPECT_EQ(finding->text, "Walker, Alice");
  }
}

// Enough people that most of the automaton lies beyond its full rows of transitions: each is
// found by name wherever the name is written, and a name that runs on is not.
TEST(PrivacyAuditLargeTest, FindsEachOfManyPeople) {
  test::TreeFixture fx;
  constexpr long kPeople = 3000;
  auto given = [](long i) { return "Given" + std::to_string(i); };
  auto surname = [](long i) { return "Surname" + std::to_string(i * 7919 % 10007); };
  std::vector<long long> rins;
  db::Transaction adding(*fx.Tables().Db);
  for (long i = 1; i <= kPeople; ++i) {
    AddPerson(fx.Tables(), {.rin = i, .given = given(i), .surname = surname(i)});
    rins.push_back(i);
  }
  adding.Commit();
  PrivacyAudit audit(fx.Tables(), Living(rins));
  for (long i = 7; i <= kPeople; i += 211) {
    std::string display = given(i) + " " + surname(i);
    std::string index = surname(i) + ", " + given(i);
    for (const std::string& page : {"<p>" + display + "</p>", "[\"" + index + "\"]",
                                    "Given Surname1 " + given(i) + " " + display}) {
      auto finding = audit.Scan("page.html", page);
      ASSERT_TRUE(finding) << page;
      EXPECT_EQ(finding->rin, i) << page;
    }
    EXPECT_FALSE(audit.Scan("page.html", display + "0")) << display;
  }
}

TEST(PrivacySummaryTest, CountsWithThousandsAndSingulars) {
  EXPECT_EQ(PrivacySummary(37, 0, 5212),
            "privacy: 37 living people withheld, 0 found in 5,212 files");
  EXPECT_EQ(PrivacySummary(1, 1, 1), "privacy: 1 living person withheld, 1 found in 1 file");
}

}  // namespace
}  // namespace kw::report
