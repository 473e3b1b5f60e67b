// The record set contract the rest of the program relies on: seeks, moves, order of keys,
// adding, editing and deleting, bookmarks, counts and errors.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"

namespace kw::db {
namespace {

using kw::test::All;
using kw::test::Walk;

// The locale string is passed unchanged to CreateDatabase for every test's database.
constexpr std::string_view kLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

// Each test starts from a new database file in its own temporary directory, holding IndiTbl and
// FamTbl, with `indi` opened on IndiTbl and no index chosen yet.
class RecordsetTest : public ::testing::Test {
 protected:
  RecordsetTest() {
    // The tables must exist before OpenRecordset is called, since opening an unknown table throws
    // DbError.
    db = Database::CreateDatabase(dir / "tree.kwt", kLocale);
    CreateIndiTbl(*db);
    CreateFamTbl(*db);
    indi = db->OpenRecordset("IndiTbl");
  }

  // AddPerson runs the AddNew, SetField and Update cycle. Taking Value lets callers pass kNull,
  // and because AddNew keeps the current record, adding never moves `indi`. Update throws DbError
  // on a duplicate RIN, and the record stays pending.
  void AddPerson(long rin, Value surname, Value given) {
    indi->AddNew();
    indi->SetField("RIN", rin);
    indi->SetField("Surname", std::move(surname));
    indi->SetField("GivenNames", std::move(given));
    indi->Update();
  }

  // RINs of IndiTbl from the current record on.
  std::vector<Value> Rins(bool forward = true) { return Walk(*indi, "RIN", forward); }

