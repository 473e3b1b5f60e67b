// The detail tables filled from kept records: facts in file order with their details, names with
// their parts and variants, sources, citations and repositories, notes, media and their links,
// places, associations and the children of families; pointers to records read later completed
// at the end; places shared by imports.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "db/Database.h"
#include "db/Recordset.h"
#include "gedcom/RecordTables.h"
#include "support/KeptText.h"
#include "support/TreeFixture.h"

namespace kw::gedcom {
namespace {

using Rows = std::vector<std::string>;

// Each test gets a fresh tree in `fixture`, so RecNo, Rin and PlaceNo values start from 1; a test
// may call Keep more than once to import into the same tree.
class RecordTablesTest : public ::testing::Test {
 protected:
  // Feeds the records of `gedcom` to the detail tables inside one transaction, as an import does.
  void Keep(std::string_view gedcom) {
    // Taken by reference: the transaction and RecordTables must work on the tree's own database,
    // not a copy.
    db::Database& db = *fixture.Tables().Db;
    db::Transaction transaction(db);
    RecordTables tables(fixture.Tables());
    // Records are added in file order; a pointer to a record not yet added cannot be resolved
    // here.
    for (const KeptRecord& record : test::KeptRecords(gedcom)) tables.Add(record);
    // Finish must come before Commit: it resolves pointers to records added later (e.g. a family's
    // CHIL before the INDI) and rebuilds the indexes that constructing RecordTables dropped.
    tables.Finish();
    transaction.Commit();
  }

  // The chosen fields of every row of `table` in the order added, joined with "|".
  Rows Read(const char* table, std::initializer_list<const char*> fields) {
    Rows rows;
    // Rows are read in recordset order, which the expected rows take to be the order they were
    // added.
    auto t = fixture.Tables().Db->OpenRecordset(table);
    for (t->MoveFirst(); !t->Eof(); t->MoveNext()) {
      std::string row;
      for (const char* field : fields) {
        // A '|' goes before every field but the first. Checking only row.empty() would drop the
        // separator after an empty first field, so the field is also compared (as a pointer) with
        // the first one.
        if (!row.empty() || field != *fields.begin()) row += '|';
        row += t->Field(field).AsText();
      }
      rows.push_back(row);
    }
    return rows;
  }

