// Rows of a table read and added through prepared statements of their own, for the walks of the
// reports that look up or add many records one after another: without the record sets'
// positions, index changes and per-field name lookups. The record sets notice the rows added
// here at their next call (see Database::Handle).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "db/TableDef.h"
#include "db/Value.h"

namespace kw::db {

class Database;
namespace detail {
class Statement;
}

// Chosen fields of a table's records looked up by a whole-number key through one prepared
// statement: the lookups of a walk without the record sets' positions. `key` is a field with an
// index, or "rowid" for a bookmark. The fields read as a record set reads them.
class KeyedRows {
 public:
  KeyedRows(Database& db, std::string_view table, std::string_view key,
            const std::vector<std::string_view>& fields);
  ~KeyedRows();
  KeyedRows(const KeyedRows&) = delete;
  KeyedRows& operator=(const KeyedRows&) = delete;

  // Reads the first record (in index order) whose key is `key`; false when there is none. The
  // record stays readable until the next Find.
  bool Find(long long key);
  // Rows keyed by "rowid" only: reads the records whose bookmarks lie from `first` to `last`,
  // in bookmark order, with one query: Range, then Next until it answers false, each record
  // readable as after a Find and named by Bookmark(). For a run of records close together.
  void Range(std::int64_t first, std::int64_t last);
  bool Next();
  std::int64_t Bookmark() const;
  // Lets go of the record read last (and of a range not read to its end).
  void Release();
  // A field of the record found last, by its position among `fields`: as a value, or as text
  // ("" for Null) that lasts until the next Find, Range or Next.
  Value Field(std::size_t at) const;
  std::string_view Text(std::size_t at) const;

 private:
  const detail::Statement& Current() const;

  const TableDef* def_;
  std::unique_ptr<detail::Statement> statement_;
  std::unique_ptr<detail::Statement> range_;  // by bookmark only
  detail::Statement* current_ = nullptr;      // the one that stands on a record
  bool inRange_ = false;                      // a range not yet read to its end
  std::vector<std::size_t> ordinals_;
};

// Adds records to a table with values for chosen fields (the others Null), in the order added.
// The values are whole numbers the caller has checked against the fields' ranges.
class RowAppender {
 public:
  RowAppender(Database& db, std::string_view table, const std::vector<std::string_view>& fields);
  ~RowAppender();
  RowAppender(const RowAppender&) = delete;
  RowAppender& operator=(const RowAppender&) = delete;

  void Add(std::initializer_list<std::int64_t> values);

 private:
  std::unique_ptr<detail::Statement> statement_;
};

// Records added to a table with a value for each of chosen fields (whole numbers, Booleans,
// texts) through one prepared INSERT, each giving back its bookmark: for the tables an import
// fills record by record. Values are set by the field's position among `fields` and hold until
// the next Add; a field not set since the last Add is Null. A text is not copied: it must stay
// put until Add. A text longer than its field allows throws DbError, as a record set refuses it.
class RecordAppender {
 public:
  RecordAppender(Database& db, std::string_view table, const std::vector<std::string_view>& fields);
  ~RecordAppender();
  RecordAppender(const RecordAppender&) = delete;
  RecordAppender& operator=(const RecordAppender&) = delete;

  void SetNumber(std::size_t at, std::int64_t number);
  void SetBool(std::size_t at, bool value);
  void SetText(std::size_t at, std::string_view text);
  // Adds the record and returns its bookmark.
  std::int64_t Add();

 private:
  Database& db_;
  const TableDef* def_;
  std::vector<std::size_t> ordinals_;
  std::unique_ptr<detail::Statement> statement_;
};

// Chosen fields of records found by bookmark changed through one prepared UPDATE: set every
// field, then Update. The same rules for values as RecordAppender's.
class RecordUpdater {
 public:
  RecordUpdater(Database& db, std::string_view table, const std::vector<std::string_view>& fields);
  ~RecordUpdater();
  RecordUpdater(const RecordUpdater&) = delete;
  RecordUpdater& operator=(const RecordUpdater&) = delete;

  void SetNumber(std::size_t at, std::int64_t number);
  void SetText(std::size_t at, std::string_view text);
  // Changes the record `bookmark` (nothing when there is none).
  void Update(std::int64_t bookmark);

 private:
  const TableDef* def_;
  std::vector<std::size_t> ordinals_;
  std::unique_ptr<detail::Statement> statement_;
};

// Deletes every record of a work table (`table`, ordered by the whole-number field `order`),
// asking `cancelled` once for each record first. When it answers true for the nth record, the
// records before it are deleted and the rest stay, as if they had been deleted one by one in
// that order; the answer is then false.
bool ClearTable(Database& db, std::string_view table, std::string_view order,
                const std::function<bool()>& cancelled);

// Deletes every record of the table `table` with one statement.
void EmptyTable(Database& db, std::string_view table);

// The individuals numbered 1, 2, 3 ... in the order of IndiTbl's RIN index (equal RINs in the
// order they were added): the Family Group Records' numbering, which tells on which page a
// person's record lies. Held in memory by bookmark (4 bytes a person when the bookmarks lie
// close together, as they do in a tree the import filled).
class SequenceNumbers {
 public:
  // The number of the record `bookmark`; 0 for a record that was not numbered.
  long long Of(std::int64_t bookmark) const;
  std::size_t Count() const { return count_; }

 private:
  friend SequenceNumbers NumberIndividuals(Database& db);
  std::int64_t first_ = 0;
  std::vector<std::uint32_t> dense_;                            // by bookmark - first_
  std::vector<std::pair<std::int64_t, std::uint32_t>> sparse_;  // sorted by bookmark
  std::size_t count_ = 0;
};

// Numbers every individual (see SequenceNumbers) with one walk of the RIN index. A tree open
// for writing keeps the numbers in IndiTbl.SeqNo too, as it always has (a number an earlier run
// stored is not written again); a tree open read-only is left as it is.
SequenceNumbers NumberIndividuals(Database& db);

}  // namespace kw::db
