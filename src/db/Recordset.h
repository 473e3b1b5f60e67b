// A table-type record set: one table of the tree visited in the order of its current index,
// with a current record, seeks on the index keys, and adding, editing and deleting records.
//
// Order: records follow the current index's key fields and, among equal keys, the order in
// which they were added. Null comes before every other value; text compares without regard to
// ASCII letter case and to trailing spaces ("SMITH  " finds "Smith"). Without an index the
// records come in the order they were added.
//
// Position: either on a record (Bof() and Eof() both false), before the first record (Bof()),
// after the last (Eof()), or on a record just deleted. Bof() and Eof() are both true when the
// table is empty after a move. Each move is an indexed query from the current key, so moves stay
// correct while records are added, changed or deleted.
//
// Errors: every failure throws DbError, among them a move or field access without a current
// record, an unknown field or index, a duplicate key in a unique index, a Text(n) value longer
// than n characters, a number out of range for an Integer (16-bit) or Long (32-bit) field.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/DbError.h"
#include "db/TableDef.h"
#include "db/Value.h"

namespace kw::db {

class Database;
namespace detail {
struct TableState;
class Statement;
struct Range;
}  // namespace detail

class Recordset {
 public:
  // A bookmark names one record for as long as it exists (it is the record's SQLite rowid).
  using Bookmark = std::int64_t;
  enum class EditMode { None, Edit, AddNew };

  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // The table's definition and name (as created).
  const TableDef& Table() const;
  const std::string& Name() const;

  // Sets the current index by its name (without regard to case: "seqno" names "Seqno"). When the
  // index changes, the first record in the new order becomes current; setting the index already
  // current changes nothing. "" clears the index (insertion order). Throws DbError for an
  // unknown index. (The first record is looked up when it is first needed, so that the usual
  // Index then Seek costs one query.)
  void Index(std::string_view name);
  // The current index's name as defined, "" when none is set.
  const std::string& Index() const;

  // Finds a record by the current index. `comparison` is "=", ">=", ">", "<=" or "<"; `keys` are
  // given in index field order, and fewer keys than index fields match the leading fields only.
  // "=" and ">=" (and ">") land on the first record in index order that satisfies the
  // comparison, "<=" and "<" on the last. On success NoMatch() is false and the record is
  // current, so MoveNext continues in index order from it. Otherwise NoMatch() is true and there
  // is no current record: Eof() is true (Bof() for "<=" and "<").
  // Keys are converted to their fields' types (text to a number for a Long field, for example);
  // a key that cannot be converted throws DbError. Throws DbError without an index, with no
  // keys or more keys than index fields, or for another comparison.
  void Seek(std::string_view comparison, std::initializer_list<Value> keys);
  void Seek(std::string_view comparison, const std::vector<Value>& keys);
  bool NoMatch() const { return noMatch_; }

  // Moves in index order. MoveFirst / MoveLast on an empty table leave Bof() and Eof() both
  // true. MoveNext past the last record sets Eof(), MovePrevious before the first sets Bof().
  // MoveNext from Bof() goes to the first record, MovePrevious from Eof() to the last; MoveNext
  // at Eof() and MovePrevious at Bof() throw DbError ("No current record"). A pending AddNew or
  // Edit is discarded by every move, seek and bookmark change.
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  bool Bof() const {
    Settle();
    return bof_;
  }
  bool Eof() const {
    Settle();
    return eof_;
  }

  // The number of records in the table (kept by the store; a count query only after changes
  // the store did not make itself).
  long RecordCount();

  // AddNew starts a new record (every field Null); Edit starts changing the current record.
  // SetField changes fields of that record, Field reads them; Update saves it, CancelUpdate
  // drops it. After AddNew ... Update the record current before stays current and
  // LastModified() is the new record; after Edit ... Update the edited record stays current at
  // its (possibly new) place in index order. An Update that fails (duplicate key) keeps the
  // pending record so that it can be mended or cancelled. Edit without a current record and
  // Update without AddNew or Edit throw DbError.
  void AddNew();
  void Edit();
  void Update();
  void CancelUpdate();
  EditMode GetEditMode() const { return editMode_; }

  // Deletes the current record. Afterwards there is no current record until the next move;
  // MoveNext and MovePrevious go on from where it stood.
  void Delete();

  // The record added or changed last by Update through this record set. Throws DbError when
  // there is none.
  Bookmark LastModified() const;
  // The current record's bookmark / makes the record with this bookmark current. Throws DbError
  // without a current record / for a bookmark of no record.
  Bookmark GetBookmark() const;
  void SetBookmark(Bookmark bookmark);

  // A field of the current record, or of the pending record between AddNew / Edit and Update.
  // Long and Integer fields give numbers, Boolean fields Booleans, Text and Memo fields text;
  // an unset field gives Null. Throws DbError for an unknown field or without a current record.
  Value Field(std::string_view name) const;
  Value operator[](std::string_view name) const { return Field(name); }

  // Sets a field of the pending record (only between AddNew / Edit and Update). The value is
  // converted to the field's type: numbers and Booleans (True = 1) to text in a Text field,
  // text holding a whole number to a number, numbers to a Boolean (not zero = True). Throws
  // DbError for an unknown field, a value that cannot be converted, a Text(n) value longer than
  // n characters, or a number out of range for an Integer or Long field.
  void SetField(std::string_view name, Value value);

