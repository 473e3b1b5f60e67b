// Places in the Name order of IndiTbl.
//
// ORDER BY Surname, GivenNames, rowid is the order of the index IndiTbl_Name (whose entries end
// in the rowid) under the columns' own collation, so each query below runs along that index
// without sorting; Null comes first, as in the record sets.
#include "db/NameOrder.h"

#include <algorithm>
#include <string_view>

#include "db/Database.h"
#include "db/KeyText.h"
#include "db/Statement.h"

namespace kw::db {

using detail::Statement;

namespace {

// The first `limit` rowids of the Name order, from the start or, with DESC on all three keys, in
// the exact reverse order from the end; OffsetOf steps through them.
constexpr const char* kForward =
    "SELECT rowid FROM IndiTbl ORDER BY Surname, GivenNames, rowid LIMIT ?1";
constexpr const char* kBackward =
    "SELECT rowid FROM IndiTbl ORDER BY Surname DESC, GivenNames DESC, rowid DESC LIMIT ?1";
// These skip ?1 entries and return the next one, so offset 0 is the first (or, from the end, the
// last) record.
constexpr const char* kForwardAt =
    "SELECT rowid FROM IndiTbl ORDER BY Surname, GivenNames, rowid LIMIT 1 OFFSET ?1";
constexpr const char* kBackwardAt =
    "SELECT rowid FROM IndiTbl ORDER BY Surname DESC, GivenNames DESC, rowid DESC "
    "LIMIT 1 OFFSET ?1";

// Resets a statement when the query is done with it, so that no read stays open.
class Running {
 public:
  explicit Running(Statement& s) : s_(s) {}
  // Resetting here means a return from inside a stepping loop, as in OffsetOf on a match, still
  // ends the read.
  ~Running() { s_.Reset(); }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  Statement* operator->() { return &s_; }

 private:
  Statement& s_;
};

// Keeps a Null field apart from empty text, since Null sorts before every text, "" included.
std::optional<std::string> TextOrNull(const Statement& s, int column) {
  if (s.ColumnType(column) == SQLITE_NULL) return std::nullopt;
  return std::string(s.ColumnText(column));
}

int CompareField(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  // A Null sorts first: Null against text gives 0 - 1 = -1, text against Null 1 - 0 = 1, two Nulls
  // 0.
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  return CompareKeyText(*a, *b);
}

}  // namespace

int CompareNameKeys(const NameKey& a, const NameKey& b) {
  if (int c = CompareField(a.surname, b.surname)) return c;
  if (int c = CompareField(a.givenNames, b.givenNames)) return c;
  // The bookmark settles equal names, as rowid does in the queries' ORDER BY.
  return a.bookmark < b.bookmark ? -1 : a.bookmark > b.bookmark ? 1 : 0;
}

NameOrder::NameOrder(Database& db) : db_(db) {}

NameOrder::~NameOrder() = default;

Statement& NameOrder::Walk(bool fromEnd) {
  auto& s = fromEnd ? backward_ : forward_;
  // Each walk statement is prepared on first use and kept for later calls.
  if (!s) s = std::make_unique<Statement>(db_.Handle(), fromEnd ? kBackward : kForward);
  return *s;
}

std::optional<std::int64_t> NameOrder::BookmarkAt(long offset, bool fromEnd) {
  // A negative offset names no record.
  if (offset < 0) return std::nullopt;
  auto& s = fromEnd ? backwardAt_ : forwardAt_;
  if (!s) s = std::make_unique<Statement>(db_.Handle(), fromEnd ? kBackwardAt : kForwardAt);
  Running run(*s);
  run->BindInt(1, offset);
  if (!run->Step()) return std::nullopt;
  return run->ColumnInt(0);
}

// A `limit` of zero or less reads nothing.
std::optional<long> NameOrder::OffsetOf(std::int64_t bookmark, bool fromEnd, long limit) {
  if (limit <= 0) return std::nullopt;
  Running run(Walk(fromEnd));
  run->BindInt(1, limit);
  // The offset is the number of rows stepped past before the match: with the bookmark third in the
  // order, the answer is 2; not within `limit` rows gives nullopt.
  for (long offset = 0; run->Step(); ++offset) {
    if (run->ColumnInt(0) == bookmark) return offset;
  }
  return std::nullopt;
}

std::vector<NameKey> NameOrder::Sample(int count) {
  std::vector<NameKey> keys;
  if (count <= 0) return keys;
  std::int64_t first = 0;
  std::int64_t last = 0;
  {
    Statement range(db_.Handle(), "SELECT min(rowid), max(rowid) FROM IndiTbl");
    // On an empty table min() still returns one row, holding Null, so the Null check is what
    // detects it.
    if (!range.Step() || range.ColumnType(0) == SQLITE_NULL) return keys;
    first = range.ColumnInt(0);
    last = range.ColumnInt(1);
  }
  Statement at(db_.Handle(),
               "SELECT rowid, Surname, GivenNames FROM IndiTbl WHERE rowid >= ?1 "
               "ORDER BY rowid LIMIT 1");
  const std::int64_t span = last - first + 1;
  std::int64_t previous = first - 1;
  for (int i = 0; i < count; ++i) {
    // Targets are spread evenly over the rowid range: first 1, last 100 and count 4 give span 100
    // and targets 1, 26, 51 and 76; each reads the first record at or after its target, so a gap
    // of deleted rowids lands on the next record.
    std::int64_t target = first + span * i / count;
    // Also skips a target that an earlier lookup has already passed by jumping over a gap, so no
    // record is read twice.
    if (target <= previous) continue;  // fewer records than asked for
    Running run(at);
    run->BindInt(1, target);
    if (!run->Step()) break;
    NameKey key{TextOrNull(at, 1), TextOrNull(at, 2), run->ColumnInt(0)};
    if (key.bookmark == previous) continue;
    previous = key.bookmark;
    keys.push_back(std::move(key));
  }
  // The records were read in rowid order; the sample is returned in Name order.
  std::sort(keys.begin(), keys.end(),
            [](const NameKey& a, const NameKey& b) { return CompareNameKeys(a, b) < 0; });
  return keys;
}

}  // namespace kw::db