  // Members are destroyed in reverse order of declaration, so `indi` and then `db` go before the
  // temporary directory is removed.
  kw::test::TempDir dir;
  std::unique_ptr<Database> db;
  std::unique_ptr<Recordset> indi;
};

// Numbers turns a list of longs into Values, so it can be compared with the results of Walk and
// All.
std::vector<Value> Numbers(std::initializer_list<long> numbers) {
  return std::vector<Value>(numbers.begin(), numbers.end());
}

// Judged by the cases, the Name index orders by Surname and then GivenNames, ignoring case and
// trailing spaces. Equal keys keep the order they were added in. The index order here is Brown(3),
// smith Anne(2), Smith John(1), Smith "john  "(5), Smythe(4). So ">" Smith skips every Smith and
// lands on 4, and "<=" Smith lands on the last Smith, 5.
TEST_F(RecordsetTest, SeekLandsWhereTheComparisonSays) {
  AddPerson(1, "Smith", "John");
  AddPerson(2, "smith", "Anne");
  AddPerson(3, "Brown", "Zoe");
  AddPerson(4, "Smythe", "Carl");
  AddPerson(5, "Smith", "john  ");
  indi->Index("Name");

  struct Case {
    const char* comparison;
    std::vector<Value> keys;
    // A case whose rin is 0 expects NoMatch to be true and expects no current record afterwards.
    long rin;  // 0: no match
  } cases[] = {
      {"=", {"Smith", "Anne"}, 2},
      {"=", {"SMITH", "JOHN"}, 1},      // upper-cased keys land on mixed case
      {"=", {"Smith   ", "John "}, 1},  // padded keys land on unpadded values
      {"=", {"Smith"}, 2},              // partial key: first of the Smiths (Anne)
      {"=", {"Smyth"}, 0},
      {"=", {"Smith", "Bob"}, 0},
      {">=", {"Smith", "B"}, 1},  // the first John, before the padded "john  "
      {">=", {"SMITH", "JOHN"}, 1},
      {">=", {"Smi"}, 2},
      {">=", {"Smyth"}, 4},
      {">=", {"Smz"}, 0},
      {">=", {"A"}, 3},
      {">", {"Smith"}, 4},
      {"<=", {"Smith"}, 5},  // last Smith in index order
      {"<", {"Smith"}, 3},
      {"<", {"Brown"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.comparison) + " " + c.keys[0].AsText());
    indi->Seek(c.comparison, c.keys);
    EXPECT_EQ(indi->NoMatch(), c.rin == 0);
    if (c.rin != 0) {
      EXPECT_EQ(indi->Field("RIN"), Value(c.rin));
    } else {
      // A failed Seek leaves no current record, so reading any field throws instead of returning a
      // stale value.
      EXPECT_THROW(indi->Field("RIN"), DbError);
    }
  }
}

// The Name order here is Abbott(2), Brook(5), Carter Al(3), Carter Ann(1), Drake(4). Seeking
// "CARTER" lands on the first Carter, 3, and MoveNext goes on from there to 1 and then 4. Seeking
// ">= b" lands on Brook, and walking backwards from it passes 2 and reaches BOF.
TEST_F(RecordsetTest, MoveNextAfterSeekContinuesInIndexOrder) {
  AddPerson(1, "Carter", "Ann");
  AddPerson(2, "Abbott", "Ben");
  AddPerson(3, "Carter", "Al");
  AddPerson(4, "Drake", "Cy");
  AddPerson(5, "Brook", "Di");
  indi->Index("Name");
  indi->Seek("=", {"CARTER"});
  ASSERT_FALSE(indi->NoMatch());
  EXPECT_EQ(Rins(), Numbers({3, 1, 4}));
  EXPECT_TRUE(indi->Eof());

  indi->Seek(">=", {"b"});
  EXPECT_EQ(Rins(false), Numbers({5, 2}));
  EXPECT_TRUE(indi->Bof());

  // Changing the index keeps working from a Seek: in RIN order, 3 has 2 before it and 4 two steps
  // after that.
  indi->Index("RIN");
  indi->Seek("=", {3});
  indi->MovePrevious();
  EXPECT_EQ(indi->Field("RIN"), Value(2));
  indi->MoveNext();
  indi->MoveNext();
  EXPECT_EQ(indi->Field("RIN"), Value(4));
}

// The expected forward order is 6 (Null, Null), then 3 and 7 (Null, Zed, in the order added), then
// 5 (empty surname), then the three equal Smith Johns, 1, 2 and 4. The backward walk reverses this
// exactly, including the order of equal keys.
TEST_F(RecordsetTest, EqualKeysComeInInsertionOrderAndNullComesFirst) {
  AddPerson(1, "Smith", "John");
  AddPerson(2, "SMITH", "JOHN ");
  AddPerson(3, kNull, "Zed");
  AddPerson(4, "smith  ", "john");
  AddPerson(5, "", "Amy");
  AddPerson(6, kNull, kNull);
  AddPerson(7, kNull, "Zed");
  indi->Index("name");
  // Null before "" before text; equal keys (case and trailing spaces aside) in the order added.
  EXPECT_EQ(All(*indi, "RIN"), Numbers({6, 3, 7, 5, 1, 2, 4}));
  EXPECT_EQ(All(*indi, "RIN", false), Numbers({4, 2, 1, 5, 7, 3, 6}));

  // Moves from a record whose key holds Null.
  indi->Seek("=", {kNull, "zed"});
  ASSERT_FALSE(indi->NoMatch());
  EXPECT_EQ(indi->Field("RIN"), Value(3));
  indi->MovePrevious();
  EXPECT_EQ(indi->Field("RIN"), Value(6));
  indi->MoveNext();
  indi->MoveNext();
  EXPECT_EQ(indi->Field("RIN"), Value(7));
  // Seeking "> Null" skips every record whose Surname is Null and lands on 5, whose empty surname
  // sorts right after Null.
  indi->Seek(">", {kNull});
  EXPECT_EQ(indi->Field("RIN"), Value(5));
}

// Update of an added record leaves the cursor where it was before AddNew. Only LastModified
// reaches the new record.
TEST_F(RecordsetTest, AddNewKeepsTheCurrentRecordAndLastModifiedNamesTheNewOne) {
  AddPerson(10, "Ames", "A");
  AddPerson(20, "Cole", "C");
  indi->Index("RIN");
  indi->Seek("=", {20});
  const Recordset::Bookmark cole = indi->GetBookmark();

  AddPerson(15, "Bell", "B");
  EXPECT_EQ(indi->Field("Surname"), Value("Cole"));
  EXPECT_EQ(indi->GetBookmark(), cole);
  // Bell (15) sorts before Cole, so a cursor that had moved to Bell would have walked 15 and 20
  // instead of 20 alone.
  EXPECT_EQ(Rins(), Numbers({20}));  // the cursor went on from Cole, not from Bell

  indi->SetBookmark(indi->LastModified());
  EXPECT_EQ(indi->Field("Surname"), Value("Bell"));
  indi->MoveNext();
  EXPECT_EQ(indi->Field("RIN"), Value(20));
  indi->SetBookmark(cole);
  EXPECT_EQ(indi->Field("RIN"), Value(20));
  // Here the bookmark is built from a number that names no record.
  EXPECT_THROW(indi->SetBookmark(12345), DbError);
  EXPECT_EQ(indi->Field("RIN"), Value(20));  // a bad bookmark leaves the position alone
}

// After Update of an edit, the edited record stays current at its new place in the index. Crane
// now sorts after Cole, so walking on from it gives Crane(2) and then Dunn(4).
TEST_F(RecordsetTest, EditMovesTheRecordToItsNewPlace) {
  AddPerson(1, "Ames", "A");
  AddPerson(2, "Bell", "B");
  AddPerson(3, "Cole", "C");
  AddPerson(4, "Dunn", "D");
  indi->Index("Name");
  indi->Seek("=", {"Bell"});
  indi->Edit();
  indi->SetField("Surname", "Crane");
  // Until Update is called, Field reads the pending value, not the saved one.
  EXPECT_EQ(indi->Field("Surname"), Value("Crane"));  // the pending record
  indi->Update();
  EXPECT_EQ(indi->LastModified(), indi->GetBookmark());
  EXPECT_EQ(Rins(), Numbers({2, 4}));
  EXPECT_EQ(All(*indi, "Surname"), (std::vector<Value>{"Ames", "Cole", "Crane", "Dunn"}));

  // CancelUpdate and a move both drop a pending change.
  indi->MoveFirst();
  indi->Edit();
  indi->SetField("Surname", "Zulu");
  indi->CancelUpdate();
  indi->Edit();
  indi->SetField("Surname", "Zulu");
  // Moving away from a record while an edit is pending drops the edit. The Surname stays Ames, and
  // the Update after the move has nothing pending, so it throws.
  indi->MoveNext();
  EXPECT_EQ(All(*indi, "Surname").front(), Value("Ames"));
  EXPECT_THROW(indi->Update(), DbError);
}

// Delete leaves a gap where the record was. Field, Edit and a second Delete all throw, but
// MoveNext and MovePrevious step to the neighbours of the deleted record.
TEST_F(RecordsetTest, DeleteLeavesNoCurrentRecordAndMovesGoOnFromIt) {
  for (long rin : {1, 2, 3, 4}) AddPerson(rin, "S" + std::to_string(rin), "G");
  indi->Index("RIN");
  indi->Seek("=", {2});
  indi->Delete();
  EXPECT_THROW(indi->Field("RIN"), DbError);
  EXPECT_THROW(indi->Edit(), DbError);
  EXPECT_THROW(indi->Delete(), DbError);
  EXPECT_EQ(indi->RecordCount(), 3);
  indi->MoveNext();
  EXPECT_EQ(indi->Field("RIN"), Value(3));

  indi->Delete();
  // Record 3 was just deleted between 1 and 4, so MovePrevious from the gap reaches 1.
  indi->MovePrevious();
  EXPECT_EQ(indi->Field("RIN"), Value(1));
  EXPECT_EQ(All(*indi, "RIN"), Numbers({1, 4}));

  // Deleting every record as one walks the table.
  indi->MoveFirst();
  // Delete followed by MoveNext reaches every record, because each move goes on from the gap. The
  // loop ends at EOF with the table empty.
  while (!indi->Eof()) {
    indi->Delete();
    indi->MoveNext();
  }
  EXPECT_EQ(indi->RecordCount(), 0);
  // On an empty table MoveFirst sets both BOF and EOF rather than throwing.
  indi->MoveFirst();
  EXPECT_TRUE(indi->Bof() && indi->Eof());
}

// A refused Update keeps the pending record in AddNew mode, so the caller can correct the key and
// call Update again without setting every field anew.
TEST_F(RecordsetTest, UniqueIndexRefusesADuplicateAndKeepsThePendingRecord) {
  AddPerson(7, "Ames", "A");
  indi->AddNew();
  indi->SetField("RIN", 7);
  indi->SetField("Surname", "Bell");
  try {
    indi->Update();
    // FAIL() only runs if Update returned, that is, if the duplicate was saved. The catch checks
    // that the error message names both the index and the table.
    FAIL() << "a duplicate RIN was saved";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("unique index \"RIN\" of \"IndiTbl\""), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(indi->GetEditMode(), Recordset::EditMode::AddNew);
  indi->SetField("RIN", 8);
  indi->Update();
  EXPECT_EQ(indi->RecordCount(), 2);

  // Changing a record to a taken RIN fails too, and leaves the record as it was.
  indi->Index("RIN");
  indi->Seek("=", {8});
  indi->Edit();
  indi->SetField("RIN", 7);
  // The refused edit leaves Edit mode pending, so CancelUpdate is needed before the walk.
  // Otherwise the move would drop the edit anyway.
  EXPECT_THROW(indi->Update(), DbError);
  indi->CancelUpdate();
  EXPECT_EQ(All(*indi, "Surname"), (std::vector<Value>{"Ames", "Bell"}));

  // Families may share a husband: HRIN is not unique and orders by MarrNo.
  auto fam = db->OpenRecordset("FamTbl");
  // MRIN 1 gets MarrNo 2 and MRIN 2 gets MarrNo 1, so HRIN order puts 2 first even though it was
  // added second.
  for (auto [mrin, marrNo] : {std::pair{1, 2}, std::pair{2, 1}}) {
    fam->AddNew();
    fam->SetField("MRIN", mrin);
    fam->SetField("Husb", 7);
    fam->SetField("MarrNo", marrNo);
    fam->Update();
  }
  fam->Index("HRIN");
  fam->Seek("=", {7});
  EXPECT_EQ(Walk(*fam, "MRIN"), Numbers({2, 1}));
}

TEST_F(RecordsetTest, EmptyTextAndNullStayDistinct) {
  AddPerson(1, "", "");
  AddPerson(2, kNull, kNull);
  indi->Index("RIN");
  indi->Seek("=", {1});
  EXPECT_EQ(indi->Field("Surname"), Value(""));
  EXPECT_FALSE(indi->Field("Surname").IsNull());
  // A field never set on an added record reads Null, not empty text.
  EXPECT_TRUE(indi->Field("Titl").IsNull());  // never set
  indi->Seek("=", {2});
  EXPECT_TRUE(indi->Field("Surname").IsNull());

  indi->Index("Name");
  indi->Seek("=", {""});
  EXPECT_EQ(indi->Field("RIN"), Value(1));
  // A Null key finds the record whose Surname is Null, while the empty text key above finds record
  // 1.
  indi->Seek("=", {kNull});
  EXPECT_EQ(indi->Field("RIN"), Value(2));
  indi->Seek("=", {" "});  // trailing spaces do not count: " " is ""
  EXPECT_EQ(indi->Field("RIN"), Value(1));
}

TEST_F(RecordsetTest, BofAndEofAtBothEndsAndOnAnEmptyTable) {
  // A new record set on an empty table starts at both BOF and EOF. Stepping either way from there
  // throws, and MoveLast leaves both flags set.
  EXPECT_TRUE(indi->Bof());
  EXPECT_TRUE(indi->Eof());
  EXPECT_EQ(indi->RecordCount(), 0);
  EXPECT_THROW(indi->MoveNext(), DbError);
  EXPECT_THROW(indi->MovePrevious(), DbError);
  EXPECT_THROW(indi->Field("RIN"), DbError);
  indi->MoveLast();
  EXPECT_TRUE(indi->Bof() && indi->Eof());

  AddPerson(1, "A", "A");
  AddPerson(2, "B", "B");
  indi->MoveFirst();
  EXPECT_FALSE(indi->Bof() || indi->Eof());
  // MovePrevious from the first record reaches BOF without throwing. Only a second step past BOF
  // is refused.
  indi->MovePrevious();
  EXPECT_TRUE(indi->Bof());
  EXPECT_FALSE(indi->Eof());
  EXPECT_THROW(indi->MovePrevious(), DbError);
  indi->MoveNext();  // from BOF to the first record
  EXPECT_EQ(indi->Field("RIN"), Value(1));
  indi->MoveLast();
  // The same holds at the other end: MoveNext from the last record reaches EOF, and one more
  // MoveNext throws.
  indi->MoveNext();
  EXPECT_TRUE(indi->Eof());
  EXPECT_FALSE(indi->Bof());
  EXPECT_THROW(indi->MoveNext(), DbError);
  indi->MovePrevious();  // from EOF to the last record
  EXPECT_EQ(indi->Field("RIN"), Value(2));
}

// The count must follow changes made by any path: another record set, a rolled-back transaction,
// Execute, and raw SQLite calls on the handle.
TEST_F(RecordsetTest, RecordCountFollowsEveryChange) {
  for (long rin = 1; rin <= 5; ++rin) AddPerson(rin, "S", "G");
  EXPECT_EQ(indi->RecordCount(), 5);
  auto second = db->OpenRecordset("indiTBL");
  // A record set just opened on a table that is not empty has a current record, so Delete works
  // without a move first.
  second->Delete();
  EXPECT_EQ(indi->RecordCount(), 4);

  db->BeginTrans();
  AddPerson(6, "S", "G");
  EXPECT_EQ(indi->RecordCount(), 5);
  db->Rollback();
  EXPECT_EQ(indi->RecordCount(), 4);

  db->Execute("DELETE FROM IndiTbl WHERE RIN > 3");
  EXPECT_EQ(indi->RecordCount(), 2);
  // The sqlite3_exec call goes straight to the connection without passing through Database, and
  // RecordCount must still see the result.
  sqlite3_exec(db->Handle(), "DELETE FROM IndiTbl", nullptr, nullptr, nullptr);
  EXPECT_EQ(indi->RecordCount(), 0);
}

// In Name order the records are Ames(3), Baker(2), Cole(1). So after Index changes, the current
// record is 3 whatever the first use is.
TEST_F(RecordsetTest, ANewIndexMakesItsFirstRecordCurrentForEveryUse) {
  AddPerson(2, "Baker", "B");
  AddPerson(1, "Cole", "C");
  AddPerson(3, "Ames", "A");
  struct Case {
    const char* name;
    std::function<Value()> use;  // what is done right after the index changes
    Value expected;
  } cases[] = {
      {"Field", [&] { return indi->Field("RIN"); }, Value(3)},
      {"MoveNext",
       [&] {
         indi->MoveNext();
         return indi->Field("RIN");
       },
       Value(2)},
      {"Eof", [&] { return Value(indi->Eof()); }, Value(false)},
      {"a Seek refused",
       [&] {
         // Seek with no keys is refused and must not disturb the position the index change set.
         EXPECT_THROW(indi->Seek("=", {}), DbError);
         return indi->Field("RIN");
       },
       Value(3)},
      {"Edit",
       [&] {
         indi->Edit();
         indi->SetField("Titl", "Dr");
         indi->Update();
         return indi->Field("RIN");
       },
       Value(3)},
      {"a bookmark", [&] { return Value(indi->GetBookmark()); }, Value(3)},
      {"Seek",
       [&] {
         indi->Seek("=", {"Cole"});
         return indi->Field("RIN");
       },
       Value(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Switching to RIN and back to Name before each case resets the cursor, so no case depends on
    // where the previous one left it.
    indi->Index("RIN");
    indi->Index("Name");
    EXPECT_EQ(c.use(), c.expected);
  }
}

// Table, index and field names are matched without regard to case, while Name(), Index() and
// GetTable report the stored spelling.
TEST_F(RecordsetTest, NamesMatchWithoutRegardToCase) {
  AddPerson(1, "Ames", "A");
  auto rs = db->OpenRecordset("inditbl");
  EXPECT_EQ(rs->Name(), "IndiTbl");
  rs->Index("name");
  EXPECT_EQ(rs->Index(), "Name");
  EXPECT_EQ(rs->Field("SURNAME"), Value("Ames"));
  rs->Edit();
  rs->SetField("givennames", "B");
  rs->Update();
  EXPECT_EQ((*rs)["GivenNames"], Value("B"));

  CreateAhnenTbl(*db);
  auto ahnen = db->OpenRecordset("AHNENTBL");
  ahnen->Index("Seqno");
  EXPECT_EQ(ahnen->Index(), "Seqno");
  // Choosing the same index again under other case must be accepted.
  ahnen->Index("SEQNO");
  EXPECT_TRUE(db->HasTable("ahnentbl"));
  EXPECT_EQ(db->GetTable("Ahnentbl").name, "AhnenTbl");
}

// A field found once by name reads and writes what its name does, on any record set of the
// table; an unknown name or a position past the table's fields is refused.
TEST_F(RecordsetTest, AFieldFoundOnceActsAsItsName) {
  AddPerson(1, "Ames", "A");
  // The FieldId comes from `indi` but is used on `other`, so it must be valid on any record set of
  // the table.
  const Recordset::FieldId surname = indi->FieldOf("surname");
  auto other = db->OpenRecordset("IndiTbl");
  other->Index("RIN");
  other->Seek("=", {1});
  EXPECT_EQ((*other)[surname], Value("Ames"));
  other->Edit();
  other->SetField(surname, "Bell");
  EXPECT_EQ(other->Field(surname), Value("Bell"));  // the pending record
  other->Update();
  EXPECT_EQ((*other)["Surname"], Value("Bell"));
  // Conversions and checks are those of the name.
  other->Edit();
  // SetField by FieldId must apply the same conversion as by name: "x" is not a number for RIN.
  EXPECT_THROW(other->SetField(indi->FieldOf("RIN"), "x"), DbError);
  other->CancelUpdate();

  EXPECT_THROW(indi->FieldOf("Nickname"), DbError);
  // The number of fields is one past the last valid position.
  const Recordset::FieldId past{indi->Table().fields.size()};
  EXPECT_THROW((*other)[past], DbError);
  // Edit is started first because SetField outside AddNew or Edit throws anyway, and the check
  // must be about the position.
  other->Edit();
  EXPECT_THROW(other->SetField(past, "x"), DbError);
}

// A record set keeps the memory of the texts of the record it added last for the next one:
// nothing of one record may show in the next, pending or saved.
TEST_F(RecordsetTest, EveryAddedRecordStartsWithEveryFieldNull) {
  const Recordset::FieldId rin = indi->FieldOf("RIN");
  const Recordset::FieldId surname = indi->FieldOf("Surname");
  const Recordset::FieldId given = indi->FieldOf("GivenNames");
  const Recordset::FieldId titl = indi->FieldOf("Titl");
  // The first added record fills long text fields, so leftovers would show in the next AddNew.
  indi->AddNew();
  indi->SetField(rin, 1);
  indi->SetText(surname, "a surname longer than any short text");
  indi->SetText(titl, "Sir");
  indi->Update();
  indi->AddNew();
  // The pending record of a new AddNew reads Null, not the previous record's surname.
  EXPECT_TRUE(indi->Field(surname).IsNull());
  indi->SetField(rin, 2);
  indi->SetText(given, "Bo");
  indi->Update();
  indi->AddNew();
  indi->SetField(rin, 3);
  indi->SetText(surname, "Cancelled");
  // CancelUpdate discards record 3 entirely, so RIN order below runs 1, 2, 4.
  indi->CancelUpdate();
  indi->AddNew();
  indi->SetField(rin, 4);
  indi->Update();
  indi->Index("RIN");
  EXPECT_EQ(All(*indi, "RIN"), Numbers({1, 2, 4}));
  EXPECT_EQ(All(*indi, "Surname"),
            (std::vector<Value>{"a surname longer than any short text", kNull, kNull}));
  EXPECT_EQ(All(*indi, "Titl"), (std::vector<Value>{"Sir", kNull, kNull}));
  EXPECT_EQ(All(*indi, "GivenNames"), (std::vector<Value>{kNull, "Bo", kNull}));
  // An edit between adds changes only the fields it sets.
  indi->Seek("=", {1});
  indi->Edit();
  indi->SetText(surname, "Ames");
  indi->Update();
  // Record 5 is added after an edit that wrote Surname. It must still start all Null, and record 1
  // keeps its Titl.
  indi->AddNew();
  indi->SetField(rin, 5);
  indi->Update();
  EXPECT_EQ(All(*indi, "Surname"), (std::vector<Value>{"Ames", kNull, kNull, kNull}));
  EXPECT_EQ(All(*indi, "Titl"), (std::vector<Value>{"Sir", kNull, kNull, kNull}));
}

// The cases show the rules of conversion. Spaces around a number are trimmed ("42" stored as 42).
// Long takes −2147483648 through 2147483647, and Integer stops at 32767 (32768 is refused below).
// Any nonzero number is true, while "false" and "0" are false. Text length is counted in
// characters, not bytes, and trailing spaces are stored as given.
TEST_F(RecordsetTest, ValuesAreConvertedToTheFieldTypeOrRefused) {
  db->CreateTable({"Kinds",
                   {{"L", FieldType::Long},
                    {"I", FieldType::Integer},
                    {"B", FieldType::Boolean},
                    {"T", FieldType::Text, 3},
                    {"M", FieldType::Memo}},
                   {}});
  auto rs = db->OpenRecordset("Kinds");
  rs->AddNew();
  struct Good {
    const char* field;
    Value in;
    Value stored;
  } goods[] = {
      {"L", " 42 ", 42},
      {"L", 2147483647, 2147483647},
      {"L", -2147483647L - 1, -2147483647L - 1},
      {"I", -32768, -32768},
      {"I", true, 1},
      {"B", 5, true},
      {"B", "false", false},
      {"B", "0", false},
      {"T", 123, "123"},
      {"T", "\xE9t\xE9", "\xE9t\xE9"},  // three bytes of a single-byte code page: three characters
      {"T", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // UTF-8: three characters in five bytes
      {"T", "ab ", "ab "},
      {"M", "0123", "0123"},
      {"M", std::string(100000, 'x'), std::string(100000, 'x')},
      {"T", kNull, kNull},
  };
  // Text goes in through SetText and through SetField alike (SetField last: Null ends it).
  for (const bool asText : {true, false}) {
    for (const Good& g : goods) {
      // SetText takes a text view, so the first pass skips inputs that are not text. The second
      // pass sends every input through SetField.
      if (asText && !g.in.IsText()) continue;
      SCOPED_TRACE(std::string(g.field) + " <- " + g.in.AsText().substr(0, 20) +
                   (asText ? " (text)" : ""));
      if (asText) {
        rs->SetText(rs->FieldOf(g.field), g.in.TextView());
      } else {
        rs->SetField(g.field, g.in);
      }
      // Each write is read back at once from the pending record, before any Update.
      EXPECT_EQ(rs->Field(g.field), g.stored);
    }
  }
  // Only the last value written to each field is saved. The 100000-character memo must survive the
  // write and the read back.
  rs->Update();
  rs->MoveFirst();
  EXPECT_EQ(rs->Field("M"), Value(std::string(100000, 'x')));  // read back from the file
  EXPECT_EQ(rs->Field("T"), Value());

  struct Bad {
    const char* field;
    Value in;
    const char* message;
  } bads[] = {
      {"T", "abcd", "value too long for field \"T\" of \"Kinds\" (4 characters, at most 3)"},
      {"I", 32768, "number 32768 out of range for field \"I\" of \"Kinds\" (Integer)"},
      {"L", 2147483648L, "number 2147483648 out of range for field \"L\" of \"Kinds\" (Long)"},
      {"L", "12a", "type mismatch: \"12a\" is not a number for field \"L\" of \"Kinds\""},
      {"B", "maybe", "type mismatch: \"maybe\" is not a Boolean for field \"B\" of \"Kinds\""},
      {"X", 1, "table \"Kinds\" has no field \"X\""},
  };
  rs->Edit();
  for (const bool asText : {false, true}) {
    for (const Bad& b : bads) {
      // The text pass skips "X" because FieldOf would throw its own error before SetText could
      // raise the expected message.
      if (asText && (!b.in.IsText() || !rs->HasField(b.field))) continue;
      SCOPED_TRACE(std::string(b.message) + (asText ? " (text)" : ""));
      try {
        if (asText) {
          rs->SetText(rs->FieldOf(b.field), b.in.TextView());
        } else {
          rs->SetField(b.field, b.in);
        }
        ADD_FAILURE() << "no error";
      } catch (const DbError& e) {
        // The messages are compared whole, so their wording is part of the contract.
        EXPECT_STREQ(e.what(), b.message);
      }
    }
  }
  rs->CancelUpdate();
  EXPECT_THROW(rs->SetField("L", 1), DbError);  // outside AddNew / Edit
  EXPECT_THROW(rs->SetText(rs->FieldOf("T"), "a"), DbError);
  EXPECT_THROW(rs->Index("Nope"), DbError);
  // No index has been chosen on `rs`, so Seek has nothing to search.
  EXPECT_THROW(rs->Seek("=", {1}), DbError);  // no index
  indi->Index("RIN");
  // RIN is a one-field numeric index, so two keys, an unknown comparison and a key that is not a
  // number are each refused.
  EXPECT_THROW(indi->Seek("=", {1, 2}), DbError);
  EXPECT_THROW(indi->Seek("~", {1}), DbError);
  EXPECT_THROW(indi->Seek("=", {"one"}), DbError);
  EXPECT_THROW(db->OpenRecordset("Nope"), DbError);
}

TEST_F(RecordsetTest, TwoRecordSetsOnOneTableSeeEachOthersChanges) {
  for (long rin = 1; rin <= 6; ++rin) AddPerson(rin, "S", "G" + std::to_string(rin));
  auto other = db->OpenRecordset("IndiTbl");
  other->Index("RIN");
  indi->Index("RIN");
  indi->Seek("=", {2});
  other->Seek("=", {3});
  // `indi` sits on 2 while `other` deletes 3 and edits 2. `indi` must see both the new GivenNames
  // and the gap in the walk.
  other->Delete();
  other->Seek("=", {2});
  other->Edit();
  other->SetField("GivenNames", "changed");
  other->Update();
  EXPECT_EQ(indi->Field("GivenNames"), Value("changed"));
  EXPECT_EQ(Rins(), Numbers({2, 4, 5, 6}));

  // A record deleted under a record set's feet.
  indi->Seek("=", {5});
  other->Seek("=", {5});
  other->Delete();
  // The record under `indi` is gone, so `indi` behaves as after its own Delete: Field throws, and
  // MoveNext goes on to 6.
  EXPECT_THROW(indi->Field("RIN"), DbError);
  indi->MoveNext();
  EXPECT_EQ(indi->Field("RIN"), Value(6));
}

TEST_F(RecordsetTest, AWalkThatWritesFieldsOutsideTheIndexesMeetsEveryRecordOnce) {
  for (long rin : {5, 3, 8, 1, 9, 2}) AddPerson(rin, "S", "G");
  auto other = db->OpenRecordset("IndiTbl");
  other->Index("RIN");
  Transaction t(*db);
  // Every name is equal, so Name order is insertion order: 5, 3, 8, 1, 9, 2. SeqNo is written
  // while walking it.
  indi->Index("Name");  // equal names: insertion order
  std::vector<Value> seen;
  long number = 0;
  for (indi->MoveFirst(); !indi->Eof(); indi->MoveNext()) {
    seen.push_back(indi->Field("RIN"));
    other->Seek("=", {indi->Field("RIN")});
    // The other record set sits on the same record and must see SeqNo still Null before the edit
    // and the new number right after Update, inside the same transaction.
    EXPECT_EQ(other->Field("SeqNo"), Value()) << "before";
    indi->Edit();
    indi->SetField("SeqNo", ++number);
    indi->Update();
    EXPECT_EQ(indi->Field("SeqNo"), Value(number));
    EXPECT_EQ(other->Field("SeqNo"), Value(number)) << "the other record set on the same record";
  }
  EXPECT_EQ(seen, Numbers({5, 3, 8, 1, 9, 2}));
  t.Commit();
  indi->Index("RIN");
  std::vector<Value> numbers;
  for (indi->MoveFirst(); !indi->Eof(); indi->MoveNext()) numbers.push_back(indi->Field("SeqNo"));
  // Each RIN got its place in the walk as SeqNo: RIN 1 was fourth, 2 sixth, 3 second, 5 first, 8
  // third and 9 fifth. Read in RIN order, this gives 4, 6, 2, 1, 3, 5.
  EXPECT_EQ(numbers, Numbers({4, 6, 2, 1, 3, 5}));
}

TEST_F(RecordsetTest, TransactionsCommitOrRollBackAsAWhole) {
  AddPerson(1, "A", "A");
  {
    // A Transaction left without Commit rolls back when it goes out of scope, undoing both adds.
    Transaction t(*db);
    AddPerson(2, "B", "B");
    AddPerson(3, "C", "C");
  }  // not committed: rolled back
  EXPECT_EQ(All(*indi, "RIN"), Numbers({1}));
  {
    Transaction t(*db);
    AddPerson(2, "B", "B");
    // BeginTrans inside a Transaction nests, and Rollback undoes only the inner level, so 2 is
    // kept and 3 is not.
    db->BeginTrans();
    AddPerson(3, "C", "C");
    db->Rollback();  // the inner one only
    t.Commit();
  }
  EXPECT_EQ(All(*indi, "RIN"), Numbers({1, 2}));
  // With no transaction open, both CommitTrans and Rollback throw.
  EXPECT_THROW(db->CommitTrans(), DbError);
  EXPECT_THROW(db->Rollback(), DbError);
}

TEST_F(RecordsetTest, ARecordSetOutlivingItsDatabaseRefusesWork) {
  AddPerson(1, "A", "A");
  // After Close, the record set and the Database object refuse all work with DbError.
  db->Close();
  EXPECT_THROW(indi->MoveFirst(), DbError);
  EXPECT_THROW(indi->Field("RIN"), DbError);
  EXPECT_THROW(db->OpenRecordset("IndiTbl"), DbError);
  // The Database object is destroyed before its record set, so a record set must be safe to
  // destroy after its database is gone.
  db.reset();
  indi.reset();  // no crash either way round
}

}  // namespace
}  // namespace kw::db
