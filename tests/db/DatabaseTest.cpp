// Creating and opening tree files, table definitions as the file keeps them, and what survives
// a process that dies in the middle of a transaction.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "StoreTestSupport.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"

namespace kw::db {
namespace {

using kw::test::ReadFile;
using kw::test::WriteFile;

// This locale text is given to CreateDatabase and expected back unchanged from Locale() after the
// tree is reopened. The tests never look inside it.
constexpr std::string_view kLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

// QueryText returns the first column of the first row as text, or an empty string when there is no
// row. When the SQL fails to prepare, it returns the error message in angle brackets, so the
// failure shows up in the expectation's output.
std::string QueryText(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
    return "<" + std::string(sqlite3_errmsg(db)) + ">";
  std::string text;
  if (sqlite3_step(stmt) == SQLITE_ROW)
    text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  return text;
}

// CountRows opens the file on a fresh connection, so the count is what the file holds rather than
// what some other open connection sees.
long CountRows(const std::filesystem::path& path, const char* table) {
  auto db = Database::OpenDatabase(path);
  return db->OpenRecordset(table)->RecordCount();
}

// Six cases are covered: no file, an empty file, plain text, a bare 16-byte SQLite header, an
// SQLite file made without the tree's tables, and a folder. Each one must throw DbError, must keep
// the path's existence and bytes as they were, and must leave no -wal or -shm file behind.
TEST(DatabaseTest, OpenRefusesWhatIsNotATreeAndChangesNothing) {
  kw::test::TempDir dir;
  sqlite3* foreign = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "foreign.db").c_str(), &foreign), SQLITE_OK);
  sqlite3_exec(foreign, "CREATE TABLE IndiTbl (RIN INTEGER); INSERT INTO IndiTbl VALUES (1)",
               nullptr, nullptr, nullptr);
  sqlite3_close(foreign);
  WriteFile(dir / "empty.kwt", "");
  WriteFile(dir / "text.kwt", "0 HEAD\r\n1 SOUR somebody\r\n0 TRLR\r\n");
  // The explicit length of 16 makes the terminating NUL part of the file. Built from the literal
  // alone, the string would stop before it.
  WriteFile(dir / "short.kwt", std::string("SQLite format 3\0", 16));
  std::filesystem::create_directory(dir / "folder.kwt");

  for (const char* name :
       {"missing.kwt", "empty.kwt", "text.kwt", "short.kwt", "foreign.db", "folder.kwt"}) {
    SCOPED_TRACE(name);
    const auto path = dir / name;
    const bool existed = std::filesystem::exists(path);
    // A folder cannot be read as a file, so only regular files have their bytes taken before the
    // call and compared after it.
    const std::string before =
        existed && !std::filesystem::is_directory(path) ? ReadFile(path) : "";
    EXPECT_THROW(Database::OpenDatabase(path), DbError);
    EXPECT_EQ(std::filesystem::exists(path), existed);
    if (existed && !std::filesystem::is_directory(path)) {
      EXPECT_EQ(ReadFile(path), before);
    }
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-shm"));
  }
}

