// Places in the "Name" order of IndiTbl (surname, given names, then the order the records were
// added: the order the browse window lists individuals in), asked of the tree file directly.
// The record sets can walk that order from a record but cannot say how far a record is from
// its start; the browse grid needs that to place its rows, and the queries here answer it
// through the "Name" index, never reading more index entries than the distance asked about.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kw::db {

class Database;
namespace detail {
class Statement;
}

// A record's key in Name order; a Null field is nullopt and sorts first.
struct NameKey {
  std::optional<std::string> surname;
  std::optional<std::string> givenNames;
  std::int64_t bookmark = 0;  // the record's bookmark (rowid): the last key
};

// Less than, equal to or greater than zero as `a` comes before, at or after `b` in Name order
// (text compared as the tree's indexes compare it).
int CompareNameKeys(const NameKey& a, const NameKey& b);

class NameOrder {
 public:
  explicit NameOrder(Database& db);
  ~NameOrder();
  NameOrder(const NameOrder&) = delete;
  NameOrder& operator=(const NameOrder&) = delete;

  // The bookmark of the record `offset` places after the first record (`fromEnd`: before the
  // last one); nullopt when the table has no such record. Reads `offset` + 1 index entries.
  std::optional<std::int64_t> BookmarkAt(long offset, bool fromEnd);

  // How many records come before the record `bookmark` (`fromEnd`: after it), looking at no
  // more than the first (last) `limit` records; nullopt when it is not among them.
  std::optional<long> OffsetOf(std::int64_t bookmark, bool fromEnd, long limit);

  // The keys of up to `count` records spread evenly over the table in the order they were
  // added, sorted in Name order: a sample of the names for estimating places. Reads `count`
  // records by bookmark.
  std::vector<NameKey> Sample(int count);

 private:
  detail::Statement& Walk(bool fromEnd);

  Database& db_;
  std::unique_ptr<detail::Statement> forward_;
  std::unique_ptr<detail::Statement> backward_;
  std::unique_ptr<detail::Statement> forwardAt_;
  std::unique_ptr<detail::Statement> backwardAt_;
};

}  // namespace kw::db
