// The sentences that describe people, over small trees built for each routine.
#include <gtest/gtest.h>

#include <stdexcept>

#include "db/Recordset.h"
#include "report/Sentences.h"
#include "report/TreeBuilder.h"
#include "support/TreeFixture.h"

namespace kw::report {
namespace {

using test::Person;
using test::RegiRow;

// Each test starts from a fresh fixture: people, families and register rows are added to its
// tables, and the Sentences object reads those same tables, so what a routine writes depends only
// on the rows that test adds.
class SentencesTest : public ::testing::Test {
 protected:
  db::Recordset& Indi() { return *fx.Tables().IndiTbl; }
  db::Recordset& Regi() { return *fx.Tables().RegiTbl; }
  void Add(const Person& p) { test::AddPerson(fx.Tables(), p); }
  // ASSERT_TRUE in a helper ends only the helper, not the test, so a failed seek is reported with
  // the RIN and the caller's checks then run on whatever row is current.
  void On(long rin) { ASSERT_TRUE(test::SeekPerson(fx.Tables(), rin)) << rin; }
  long CurrentRin() { return static_cast<long>(Indi()["RIN"].AsLong()); }
  // This rule is what the omission cases depend on: dates are dropped for someone born, or else
  // christened, after 1900, as OmittedDates traces.
  void OmitAfter1900() { s.Rule = {true, "1900"}; }

