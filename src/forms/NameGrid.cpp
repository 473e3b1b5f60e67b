// The rows of the browse grid.
#include "forms/NameGrid.h"

#include <algorithm>
#include <cstdlib>

#include "db/Database.h"
#include "db/Recordset.h"

namespace kw::forms {

namespace {

// A row at most this far from the rows held extends them; farther rows start a new run.
constexpr long kStep = 512;
// The most rows held; walking on drops rows from the far side.
constexpr std::size_t kMaxHeld = 4096;
// Records looked at from the start before the sample is consulted (the first screen).
constexpr long kQuickLook = 64;
// Records in the sample of names.
constexpr int kSampleSize = 512;

std::optional<std::string> TextOrNull(const db::Value& v) {
  if (v.IsNull()) return std::nullopt;
  return v.AsText();
}

}  // namespace

const std::vector<std::string>& NameGrid::Fields() {
  static const std::vector<std::string> fields{"Refn", "Surname", "GivenNames", "Titl", "RIN"};
  return fields;
}

NameGrid::NameGrid(db::Database& db, db::Recordset& data1)
    : data1_(data1), walker_(db.OpenRecordset("IndiTbl")), order_(db), count_(data1.RecordCount()) {
  walker_->Index("Name");
  // A table too large to place every row exactly takes its sample now, while the window opens,
  // rather than at the first keystroke.
  if (count_ > 2 * kExactReach) Samples();
}

NameGrid::~NameGrid() = default;

long NameGrid::RowCount() { return count_; }

const NameGrid::Row* NameGrid::Held(long row) const {
  if (row < base_ || row >= End()) return nullptr;
  return &rows_[static_cast<std::size_t>(row - base_)];
}

std::optional<long> NameGrid::HeldRowOf(std::int64_t bookmark) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].bookmark == bookmark) return base_ + static_cast<long>(i);
  }
  return std::nullopt;
}

std::vector<std::string> NameGrid::Cells(db::Recordset& record) {
  std::vector<std::string> cells;
  cells.reserve(Fields().size());
  for (const std::string& field : Fields()) cells.push_back(record.Field(field).AsText());
  return cells;
}

NameGrid::Row NameGrid::ReadWalker() {
  Row row{walker_->GetBookmark(), Cells(*walker_)};
  ++recordsRead_;
  return row;
}

std::vector<std::string> NameGrid::RowAt(long row) {
  if (row < 0 || row >= count_) return {};
  // Each pass either finds the row, moves towards it or starts a run at it; a correction at an
  // end of the table may need one more pass.
  for (int pass = 0; pass < 4; ++pass) {
    if (const Row* held = Held(row)) return held->cells;
    if (!rows_.empty() && row >= End() && row - End() < kStep) {
      ExtendForward(row);
    } else if (!rows_.empty() && row < base_ && base_ - row <= kStep) {
      ExtendBackward(row);
    } else {
      StartAt(row);
    }
  }
  const Row* held = Held(row);
  return held ? held->cells : std::vector<std::string>{};
}

void NameGrid::ExtendForward(long row) {
  walker_->SetBookmark(rows_.back().bookmark);
  while (End() <= row) {
    walker_->MoveNext();
    if (walker_->Eof()) {
      // The last record held is the table's last: it belongs on the last row.
      base_ = count_ - static_cast<long>(rows_.size());
      exact_ = true;
      return;
    }
    rows_.push_back(ReadWalker());
    if (End() == count_ && !exact_) {
      // An estimated run reached the last row: right only if no record follows.
      walker_->MoveNext();
      if (!walker_->Eof()) {
        StartAt(row);
        return;
      }
      exact_ = true;
    }
  }
  while (rows_.size() > kMaxHeld) {
    rows_.pop_front();
    ++base_;
  }
}

