// The rows of the browse window's grid: every individual in the "Name" order of IndiTbl, bound
// to the window's own record set Data1, read a window of rows at a time so that a tree of a
// million individuals opens at once.
//
// How rows are placed without reading the table through:
// - RowCount is the table's record count, which the store keeps.
// - The rows read are held as one run of consecutive records in Name order (at most a few
//   thousand), starting at a known row. A row next to the run extends it by walking a record
//   set of its own from the run's edge, one record per row.
// - A row far from the run starts a new run. Within kExactReach rows of either end the record
//   is found exactly, by an offset along the "Name" index. Elsewhere its place is estimated
//   from a sample of names taken evenly over the table (about 500 records, read by bookmark
//   when the grid opens on a table that large): row r shows the sampled record that r falls on
//   proportionally, and the rows around it are its neighbours in Name order. A run whose
//   estimate was off is put right when walking it meets an end of the table (its first record
//   is row 0, its last is the last row).
// - CurrentRow answers for Data1's record from the run when it is held; otherwise it places the
//   record the same way (exactly near the ends, else estimated from the sample) and remembers
//   that place, so that a run started there begins at that record. It never discards the run
//   the user is looking at.
// Far from the ends a row number is therefore an estimate (typically within a few per cent of
// the table's size), but the order of the rows shown is always exact; no row number is shown.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/NameOrder.h"
#include "ui/Control.h"

namespace kw::db {
class Database;
class Recordset;
}  // namespace kw::db

namespace kw::forms {

class NameGrid : public ui::GridSource {
 public:
  // Within this many rows of either end rows are placed exactly.
  static constexpr long kExactReach = 30000;
  // The grid's columns: Refn, Surname, GivenNames, Titl, RIN.
  static const std::vector<std::string>& Fields();

  // `data1` is the window's record set on IndiTbl with index "Name"; it must outlive this.
  NameGrid(db::Database& db, db::Recordset& data1);
  ~NameGrid() override;

  long RowCount() override;
  std::vector<std::string> RowAt(long row) override;
  long CurrentRow() override;
  void MoveToRow(long row) override;

  // Records read from the table so far, for the tests and the benchmark.
  long RecordsRead() const { return recordsRead_; }
  // The rows held: their first row and how many.
  long HeldFrom() const { return base_; }
  long HeldCount() const { return static_cast<long>(rows_.size()); }
  // Whether the rows held stand at their exact places.
  bool HeldExactly() const { return exact_; }

 protected:
  // The cells of the walker's current record: the Fields() by default.
  virtual std::vector<std::string> Cells(db::Recordset& record);

 private:
  struct Row {
    std::int64_t bookmark;
    std::vector<std::string> cells;
  };
  struct Place {
    long row;
    std::int64_t bookmark;
    bool exact;
  };

  long End() const { return base_ + static_cast<long>(rows_.size()); }
  const Row* Held(long row) const;
  std::optional<long> HeldRowOf(std::int64_t bookmark) const;
  Row ReadWalker();
  void ExtendForward(long row);
  void ExtendBackward(long row);
  void StartAt(long row);
  void StartWith(std::int64_t bookmark, long row, bool exact);
  Place Locate(std::int64_t bookmark);
  long EstimateRow(const db::NameKey& key);
  const std::vector<db::NameKey>& Samples();

  db::Recordset& data1_;
  std::unique_ptr<db::Recordset> walker_;
  db::NameOrder order_;
  long count_;
  long base_ = 0;
  std::deque<Row> rows_;
  bool exact_ = true;
  std::optional<Place> current_;  // where CurrentRow placed a record not held
  std::optional<std::vector<db::NameKey>> samples_;
  long recordsRead_ = 0;
};

}  // namespace kw::forms