  test::TreeFixture fx;
  // Declared after fx so that fx is built first; members are initialised in declaration order, and
  // s takes the fixture's tables when it is built.
  Sentences s{fx.Tables()};
};

// ParInfo either names both parents, names the one it finds, or says the parents are unknown. A
// parent with a register row is linked to LastFile plus '#' plus that row's SeqNo. It must also
// leave the individual, the register's index and the register's row as it found them.
TEST_F(SentencesTest, ParentsSentence) {
  Add({.rin = 1, .given = "John", .surname = "Smith", .sex = "M"});
  Add({.rin = 2, .given = "William", .surname = "Smith", .sex = "M"});
  Add({.rin = 3, .given = "Mary", .surname = "Jones", .sex = "F"});
  Add({.rin = 4, .given = "Anne", .surname = "Smith", .sex = "F", .buriPlac = "Leeds"});
  Add({.rin = 5, .given = "Tom", .surname = "Brown", .sex = "M"});
  Add({.rin = 6, .given = "Sue", .surname = "Brown", .sex = "F"});
  Add({.rin = 7, .given = "Ned", .surname = "Gray", .sex = "M"});
  Add({.rin = 8,
       .given = "Kit",
       .surname = "Gray",
       .title = "Sir",
       .sex = "M",
       .deatDate = "1900"});
  Add({.rin = 9, .given = "Lou", .surname = "Gray", .sex = "U"});
  Add({.rin = 10, .given = "<b>Eve</b>", .surname = "X", .sex = "F"});
  Add({.rin = 11, .given = "Bob & Co", .surname = "<i>", .title = "Dr", .sex = "M"});
  // As the calls below use it: the family number, the father, the mother (0 for none) and the
  // children; 98 is never added as a person.
  test::AddFamily(fx.Tables(), 100, 2, 3, {1, 4});
  test::AddFamily(fx.Tables(), 101, 0, 98, {7});  // both parents missing from the tree
  test::AddFamily(fx.Tables(), 102, 2, 0, {8});
  test::AddFamily(fx.Tables(), 103, 0, 3, {9});
  test::AddFamily(fx.Tables(), 104, 11, 0, {10});
  {  // Sue's family is not in FamTbl.
    // A child row whose MRIN matches no family gives the same "unknown" sentence as having no
    // family at all.
    db::Recordset& child = *fx.Tables().ChildTbl;
    child.AddNew();
    child.SetField("MRIN", 999);
    child.SetField("RIN", 6);
    child.Update();
  }
  // Mary has an entry in the register; the register stands on another row.
  test::AddRegiRow(fx.Tables(), {.gen = 1, .rin = 3, .seqNo = 7});
  // On index "Gen" the Gen 2 row sorts last, so MoveLast stands on it; the bookmark proves
  // ParInfo's lookup of Mary's Gen 1 row does not leave the register moved.
  test::AddRegiRow(fx.Tables(), {.gen = 2, .rin = 1, .seqNo = 8});
  Regi().Index("Gen");
  Regi().MoveLast();
  db::Recordset::Bookmark regiRow = Regi().GetBookmark();
  // The page the links point into: Mary's row has SeqNo 7, so her link is MR0001.htm#7.
  s.LastFile = "MR0001.htm";

  struct Case {
    long rin;
    const char* text;
    bool noParentInfo;
  } cases[] = {
      {1, "John is the son of William Smith and <A HREF='MR0001.htm#7'>Mary Jones</A>. ", false},
      {4, "Anne was the daughter of William Smith and <A HREF='MR0001.htm#7'>Mary Jones</A>. ",
       false},
      {5, "The parents of Tom are unknown. ", true},
      {6, "The parents of Sue are unknown. ", true},  // a family that is not in FamTbl
      {7, "", false},
      {8, "Kit, Sir was the son of William Smith. ", false},
      {9, "Lou is the daughter of <A HREF='MR0001.htm#7'>Mary Jones</A>. ", false},
      {10, "&lt;b&gt;Eve&lt;/b&gt; is the daughter of Bob &amp; Co &lt;i&gt;, Dr. ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rin);
    // Stand on the individual in another order: ParInfo returns with index "RIN".
    On(c.rin);
    // Changing the index moves nothing once the bookmark is set back; ParInfo must still find the
    // same person and return with index "RIN".
    db::Recordset::Bookmark at = Indi().GetBookmark();
    Indi().Index("Name");
    Indi().SetBookmark(at);
    // Starting from the opposite value shows that ParInfo sets the flag itself rather than leaving
    // it.
    s.NoParentInfo = !c.noParentInfo;
    s.ParInfo();
    EXPECT_EQ(s.ParentInformation, c.text);
    EXPECT_EQ(s.NoParentInfo, c.noParentInfo);
    EXPECT_EQ(Indi().Index(), "RIN");
    EXPECT_EQ(CurrentRin(), c.rin);
    EXPECT_EQ(Regi().Index(), "Gen");
    EXPECT_EQ(Regi().GetBookmark(), regiRow);
  }

  // A report that knows where each entry stands gives the links itself.
  s.ParentLink = [](long long rin) { return rin == 2 ? "MR0003.htm#12" : ""; };
  On(1);
  s.ParInfo();
  EXPECT_EQ(s.ParentInformation,
            "John is the son of <A HREF='MR0003.htm#12'>William Smith</A> and Mary Jones. ");
}

// The subject depends on NoParentInfo: with a parent sentence before it the birth sentence says
// "He" or "She", otherwise it uses the given name. Sex "U" reads as "She", dates are trimmed and
// places are HTML-escaped.
TEST_F(SentencesTest, BirthSentence) {
  struct Case {
    Person p;
    bool noParentInfo;  // as the last ParInfo left it
    const char* text;
    bool noBirth, noBaptism;
  } cases[] = {
      {{.rin = 1,
        .given = "John",
        .sex = "M",
        .birtDate = "3 MAR 1850",
        .birtPlac = "Leeds",
        .bapmDate = "7 MAR 1850"},
       false,
       "He was born 3 MAR 1850 at Leeds and was christened 7 MAR 1850. ",
       false,
       false},
      {{.rin = 2, .given = "Mary", .sex = "F", .bapmDate = "7 MAR 1850", .bapmPlac = "St Mary"},
       false,
       "She was christened 7 MAR 1850 at St Mary. ",
       true,
       false},
      {{.rin = 3, .given = "John", .sex = "M", .birtDate = " 3 MAR 1850 "},
       true,
       "John was born 3 MAR 1850. ",
       false,
       true},
      {{.rin = 4, .given = "Ann", .sex = "U", .birtPlac = "Leeds"},
       false,
       "She was born at Leeds. ",
       false,
       true},
      {{.rin = 5, .given = "Ann", .sex = "F", .birtDate = "1850", .bapmPlac = "St Mary"},
       false,
       "She was born 1850 and was christened at St Mary. ",
       false,
       false},
      {{.rin = 6, .given = "Ann", .sex = "F", .bapmPlac = "St Mary"},
       true,
       "Ann was christened at St Mary. ",
       true,
       false},
      {{.rin = 7, .given = "Ann", .sex = "F", .bapmDate = "1850"},
       true,
       "Ann was christened 1850. ",
       true,
       false},
      {{.rin = 8,
        .given = "Ann",
        .sex = "F",
        .birtDate = "1850",
        .bapmDate = "1851",
        .bapmPlac = "Kirk & <Abbey>"},
       false,
       "She was born 1850 and was christened 1851 at Kirk &amp; &lt;Abbey&gt;. ",
       false,
       false},
      {{.rin = 9, .given = "Ann", .sex = "F", .deatDate = "1900"}, false, "", true, true},
  };
  // Everybody is added before any sentence is made, so each seek runs over the whole table.
  for (const Case& c : cases) Add(c.p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.rin);
    On(c.p.rin);
    s.NoParentInfo = c.noParentInfo;
    s.BirtInfo();
    EXPECT_EQ(s.BirthInformation, c.text);
    EXPECT_EQ(s.NoBirthInfo, c.noBirth);
    EXPECT_EQ(s.NoBaptismInfo, c.noBaptism);
  }
}

// Only "DEAD" and "DECEASED", exactly as written, become "date unknown"; lowercase or padded
// values are written as they stand. The age comes before the place, and with nothing at all both
// flags are set and the sentence is empty.
TEST_F(SentencesTest, DeathSentence) {
  struct Case {
    Person p;
    const char* text;
    bool noDeath, noBurial;
  } cases[] = {
      {{.rin = 1, .sex = "M", .deatDate = "DEAD", .deatAge = "45", .buriPlac = "Leeds"},
       "He died, date unknown aged 45 and was buried at Leeds. ",
       false,
       false},
      {{.rin = 2, .sex = "M", .deatDate = "DECEASED"}, "He died, date unknown. ", false, true},
      {{.rin = 3, .sex = "M", .deatDate = "dead"}, "He died dead. ", false, true},
      {{.rin = 4, .sex = "M", .deatDate = " DEAD"}, "He died DEAD. ", false, true},
      {{.rin = 5, .sex = "M", .deatPlac = "Leeds", .deatAge = "45"},
       "He died aged 45 at Leeds. ",
       false,
       true},
      {{.rin = 6, .sex = "M", .buriDate = "9 APR 1900"}, "He was buried 9 APR 1900. ", true, false},
      {{.rin = 7, .sex = "F", .buriPlac = "Kirkstall"},
       "She was buried at Kirkstall. ",
       true,
       false},
      {{.rin = 8,
        .given = "Jo",
        .sex = "U",
        .deatDate = "2 FEB 1900",
        .deatPlac = "Leeds",
        .buriDate = "5 FEB 1900",
        .buriPlac = "Kirkstall"},
       "She died 2 FEB 1900 at Leeds and was buried 5 FEB 1900 at Kirkstall. ",
       false,
       false},
      {{.rin = 9, .sex = "F", .deatPlac = "Leeds", .buriDate = "1900"},
       "She died at Leeds and was buried 1900. ",
       false,
       false},
      {{.rin = 10, .sex = "M"}, "", true, true},
  };
  for (const Case& c : cases) Add(c.p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.rin);
    On(c.p.rin);
    s.NoParentInfo = true;  // the subject is "He"/"She" all the same
    s.DeatInfo();
    EXPECT_EQ(s.DeathInformation, c.text);
    EXPECT_EQ(s.NoDeathInfo, c.noDeath);
    EXPECT_EQ(s.NoBurialInfo, c.noBurial);
  }
}

// A marriage numbered 2 or more starts a new paragraph with "also". A missing date still leaves
// its space, which gives "Jones . " or a double space before "at". A spouse who is absent or not
// in the tree becomes "his spouse" or "her spouse" and sets NoSpouse. With spouse 0 there is no
// sentence at all, except for a divorce.
TEST_F(SentencesTest, MarriageSentence) {
  Add({.rin = 1, .given = "John", .surname = "Smith", .sex = "M"});
  Add({.rin = 2, .given = "Mary", .surname = "Jones", .sex = "F", .birtDate = "1850"});
  Add({.rin = 3, .given = "Jane", .surname = "Doe", .sex = "U"});
  Add({.rin = 4, .given = "Young", .surname = "Wife", .sex = "F", .birtDate = "ABT 1901"});
  Add({.rin = 5, .given = "Late", .surname = "Born", .sex = "M", .birtDate = "1950"});
  struct Case {
    RegiRow row;
    bool omit;
    const char* text;
    bool noSpouse;
  } cases[] = {
      {{.rin = 1, .spouse = 2, .marr = 1, .marrDate = "4 JUN 1875", .marrPlac = "Leeds"},
       false,
       "John married Mary Jones 4 JUN 1875 at Leeds. ",
       false},
      {{.rin = 1, .spouse = 2, .marr = 2, .marrDate = "4 JUN 1875", .marrPlac = "Leeds"},
       false,
       "<P>John also married Mary Jones 4 JUN 1875 at Leeds. ",
       false},
      {{.rin = 1, .spouse = 2}, false, "John married Mary Jones . ", false},
      {{.rin = 1, .spouse = 2, .marrPlac = "Leeds"},
       false,
       "John married Mary Jones  at Leeds. ",
       false},
      {{.rin = 1, .spouse = 2, .marrDate = "1875", .div = "Y"},
       false,
       "John married Mary Jones 1875. The marriage ended in divorce.",
       false},
      {{.rin = 1, .spouse = 0}, false, "", true},
      {{.rin = 1, .spouse = 0, .div = "Y"}, false, "The marriage ended in divorce.", true},
      {{.rin = 1, .spouse = 99, .marrDate = "1875"}, false, "John married his spouse 1875. ", true},
      {{.rin = 3, .spouse = 0, .marrPlac = "Leeds"},
       false,
       "Jane married her spouse  at Leeds. ",
       true},
      // The spouse's birth year decides the omission rule.
      {{.rin = 1, .spouse = 4, .marrDate = "1920"}, true, "John married Young Wife. ", false},
      {{.rin = 5, .spouse = 2, .marrDate = "1975"}, true, "Late married Mary Jones 1975. ", false},
      {{.rin = 5, .spouse = 0, .marrDate = "1975"}, true, "Late married his spouse 1975. ", true},
  };
  // SeqNo follows the case order, so seeking seqNo n on index "SeqNo" lands on case n's row.
  int seqNo = 0;
  for (const Case& c : cases) {
    RegiRow row = c.row;
    row.seqNo = ++seqNo;
    test::AddRegiRow(fx.Tables(), row);
  }
  Regi().Index("SeqNo");
  seqNo = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Regi().Seek("=", {++seqNo});
    ASSERT_FALSE(Regi().NoMatch());
    // Setting the rule for each case lets the later cases check the spouse's birth year. Young
    // Wife, born ABT 1901, loses the 1920 date; Late, born 1950, keeps 1975 because Mary was born
    // 1850; and with no spouse, the 1975 date is kept.
    s.Rule = {c.omit, "1900"};
    On(c.row.rin);
    s.MarrInfo();
    EXPECT_EQ(s.MarriageInformation, c.text);
    EXPECT_EQ(s.NoSpouse, c.noSpouse);
    EXPECT_EQ(CurrentRin(), c.row.rin);
    EXPECT_EQ(Indi().Index(), "RIN");
  }
}

