// A new tree holds exactly the tables, fields and indexes of the tree's schema and its two
// starting records, read from the file's own SQLite catalogue rather than through the store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/RecordLines.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/TreeFiles.h"

namespace kw::db {
namespace {

struct ExpectedIndex {
  std::string sqlName;
  bool unique;
  std::vector<std::string> fields;
};

// The fields must come out in this order by cid, and the indexes in this order by sqlite_master
// rowid, so the lists check the order of creation as well as what is present.
struct ExpectedTable {
  std::string name;
  // A declared type starting with "Text" also decides the key collation checked below: Occu's
  // Text(91) counts as text, and Long or Integer do not.
  std::vector<std::pair<std::string, std::string>> fields;  // name, declared type
  std::vector<ExpectedIndex> indexes;
};

// Built once, on the first call, as a function-local static. The tables are listed in the order of
// the fixture's create calls, which is the order they must have in sqlite_master after KwMeta.
const std::vector<ExpectedTable>& Expected() {
  static const std::vector<ExpectedTable> tables = {
      {"IndiTbl",
       {{"RIN", "Long"},
        {"SeqNo", "Long"},
        {"GivenNames", "Text"},
        {"Surname", "Text"},
        {"Titl", "Text"},
        {"Occu", "Text(91)"},
        {"Refn", "Text"},
        {"Sex", "Text(1)"},
        {"BirtDate", "Text"},
        {"BirtPlac", "Text"},
        {"AdopDate", "Text"},
        {"AdopPlac", "Text"},
        {"BapmDate", "Text"},
        {"BapmPlac", "Text"},
        {"DeatDate", "Text"},
        {"DeatPlac", "Text"},
        {"DeatAge", "Text"},
        {"BuriDate", "Text"},
        {"BuriPlac", "Text"}},
       {{"IndiTbl_RIN", true, {"RIN"}}, {"IndiTbl_Name", false, {"Surname", "GivenNames"}}}},
      {"ChildTbl",
       {{"MRIN", "Long"}, {"RIN", "Long"}},
       {{"ChildTbl_ChildMRIN", false, {"MRIN"}}, {"ChildTbl_ChildRIN", false, {"RIN"}}}},
      {"FamTbl",
       {{"MRIN", "Long"},
        {"Husb", "Long"},
        {"Wife", "Long"},
        {"MarrNo", "Integer"},
        {"MarrDate", "Text"},
        {"MarrPlac", "Text"},
        {"Div", "Text(1)"}},
       {{"FamTbl_MRIN", false, {"MRIN"}},
        {"FamTbl_HRIN", false, {"Husb", "MarrNo"}},
        {"FamTbl_WRIN", false, {"Wife", "MarrNo"}}}},
      {"NotesTbl", {{"RIN", "Long"}, {"Notes", "MemoText"}}, {{"NotesTbl_Notes", false, {"RIN"}}}},
      {"RegiTbl",
       {{"Gen", "Long"},
        {"RIN", "Long"},
        {"Spouse", "Long"},
        {"Marr", "Integer"},
        {"MarrDate", "Text"},
        {"MarrPlac", "Text"},
        {"Div", "Text(1)"},
        {"SeqNo", "Long"},
        {"MRIN", "Long"},
        {"Children", "Boolean"}},
       {{"RegiTbl_Gen", false, {"Gen"}},
        {"RegiTbl_SeqNo", false, {"SeqNo"}},
        {"RegiTbl_RegRIN", false, {"RIN"}}}},
      {"Options",
       {{"InclNotes", "Integer"},      {"UseBkgnd", "Integer"},      {"BkgndFile", "Text"},
        {"UseBanner", "Integer"},      {"BannFile", "Text"},         {"UseTitle", "Integer"},
        {"BannTitle", "Text"},         {"BGColor", "Long"},          {"FGColor", "Long"},
        {"LKColor", "Long"},           {"ALColor", "Long"},          {"VLColor", "Long"},
        {"BTColor", "Long"},           {"BTFont", "Integer"},        {"INFont", "Integer"},
        {"GNFont", "Integer"},         {"INColor", "Long"},          {"GNColor", "Long"},
        {"UseURLOption", "Integer"},   {"HomeImageSel", "Boolean"},  {"HomeTextSel", "Boolean"},
        {"HomeImage", "Text"},         {"HomeText", "Text"},         {"HomeURL", "Text"},
        {"UseEMailOption", "Integer"}, {"EMailImageSel", "Boolean"}, {"EMailTextSel", "Boolean"},
        {"EMailImage", "Text"},        {"EMailText", "Text"},        {"EMailAddress", "Text"},
        {"PageStyle", "Integer"},      {"HideLiving", "Integer"}},
       {}},
      {"StatsTbl", {{"DbName", "Text"}, {"IndiCnt", "Long"}, {"MarrCnt", "Long"}}, {}},
      {"AhnenTbl",
       {{"SeqNo", "Long"}, {"RIN", "Long"}, {"Family", "Long"}},
       {{"AhnenTbl_Seqno", true, {"SeqNo"}}}},
      {"IndiXRef", {{"Indi", "Long"}, {"RIN", "Long"}}, {{"IndiXRef_IndiXRef", false, {"Indi"}}}},
      {"FamXRef", {{"Fam", "Long"}, {"MRIN", "Long"}}, {{"FamXRef_FamXRef", false, {"Fam"}}}},
  };
  return tables;
}

// Rows of a query as text, columns joined by "|".
std::vector<std::string> Rows(sqlite3* db, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3_stmt* stmt = nullptr;
  // EXPECT rather than ASSERT, so a query that fails to prepare records SQLite's message and the
  // test goes on with whatever rows come back.
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  // Stops at the first result that is not SQLITE_ROW, so a step error simply ends the rows and
  // shows up as a mismatch in the caller's comparison.
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      if (i > 0) row += "|";
      const auto* text = sqlite3_column_text(stmt, i);
      // A SQL NULL gives a null pointer and is written as NULL with no mark. Integers come back as
      // their decimal text.
      row += text == nullptr ? "NULL" : std::string(reinterpret_cast<const char*>(text));
      // With the mark, a stored number and a stored string of the same digits give different rows.
      // The StatsTbl row "'|0|0" is a text DbName with nothing in it, followed by two numbers.
      if (sqlite3_column_type(stmt, i) == SQLITE_TEXT) row += "'";  // text values are marked
    }
    rows.push_back(row);
  }
  // Finalized on every path out of the loop, including after a step error.
  sqlite3_finalize(stmt);
  return rows;
}

