// What the import makes of the lines of individual and family records: every handled tag, the
// event context, notes, families met first through FAMS, links, numbering, and files that differ
// only in their line terminators.
#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Statement.h"

namespace kw::gedcom {
namespace {

// Wraps a record body in a HEAD with a CHAR line and a closing TRLR; the body must end in a
// newline so that TRLR starts its own line, and the HEAD, CHAR and TRLR lines show up among the
// unstored counts that later tests expect.
std::string Ged(const std::string& body) { return "0 HEAD\n1 CHAR UTF-8\n" + body + "0 TRLR\n"; }

// Each case is imported as its own one-individual file into the same fixture tree, so the rows of
// earlier cases stay and each import adds exactly one individual.
TEST_F(ImportTest, FieldsOfAnIndividual) {
  // A 100-character occupation, longer than the field: the expected value keeps its first 91
  // characters.
  const std::string occu100(100, 'o');
  struct Case {
    const char* name;
    std::string lines;  // under "0 @I1@ INDI"
    const char* field;
    std::string value;
  } cases[] = {
      {"NAME given names keep the space", "1 NAME John Henry /Smith/ Jr.\n", "GivenNames",
       "John Henry "},
      {"NAME surname in capitals", "1 NAME John Henry /Smith/ Jr.\n", "Surname", "SMITH"},
      {"NAME surname only", "1 NAME /Smith/\n", "GivenNames", ""},
      {"NAME surname trimmed", "1 NAME  Ann  /de la Mare / x \n", "Surname", "DE LA MARE"},
      {"NAME given names of a trimmed value", "1 NAME  Ann  /de la Mare / x \n", "GivenNames",
       "Ann  "},
      {"NAME a second one replaces", "1 NAME John /Smith/\n1 NAME Jack /Jones/\n", "GivenNames",
       "Jack "},
      {"NAME a second one replaces the surname", "1 NAME John /Smith/\n1 NAME Jack /Jones/\n",
       "Surname", "JONES"},
      {"NAME without slashes", "1 NAME Hotspur\n", "GivenNames", "Hotspur"},
      {"NAME without slashes has no surname", "1 NAME Hotspur\n", "Surname", ""},
      {"NAME with three slashes", "1 NAME Gerald R/Jr/Ford/\n", "Surname", "JR"},
      {"NAME with one slash", "1 NAME Ann /Lee\n", "Surname", "LEE"},
      {"NAME in capitals by Unicode's rules", "1 NAME /\xC3\xA9milie/\n", "Surname",
       "\xC3\x89MILIE"},
      {"NAME: sharp s in capitals",
       "1 NAME /Gro\xC3\x9F-Stra\xC3\x9F"
       "enmeister/\n",
       "Surname", "GROSS-STRASSENMEISTER"},
      {"TITL cut to 15 characters", "1 TITL Lord of the Manor of Hull\n", "Titl",
       "Lord of the Man"},
      {"TITL cut then trimmed", "1 TITL  Duke of Somersetshire\n", "Titl", "Duke of Somers"},
      {"TITL short", "1 TITL Sir\n", "Titl", "Sir"},
      {"REFN cut to 15 characters", "1 REFN 12345678901234567890\n", "Refn", "123456789012345"},
      {"SEX", "1 SEX M\n", "Sex", "M"},
      {"SEX one character", "1 SEX F extra\n", "Sex", "F"},
      {"SEX nothing after the tag", "1 SEX\n", "Sex", ""},
      {"SEX a blank at column 7", "1 SEX  M\n", "Sex", ""},
      {"SEX a whole UTF-8 character", "1 SEX \xC3\x89t\n", "Sex", "\xC3\x89"},
      {"SEX not given", "1 NAME A /B/\n", "Sex", "U"},
      {"OCCU trimmed", "1 OCCU  Farmer  \n", "Occu", "Farmer"},
      {"OCCU cut to its field", "1 OCCU " + occu100 + "\n", "Occu", occu100.substr(0, 91)},
      {"OCCU a later one replaces", "1 OCCU Miller\n1 OCCU Baker\n", "Occu", "Baker"},
      {"BIRT DATE as written", "1 BIRT\n2 DATE  ABT 1850 \n", "BirtDate", " ABT 1850 "},
      {"BIRT PLAC", "1 BIRT\n2 PLAC Leeds, Yorkshire\n", "BirtPlac", "Leeds, Yorkshire"},
      {"BAPM DATE", "1 BAPM\n2 DATE 3 MAR 1801\n", "BapmDate", "3 MAR 1801"},
      {"BAPM PLAC", "1 BAPM\n2 PLAC York\n", "BapmPlac", "York"},
      {"DEAT DATE", "1 DEAT\n2 DATE 12 JAN 1900\n", "DeatDate", "12 JAN 1900"},
      {"DEAT PLAC", "1 DEAT\n2 PLAC Hull\n", "DeatPlac", "Hull"},
      {"DEAT AGE whole value", "1 DEAT\n2 AGE 74y 3m\n", "DeatAge", "74y 3m"},
      {"BURI DATE", "1 BURI\n2 DATE 15 JAN 1900\n", "BuriDate", "15 JAN 1900"},
      {"BURI PLAC", "1 BURI\n2 PLAC Hull\n", "BuriPlac", "Hull"},
      {"AGE under another event", "1 BIRT\n2 AGE 0\n", "DeatAge", ""},
      {"CHR DATE is not stored", "1 CHR\n2 DATE 1 MAR 1800\n2 PLAC York\n", "BapmDate", ""},
      {"CHR ends the earlier event", "1 BIRT\n1 CHR\n2 DATE 1 MAR 1800\n", "BirtDate", ""},
      {"ADOP DATE is not stored", "1 ADOP\n2 DATE 1805\n", "AdopDate", ""},
      {"ADOP PLAC is not stored", "1 ADOP\n2 PLAC Leeds\n", "AdopPlac", ""},
      {"no event across OCCU", "1 DEAT\n1 OCCU Miller\n2 DATE 1850\n", "DeatDate", ""},
      {"no event across NAME", "1 BIRT\n2 DATE 1801\n1 NAME A /B/\n2 PLAC Ely\n", "BirtPlac", ""},
      {"level 3 is skipped", "1 BIRT\n2 SOUR @S1@\n3 DATE 1900\n", "BirtDate", ""},
      {"other level-2 tags are skipped", "1 BIRT\n2 _DATE 1900\n", "BirtDate", ""},
      {"tags are case-sensitive", "1 name A /B/\n1 birt\n2 date 1900\n", "GivenNames", ""},
      {"tags compare four characters", "1 BIRTH\n2 DATE 1900\n", "BirtDate", "1900"},
      {"SeqNo is left empty", "1 NAME A /B/\n", "SeqNo", "<null>"},
  };
  // The tree keeps every earlier case's row, so the individual of the n-th case has RIN n; rin is
  // counted up after each import to find it.
  long rin = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Import(Ged("0 @I1@ INDI\n" + c.lines));
    ++rin;
    db::Value v = Indi(rin, c.field);
    // A NULL field is shown as "<null>" so that the SeqNo case, which expects NULL, can be told
    // apart from fields that hold an empty string.
    EXPECT_EQ(v.IsNull() ? "<null>" : v.AsText(), c.value);
  }
}

// Same pattern as the individual cases: one FAM record per import, so the n-th case's family has
// MRIN n.
TEST_F(ImportTest, FieldsOfAFamily) {
  struct Case {
    const char* name;
    std::string lines;  // under "0 @F1@ FAM"
    const char* field;
    std::string value;
  } cases[] = {
      {"MARR DATE", "1 MARR\n2 DATE 4 JUN 1880\n", "MarrDate", "4 JUN 1880"},
      {"MARR PLAC", "1 MARR\n2 PLAC Hull\n", "MarrPlac", "Hull"},
      {"no DIV", "1 MARR\n", "Div", "N"},
      {"DIV", "1 DIV Y\n", "Div", "Y"},
      {"DIV nothing after the tag", "1 DIV\n", "Div", ""},
      {"DIV one character, not trimmed", "1 DIV  Y\n", "Div", " "},
      {"DATE under DIV after MARR", "1 MARR\n2 DATE 1880\n1 DIV Y\n2 DATE 1890\n", "MarrDate",
       "1880"},
      {"DIV a whole UTF-8 character", "1 DIV \xC3\xA9t\n", "Div", "\xC3\xA9"},
      {"MarrNo of a family without FAMS", "1 MARR\n", "MarrNo", "0"},
      {"no spouses", "1 MARR\n", "Husb", "0"},
  };
  long mrin = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Import(Ged("0 @F1@ FAM\n" + c.lines));
    ++mrin;
    // AsText gives numeric fields as text here, so a Husb of 0 and a MarrNo of 0 are compared as
    // "0".
    EXPECT_EQ(Fam(mrin, c.field).AsText(), c.value);
  }
}

