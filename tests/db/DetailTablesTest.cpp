// The detail tables: made with every new tree, added to a tree of an earlier version when it is
// opened for writing (never when it is only read), and filled through prepared inserts and
// updates by bookmark.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "common/Progress.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/TableRows.h"
#include "db/TreeFiles.h"

namespace kw::db {
namespace {

TEST(DetailTablesTest, ANewTreeHasThemAfterTheFixedTables) {
  kw::test::TempDir dir;
  common::NoProgress none;
  ASSERT_EQ(CreateTree(dir / "tree.kwt", none, false), CreateOutcome::Created);
  auto tree = OpenTree(dir / "tree.kwt", Database::Access::ReadOnly);
  std::vector<std::string> names;
  for (const TableDef& def : TreeTables()) names.push_back(def.name);
  for (const TableDef& def : KeptTables()) names.push_back(def.name);  // the lines, then details
  for (const TableDef& def : DetailTables()) {
    names.push_back(def.name);
    EXPECT_EQ(tree->Db->GetTable(def.name), def);
    EXPECT_EQ(tree->Db->OpenRecordset(def.name)->RecordCount(), 0) << def.name;
  }
  EXPECT_EQ(tree->Db->TableNames(), names);
  EXPECT_EQ(&DetailTable("citation"), &DetailTables()[3]);
  EXPECT_THROW(DetailTable("IndiTbl"), DbError);
}

TEST(DetailTablesTest, ATreeOfAnEarlierVersionGetsThemWhenOpenedForWriting) {
  kw::test::TempDir dir;
  const auto path = dir / "old.kwt";
  common::NoProgress none;
  ASSERT_EQ(CreateTree(path, none, false), CreateOutcome::Created);
  {
    auto tree = OpenTree(path);
    tree->IndiTbl->AddNew();
    tree->IndiTbl->SetField("RIN", 1);
    tree->IndiTbl->Update();
  }
  {  // as an earlier version made it
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    for (const TableDef& def : DetailTables()) {
      ASSERT_EQ(sqlite3_exec(raw, ("DROP TABLE " + def.name).c_str(), nullptr, nullptr, nullptr),
                SQLITE_OK);
    }
    ASSERT_EQ(sqlite3_exec(raw, "DELETE FROM KwMeta WHERE Name = 'Primary:Place'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  const auto before = kw::test::ReadFile(path);
  {
    auto tree = OpenTree(path, Database::Access::ReadOnly);
    EXPECT_FALSE(tree->Db->HasTable("Fact"));
  }
  EXPECT_EQ(kw::test::ReadFile(path), before);

  auto tree = OpenTree(path);
  for (const TableDef& def : DetailTables()) EXPECT_EQ(tree->Db->GetTable(def.name), def);
  EXPECT_EQ(tree->IndiTbl->RecordCount(), 1);
}

class RecordRowsTest : public kw::test::NewTreeTest {};

// Bookmarks in the order added, fields not set Null, "" apart from Null, texts kept whole; an
// update by bookmark changes that record only; a text too long for its field is refused.
TEST_F(RecordRowsTest, AddedAndUpdatedByBookmark) {
  Database& db = *tree->Db;
  RecordAppender add(db, "Note", {"RecNo", "XRef", "Text"});
  const std::string longText(100'000, 'x');
  add.SetNumber(0, 7);
  add.SetText(1, "");
  add.SetText(2, longText);
  const std::int64_t first = add.Add();
  add.SetNumber(0, 8);
  const std::int64_t second = add.Add();
  EXPECT_EQ(second, first + 1);

  RecordUpdater update(db, "Note", {"NoteRecNo", "XRef"});
  update.SetNumber(0, 42);
  update.SetText(1, "N1");
  update.Update(second);
  update.SetNumber(0, 1);
  update.SetText(1, "none");
  update.Update(second + 10);  // no such record

  auto notes = db.OpenRecordset("Note");
  EXPECT_EQ(notes->RecordCount(), 2);
  EXPECT_EQ(notes->Field("RecNo"), Value(7));
  EXPECT_EQ(notes->Field("XRef"), Value(""));
  EXPECT_EQ(notes->Field("Text").AsText(), longText);
  EXPECT_TRUE(notes->Field("NoteRecNo").IsNull());
  notes->MoveNext();
  EXPECT_EQ(notes->Field("RecNo"), Value(8));
  EXPECT_TRUE(notes->Field("Text").IsNull());
  EXPECT_EQ(notes->Field("NoteRecNo"), Value(42));
  EXPECT_EQ(notes->Field("XRef"), Value("N1"));

  RecordAppender sized(db, "IndiTbl", {"RIN", "Sex"});
  sized.SetNumber(0, 1);
  EXPECT_THROW(sized.SetText(1, "MF"), DbError);
  sized.SetText(1, "\xC3\x89");  // one character in two bytes
  sized.Add();
  EXPECT_EQ(tree->IndiTbl->RecordCount(), 1);
  EXPECT_THROW(RecordAppender(db, "Note", {"Nope"}), DbError);
}

}  // namespace
}  // namespace kw::db
