// The rows of the browse grid: on a small tree every row is exact; on a large one the rows
// near the ends are exact, far rows are estimated but always show consecutive records in name
// order, a run that walks to an end of the table is put right, and the current record and the
// rows follow each other both ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NameTree.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Statement.h"
#include "forms/NameGrid.h"
#include "support/WindowFixture.h"

namespace kw::forms {
namespace {

constexpr std::size_t kRinColumn = 4;

// A tree file of `count` made-up individuals, the record set Data1 on it, the grid over it,
// and the RINs in the order of the "Name" index as a model.
struct GridFixture {
  explicit GridFixture(long count) {
    bench::MakeNameTree(dir / "names.kwt", count);
    db = db::Database::OpenDatabase(dir / "names.kwt");
    data1 = db->OpenRecordset("IndiTbl");
    data1->Index("Name");
    data1->MoveFirst();
    grid = std::make_unique<NameGrid>(*db, *data1);
    db::detail::Statement all(db->Handle(),
                              "SELECT RIN FROM IndiTbl ORDER BY Surname, GivenNames, rowid");
    while (all.Step()) {
      placeOf[all.ColumnInt(0)] = static_cast<long>(model.size());
      model.push_back(all.ColumnInt(0));
    }
  }
  std::int64_t RinAt(long row) {
    std::vector<std::string> cells = grid->RowAt(row);
    return cells.size() > kRinColumn ? std::stoll(cells[kRinColumn]) : -1;
  }
  // Makes the individual at `place` in name order Data1's current record.
  void Point(long place) {
    data1->Index("RIN");
    data1->Seek("=", {model[static_cast<std::size_t>(place)]});
    auto mark = data1->GetBookmark();
    data1->Index("Name");
    data1->SetBookmark(mark);
  }

  test::TempDir dir;
  std::unique_ptr<db::Database> db;
  std::unique_ptr<db::Recordset> data1;
  std::unique_ptr<NameGrid> grid;
  std::vector<std::int64_t> model;
  std::map<std::int64_t, long> placeOf;
};

TEST(NameGridTest, SmallTreeEveryRowExactInAnyOrderOfReading) {
  GridFixture f(1500);
  const long n = f.grid->RowCount();
  ASSERT_EQ(n, 1500);
  std::vector<long> order;
  for (long r = 0; r < n; ++r) order.push_back(r);                 // down
  for (long r = n - 1; r >= 0; r -= 7) order.push_back(r);         // up
  for (long i = 0; i < 400; ++i) order.push_back((i * 7919) % n);  // jumping about
  for (long r : order) ASSERT_EQ(f.RinAt(r), f.model[static_cast<std::size_t>(r)]) << r;
  EXPECT_TRUE(f.grid->RowAt(n).empty());
  EXPECT_TRUE(f.grid->RowAt(-1).empty());

  // Both ways: the current record's row, and a row made current.
  for (long place : {0L, 1L, 777L, 1499L}) {
    SCOPED_TRACE(place);
    f.Point(place);
    EXPECT_EQ(f.grid->CurrentRow(), place);
    f.grid->MoveToRow(n - 1 - place);
    EXPECT_EQ((*f.data1)["RIN"].AsLong(), f.model[static_cast<std::size_t>(n - 1 - place)]);
    EXPECT_EQ(f.data1->Index(), "Name");
  }
}

TEST(NameGridTest, LargeTreeReadsOnlyWhatIsAskedForAndKeepsTheEndsExact) {
  const long n = 2 * NameGrid::kExactReach + 40000;
  GridFixture f(n);
  ASSERT_EQ(f.grid->RowCount(), n);
  for (long r = 0; r < 40; ++r) ASSERT_EQ(f.RinAt(r), f.model[static_cast<std::size_t>(r)]);
  EXPECT_LT(f.grid->RecordsRead(), 100);
  EXPECT_EQ(f.grid->CurrentRow(), 0);
  for (long r = n - 1; r > n - 40; --r) ASSERT_EQ(f.RinAt(r), f.model[static_cast<std::size_t>(r)]);
  EXPECT_LT(f.grid->RecordsRead(), 200);
  // Exactly placed within reach of either end.
  f.Point(NameGrid::kExactReach - 5);
  EXPECT_EQ(f.grid->CurrentRow(), NameGrid::kExactReach - 5);
  f.Point(n - NameGrid::kExactReach + 5);
  EXPECT_EQ(f.grid->CurrentRow(), n - NameGrid::kExactReach + 5);
}

TEST(NameGridTest, FarRowsAreEstimatedButConsecutiveAndPutRightAtTheEnds) {
  const long n = 2 * NameGrid::kExactReach + 40000;
  GridFixture f(n);
  const long middle = n / 2;
  const long place = f.placeOf[f.RinAt(middle)];
  EXPECT_FALSE(f.grid->HeldExactly());
  EXPECT_LT(std::labs(place - middle), n / 20) << "the estimate is close";
  for (long k = -300; k <= 300; k += 3) {
    ASSERT_EQ(f.RinAt(middle + k), f.model[static_cast<std::size_t>(place + k)]) << k;
  }

  // Walking a run from an estimated row down to the first row puts it right.
  const long start = NameGrid::kExactReach + 3000;
  f.RinAt(start);
  EXPECT_FALSE(f.grid->HeldExactly());
  for (long r = start; r >= 0; r -= 300) f.RinAt(r);
  f.RinAt(0);
  EXPECT_TRUE(f.grid->HeldExactly());
  EXPECT_EQ(f.grid->HeldFrom(), 0);
  for (long r = 0; r < f.grid->HeldCount(); r += 11) {
    ASSERT_EQ(f.RinAt(r), f.model[static_cast<std::size_t>(r)]) << r;
  }
  // And the same towards the last row.
  const long end = n - NameGrid::kExactReach - 3000;
  f.RinAt(end);
  for (long r = end; r < n; r += 300) f.RinAt(r);
  f.RinAt(n - 1);
  EXPECT_TRUE(f.grid->HeldExactly());
  for (long r = n - 1; r > n - f.grid->HeldCount(); r -= 13) {
    ASSERT_EQ(f.RinAt(r), f.model[static_cast<std::size_t>(r)]) << r;
  }
}

TEST(NameGridTest, CurrentRecordFarAwayGetsARowWithoutDroppingTheRowsShown) {
  const long n = 2 * NameGrid::kExactReach + 40000;
  GridFixture f(n);
  for (long r = 0; r < 30; ++r) f.RinAt(r);
  const long place = n / 2 + 1234;
  f.Point(place);
  const long row = f.grid->CurrentRow();
  EXPECT_EQ(f.grid->HeldFrom(), 0) << "placing the current record keeps the rows shown";
  EXPECT_EQ(f.grid->CurrentRow(), row) << "and gives the same row again";
  // Showing that row shows the current record there, among its neighbours.
  EXPECT_EQ(f.RinAt(row), f.model[static_cast<std::size_t>(place)]);
  EXPECT_EQ(f.RinAt(row - 1), f.model[static_cast<std::size_t>(place - 1)]);
  EXPECT_EQ(f.RinAt(row + 1), f.model[static_cast<std::size_t>(place + 1)]);
  EXPECT_EQ(f.grid->CurrentRow(), row);
  // The user picks the next row: Data1 follows.
  f.grid->MoveToRow(row + 1);
  EXPECT_EQ((*f.data1)["RIN"].AsLong(), f.model[static_cast<std::size_t>(place + 1)]);
  EXPECT_EQ(f.grid->CurrentRow(), row + 1);
}

}  // namespace
}  // namespace kw::forms