TEST_F(ImportTest, NotesAreJoinedAndCapped) {
  Import(
      Ged("0 @I1@ INDI\n1 NOTE  a \n2 CONT b\n2 CONC c\n1 NOTE d\n"
          "0 @I2@ INDI\n1 NAME No /Notes/\n"
          "0 @F1@ FAM\n1 HUSB @I1@\n1 NOTE from the family\n2 CONT more\n"
          "0 @I3@ INDI\n1 NOTE @N1@\n2 CONT\n"
          "0 @N1@ NOTE a note record\n1 CONT is\n1 CONC  joined\n"));
  // By the expected strings, the text of separate NOTE lines is joined with CR LF CR LF, CONC text
  // follows without a space, and the whole note ends with a space.
  EXPECT_EQ(Note(1), "a bc \r\n\r\nd ");
  EXPECT_EQ(Note(2), "<none>");  // the family's note is nobody's
  // The pointer takes the record's text with its CONT and CONC lines; the empty CONT under the
  // pointer adds the second trailing space.
  EXPECT_EQ(Note(3), "a note record is joined  ");
  // Only I1 and I3 get a note row: I2 has no NOTE and the family's note is not stored.
  EXPECT_EQ(Count("NotesTbl"), 2);

  // Capped: a line that would pass 64436 characters is dropped, later shorter ones still fit.
  const std::string line(1000, 'n');
  std::string body = "0 @I1@ INDI\n1 NOTE " + line + "\n";
  // One NOTE line plus 70 CONT lines of 1000 characters, each taking 1001 with its space: 64 of
  // them make 64064, and a 65th would reach 65065, past the cap.
  for (int i = 0; i < 70; ++i) body += "2 CONT " + line + "\n";
  body += "2 CONT end\n1 NOTE last\n";
  Import(Ged(body));
  std::string note = Note(4);
  // 64064 + "end " (4) + CR LF CR LF (4) + "last " (5) = 64077: the lines after the dropped ones
  // still fit.
  EXPECT_EQ(note.size(), 64 * 1001 + 4u + 4u + 5u);  // 64 lines, "end ", CR LF CR LF, "last "
  EXPECT_EQ(note.substr(note.size() - 15), "n end \r\n\r\nlast ");

  // Exactly 64436 characters fit: the separator does, "c " does not, the " " of an empty NOTE
  // does, the next separator does not.
  Import(Ged("0 @I1@ INDI\n1 NOTE " + std::string(64430, 'x') + "\n1 NOTE c\n1 NOTE\n1 NOTE\n"));
  // 64430 + " " + CR LF CR LF = 64435; "c " would make 64437 and is dropped; the empty NOTE's " "
  // makes exactly 64436, and the last separator would pass it.
  EXPECT_EQ(Note(5), std::string(64430, 'x') + " \r\n\r\n ");
}