void NameGrid::ExtendBackward(long row) {
  walker_->SetBookmark(rows_.front().bookmark);
  while (base_ > row) {
    walker_->MovePrevious();
    if (walker_->Bof()) {
      // The first record held is the table's first: it belongs on row 0.
      base_ = 0;
      exact_ = true;
      return;
    }
    rows_.push_front(ReadWalker());
    --base_;
    if (base_ == 0 && !exact_) {
      walker_->MovePrevious();
      if (!walker_->Bof()) {
        StartAt(row);
        return;
      }
      exact_ = true;
    }
  }
  while (rows_.size() > kMaxHeld) rows_.pop_back();
}

void NameGrid::StartAt(long row) {
  rows_.clear();
  if (current_ && std::abs(row - current_->row) <= kStep) {
    // Near the place given for the current record: start from it, so that it stays there.
    StartWith(current_->bookmark, current_->row, current_->exact);
    return;
  }
  std::optional<std::int64_t> bookmark;
  bool exact = true;
  if (row < kExactReach) {
    bookmark = order_.BookmarkAt(row, false);
  } else if (count_ - 1 - row < kExactReach) {
    bookmark = order_.BookmarkAt(count_ - 1 - row, true);
  } else {
    const std::vector<db::NameKey>& samples = Samples();
    if (!samples.empty()) {
      auto i = static_cast<std::size_t>(static_cast<long long>(row) *
                                        static_cast<long long>(samples.size()) / count_);
      bookmark = samples[std::min(i, samples.size() - 1)].bookmark;
    }
    exact = false;
  }
  if (bookmark) StartWith(*bookmark, row, exact);
}

void NameGrid::StartWith(std::int64_t bookmark, long row, bool exact) {
  rows_.clear();
  walker_->SetBookmark(bookmark);
  rows_.push_back(ReadWalker());
  base_ = row;
  exact_ = exact;
}

long NameGrid::CurrentRow() {
  if (data1_.Bof() || data1_.Eof()) return -1;
  std::int64_t bookmark = data1_.GetBookmark();
  if (std::optional<long> held = HeldRowOf(bookmark)) return *held;
  if (!current_ || current_->bookmark != bookmark) current_ = Locate(bookmark);
  return current_->row;
}

NameGrid::Place NameGrid::Locate(std::int64_t bookmark) {
  const long last = count_ - 1;
  if (std::optional<long> offset = order_.OffsetOf(bookmark, false, kQuickLook)) {
    return {*offset, bookmark, true};
  }
  long estimate = count_ / 2;
  if (count_ > 2 * kExactReach) {
    estimate = EstimateRow(
        {TextOrNull(data1_.Field("Surname")), TextOrNull(data1_.Field("GivenNames")), bookmark});
  }
  // Near an end (or in a small table) the place is counted out along the index.
  if (estimate < 2 * kExactReach) {
    if (std::optional<long> offset = order_.OffsetOf(bookmark, false, kExactReach)) {
      return {*offset, bookmark, true};
    }
    estimate = std::max(estimate, kExactReach);
  }
  if (last - estimate < 2 * kExactReach) {
    if (std::optional<long> offset = order_.OffsetOf(bookmark, true, kExactReach)) {
      return {last - *offset, bookmark, true};
    }
    estimate = std::min(estimate, last - kExactReach);
  }
  return {std::clamp(estimate, 0L, std::max(last, 0L)), bookmark, false};
}

long NameGrid::EstimateRow(const db::NameKey& key) {
  const std::vector<db::NameKey>& samples = Samples();
  if (samples.empty()) return count_ / 2;
  auto before = std::lower_bound(samples.begin(), samples.end(), key,
                                 [](const db::NameKey& a, const db::NameKey& b) {
                                   return db::CompareNameKeys(a, b) < 0;
                                 }) -
                samples.begin();
  return static_cast<long>(static_cast<long long>(before) * count_ /
                           static_cast<long long>(samples.size()));
}

const std::vector<db::NameKey>& NameGrid::Samples() {
  if (!samples_) samples_ = order_.Sample(kSampleSize);
  return *samples_;
}

void NameGrid::MoveToRow(long row) {
  if (RowAt(row).empty()) return;
  if (const Row* held = Held(row)) data1_.SetBookmark(held->bookmark);
}

}  // namespace kw::forms
