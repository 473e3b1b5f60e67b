// Lookups, adds and the clearing of a work table through prepared statements of their own, seen
// through the record sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/TableRows.h"

namespace kw::db {
namespace {

class TableRowsTest : public test::NewTreeTest {
 protected:
  // The RINs of AhnenTbl in SeqNo order.
  std::vector<long long> Rins() {
    tree->AhnenTbl->Index("Seqno");
    std::vector<long long> rins;
    for (const Value& rin : test::All(*tree->AhnenTbl, "RIN")) rins.push_back(rin.AsLong());
    return rins;
  }
};

// The first record of a key in index order; Null reads as Null and as ""; a key of nobody.
TEST_F(TableRowsTest, KeyedRowsFindTheFirstRecordOfAKey) {
  Recordset& fam = *tree->FamTbl;
  for (auto [mrin, date] : {std::pair{7, "1 MAY 1900"}, {3, "2 JUN 1901"}, {7, "3 JUL 1902"}}) {
    fam.AddNew();
    fam.SetField("MRIN", mrin);
    fam.SetField("MarrDate", date);
    fam.Update();
  }
  KeyedRows byMrin(*tree->Db, "FamTbl", "mrin", {"MarrDate", "MarrPlac"});
  ASSERT_TRUE(byMrin.Find(7));
  EXPECT_EQ(byMrin.Text(0), "1 MAY 1900");
  EXPECT_TRUE(byMrin.Field(1).IsNull());
  EXPECT_EQ(byMrin.Text(1), "");
  EXPECT_FALSE(byMrin.Find(5));
  EXPECT_THROW(byMrin.Text(0), DbError);
  ASSERT_TRUE(byMrin.Find(3));  // a lookup after a miss
  EXPECT_EQ(byMrin.Text(0), "2 JUN 1901");
  EXPECT_THROW(byMrin.Range(1, 2), DbError);  // a range is read by bookmark only

  KeyedRows byRow(*tree->Db, "FamTbl", "rowid", {"MarrDate"});
  fam.Index("MRIN");
  fam.Seek("=", {Value(3)});
  ASSERT_TRUE(byRow.Find(fam.GetBookmark()));
  EXPECT_EQ(byRow.Text(0), "2 JUN 1901");
  EXPECT_THROW(KeyedRows(*tree->Db, "FamTbl", "MRIN", {"Nothing"}), DbError);

  // A run of bookmarks, in bookmark order, then a lookup again.
  fam.Delete();
  std::vector<std::string> dates;
  byRow.Range(0, 100);
  while (byRow.Next())
    dates.push_back(std::string(byRow.Text(0)) + "@" + std::to_string(byRow.Bookmark()));
  EXPECT_EQ(dates.size(), 2u);
  EXPECT_EQ(dates[0].substr(0, 10), "1 MAY 1900");
  EXPECT_EQ(dates[1].substr(0, 10), "3 JUL 1902");
  EXPECT_FALSE(byRow.Next());
  EXPECT_THROW(byRow.Text(0), DbError);
  ASSERT_TRUE(byRow.Find(std::stoll(dates[1].substr(11))));
  EXPECT_EQ(byRow.Text(0), "3 JUL 1902");
}

// Rows added by a RowAppender are there for the record sets, in the order added.
TEST_F(TableRowsTest, AddedRowsAreSeenByTheRecordSets) {
  Recordset& ahnen = *tree->AhnenTbl;
  EXPECT_EQ(ahnen.RecordCount(), 0);
  RowAppender rows(*tree->Db, "AhnenTbl", {"SeqNo", "RIN", "Family"});
  rows.Add({2, 20, 5});
  rows.Add({1, 10, 0});
  EXPECT_EQ(ahnen.RecordCount(), 2);
  EXPECT_EQ(Rins(), (std::vector<long long>{10, 20}));
  ahnen.Index("");
  ahnen.MoveFirst();
  EXPECT_EQ(ahnen["SeqNo"].AsLong(), 2);
  EXPECT_EQ(ahnen["Family"].AsLong(), 5);
}

// Clearing asks Cancel once per row; a cancel at the nth question leaves the rows from the nth
// on (in SeqNo order), as deleting them one by one would have.
TEST_F(TableRowsTest, ClearTableStopsWhereCancelled) {
  struct Case {
    int cancelAt;  // 0: never
    std::vector<long long> left;
    int asked;
  };
  for (Case c : {Case{0, {}, 4}, Case{1, {10, 20, 30, 40}, 1}, Case{3, {30, 40}, 3}}) {
    SCOPED_TRACE(c.cancelAt);
    tree->Db->Execute("DELETE FROM AhnenTbl");
    RowAppender rows(*tree->Db, "AhnenTbl", {"SeqNo", "RIN"});
    for (long long seqNo : {3, 1, 4, 2}) rows.Add({seqNo, 10 * seqNo});
    int asked = 0;
    bool cleared =
        ClearTable(*tree->Db, "AhnenTbl", "SeqNo", [&] { return ++asked == c.cancelAt; });
    EXPECT_EQ(cleared, c.cancelAt == 0);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(Rins(), c.left);
  }
}

}  // namespace
}  // namespace kw::db
