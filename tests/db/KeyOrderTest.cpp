// The order of text keys in a tree, and a tree of an earlier version whose indexes were built in
// another order.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "common/Collation.h"
#include "db/Database.h"
#include "db/Recordset.h"

namespace kw::db {
namespace {

using kw::test::ReadFile;

// The names as inserted and the order the Name index gives them.
const std::vector<std::string> kNames = {"ZIMMERMAN", "ALVES",  "ÁLVAREZ",
                                         "BÉDARD",    "Bedard", "ALVAREZ"};
const std::vector<std::string> kInKeyOrder = {"ALVAREZ", "ÁLVAREZ", "ALVES",
                                              "Bedard",  "BÉDARD",  "ZIMMERMAN"};

TableDef NameTable() {
  return {"People",
          {{"Surname", FieldType::Text, 40}, {"N", FieldType::Long}},
          {{"Name", {"Surname"}}}};
}

std::vector<std::string> InNameOrder(Database& db) {
  auto people = db.OpenRecordset("People");
  people->Index("Name");
  std::vector<std::string> names;
  for (const Value& v : kw::test::All(*people, "Surname")) names.push_back(v.AsText());
  return names;
}

// The collation of an earlier version: ASCII letters folded, then bytes.
int OldOrder(void*, int n1, const void* s1, int n2, const void* s2) {
  auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
  const auto* a = static_cast<const unsigned char*>(s1);
  const auto* b = static_cast<const unsigned char*>(s2);
  for (int i = 0; i < n1 && i < n2; ++i) {
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
  }
  return n1 - n2;
}

// Rebuilds the tree's indexes in the old order and takes away the mark, as an earlier version
// left its trees.
void MakeOld(const std::filesystem::path& path) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_create_collation(raw, "KWTEXT", SQLITE_UTF8, nullptr, OldOrder);
  ASSERT_EQ(sqlite3_exec(raw, "REINDEX KWTEXT; DELETE FROM KwMeta WHERE Name = 'KeyOrder'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
}

TEST(KeyOrderTest, ATreeOfAnEarlierVersionIsReindexedOnceWhenOpenedForWriting) {
  kw::test::TempDir dir;
  const auto path = dir / "old.kwt";
  {
    auto db = Database::CreateDatabase(path, "");
    EXPECT_EQ(db->KeyOrder(), common::KeyOrderMark());
    db->CreateTable(NameTable());
    auto people = db->OpenRecordset("People");
    long n = 0;
    for (const std::string& name : kNames) {
      people->AddNew();
      people->SetField("Surname", name);
      people->SetField("N", ++n);
      people->Update();
    }
    EXPECT_EQ(InNameOrder(*db), kInKeyOrder);
  }
  MakeOld(path);
  const std::string old = ReadFile(path);
  try {
    // Read-only, it would answer in the old order: refused, saying how to bring it up to date,
    // and the file is not touched.
    Database::OpenDatabase(path, Database::Access::ReadOnly);
    ADD_FAILURE() << "an outdated tree was opened read-only";
  } catch (const DbError& e) {
    EXPECT_EQ(e.Why(), DbError::Reason::Outdated);
    EXPECT_NE(std::string(e.what()).find("open it once for writing"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(path.string() + "-shm"));
  {
    auto db = Database::OpenDatabase(path);
    EXPECT_EQ(db->KeyOrder(), common::KeyOrderMark());
    EXPECT_EQ(InNameOrder(*db), kInKeyOrder);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->Handle(), "PRAGMA integrity_check", -1, &check, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
  }
  const std::string reindexed = ReadFile(path);
  EXPECT_NE(reindexed, old);
  { auto db = Database::OpenDatabase(path); }
  EXPECT_EQ(ReadFile(path), reindexed) << "opened again, the tree is not rebuilt again";
}

}  // namespace
}  // namespace kw::db