// MarrInfo also fills the spouse's birth, death and parent sentences. A row with no spouse empties
// all four, and the current individual stays the subject.
TEST_F(SentencesTest, MarriageSentenceTellsOfTheSpouse) {
  Add({.rin = 1, .given = "John", .surname = "Smith", .sex = "M"});
  Add({.rin = 2,
       .given = "Mary",
       .surname = "Jones",
       .sex = "F",
       .birtDate = "1850",
       .deatDate = "1920"});
  test::AddRegiRow(fx.Tables(), {.rin = 1, .spouse = 2, .seqNo = 1});
  test::AddRegiRow(fx.Tables(), {.rin = 1, .spouse = 0, .marr = 2, .seqNo = 2});
  Regi().Index("SeqNo");
  Regi().Seek("=", {1});
  On(1);
  s.NoParentInfo = false;  // left by an earlier ParInfo: the spouse's birth sentence says "She"
  s.MarrInfo();
  // "She" rather than "Mary", because NoParentInfo was false when MarrInfo started.
  EXPECT_EQ(s.BirthInformation, "She was born 1850. ");
  EXPECT_EQ(s.DeathInformation, "She died 1920. ");
  EXPECT_EQ(s.ParentInformation, "The parents of Mary are unknown. ");
  // Mary has no parents in the tree, so the parent sentence set the flag on the way.
  EXPECT_TRUE(s.NoParentInfo);

  Regi().Seek("=", {2});
  s.MarrInfo();
  EXPECT_EQ(s.MarriageInformation, "");
  EXPECT_EQ(s.BirthInformation, "");
  EXPECT_EQ(s.DeathInformation, "");
  EXPECT_EQ(s.ParentInformation, "");
  EXPECT_EQ(CurrentRin(), 1);
}