// Lines an earlier reading put into the wrong field or dropped, each in a small file: what the
// field held then, and what it holds now.
TEST_F(ImportTest, LinesGoWhereTheyStand) {
  // Which helper reads the value: the individual row, the family row, or the note of an
  // individual.
  enum Table { InIndi, InFam, InNote };
  struct Case {
    const char* name;
    std::string body;
    Table table;
    long number;  // RIN or MRIN within the file, from 1
    const char* field;
    std::string was;  // wrong or lost
    std::string is;
  } cases[] = {
      {"DATE under OCCU after BIRT",
       "0 @I1@ INDI\n1 BIRT\n2 DATE 1800\n1 OCCU Miller\n2 DATE 1850\n", InIndi, 1, "BirtDate",
       "1850", "1800"},
      {"PLAC under TITL after DEAT", "0 @I1@ INDI\n1 DEAT\n2 PLAC Hull\n1 TITL Sir\n2 PLAC Rome\n",
       InIndi, 1, "DeatPlac", "Rome", "Hull"},
      {"AGE under NOTE after DEAT", "0 @I1@ INDI\n1 DEAT\n2 AGE 70\n1 NOTE n\n2 AGE 5\n", InIndi, 1,
       "DeatAge", "5", "70"},
      {"DATE under DIV after MARR", "0 @F1@ FAM\n1 MARR\n2 DATE 1880\n1 DIV Y\n2 DATE 1890\n",
       InFam, 1, "MarrDate", "1890", "1880"},
      {"DATE under a level-0 line after BIRT", "0 @I1@ INDI\n1 BIRT\n0 @I2@ INDI\n2 DATE 1900\n",
       InIndi, 2, "BirtDate", "1900", ""},
      {"DATE of a family after a BIRT", "0 @I1@ INDI\n1 BIRT\n0 @F1@ FAM\n2 DATE 1900\n", InIndi, 1,
       "BirtDate", "1900", ""},
      {"NOTE of a family", "0 @I1@ INDI\n1 NOTE own\n0 @F1@ FAM\n1 NOTE family\n2 CONT more\n",
       InNote, 1, "", "own \r\n\r\nfamily more ", "own "},
      {"CONT under SOUR", "0 @I1@ INDI\n1 NOTE a\n1 SOUR s\n2 CONT b\n", InNote, 1, "", "a b ",
       "a "},
      {"CONC", "0 @I1@ INDI\n1 NOTE Robert De Br\n2 CONC uce, Lord\n2 CONT of Skelton\n", InNote, 1,
       "", "Robert De Br of Skelton ", "Robert De Bruce, Lord of Skelton "},
      {"CONC after a line ending in a space", "0 @I1@ INDI\n1 NOTE made a \n2 CONC figure \n",
       InNote, 1, "", "made a ", "made a figure "},
      {"CONC starting with a space", "0 @I1@ INDI\n1 NOTE made a\n2 CONC  figure\n", InNote, 1, "",
       "made a ", "made a figure "},
      {"CONC under a NOTE of a family", "0 @I1@ INDI\n1 NOTE a\n0 @F1@ FAM\n1 NOTE b\n2 CONC c\n",
       InNote, 1, "", "a \r\n\r\nb ", "a "},
      {"NOTE pointer to a later note record",
       "0 @I1@ INDI\n1 NOTE @N1@\n0 @N1@ NOTE first\n1 CONT second\n1 CONC half\n", InNote, 1, "",
       "@N1@ ", "first secondhalf "},
      {"NOTE pointer to an earlier note record", "0 @N7@ NOTE early\n0 @I1@ INDI\n1 NOTE @N7@\n",
       InNote, 1, "", "@N7@ ", "early "},
      {"SEX \xC3\x89", "0 @I1@ INDI\n1 SEX \xC3\x89\n", InIndi, 1, "Sex", "\xC3", "\xC3\x89"},
      {"DIV \xC3\xA9", "0 @F1@ FAM\n1 DIV \xC3\xA9\n", InFam, 1, "Div", "\xC3", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tree keeps the rows of earlier cases, so a record's RIN or MRIN is the count before this
    // import plus its place within the file.
    const long rin = Count("IndiTbl") + c.number;
    const long mrin = Count("FamTbl") + c.number;
    Import(Ged(c.body));
    const std::string value = c.table == InIndi  ? Indi(rin, c.field).AsText()
                              : c.table == InFam ? Fam(mrin, c.field).AsText()
                                                 : Note(rin);
    EXPECT_EQ(value, c.is);
    // Checks that the value also differs from what the earlier reading produced, not only that it
    // equals the current one.
    EXPECT_NE(value, c.was);
  }
}

// A NOTE pointer takes the text of the first note record of its identifier wherever that record
// stands; a pointer to a record the file does not hold stays as written. The note's other
// paragraphs stay in place, and a record's text is cut where the note would pass its limit.
TEST_F(ImportTest, NotePointersTakeTheirRecordsText) {
  // N1 has a SOUR with its own CONT, N2 has an empty first line plus a CONC and a second record of
  // the same identifier, N3 is pointed to by nobody, and N9 does not exist.
  Import(
      Ged("0 @I1@ INDI\n1 NOTE a\n1 NOTE @N1@\n1 NOTE @N2@\n1 NOTE @N1@\n1 NOTE z\n"
          "0 @I2@ INDI\n1 NOTE @N9@\n1 NOTE @N2@\n"
          "0 @N1@ NOTE a longer text\n1 SOUR @S1@\n2 CONT not the note's\n1 CONT and more\n"
          "0 @N2@ NOTE\n1 CONC x\n"
          "0 @N2@ NOTE a second record of N2\n"
          "0 @N3@ NOTE nobody's\n1 CONT line\n"));
  // Traced: "a", N1's text without the SOUR's CONT, N2's first record giving only "x", N1 again,
  // then "z", each NOTE separated by CR LF CR LF.
  EXPECT_EQ(Note(1),
            "a \r\n\r\na longer text and more \r\n\r\nx \r\n\r\na longer text and more "
            "\r\n\r\nz ");
  // The pointer to the absent N9 keeps its own text "@N9@", while the pointer to N2 takes "x".
  EXPECT_EQ(Note(2), "@N9@ \r\n\r\nx ");
  // Four pointers found their record (three in I1, one in I2); the N9 pointer is the one missing.
  EXPECT_EQ(last.Reading.NotesFilled, 4);
  EXPECT_EQ(last.Reading.NotesMissing, 1);
  EXPECT_EQ(last.Reading.JoinedLines, 0);  // a record's CONC lines are counted as its text
  // The records taken and their text lines are stored; the rest of the note records is not.
  UnstoredCounts expected = {{{"HEAD", "HEAD"}, 1}, {{"HEAD", "CHAR"}, 1}, {{"NOTE", "NOTE"}, 2},
                             {{"NOTE", "SOUR"}, 1}, {{"NOTE", "CONT"}, 2}, {{"TRLR", "TRLR"}, 1}};
  // Unstored are the second N2 record and N3 (two NOTE lines), the SOUR under N1, the CONT under
  // that SOUR and the CONT of N3; the records taken and their level-1 CONT lines are stored.
  EXPECT_EQ(last.Unstored, expected);
  {
    // Looks in SQLite's own catalogue for any table whose name starts with ImportNote after the
    // import has ended.
    db::detail::Statement work(f.Tables().Db->Handle(),
                               "SELECT count(*) FROM sqlite_master WHERE name LIKE 'ImportNote%'");
    ASSERT_TRUE(work.Step());
    EXPECT_EQ(work.ColumnInt(0), 0);  // the work tables are gone
  }

  // A record's text is cut at the start of a character where the note reaches 64436 bytes.
  const std::string e = "\xC3\xA9";  // two bytes
  // The note is 64420 x's followed by a pointer to a record of three y's and five two-byte
  // characters.
  Import(Ged("0 @I1@ INDI\n1 NOTE " + std::string(64420, 'x') + "\n1 NOTE @N1@\n0 @N1@ NOTE " +
             std::string(3, 'y') + e + e + e + e + e + "\n"));
  // 64420 + " " + CR LF CR LF + 3 + 2 * 5 + " " = 64439: two characters give way.
  EXPECT_EQ(Note(3), std::string(64420, 'x') + " \r\n\r\nyyy" + e + e + e + " ");
}

// Counts are keyed by the level-2 tag and the level-1 tag it stood under: the two DATEs and the
// PLAC under an OCCU, the AGE under TITL, and I2's DATE with no level-1 line before it, which
// gives an empty key.
TEST_F(ImportTest, ReadingCountsNameWhatWentWhereItStands) {
  Import(
      Ged("0 @I1@ INDI\n1 BIRT\n2 DATE 1800\n1 OCCU Miller\n2 DATE 1850\n2 PLAC York\n"
          "1 OCCU Baker\n2 DATE 1860\n2 AGE 40\n1 SOUR s\n2 CONT d\n2 CONC e\n"
          "1 DEAT\n1 TITL Sir\n2 AGE 70\n1 NOTE a\n2 CONC b\n2 CONC c\n"
          "0 @I2@ INDI\n2 DATE 1900\n1 CHR\n2 DATE 1901\n"
          "0 @F1@ FAM\n1 NOTE f\n2 CONT g\n1 NOTE h\n"));
  ReadingCounts expected;
  expected.KeptFromEvent = {
      {{"DATE", "OCCU"}, 2}, {{"PLAC", "OCCU"}, 1}, {{"AGE", "TITL"}, 1}, {{"DATE", ""}, 1}};
  // The two CONC lines under "NOTE a"; the CONC under the SOUR is not counted as joined.
  expected.JoinedLines = 2;
  expected.FamilyNotes = 2;
  // The CONT under the SOUR line is the one continuation met outside a note.
  expected.ContElsewhere = 1;
  EXPECT_EQ(last.Reading, expected);
}

// FAMS pointers create families before their FAM records: F1, F2, F3 and F4 get MRINs 1 to 4 in
// the order they are first met, and F9, read last, gets 5.
TEST_F(ImportTest, FamiliesMetFirstThroughFams) {
  Import(
      Ged("0 @I1@ INDI\n1 FAMS @F1@\n1 FAMS @F2@\n"
          "0 @I2@ INDI\n1 FAMS @F1@\n"
          "0 @I3@ INDI\n1 FAMS @F3@\n1 FAMS @F1@\n1 FAMS @F4@\n"
          "0 @F2@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1900\n"
          "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
          "0 @F9@ FAM\n"));
  struct Row {
    long mrin;
    long marrNo;
  } rows[] = {{1, 1}, {2, 2}, {3, 1}, {4, 3}, {5, 3}};
  EXPECT_EQ(Count("FamTbl"), 5);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mrin);
    EXPECT_EQ(Fam(r.mrin, "MarrNo").AsLong(), r.marrNo);
  }
  // F2's FAM record fills the row its FAMS pointer made earlier instead of adding a new one.
  EXPECT_EQ(Fam(2, "MarrDate").AsText(), "1900");
  EXPECT_EQ(Fam(1, "Husb").AsLong(), 1);
  EXPECT_EQ(Fam(1, "Wife").AsLong(), 2);
  EXPECT_EQ(Fam(1, "MarrDate").AsText(), "");
}