  // A field's position in the table, found once by name (without regard to case) so that the
  // Field and SetField calls of a loop skip looking the name up. It holds for every record set
  // of the same table. Throws DbError for an unknown field; Field and SetField throw DbError for
  // a position the table does not have.
  struct FieldId {
    std::size_t ordinal = 0;
  };
  FieldId FieldOf(std::string_view name) const;
  // True when the table has a field of that name (without regard to case).
  bool HasField(std::string_view name) const;
  Value Field(FieldId field) const;
  Value operator[](FieldId field) const { return Field(field); }
  void SetField(FieldId field, Value value);
  // SetField with text, for loops that add or change many records: a Text or Memo field takes
  // it into memory the record set keeps from record to record, without a value made for it.
  void SetText(FieldId field, std::string_view text);

 private:
  friend class Database;
  Recordset(Database& db, detail::TableState& table);
  void Detach();
  // Lets the cursor and every prepared statement go (the position stays, as a key).
  void ForgetStatements();
  void Check() const;

  std::size_t FieldOrdinal(std::string_view name) const;
  std::size_t FieldOrdinal(FieldId field) const;
  Value FieldAt(std::size_t field) const;
  void SetFieldAt(std::size_t field, std::string_view name, Value value);
  Value Convert(std::size_t field, Value value, bool forKey) const;
  // Throws DbError for a text longer than its Text(n) field takes.
  void CheckLength(std::size_t field, std::string_view text) const;
  Value ReadField(std::size_t field);
  int ColumnOf(std::size_t field) const;
  Value ReadKeyColumn(std::size_t keyPosition) const;
  void ReadCursorRow() const;
  void Reposition();
  const std::vector<Value>& LoadedRow() const;
  std::vector<Value> CurrentKey() const;
  void KeepKeyOf(const std::vector<Value>& row) const;

  void RequireCurrent() const;
  detail::Statement& Fixed(std::uint64_t cacheKey, const std::function<std::string()>& sql) const;
  detail::Statement& Prepared(const detail::Range& range);
  std::string KeyColumn(std::size_t i) const;
  void StartCursor(std::vector<detail::Range> chain, std::vector<Value> keys, bool forward);
  bool StepCursor();
  void DropCursor();
  bool LoadRow(Bookmark rowid) const;
  void OnRecord();
  void SetNoRecord(bool bof, bool eof);
  void MoveEnd(bool first);
  void MoveFrom(bool forward);
  void DiscardEdit();
  // Moves to the first record when a change of index left that move pending.
  void Settle() const {
    if (firstPending_) const_cast<Recordset*>(this)->MoveFirst();
  }
  // row_ holds the current record as the table has it now.
  bool RowCurrent() const;
  DbError Explain(const DbError& error) const;

  Database* db_;
  detail::TableState* table_;

  // The current index: its definition, the field ordinals of its keys, and for each field its
  // place among the keys (-1 when it is not one).
  const IndexDef* index_ = nullptr;
  std::size_t indexNo_ = 0;  // 1 + the index's position in the table definition; 0 = none
  std::vector<std::size_t> keyFields_;
  std::vector<int> keyPosition_;

  // Position: bof_ / eof_, or the record rowid_ (hasRecord_), which may have been deleted.
  bool bof_ = false;
  bool eof_ = false;
  bool deleted_ = false;
  bool noMatch_ = false;
  bool hasRecord_ = false;
  bool firstPending_ = false;  // the index changed: the first record is current, not yet found
  Bookmark rowid_ = 0;
  // The record's index fields when no cursor stands on it, as of table version keyVersion_.
  mutable std::vector<Value> key_;
  mutable std::uint64_t keyVersion_ = 0;
  // All the record's fields, read when a field outside the index is asked for.
  mutable std::vector<Value> row_;
  mutable bool rowLoaded_ = false;
  mutable std::uint64_t rowVersion_ = 0;

  // The open cursor: a chain of range queries run one after another, each giving the rowid and
  // either the index fields only (narrow) or every field (wide), in index order. When open, it
  // stands on the current record. Walks and seeks whose callers read fields outside the index
  // get wide cursors, the others narrow ones, which read the index alone.
  bool wide_ = false;        // the shape of the next cursor
  bool cursorWide_ = false;  // the shape of the open one
  bool rowUsed_ = false;     // a field outside the index was read on the current record
  int idleRows_ = 0;
  std::vector<detail::Range> chain_;
  std::vector<Value> chainKeys_;
  std::size_t chainAt_ = 0;
  detail::Statement* cursor_ = nullptr;
  bool cursorForward_ = true;

  // Pending AddNew / Edit: after AddNew only the fields with a bit in dirty_ hold a value.
  EditMode editMode_ = EditMode::None;
  std::vector<Value> buffer_;
  std::uint64_t dirty_ = 0;  // bit per field set since AddNew / Edit
  Bookmark lastModified_ = 0;
  bool haveLastModified_ = false;

  // Prepared statements: ranges and fixed statements by shape, updates by their changed fields.
  mutable std::unordered_map<std::uint64_t, std::unique_ptr<detail::Statement>> statements_;
  detail::Statement* insert_ = nullptr;  // the INSERT among them, once prepared
  std::unordered_map<std::uint64_t, std::unique_ptr<detail::Statement>> updates_;
};

}  // namespace kw::db