// Born ABT 1901 counts as after 1900, while 1900 itself does not. With no birth date, a
// christening in 1950 decides the matter, and someone with no dates keeps everything. Once dates
// are omitted, even the death place alone gives no sentence and no labelled line.
TEST_F(SentencesTest, OmittedDates) {
  const Person alive{.rin = 1, .sex = "M", .birtDate = "ABT 1901", .deatPlac = "Leeds"};
  const Person born1900{.rin = 2, .sex = "M", .birtDate = "1900", .deatPlac = "Leeds"};
  const Person noDates{.rin = 3, .sex = "M", .birtPlac = "York", .deatPlac = "Leeds"};
  const Person christened{.rin = 4, .sex = "M", .bapmDate = "1950", .deatPlac = "Leeds"};
  for (const Person& p : {alive, born1900, noDates, christened}) Add(p);
  struct Case {
    long rin;
    bool omitted;
  } cases[] = {{1, true}, {2, false}, {3, false}, {4, true}};
  OmitAfter1900();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rin);
    On(c.rin);
    EXPECT_EQ(s.DatesOmitted(), c.omitted);
    s.BirtInfo();
    s.DeatInfo();
    EXPECT_EQ(s.BirthInformation.empty(), c.omitted);
    EXPECT_EQ(s.DeathInformation.empty(), c.omitted);
    EXPECT_EQ(s.FamRecLine("Died.........: ", "", "Leeds").empty(), c.omitted);
  }

  // With the option off nothing is omitted, and after a seek that found nobody neither.
  s.Rule = {false, "1900"};
  On(1);
  EXPECT_FALSE(s.DatesOmitted());
  OmitAfter1900();
  // A failed seek leaves no current person, and DatesOmitted is then false even with the rule on.
  EXPECT_FALSE(test::SeekPerson(fx.Tables(), 42));
  EXPECT_FALSE(s.DatesOmitted());
  // The label in italics, then the date, then <BR>; with no place there is no comma.
  EXPECT_EQ(s.FamRecLine("Married.: ", "1925", ""), "<I>Married.: </I>1925<BR>");

  // A year that is not a number is an error once a date needs it.
  s.Rule = {true, "19OO"};
  On(1);
  // The year is only parsed when a date has to be compared with it: person 1 has a birth date and
  // throws, while person 3 has none and does not.
  EXPECT_THROW(s.BirtInfo(), std::invalid_argument);
  On(3);
  EXPECT_NO_THROW(s.BirtInfo());
}