// CreateDatabase throws rather than overwrite an existing file, and it leaves that file's contents
// alone. A new tree uses SQLite's "delete" journal mode and keeps it after reopening, and a
// single-byte accented character is stored and read back as the same byte.
TEST(DatabaseTest, CreateRefusesAnExistingFileAndOpenFindsTheTreeAgain) {
  kw::test::TempDir dir;
  const auto path = dir / "tree.kwt";
  WriteFile(path, "keep me");
  EXPECT_THROW(Database::CreateDatabase(path, kLocale), DbError);
  EXPECT_EQ(ReadFile(path), "keep me");
  std::filesystem::remove(path);

  {
    auto db = Database::CreateDatabase(path, kLocale);
    EXPECT_EQ(QueryText(db->Handle(), "PRAGMA journal_mode"), "delete");
    CreateIndiTbl(*db);
    auto indi = db->OpenRecordset("IndiTbl");
    indi->AddNew();
    indi->SetField("RIN", 1);
    indi->SetField("Surname", "Caf\xE9");  // bytes of a single-byte code page, kept as given
    indi->Update();
  }
  auto db = Database::OpenDatabase(path);
  EXPECT_EQ(db->Locale(), kLocale);
  EXPECT_EQ(QueryText(db->Handle(), "PRAGMA journal_mode"), "delete");
  EXPECT_EQ(QueryText(db->Handle(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(db->OpenRecordset("IndiTbl")->Field("Surname"), Value("Caf\xE9"));
}

// The odd table has a quote and a space in its name and a space in one field name. While the file
// is open, GetTable finds a table whatever the case of the name. After reopening, every definition
// compares equal, TableNames lists the tables in the order they were created, and KwMeta is not
// shown as a table.
TEST(DatabaseTest, TableDefinitionsComeBackAsCreated) {
  kw::test::TempDir dir;
  const auto path = dir / "tree.kwt";
  const TableDef odd{"Odd \"Name\"",
                     {{"a", FieldType::Long},
                      {"B b", FieldType::Integer},
                      {"c", FieldType::Boolean},
                      {"d", FieldType::Text, 255},
                      {"e", FieldType::Text},
                      {"f", FieldType::Memo}},
                     {{"Second", {"e", "a"}, false, true}, {"First", {"d"}, true, true}}};
  {
    auto db = Database::CreateDatabase(path, kLocale);
    for (const TableDef& def : TreeTables()) db->CreateTable(def);
    db->CreateTable(odd);
    EXPECT_EQ(db->GetTable("odd \"name\""), odd);
  }
  auto db = Database::OpenDatabase(path);
  std::vector<std::string> expectedNames;
  for (const TableDef& def : TreeTables()) {
    SCOPED_TRACE(def.name);
    EXPECT_EQ(db->GetTable(def.name), def);
    expectedNames.push_back(def.name);
  }
  EXPECT_EQ(db->GetTable("Odd \"Name\""), odd);
  expectedNames.push_back(odd.name);
  EXPECT_EQ(db->TableNames(), expectedNames);
  EXPECT_FALSE(db->HasTable("KwMeta"));
  EXPECT_THROW(db->GetTable("Nope"), DbError);
}

// Each faulty definition must throw and must leave no table "T". The cases show that name clashes
// ignore case ("TAKEN" against "Taken", "X" against "x"), that names starting with "sqlite_" are
// refused, and that "RowId" cannot be a field.
TEST(DatabaseTest, FaultyDefinitionsAreRefused) {
  kw::test::TempDir dir;
  auto db = Database::CreateDatabase(dir / "tree.kwt", kLocale);
  db->CreateTable({"Taken", {{"x", FieldType::Long}}, {}});
  const FieldDef x{"x", FieldType::Long};
  struct Case {
    const char* why;
    TableDef def;
  } cases[] = {
      {"no name", {"", {x}, {}}},
      {"exists", {"TAKEN", {x}, {}}},
      {"reserved", {"sqlite_x", {x}, {}}},
      {"no fields", {"T", {}, {}}},
      {"field twice", {"T", {x, {"X", FieldType::Text}}, {}}},
      {"rowid field", {"T", {{"RowId", FieldType::Long}}, {}}},
      {"size on a Long", {"T", {{"x", FieldType::Long, 4}}, {}}},
      {"zero length refused", {"T", {{"x", FieldType::Text, 5, false}}, {}}},
      {"unknown index field", {"T", {x}, {{"i", {"y"}}}}},
      {"index without fields", {"T", {x}, {{"i", {}}}}},
      {"index twice", {"T", {x}, {{"i", {"x"}}, {"I", {"x"}}}}},
      {"primary not unique", {"T", {x}, {{"i", {"x"}, true, false}}}},
      {"two primaries", {"T", {x}, {{"i", {"x"}, true, true}, {"j", {"x"}, true, true}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_THROW(db->CreateTable(c.def), DbError);
    EXPECT_FALSE(db->HasTable("T"));
  }
  // CreateTable is refused while a transaction is open, even for a sound definition, and the
  // rollback afterwards must leave "Taken" as the only table.
  db->BeginTrans();
  EXPECT_THROW(db->CreateTable({"T", {x}, {}}), DbError);
  db->Rollback();
  EXPECT_EQ(db->TableNames(), std::vector<std::string>{"Taken"});
}

// A deferred index is gone while the transaction adds rows, seeks still find them, and it is
// back afterwards: built at the commit, or kept as it was by a rollback.
TEST(DatabaseTest, ADeferredIndexComesBackAtTheCommitOrTheRollback) {
  kw::test::TempDir dir;
  auto db = Database::CreateDatabase(dir / "t.kwt", kLocale);
  db->CreateTable({"T", {{"Name", FieldType::Text, 0, true}}, {{"ByName", {"Name"}}}});
  // The index is kept in the file as table name, underscore, index name, so its presence can be
  // counted in sqlite_master.
  const char* exists = "SELECT count(*) FROM sqlite_master WHERE name = 'T_ByName'";
  auto rs = db->OpenRecordset("T");
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "rollback");
    db->BeginTrans();
    // DeferIndex accepts the table and index names in any case, and it removes the file's index at
    // once, inside the transaction.
    db->DeferIndex("t", "byname");
    EXPECT_EQ(QueryText(db->Handle(), exists), "0");
    for (const char* name : {"Smith", "adams", "Jones"}) {
      rs->AddNew();
      rs->SetField("Name", name);
      rs->Update();
    }
    rs->Index("ByName");
    // "ADAMS" finds "adams" because the key order ignores ASCII case, and the seek works even
    // though the index is missing from the file.
    rs->Seek("=", {"ADAMS"});
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Field("Name").AsText(), "adams");
    if (commit) {
      db->CommitTrans();
    } else {
      db->Rollback();
    }
    // Whether the transaction commits or rolls back, the index is in the file again afterwards.
    // The committed rows stay, giving a count of 3, and the rolled-back ones are gone, giving 0.
    EXPECT_EQ(QueryText(db->Handle(), exists), "1");
    EXPECT_EQ(rs->RecordCount(), commit ? 3 : 0);
  }
  rs->Index("ByName");
  rs->MoveFirst();
  // "adams" comes first in index order, before "Jones" and "Smith", because case is ignored.
  EXPECT_EQ(rs->Field("Name").AsText(), "adams");
  EXPECT_EQ(QueryText(db->Handle(), "PRAGMA integrity_check"), "ok");
  EXPECT_THROW(db->DeferIndex("T", "Nothing"), DbError);
}

// Runs `body` in a child process that ends without closing anything, as a killed program would.
void InDyingChild(const std::function<void()>& body) {
  // The child ends with _exit, which skips destructors and exit handlers, so open connections are
  // never closed. A throw in the child exits with 2, which fails the parent's check for 0.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    try {
      body();
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

// addMany releases the database and record set so that they are never destroyed. An uncommitted
// batch of 1000 rows with RINs 5001–6000 must leave the table empty, and a committed batch must
// leave exactly 1000 rows.
TEST(DatabaseTest, AKilledProcessLeavesEitherTheWholeTransactionOrNothing) {
  kw::test::TempDir dir;
  const auto path = dir / "tree.kwt";
  {
    auto db = Database::CreateDatabase(path, kLocale);
    CreateIndiTbl(*db);
    CreateXrefTbl(*db);
  }
  auto addMany = [&](bool commit) {
    auto db = Database::OpenDatabase(path).release();  // never closed
    auto indi = db->OpenRecordset("IndiTbl").release();
    db->BeginTrans();
    for (long rin = 1; rin <= 1000; ++rin) {
      indi->AddNew();
      indi->SetField("RIN", rin + (commit ? 0 : 5000));
      indi->Update();
    }
    if (commit) db->CommitTrans();
  };
  InDyingChild([&] { addMany(false); });
  EXPECT_EQ(CountRows(path, "IndiTbl"), 0);
  InDyingChild([&] { addMany(true); });
  EXPECT_EQ(CountRows(path, "IndiTbl"), 1000);

  // A record saved outside a transaction is in the file at once, even while another record set
  // is in the middle of a walk.
  InDyingChild([&] {
    auto db = Database::OpenDatabase(path).release();
    auto indi = db->OpenRecordset("IndiTbl").release();
    indi->Index("RIN");
    indi->MoveNext();
    auto xref = db->OpenRecordset("IndiXRef").release();
    xref->AddNew();
    xref->SetField("Indi", 1);
    xref->Update();
    indi->MoveNext();
  });
  // The cross-reference saved between the two moves of the other record set is in the file even
  // though the child never closed anything.
  EXPECT_EQ(CountRows(path, "IndiXRef"), 1);
  auto db = Database::OpenDatabase(path);
  EXPECT_EQ(QueryText(db->Handle(), "PRAGMA integrity_check"), "ok");
}

// A second OpenDatabase on a tree that is still open throws DbError with "in use" in its message.
// After Close, the same path opens and shows the table again.
TEST(DatabaseTest, ATreeOpenElsewhereIsRefused) {
  kw::test::TempDir dir;
  const auto path = dir / "tree.kwt";
  auto db = Database::CreateDatabase(path, kLocale);
  CreateIndiTbl(*db);
  try {
    Database::OpenDatabase(path);
    FAIL() << "opened twice";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
  }
  db->Close();
  EXPECT_TRUE(Database::OpenDatabase(path)->HasTable("IndiTbl"));
}

}  // namespace
}  // namespace kw::db