// Builds the tree through the store's create functions and then opens a second, raw read-only
// handle. The checks therefore read the catalogue that SQLite wrote, without going through the
// store.
class SchemaTest : public ::testing::Test {
 protected:
  SchemaTest() {
    // Made as File > New makes it: one create call per table, the tree closed in between.
    for (auto create : {CreateIndiTbl, CreateChildTbl, CreateFamTbl, CreateNotesTbl, CreateRegiTbl,
                        CreateOptionsTbl, CreateStatsTbl, CreateAhnenTbl, CreateXrefTbl}) {
      // The first pass creates the file, and later passes reopen it. db is destroyed at the end of
      // each pass. KwMeta is not in the list because the store makes it itself.
      auto db = std::filesystem::exists(path) ? Database::OpenDatabase(path)
                                              : Database::CreateDatabase(path, "");
      create(*db);
    }
    // Opened only after every store handle is gone, so each created table is already in the file.
    // Read-only, so no check can change it.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  }
  ~SchemaTest() override { sqlite3_close(raw); }

  kw::test::TempDir dir;
  // dir must be declared before path, because path is initialized from it.
  std::filesystem::path path = dir / "tree.kwt";
  sqlite3* raw = nullptr;
};

TEST_F(SchemaTest, ANewTreeHoldsEveryTableFieldAndIndex) {
  // The store's own table (the locale and which index is primary) comes first.
  std::vector<std::string> tableNames = {"KwMeta"};
  for (const ExpectedTable& table : Expected()) tableNames.push_back(table.name);
  // Ordering by rowid gives creation order. Names are text values, so the lambda adds the "'" mark
  // to each expected name.
  EXPECT_EQ(Rows(raw, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"), [&] {
    std::vector<std::string> marked;
    for (const auto& name : tableNames) marked.push_back(name + "'");
    return marked;
  }());

  for (const ExpectedTable& table : Expected()) {
    SCOPED_TRACE(table.name);
    std::vector<std::string> fields;
    // SQLite reports the declared type in capitals when it is one of its own names ("TEXT").
    for (const auto& [name, type] : table.fields)
      fields.push_back(name + "'|" + common::ToUpper(type) + "'");
    // upper() on the actual type and ToUpper on the expected one make the case not matter: RIN
    // comes out as "RIN'|LONG'", Occu as "Occu'|TEXT(91)'".
    EXPECT_EQ(Rows(raw, "SELECT name, upper(type) FROM pragma_table_info('" + table.name +
                            "') ORDER BY cid"),
              fields);

    std::vector<std::string> indexes;
    for (const ExpectedIndex& index : table.indexes) {
      // The unique flag is an integer, so it is unmarked: "IndiTbl_RIN'|1", "IndiTbl_Name'|0".
      indexes.push_back(index.sqlName + "'|" + (index.unique ? "1" : "0"));
      std::vector<std::string> keys;
      for (const auto& field : index.fields) keys.push_back(field + "'");
      // seqno gives the key order, so IndiTbl_Name must list Surname before GivenNames.
      EXPECT_EQ(
          Rows(raw, "SELECT name FROM pragma_index_info('" + index.sqlName + "') ORDER BY seqno"),
          keys);
      // Text keys use the store's collation; the others the default.
      for (const auto& field : index.fields) {
        bool text = false;
        for (const auto& [name, type] : table.fields)
          text = text || (name == field && type.starts_with("Text"));
        EXPECT_EQ(Rows(raw, "SELECT coll FROM pragma_index_xinfo('" + index.sqlName +
                                "') WHERE name = '" + field + "'"),
                  std::vector<std::string>{text ? "KWTEXT'" : "BINARY'"});
      }
    }
    // Joining with sqlite_master keeps the rowid order. A table with no indexes, such as Options
    // or StatsTbl, must give no rows here.
    EXPECT_EQ(
        Rows(
            raw,
            "SELECT m.name, l.\"unique\" FROM sqlite_master m JOIN pragma_index_list(m.tbl_name) l "
            "ON l.name = m.name WHERE m.tbl_name = '" +
                table.name + "' ORDER BY m.rowid"),
        indexes);
  }
  // Each table with a primary index has one Primary:<table> row whose value is the index name.
  // Only IndiTbl and AhnenTbl have one.
  EXPECT_EQ(Rows(raw, "SELECT Name, Value FROM KwMeta WHERE Name LIKE 'Primary:%' ORDER BY Name"),
            (std::vector<std::string>{"Primary:AhnenTbl'|Seqno'", "Primary:IndiTbl'|RIN'"}));
  // A new connection reports "delete" here, so the file was not left in WAL mode, which SQLite
  // would have kept in the file.
  EXPECT_EQ(Rows(raw, "PRAGMA journal_mode"), std::vector<std::string>{"delete'"});

  auto db = Database::OpenDatabase(path);
  EXPECT_TRUE(db->GetTable("IndiTbl").FindIndex("RIN")->primary);
  EXPECT_FALSE(db->GetTable("IndiTbl").FindIndex("Name")->primary);
  // Found with "seqno" although the catalogue and KwMeta say Seqno, so the store's index lookup
  // ignores case here.
  EXPECT_TRUE(db->GetTable("AhnenTbl").FindIndex("seqno")->primary);
}

TEST_F(SchemaTest, ANewTreeHoldsOneOptionsAndOneStatsRecordAndNothingElse) {
  // SELECT * gives all 32 Options fields in cid order. Text fields are NULL rather than empty
  // text, and Boolean fields are stored as 0 or 1: HomeTextSel, the 21st field, holds 1.
  EXPECT_EQ(Rows(raw, "SELECT * FROM Options"),
            std::vector<std::string>{"0|0|NULL|0|NULL|0|NULL|16777215|0|16711680|255|16711935|"
                                     "16711680|0|0|0|16711680|16711680|0|0|1|NULL|NULL|NULL|0|0|1|"
                                     "NULL|NULL|NULL|0|1"});
  // One row only. DbName is stored as text, not NULL, and both counts are integers.
  EXPECT_EQ(Rows(raw, "SELECT * FROM StatsTbl"), std::vector<std::string>{"'|0|0"});
  for (const char* table : {"IndiTbl", "ChildTbl", "FamTbl", "NotesTbl", "RegiTbl", "AhnenTbl",
                            "IndiXRef", "FamXRef"}) {
    // count(*) is an integer, so an empty table gives an unmarked "0".
    EXPECT_EQ(Rows(raw, std::string("SELECT count(*) FROM ") + table),
              std::vector<std::string>{"0"})
        << table;
  }

  // The same through the store, as the options dialog reads it.
  auto db = Database::OpenDatabase(path);
  for (std::string_view name : kOpenTablesOrder) EXPECT_TRUE(db->HasTable(name)) << name;
  auto options = db->OpenRecordset("Options");
  // The stored 1 and 0 read back through the store as booleans.
  EXPECT_EQ(options->Field("HomeTextSel"), Value(true));
  EXPECT_EQ(options->Field("EMailImageSel"), Value(false));
  EXPECT_EQ(options->Field("VLColor"), Value(16711935));
  EXPECT_TRUE(options->Field("HomeURL").IsNull());
  auto stats = db->OpenRecordset("StatsTbl");
  EXPECT_EQ(stats->Field("DbName"), Value(""));
  EXPECT_EQ(stats->RecordCount(), 1);
}

// The tables that keep the imported lines: made with every new tree, and added to a tree of an
// earlier version (as the fixture's, made without them) when it is opened for writing.
TEST_F(SchemaTest, AnOlderTreeGetsTheKeptTablesWhenOpenedForWriting) {
  // Each row is one text value, the table name followed by its columns in cid order, so there is
  // one mark at the end of each row.
  const std::vector<std::string> kept = {"GedRecord|RecNo|ImportNo|Tag|XRef|Value|Rin|Lines'",
                                         "GedLine|RecNo|LineNo|Level|Tag|XRef|Value'",
                                         "MediaFile|Path|Data'"};
  // Takes a handle, so it works on both this tree and the one made at the end. Only tables that
  // exist give a row, so an empty result means none of the three exist.
  auto keptTables = [&](sqlite3* db) {
    return Rows(db,
                "SELECT m.name || '|' || group_concat(f.name, '|') FROM sqlite_master m "
                "JOIN pragma_table_info(m.name) f WHERE m.name IN "
                "('GedRecord', 'GedLine', 'MediaFile') GROUP BY m.name ORDER BY m.rowid");
  };
  // The create calls of the fixture do not make these tables.
  EXPECT_TRUE(keptTables(raw).empty());
  {
    auto tree = OpenTree(path, Database::Access::ReadOnly);  // changes nothing
    EXPECT_FALSE(HasKeptTables(*tree->Db));
  }
  EXPECT_TRUE(keptTables(raw).empty());
  {
    // Default access opens for writing. That is what adds the tables, as the checks after the
    // scope show.
    auto tree = OpenTree(path);
    EXPECT_TRUE(HasKeptTables(*tree->Db));
    EXPECT_TRUE(tree->Db->GetTable("GedLine").FindIndex("Line")->primary);
  }
  // The store's handle is closed at the end of the scope. The raw handle sees the new tables on
  // its next statement.
  EXPECT_EQ(keptTables(raw), kept);
  // The sum of the two counts comes back as one row, so "0" means both tables are empty.
  EXPECT_EQ(Rows(raw, "SELECT (SELECT count(*) FROM GedRecord) + (SELECT count(*) FROM GedLine)"),
            std::vector<std::string>{"0"});
  // The index is unique over RecNo and LineNo, so a record number and a line number find at most
  // one line.
  EXPECT_EQ(Rows(raw, "SELECT sql FROM sqlite_master WHERE name = 'GedLine_Line'"),
            std::vector<std::string>{
                "CREATE UNIQUE INDEX \"GedLine_Line\" ON \"GedLine\" (\"RecNo\", \"LineNo\")'"});

  // A tree of the version that kept every line in GedLine gets the records' Lines.
  sqlite3* writer = nullptr;
  // A second raw connection, writable, to change the table layout without going through the store.
  ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
  // The schema names the store's collation; any order will do for changing the table.
  sqlite3_create_collation(writer, "KWTEXT", SQLITE_UTF8, nullptr,
                           [](void*, int a, const void* x, int b, const void* y) {
                             // Byte order over the shorter length, then the shorter string first:
                             // "ab" against "abc" gives 2 - 3, so "ab" sorts first.
                             const int n =
                                 std::memcmp(x, y, static_cast<std::size_t>(std::min(a, b)));
                             return n != 0 ? n : a - b;
                           });
  // Drops GedRecord's last column, leaving a GedRecord without Lines.
  EXPECT_EQ(
      sqlite3_exec(writer, "ALTER TABLE GedRecord DROP COLUMN Lines", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(writer);
  // The returned tree is destroyed at the end of this statement, so the file is closed before the
  // next check.
  OpenTree(path);
  // Lines is back as the last column, so the kept rows match exactly again.
  EXPECT_EQ(keptTables(raw), kept);

  // A new tree has them from the start.
  common::NoProgress none;
  // The outcome is not checked here. The tables are checked straight from the file below.
  CreateTree(dir / "new.kwt", none, false);
  sqlite3* made = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir / "new.kwt").c_str(), &made, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  EXPECT_EQ(keptTables(made), kept);
  sqlite3_close(made);
}

}  // namespace
}  // namespace kw::db