// Names are HTML-escaped. IndexedName puts the surname first and leaves a trailing space where the
// title is empty. FamRecLine trims the date and place, joins them with ", " and gives an empty
// line when both are blank.
TEST_F(SentencesTest, LabelledLinesAndNames) {
  Add({.rin = 1,
       .given = "<script>alert(1)</script>",
       .surname = "Smith & Sons",
       .title = "",
       .sex = "M"});
  On(1);
  EXPECT_EQ(s.IndiName(), "&lt;script&gt;alert(1)&lt;/script&gt; Smith &amp; Sons");
  EXPECT_EQ(s.IndexedName(), "Smith &amp; Sons, &lt;script&gt;alert(1)&lt;/script&gt; ");
  struct Case {
    const char *date, *place, *line;
  } cases[] = {
      {"3 MAR 1850", "Leeds", "<I>Born.........: </I>3 MAR 1850, Leeds<BR>"},
      {" 3 MAR 1850 ", "  ", "<I>Born.........: </I>3 MAR 1850<BR>"},
      {"", "Leeds <UK>", "<I>Born.........: </I>Leeds &lt;UK&gt;<BR>"},
      {" ", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(s.FamRecLine("Born.........: ", c.date, c.place), c.line);
  }
}

}  // namespace
}  // namespace kw::report