TEST_F(ImportTest, SpousesAndChildren) {
  Import(
      Ged("0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n0 @P3@ INDI\n"
          "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I9@\n"
          "1 HUSB @I5@\n"
          "0 @I5@ INDI\n1 HUSB @I1@\n1 CHIL @I1@\n1 DIV Y\n"
          "0 @F2@ FAM\n1 HUSB @I5@\n1 WIFE @I9@\n1 CHIL @P3@\n"));
  EXPECT_EQ(Fam(1, "Husb").AsLong(), 0);  // the later HUSB named someone not read yet
  EXPECT_EQ(Fam(1, "Wife").AsLong(), 2);
  EXPECT_EQ(Fam(1, "Div").AsText(), "Y");  // a DIV in an individual record: the current family
  // I9 is nobody: no row. The CHIL in I5's record links to the family read last.
  EXPECT_EQ(Children(1), (std::vector<long>{3, 1}));
  EXPECT_EQ(Fam(2, "Husb").AsLong(), 5);
  EXPECT_EQ(Fam(2, "Wife").AsLong(), 0);
  EXPECT_EQ(Children(2), (std::vector<long>{3}));  // P3 shares the number 3: the first counts
  // Two children for F1 (I3 and I1) and one for F2 (P3, resolved to RIN 3).
  EXPECT_EQ(Count("ChildTbl"), 3);
}