  test::TreeFixture fixture;
};

// No HEAD counts here as record 1, so I1 is RecNo 2 and F1 RecNo 3. LineNo counts a record's lines
// after its level 0 line, so BIRT is 3 after NAME and SEX. NAME, SEX, _UID and FAMS make no Fact
// row. RESI's ADDR parts, its CONT line included, are joined with ", ". A family's facts carry its
// MRIN in Rin.
TEST_F(RecordTablesTest, FactsInFileOrderWithTheirDetails) {
  Keep(
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n"
      "1 NAME John /Smith/\n"
      "1 SEX M\n"
      "1 BIRT\n2 DATE ABT 1850\n2 PLAC Leeds, Yorkshire\n2 SOUR @S1@\n"
      "1 OCCU Farmer\n2 DATE 1881\n"
      "1 RESI\n2 ADDR 12 Mill Lane\n3 CONT Upper Town\n3 CITY Leeds\n3 POST LS1\n3 CTRY England\n"
      "1 EVEN Won the ploughing match\n2 TYPE Prize\n2 AGNC Show committee\n"
      "1 _MILT\n2 DATE 1870\n"
      "1 _UID 0123ABCD\n"
      "1 DEAT Y\n2 AGE 72y\n2 CAUS Fever\n"
      "1 FAMS @F1@\n"
      "0 @F1@ FAM\n"
      "1 HUSB @I1@\n"
      "1 MARR\n2 DATE 3 MAY 1875\n2 HUSB\n3 AGE 25\n2 WIFE\n3 AGE 22\n"
      "1 DIV Y\n"
      "0 @S1@ SOUR\n"
      "0 TRLR\n");
  // SortKey: the Julian Day Number the date's range starts on (0 without a date).
  EXPECT_EQ(
      Read("Fact", {"RecNo", "LineNo", "Rin", "OnFamily", "Tag", "Type", "Value", "Date", "Place",
                    "Age", "HusbAge", "WifeAge", "Cause", "Address", "Agency", "SortKey"}),
      (Rows{"2|3|1|False|BIRT|||ABT 1850|Leeds, Yorkshire|||||||2396759",
            "2|7|1|False|OCCU||Farmer|1881||||||||2408082",
            "2|9|1|False|RESI|||||||||12 Mill Lane, Upper Town, Leeds, LS1, England||0",
            "2|14|1|False|EVEN|Prize|Won the ploughing match||||||||Show committee|0",
            "2|17|1|False|_MILT|||1870||||||||2404064",  // an extension with a date; not _UID
            "2|20|1|False|DEAT||Y|||72y|||Fever|||0",
            "3|2|1|True|MARR|||3 MAY 1875|||25|22||||2406012", "3|8|1|True|DIV||Y|||||||||0"}));
}

// There is no HEAD, so I1 is RecNo 1. Seq counts NAME lines (1 to 4), and ROMN, FONE and TRAN
// share their NAME's Seq. GIVN and SURN replace the parts taken from the slashes ("Anne", not
// "Ann"). An unclosed "/Lee" still gives the surname Lee, and "Mary //" gives an empty one.
TEST_F(RecordTablesTest, NamesWithTheirPartsAndVariants) {
  Keep(
      "0 @I1@ INDI\n"
      "1 NAME Dr. John Henry /Smith/ Jr.\n2 NPFX Dr.\n2 NICK Jack\n2 TYPE birth\n"
      "2 ROMN Jon /Smit/\n3 TYPE romaji\n3 SURN Smit\n"
      "2 FONE Djon /Smis/\n"
      "1 NAME Hotspur\n"
      "1 NAME Ann /de la Mare/\n2 GIVN Anne\n2 SPFX de la\n2 SURN Mare\n2 NSFX III\n"
      "1 NAME /Lee\n"
      "2 TRAN /Li/\n3 LANG zh\n"
      "0 @I2@ INDI\n"
      "1 NAME Mary //\n");
  EXPECT_EQ(
      Read("PersonName", {"RecNo", "LineNo", "Rin", "Seq", "Variant", "Name", "Given", "Surname",
                          "Prefix", "Suffix", "SurnamePrefix", "Nickname", "Type"}),
      (Rows{"1|1|1|1||Dr. John Henry /Smith/ Jr.|Dr. John Henry|Smith|Dr.|Jr.||Jack|birth",
            "1|5|1|1|ROMN|Jon /Smit/|Jon|Smit|||||romaji",
            "1|8|1|1|FONE|Djon /Smis/|Djon|Smis|||||", "1|9|1|2||Hotspur|Hotspur||||||",
            "1|10|1|3||Ann /de la Mare/|Anne|Mare||III|de la||", "1|15|1|4||/Lee||Lee|||||",
            "1|16|1|4|TRAN|/Li/||Li|||||", "2|1|2|1||Mary //|Mary||||||"}));
}

// OwnerLineNo is the fact line a citation sits under, 0 at record level. SourceRecNo is 0 for an
// inline source and for S9, which names no record. An inline source's text joins its value and its
// TEXT with a newline. The TITL's CONC adds " of Leeds", and an inline REPO gives RepoName with
// RepoRecNo 0.
TEST_F(RecordTablesTest, SourcesCitationsAndRepositories) {
  Keep(
      "0 @I1@ INDI\n"
      "1 BIRT\n2 DATE 1850\n"
      "2 SOUR @S1@\n3 PAGE Folio 12\n3 QUAY 3\n3 DATA\n4 DATE 4 JUN 1850\n4 TEXT Born to John\n"
      "5 CONT and Mary\n"
      "2 SOUR Family bible\n3 TEXT Written inside the cover\n"
      "1 SOUR @S2@\n2 PAGE p. 4\n"
      "1 SOUR @S9@\n"
      "0 @S1@ SOUR\n1 TITL Parish registers\n2 CONC  of Leeds\n1 AUTH Church of St Peter\n"
      "1 PUBL Leeds, 1900\n1 ABBR PR Leeds\n1 TEXT Baptisms\n1 REPO @R1@\n2 CALN PR/12\n"
      "0 @S2@ SOUR\n1 TITL Census\n1 REPO County record office\n"
      "0 @R1@ REPO\n1 NAME Record Office\n1 ADDR Town Hall\n2 CITY Leeds\n"
      "0 @I2@ SOUR\n");  // not a source: a pointer names no record of another kind
  EXPECT_EQ(Read("Citation", {"RecNo", "LineNo", "OwnerLineNo", "SourceXRef", "SourceRecNo", "Text",
                              "Page", "Quality", "Date"}),
            (Rows{"1|3|1|S1|2|Born to John\nand Mary|Folio 12|3|4 JUN 1850",
                  "1|9|1||0|Family bible\nWritten inside the cover|||", "1|11|0|S2|3||p. 4||",
                  "1|13|0|S9|0||||"}));
  EXPECT_EQ(Read("Source", {"RecNo", "XRef", "Title", "Author", "Publication", "Abbreviation",
                            "Text", "RepoXRef", "RepoRecNo", "CallNumber", "RepoName"}),
            (Rows{"2|S1|Parish registers of Leeds|Church of St Peter|Leeds, 1900|PR Leeds|"
                  "Baptisms|R1|4|PR/12|",
                  "3|S2|Census||||||0||County record office", "5|I2|||||||0||"}));
  EXPECT_EQ(Read("Repository", {"RecNo", "XRef", "Name", "Address"}),
            Rows{"4|R1|Record Office|Town Hall, Leeds"});
}

TEST_F(RecordTablesTest, NoteRecordsInlineNotesAndPointers) {
  Keep(
      "0 @I1@ INDI\n"
      "1 NOTE @N1@\n"
      "1 NOTE Lived at the mill\n2 CONC er's cottage\n2 CONT for forty years.\n"
      "1 BIRT\n2 NOTE @N9@\n2 SOUR @S1@\n3 NOTE Entry damaged\n"
      "1 SNOTE @N2@\n"
      "0 @N1@ NOTE First line\n1 CONT Second line\n1 SOUR @S1@\n2 NOTE About the source\n"
      "0 @N2@ SNOTE A shared note\n"
      "0 @S1@ SOUR\n1 NOTE @N1@\n");
  EXPECT_EQ(Read("Note", {"RecNo", "LineNo", "OwnerLineNo", "XRef", "NoteRecNo", "Text"}),
            (Rows{"1|1|0|N1|2|", "1|2|0||0|Lived at the miller's cottage\nfor forty years.",
                  "1|4|3|N9|0|",  // a pointer to no record
                  "1|6|5||0|Entry damaged", "1|7|0|N2|3|", "2|0|0|N1|0|First line\nSecond line",
                  "2|2|1||0|About the source", "3|0|0|N2|0|A shared note", "4|1|0|N1|2|"}));
}

// Only pointers make MediaLink rows (M9 unresolved gives 0). An inline OBJE makes a Media row at
// its own line (4) with its owner BIRT (2). Seq counts FILE lines within one object. M2's FORM and
// TITL written directly under OBJE apply to its file. M3, with no FILE, still gets a row.
TEST_F(RecordTablesTest, MediaObjectsAndLinks) {
  Keep(
      "0 @I1@ INDI\n"
      "1 OBJE @M1@\n"
      "1 BIRT\n2 OBJE @M2@\n2 OBJE\n3 FILE certificate.jpg\n4 FORM jpeg\n3 TITL Certificate\n"
      "1 OBJE @M9@\n"
      "0 @M1@ OBJE\n1 FILE front.jpg\n2 FORM jpeg\n2 TITL Front\n1 FILE back.png\n2 FORM png\n"
      "0 @M2@ OBJE\n1 FORM bmp\n1 TITL Old style\n1 FILE scan.bmp\n"
      "0 @M3@ OBJE\n1 NOTE Lost\n");
  EXPECT_EQ(Read("MediaLink", {"RecNo", "LineNo", "OwnerLineNo", "MediaXRef", "MediaRecNo"}),
            (Rows{"1|1|0|M1|2", "1|3|2|M2|3", "1|8|0|M9|0"}));
  EXPECT_EQ(
      Read("Media", {"RecNo", "LineNo", "OwnerLineNo", "Seq", "XRef", "File", "Form", "Title"}),
      (Rows{"1|4|2|1||certificate.jpg|jpeg|Certificate", "2|0|0|1|M1|front.jpg|jpeg|Front",
            "2|0|0|2|M1|back.png|png|", "3|0|0|1|M2|scan.bmp|bmp|Old style", "4|0|0|1|M3|||"}));
}

// Jurisdictions are split at commas and trimmed, with empty parts kept. N, S, E and W prefixes set
// the sign (S 33.5 gives -33.5, E.25 gives 0.25). "12,5" and "W200" give no number, but their text
// is kept. Signed plain numbers are taken as they are. An empty PLAC gives PlaceNo 0. Count is how
// many facts name the place: Leeds has 3 (BIRT, CHR, MARR).
TEST_F(RecordTablesTest, PlacesOnceEachWithJurisdictionsCoordinatesAndCounts) {
  Keep(
      "0 @I1@ INDI\n"
      "1 BIRT\n2 PLAC Leeds, Yorkshire, England\n"
      "1 CHR\n2 PLAC Leeds, Yorkshire, England\n3 MAP\n4 LATI N53.7997\n4 LONG W1.5492\n"
      "1 DEAT\n2 PLAC leeds, Yorkshire, England\n"
      "1 BURI\n2 PLAC  , Wrenfield,,Northmark \n3 MAP\n4 LATI S 33.5\n4 LONG E.25\n"
      "1 RESI\n2 PLAC Brook\n3 MAP\n4 LATI 12,5\n4 LONG W200\n"
      "1 CENS\n2 PLAC Ford\n3 MAP\n4 LATI -12.5\n4 LONG 100\n"
      "1 EVEN\n2 PLAC \n"
      "0 @F1@ FAM\n"
      "1 MARR\n2 PLAC Leeds, Yorkshire, England\n3 MAP\n4 LATI N1\n4 LONG E1\n");
  // The first coordinates given for a place stay; a place differing in letter case is another.
  EXPECT_EQ(Read("Place", {"PlaceNo", "Place", "Jurisdictions", "Latitude", "Longitude",
                           "LatitudeText", "LongitudeText", "Count"}),
            (Rows{"1|Leeds, Yorkshire, England|Leeds|Yorkshire|England|53.7997|-1.5492|N53.7997|"
                  "W1.5492|3",
                  "2|leeds, Yorkshire, England|leeds|Yorkshire|England|||||1",
                  "3| , Wrenfield,,Northmark ||Wrenfield||Northmark|-33.5|0.25|S 33.5|E.25|1",
                  "4|Brook|Brook|||12,5|W200|1", "5|Ford|Ford|-12.5|100|-12.5|100|1"}));
  // MARR names place 1 although its MAP differs, because places are matched by their text.
  EXPECT_EQ(Read("Fact", {"Tag", "PlaceNo"}),
            (Rows{"BIRT|1", "CHR|1", "DEAT|2", "BURI|3", "RESI|4", "CENS|5", "EVEN|0", "MARR|1"}));

  // Another import into the same tree names the same rows.
  Keep("0 @I1@ INDI\n1 BIRT\n2 PLAC Ford\n1 DEAT\n2 PLAC Stanmere\n3 MAP\n4 LATI N0\n4 LONG E0\n");
  // Ford is found again (Count 1 to 2), and Stanmere becomes place 6 with latitude 0 from "N0".
  EXPECT_EQ(Read("Place", {"PlaceNo", "Place", "Latitude", "Count"}),
            (Rows{"1|Leeds, Yorkshire, England|53.7997|3", "2|leeds, Yorkshire, England||1",
                  "3| , Wrenfield,,Northmark |-33.5|1", "4|Brook||1", "5|Ford|-12.5|2",
                  "6|Stanmere|0|1"}));
}

// TargetRin and ChildRin are 0 for I8 and I9, which have no record. A ROLE under an event's ASSO
// fills Relation, with the event line (4) as owner. A child's Pedigree comes from its FAMC PEDI
// for that same family, so I2 is adopted in F1 and birth in F2. F2 is RecNo 6 but Mrin 2.
TEST_F(RecordTablesTest, AssociationsAndTheChildrenOfFamilies) {
  Keep(
      // A family before its children: the children's RINs and pedigrees come at the end.
      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I3@\n1 CHIL @I9@\n"
      "0 @I1@ INDI\n1 FAMS @F1@\n"
      "1 ASSO @I3@\n2 RELA Godfather\n"
      "1 BAPM\n2 ASSO @I4@\n3 ROLE WITN\n"
      "0 @I2@ INDI\n1 FAMC @F1@\n2 PEDI adopted\n1 FAMC @F2@\n2 PEDI birth\n"
      "0 @I3@ INDI\n1 FAMC @F1@\n"
      "0 @I4@ INDI\n1 ASSO @I1@\n2 RELA Friend\n1 ASSO @I8@\n"
      // A family after its children.
      "0 @F2@ FAM\n1 WIFE @I3@\n1 CHIL @I4@\n1 CHIL @I2@\n");
  EXPECT_EQ(Read("Association",
                 {"RecNo", "LineNo", "OwnerLineNo", "Rin", "TargetXRef", "TargetRin", "Relation"}),
            (Rows{"2|2|0|1|I3|3|Godfather", "2|5|4|1|I4|4|WITN", "5|1|0|4|I1|1|Friend",
                  "5|3|0|4|I8|0|"}));
  EXPECT_EQ(
      Read("FamilyChild", {"RecNo", "LineNo", "Mrin", "Seq", "ChildXRef", "ChildRin", "Pedigree"}),
      (Rows{"1|2|1|1|I2|2|adopted", "1|3|1|2|I3|3|", "1|4|1|3|I9|0|", "6|2|2|1|I4|4|",
            "6|3|2|2|I2|2|birth"}));
}

// Pointers find their records whatever the identifiers look like: numbers far apart, many
// prefixes, no number, leading zeros; a number met far ahead of the others and named again once
// many more identifiers were met.
TEST_F(RecordTablesTest, PointersFindRecordsOfEveryIdentifier) {
  // I07 and I7 must stay distinct, and I4294967296 is beyond 32 bits.
  std::vector<std::string> xrefs = {"I100000", "I07", "I7", "X", "I-1", "123", "I4294967296"};
  for (char a = 'A'; a <= 'Z'; ++a) xrefs.push_back(std::string{'P', a, '1'});
  for (char a = 'A'; a <= 'Z'; ++a) xrefs.push_back(std::string{'Q', a, '2'});
  std::string gedcom = "0 @F1@ FAM\n";
  for (const std::string& xref : xrefs) gedcom += "1 CHIL @" + xref + "@\n";
  // 40,000 note records lie between the CHIL pointers and the individuals they name.
  for (int i = 1; i <= 40'000; ++i) gedcom += "0 @N" + std::to_string(i) + "@ NOTE\n";
  for (const std::string& xref : xrefs) gedcom += "0 @" + xref + "@ INDI\n";
  gedcom += "0 @F2@ FAM\n1 CHIL @I100000@\n1 CHIL @QZ2@\n";
  Keep(gedcom);
  const Rows rows = Read("FamilyChild", {"ChildXRef", "ChildRin"});
  ASSERT_EQ(rows.size(), xrefs.size() + 2);
  // Individuals get RINs in the order their records appear, so the i-th xref has RIN i+1.
  for (std::size_t i = 0; i < xrefs.size(); ++i)
    EXPECT_EQ(rows[i], xrefs[i] + "|" + std::to_string(i + 1));
  EXPECT_EQ(rows[xrefs.size()], "I100000|1");
  // QZ2, the last individual, has RIN xrefs.size(), i.e. 7 + 26 + 26 = 59.
  EXPECT_EQ(rows[xrefs.size() + 1], "QZ2|" + std::to_string(xrefs.size()));
}

// The import seeks nothing in the detail tables: their indexes go for the import and are built
// again, over the rows, by Finish.
TEST_F(RecordTablesTest, IndexesAreBuiltAtTheEnd) {
  // In a fresh tree, counts the indexes on the eleven detail tables.
  db::Database& db = *fixture.Tables().Db;
  auto indexes = [&] {
    long count = 0;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.Handle(),
                       "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name IN "
                       "('Fact', 'PersonName', 'Source', 'Citation', 'Repository', 'Note', "
                       "'Media', 'MediaLink', 'Place', 'Association', 'FamilyChild')",
                       -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
  };
  const long all = indexes();
  // A fresh tree holds 22 indexes on these tables.
  EXPECT_EQ(all, 22);
  db::Transaction transaction(db);
  RecordTables tables(fixture.Tables());
  // Constructing RecordTables already drops every one of them, before any record is added.
  EXPECT_EQ(indexes(), 0);
  for (const KeptRecord& record : test::KeptRecords("0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n"))
    tables.Add(record);
  tables.Finish();
  EXPECT_EQ(indexes(), all);
  transaction.Commit();
  auto names = db.OpenRecordset("PersonName");
  names->Index("NameOrder");
  // After the commit, a seek with keys "b" then "a" finds the name A /B/, so the rebuilt NameOrder
  // index answers seeks.
  names->Seek("=", {"b", "a"});
  EXPECT_FALSE(names->NoMatch());
}

}  // namespace
}  // namespace kw::gedcom
