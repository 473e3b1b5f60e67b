// Places in the Name order, asked of the tree file: checked against the order the record sets
// walk, with the keys that make that order interesting (letter case, trailing spaces, Null,
// equal names).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "db/Database.h"
#include "db/NameOrder.h"
#include "db/Recordset.h"
#include "support/TreeFixture.h"

namespace kw::db {
namespace {

using Bookmark = db::Recordset::Bookmark;

struct Keys {
  std::optional<std::string> surname;
  std::optional<std::string> given;
};

// A tree holding individuals with these names, and their bookmarks in the order the record
// set walks the "Name" index.
struct NameTreeFixture : test::TreeFixture {
  explicit NameTreeFixture(const std::vector<Keys>& names) {
    db::Recordset& indi = *Tables().IndiTbl;
    long rin = 1;
    for (const Keys& k : names) {
      indi.AddNew();
      indi.SetField("RIN", rin++);
      indi.SetField("Surname", k.surname ? db::Value(*k.surname) : db::Value());
      indi.SetField("GivenNames", k.given ? db::Value(*k.given) : db::Value());
      indi.Update();
    }
    indi.Index("Name");
    for (indi.MoveFirst(); !indi.Eof(); indi.MoveNext()) walked.push_back(indi.GetBookmark());
  }
  db::Database& Db() { return *Tables().Db; }
  std::vector<Bookmark> walked;
};

const std::vector<Keys> kNames = {
    {"Smith", "John"},   {"smith", "anna"},       {std::nullopt, "Zed"},
    {"SMITH  ", "John"}, {"Adams", std::nullopt}, {"", "Eve"},
    {"Smith", "John "},  {"Brown", "Al"},         {std::nullopt, std::nullopt},
    {"Adams", ""},       {"Smithers", "A"},       {"smith", "John"},
};

TEST(NameOrderTest, OffsetsAndBookmarksFollowTheIndexOrderFromBothEnds) {
  NameTreeFixture f(kNames);
  ASSERT_EQ(f.walked.size(), kNames.size());
  NameOrder order(f.Db());
  const long n = static_cast<long>(f.walked.size());
  for (long i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const Bookmark mark = f.walked[static_cast<std::size_t>(i)];
    EXPECT_EQ(order.BookmarkAt(i, false), mark);
    EXPECT_EQ(order.BookmarkAt(n - 1 - i, true), mark);
    EXPECT_EQ(order.OffsetOf(mark, false, n), i);
    EXPECT_EQ(order.OffsetOf(mark, true, n), n - 1 - i);
    // Not among the first i records looked at.
    EXPECT_EQ(order.OffsetOf(mark, false, i), std::nullopt);
  }
  EXPECT_EQ(order.BookmarkAt(n, false), std::nullopt);
  EXPECT_EQ(order.BookmarkAt(-1, true), std::nullopt);
  EXPECT_EQ(order.OffsetOf(123456, false, n), std::nullopt);
}

TEST(NameOrderTest, SampleIsInNameOrderAndConsistentWithTheComparison) {
  NameTreeFixture f(kNames);
  NameOrder order(f.Db());
  std::vector<NameKey> all = order.Sample(100);  // more than there are: each record once
  ASSERT_EQ(all.size(), kNames.size());
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].bookmark, f.walked[i]) << i;
  EXPECT_EQ(all[0].surname, std::nullopt);
  std::vector<NameKey> some = order.Sample(4);
  EXPECT_EQ(some.size(), 4u);
  for (std::size_t i = 1; i < some.size(); ++i) EXPECT_LT(CompareNameKeys(some[i - 1], some[i]), 0);
  EXPECT_TRUE(NameOrder(f.Db()).Sample(0).empty());
}

TEST(NameOrderTest, EmptyTable) {
  test::TreeFixture f;
  NameOrder order(*f.Tables().Db);
  EXPECT_EQ(order.BookmarkAt(0, false), std::nullopt);
  EXPECT_EQ(order.OffsetOf(1, true, 10), std::nullopt);
  EXPECT_TRUE(order.Sample(10).empty());
}

// The queries rely on ORDER BY Surname, GivenNames, rowid being the order of the "Name" index
// under the columns' collation: then SQLite walks the index and never sorts the table.
TEST(NameOrderTest, NameOrderRunsAlongTheIndexWithoutSorting) {
  test::TreeFixture f;
  sqlite3* db = f.Tables().Db->Handle();
  for (const char* order :
       {"Surname, GivenNames, rowid", "Surname DESC, GivenNames DESC, rowid DESC"}) {
    SCOPED_TRACE(order);
    std::string sql = std::string("EXPLAIN QUERY PLAN SELECT rowid FROM IndiTbl ORDER BY ") +
                      order + " LIMIT 1 OFFSET 5";
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
    std::string plan;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      plan += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
      plan += "\n";
    }
    sqlite3_finalize(stmt);
    EXPECT_NE(plan.find("IndiTbl_Name"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
  }
}

}  // namespace
}  // namespace kw::db