// Cross-reference numbers held far apart and close together, met in any order: a number seen
// again keeps the RIN it was first given, wherever the lookup keeps it.
TEST_F(ImportTest, CrossReferencesOfAnySpreadFindTheirIndividuals) {
  // RINs follow record order, so identifiers 69000, 2147483647 and 0 get RINs 1, 2 and 3 however
  // large their numbers are.
  std::string body = "0 @I69000@ INDI\n0 @I2147483647@ INDI\n0 @I0@ INDI\n";        // RINs 1, 2, 3
  // I1 to I2300 get RINs 4 to 2303, that is 3 + i.
  for (int i = 1; i <= 2300; ++i) body += "0 @I" + std::to_string(i) + "@ INDI\n";  // 4..2303
  body +=
      "0 @I69500@ INDI\n0 @P69000@ INDI\n0 @X2300@ INDI\n"  // 2304, 2305, 2306
      "0 @F1@ FAM\n1 HUSB @I69000@\n1 WIFE @I2147483647@\n1 CHIL @I69500@\n1 CHIL @I0@\n"
      "1 CHIL @I2300@\n1 CHIL @I1@\n1 CHIL @I70000@\n1 CHIL @I2301@\n"
      "0 @F2147483647@ FAM\n1 HUSB @I69500@\n"
      "0 @F3@ FAM\n0 @F2147483647@ FAM\n1 WIFE @I2@\n";
  Import(Ged(body));
  EXPECT_EQ(Count("IndiTbl"), 2306);
  EXPECT_EQ(Fam(1, "Husb").AsLong(), 1);
  EXPECT_EQ(Fam(1, "Wife").AsLong(), 2);
  // Traced: I69500 -> 2304, I0 -> 3, I2300 -> 2303, I1 -> 4; I70000 and I2301 name no record and
  // get no child row.
  EXPECT_EQ(Children(1), (std::vector<long>{2304, 3, 2303, 4}));
  EXPECT_EQ(Count("FamTbl"), 3);  // the second F2147483647 record goes on with MRIN 2
  EXPECT_EQ(Fam(2, "Husb").AsLong(), 2304);
  // The WIFE line of the repeated F2147483647 record names I2, which has RIN 3 + 2 = 5.
  EXPECT_EQ(Fam(2, "Wife").AsLong(), 5);
}

TEST_F(ImportTest, NumbersFollowTheTreeAndASecondImportAddsACopy) {
  {
    // Puts an individual with RIN 120 and a family with MRIN 40 in the tree first, so that
    // imported numbers have to continue after them.
    auto tree = &f.Tables();
    tree->IndiTbl->AddNew();
    tree->IndiTbl->SetField("RIN", 120);
    tree->IndiTbl->Update();
    tree->FamTbl->AddNew();
    tree->FamTbl->SetField("MRIN", 40);
    tree->FamTbl->Update();
  }
  const std::string text =
      Ged("0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F1@\n0 @I2@ INDI\n1 FAMS @F1@\n"
          "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I2@\n");
  Import(text);
  Import(text);
  // 120 plus two individuals from each import; the first import gives I1, I2 and F1 the numbers
  // 121, 122 and 41, the second gives 123, 124 and 42.
  EXPECT_EQ(Count("IndiTbl"), 5);
  EXPECT_EQ(Count("FamTbl"), 3);
  EXPECT_EQ(Indi(121, "Surname").AsText(), "B");
  EXPECT_EQ(Indi(123, "Surname").AsText(), "B");
  EXPECT_EQ(Fam(41, "Husb").AsLong(), 121);
  EXPECT_EQ(Fam(42, "Husb").AsLong(), 123);
  EXPECT_EQ(Fam(42, "Wife").AsLong(), 124);
  EXPECT_EQ(Children(42), (std::vector<long>{124}));
  // The cross-reference work tables are emptied once the import has ended.
  EXPECT_EQ(Count("IndiXRef"), 0);
  EXPECT_EQ(Count("FamXRef"), 0);
}

TEST_F(ImportTest, StaleWorkRowsAreEmptiedAtTheStart) {
  // A stale work row mapping identifier 1 to RIN 999; if it were still read at the start, the HUSB
  // line would take that RIN instead of the new individual's 1.
  auto& xref = *f.Tables().IndiXRef;
  xref.AddNew();
  xref.SetField("Indi", 1);
  xref.SetField("RIN", 999);
  xref.Update();
  Import(Ged("0 @I1@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n"));
  EXPECT_EQ(Fam(1, "Husb").AsLong(), 1);
  EXPECT_EQ(Count("IndiXRef"), 0);
}

TEST_F(ImportTest, UnstoredLinesAreCountedByRecordKindAndTag) {
  // Raw text without Ged: it starts with a UTF-8 byte order mark and its TRLR has no final
  // newline.
  Import(
      "\xEF\xBB\xBF"
      "0 HEAD\n1 SOUR X\n2 VERS 1\n"
      "0 @I1@ INDI\n1 NAME A /B/\n2 GIVN A\n1 CHR\n2 DATE 1800\n1 BIRT\n2 DATE 1801\n"
      "2 SOUR @S1@\n3 PAGE 4\n1 NOTE n\n2 CONC m\n1 HUSB @I1@\n"
      "0 @F1@ FAM\n1 HUSB @I9@\n1 WIFE @I1@\n1 CHIL @I8@\n1 CHIL @I1@\n1 _UID 5\n"
      "0 @S1@ SOUR\n1 TITL t\n0 TRLR");
  // Among the unstored lines are the CHR and its DATE, the level-3 PAGE, the HUSB in an individual
  // record, and the FAM's HUSB and CHIL that name the absent I9 and I8, while NOTE's CONC is
  // stored.
  UnstoredCounts expected = {
      {{"HEAD", "HEAD"}, 1}, {{"HEAD", "SOUR"}, 1}, {{"HEAD", "VERS"}, 1}, {{"INDI", "GIVN"}, 1},
      {{"INDI", "CHR"}, 1},  {{"INDI", "DATE"}, 1}, {{"INDI", "SOUR"}, 1}, {{"INDI", "PAGE"}, 1},
      {{"INDI", "HUSB"}, 1}, {{"FAM", "HUSB"}, 1},  {{"FAM", "CHIL"}, 1},  {{"FAM", "_UID"}, 1},
      {{"SOUR", "SOUR"}, 1}, {{"SOUR", "TITL"}, 1}, {{"TRLR", "TRLR"}, 1},
  };
  EXPECT_EQ(last.Unstored, expected);
  // 3 HEAD lines, 12 in I1, 6 in F1, 2 in S1 and TRLR make 24.
  EXPECT_EQ(last.LinesRead, 24);
}

TEST_F(ImportTest, UnstoredCountsAddUpAcrossRecordsAndKinds) {
  // The same short tag in two kinds of record, a tag too long for the counts' quick path, and
  // tags that differ only in their length, each met again in later records.
  std::string text = "0 HEAD\n1 SOUR X\n";
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    // Each of the three rounds adds one of each tag; _AA appears twice per individual, hence 6 in
    // all.
    text += "0 @I" + n + "@ INDI\n1 SOUR s\n1 _LONGERTAG a\n1 _A\n1 _AA\n1 _AA\n";
    // In SOUR records both the level-0 record line and its level-1 SOUR count under "SOUR", giving
    // 6 over three records.
    text += "0 @S" + n + "@ SOUR\n1 SOUR t\n1 _LONGERTAG b\n";
  }
  Import(text + "0 TRLR");
  UnstoredCounts expected = {
      {{"HEAD", "HEAD"}, 1},       {{"HEAD", "SOUR"}, 1},       {{"INDI", "SOUR"}, 3},
      {{"INDI", "_LONGERTAG"}, 3}, {{"INDI", "_A"}, 3},         {{"INDI", "_AA"}, 6},
      {{"SOUR", "SOUR"}, 6},       {{"SOUR", "_LONGERTAG"}, 3}, {{"TRLR", "TRLR"}, 1},
  };
  EXPECT_EQ(last.Unstored, expected);
}

TEST_F(ImportTest, LineTerminatorsGiveTheSameTree) {
  const std::string lf =
      Ged("0 @I1@ INDI\n1 NAME Ann /Lee/\n1 BIRT\n2 DATE 1900\n1 NOTE a\n2 CONT b\n"
          "1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Bob /Lee/\n1 FAMS @F1@\n"
          "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 PLAC Hull\n");
  std::string crlf;
  std::string cr;
  // Builds the same file with CR LF and with a bare CR in place of each LF.
  for (char c : lf) {
    crlf += c == '\n' ? "\r\n" : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  Import(lf);
  TreeRows expected = Rows(false);
  // The third text is the LF file without its final newline, so TRLR ends the file unterminated.
  for (const std::string& text : {crlf, cr, lf.substr(0, lf.size() - 1)}) {
    // A fresh driver gives each text its own empty tree, numbered from 1 like the first import's,
    // so its rows can equal the expected ones.
    ImportDriver other;
    other.Import(text);
    EXPECT_EQ(other.Rows(false), expected);
  }
}

}  // namespace
}  // namespace kw::gedcom
