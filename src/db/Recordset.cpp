// Recordset: a table-type cursor over one table of the tree.
//
// The position is a key: the current index's fields of the current record plus its rowid. Every
// move is a range query over the index from that key, through statements prepared once per
// shape. The statement that found the current record stays open as the cursor, so MoveNext
// after MoveFirst or a Seek is one step of it; the cursor is dropped whenever the table changes
// (and, outside a transaction, whenever any table changes, so that the change is saved at once),
// and the next move queries again from the key.
//
// A cursor reads either the index fields alone, which SQLite serves from the index without
// touching the table, or whole records. It starts narrow; the first read of another field turns
// it wide from the current record on, and a run of records whose other fields nobody reads turns
// it narrow again. Walks over names and seeks that only test a key stay in the index.
//
// Null sorts before every value, but SQL comparisons with Null are not true, so a key holding
// Null is split into a chain of ranges that each hold an equal prefix and one condition, run one
// after another; keys without Null moving forward need at most two ranges.
#include "db/Recordset.h"

#include <algorithm>
#include <limits>

#include "common/Text.h"
#include "db/Database.h"
#include "db/KeyText.h"
#include "db/Statement.h"
#include "db/TableState.h"

namespace kw::db {

using detail::CharCount;
using detail::Op;
using detail::Range;
using detail::ReadValue;
using detail::Statement;

namespace {

// Cache keys of the fixed statements; range statements use the index number in the top byte.
constexpr std::uint64_t kFixed = std::uint64_t{0xFF} << 56;
constexpr std::uint64_t kInsertKey = kFixed | 1;
constexpr std::uint64_t kDeleteKey = kFixed | 2;
constexpr std::uint64_t kByRowidKey = kFixed | 3;
constexpr std::uint64_t kCountKey = kFixed | 4;
constexpr std::uint64_t kMaxRowidKey = kFixed | 5;
// Records visited without a look at a field outside the index before the cursor drops back to
// reading the index fields only.
constexpr int kIdleRows = 16;

[[noreturn]] void NoCurrentRecord() { throw DbError("No current record"); }

const char* OpSql(Op op) {
  switch (op) {
    case Op::Gt:
      return " > ?";
    case Op::Ge:
      return " >= ?";
    case Op::Lt:
      return " < ?";
    case Op::Le:
      return " <= ?";
    case Op::IsNull:
      return " IS NULL";
    case Op::NotNull:
      return " IS NOT NULL";
    case Op::None:
      break;
  }
  return "";
}

bool TakesKey(Op op) { return op == Op::Gt || op == Op::Ge || op == Op::Lt || op == Op::Le; }

Range MakeRange(std::size_t prefix, const std::vector<Value>& keys, Op op, bool forward) {
  Range range;
  range.prefix = static_cast<std::uint8_t>(prefix);
  for (std::size_t i = 0; i < prefix; ++i) {
    if (keys[i].IsNull()) range.nullMask |= 1u << i;
  }
  range.op = op;
  range.forward = forward;
  return range;
}

Range MakeRowValue(std::size_t len, Op op) {
  Range range;
  range.rowValue = true;
  range.rowValueLen = static_cast<std::uint8_t>(len);
  range.op = op;
  return range;
}

bool AnyNull(const std::vector<Value>& keys, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (keys[i].IsNull()) return true;
  }
  return false;
}

// Rows after the seek keys [0, len) in index order: for each key from the last to the first, the
// rows equal on the keys before it and greater on it. With `inclusive` the rows equal on all of
// them come first.
std::vector<Range> ForwardChain(const std::vector<Value>& keys, std::size_t len, bool inclusive) {
  std::vector<Range> chain;
  if (inclusive) chain.push_back(MakeRange(len, keys, Op::None, true));
  for (std::size_t i = len; i-- > 0;) {
    chain.push_back(MakeRange(i, keys, keys[i].IsNull() ? Op::NotNull : Op::Gt, true));
  }
  return chain;
}

// Rows before the seek keys [0, len) in reverse index order (Null last, as it sorts first). With
// `inclusive` the rows equal on all of them come first.
std::vector<Range> BackwardChain(const std::vector<Value>& keys, std::size_t len, bool inclusive) {
  std::vector<Range> chain;
  if (inclusive) chain.push_back(MakeRange(len, keys, Op::None, false));
  for (std::size_t i = len; i-- > 0;) {
    if (keys[i].IsNull()) continue;  // nothing sorts before Null
    chain.push_back(MakeRange(i, keys, Op::Lt, false));
    chain.push_back(MakeRange(i, keys, Op::IsNull, false));
  }
  return chain;
}

// The records after (or before) a position: `key` holds the n index fields and the rowid. First
// the rest of the records with an equal key (from the position itself with `inclusive`), then
// those with a greater (smaller) key: one range for a forward key without Null, else one range
// per key field.
std::vector<Range> ChainFrom(const std::vector<Value>& key, std::size_t n, bool forward,
                             bool inclusive) {
  std::vector<Range> chain;
  if (forward) {
    chain.push_back(MakeRange(n, key, inclusive ? Op::Ge : Op::Gt, true));
    if (!AnyNull(key, n)) {
      if (n > 0) chain.push_back(MakeRowValue(n, Op::Gt));
    } else {
      for (std::size_t i = n; i-- > 0;) {
        chain.push_back(MakeRange(i, key, key[i].IsNull() ? Op::NotNull : Op::Gt, true));
      }
    }
  } else {
    chain.push_back(MakeRange(n, key, inclusive ? Op::Le : Op::Lt, false));
    for (Range range : BackwardChain(key, n, false)) chain.push_back(range);
  }
  return chain;
}

bool KeyEquals(const Value& stored, const Value& key, FieldType type) {
  if (stored.IsNull() || key.IsNull()) return stored.IsNull() && key.IsNull();
  if (type == FieldType::Text || type == FieldType::Memo) {
    return stored.IsText() && key.IsText() &&
           CompareKeyText(stored.TextView(), key.TextView()) == 0;
  }
  return !stored.IsText() && !key.IsText() && stored.AsLong() == key.AsLong();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

Recordset::Recordset(Database& db, detail::TableState& table)
    : db_(&db), table_(&table), keyPosition_(table.def.fields.size(), -1) {}

Recordset::~Recordset() {
  if (db_ != nullptr) {
    // Nothing is read any more: the statement is let go without keeping its row (a row that
    // cannot be read, of a damaged tree, must not throw from here).
    if (cursor_ != nullptr) cursor_->Reset();
    cursor_ = nullptr;
    db_->Forget(this);
  }
}

void Recordset::Detach() {
  if (cursor_ != nullptr) cursor_->Reset();
  cursor_ = nullptr;
  insert_ = nullptr;
  statements_.clear();
  updates_.clear();
  db_ = nullptr;
  table_ = nullptr;
}

void Recordset::ForgetStatements() {
  DropCursor();
  insert_ = nullptr;
  statements_.clear();
  updates_.clear();
}

void Recordset::Check() const {
  if (db_ == nullptr) throw DbError("the record set's database is closed");
  db_->NoticeOutsideChanges();
}

const TableDef& Recordset::Table() const {
  if (table_ == nullptr) throw DbError("the record set's database is closed");
  return table_->def;
}

const std::string& Recordset::Name() const { return Table().name; }

// ---------------------------------------------------------------------------------------------
// Fields and values

std::size_t Recordset::FieldOrdinal(std::string_view name) const {
  const int field = table_->fieldIndex.Find(name);
  if (field < 0) {
    throw DbError("table \"" + table_->def.name + "\" has no field \"" + std::string(name) + "\"");
  }
  return static_cast<std::size_t>(field);
}

std::size_t Recordset::FieldOrdinal(FieldId field) const {
  if (field.ordinal >= table_->def.fields.size()) {
    throw DbError("table \"" + table_->def.name + "\" has no field number " +
                  std::to_string(field.ordinal));
  }
  return field.ordinal;
}

Recordset::FieldId Recordset::FieldOf(std::string_view name) const {
  Check();
  return FieldId{FieldOrdinal(name)};
}

bool Recordset::HasField(std::string_view name) const {
  Check();
  return table_->fieldIndex.Find(name) >= 0;
}

void Recordset::CheckLength(std::size_t field, std::string_view text) const {
  const FieldDef& def = table_->def.fields[field];
  if (def.type != FieldType::Text || def.size <= 0) return;
  const auto size = static_cast<std::size_t>(def.size);
  if (text.size() <= size) return;  // never more characters than bytes
  const std::size_t chars = CharCount(text);
  if (chars > size) {
    throw DbError("value too long for field \"" + def.name + "\" of \"" + table_->def.name +
                  "\" (" + std::to_string(chars) + " characters, at most " +
                  std::to_string(def.size) + ")");
  }
}

Value Recordset::Convert(std::size_t field, Value value, bool forKey) const {
  const FieldDef& def = table_->def.fields[field];
  auto where = [&] { return " for field \"" + def.name + "\" of \"" + table_->def.name + "\""; };
  auto mismatch = [&]() -> DbError {
    return DbError("type mismatch: \"" + std::string(value.TextView()) + "\" is not a " +
                   (def.type == FieldType::Boolean ? "Boolean" : "number") + where());
  };
  if (value.IsNull()) return value;
  switch (def.type) {
    case FieldType::Long:
    case FieldType::Integer: {
      const std::optional<std::int64_t> number = value.ToNumber();
      if (!number) throw mismatch();
      if (!forKey) {
        const bool small = def.type == FieldType::Integer;
        const std::int64_t low = small ? std::numeric_limits<std::int16_t>::min()
                                       : std::numeric_limits<std::int32_t>::min();
        const std::int64_t high = small ? std::numeric_limits<std::int16_t>::max()
                                        : std::numeric_limits<std::int32_t>::max();
        if (*number < low || *number > high) {
          throw DbError("number " + std::to_string(*number) + " out of range" + where() + " (" +
                        (small ? "Integer" : "Long") + ")");
        }
      }
      return Value(*number);
    }
    case FieldType::Boolean: {
      if (!value.IsText()) return Value(value.AsBool());
      const std::string_view text = common::StripWhiteSpace(value.TextView());
      if (common::EqualsNoCase(text, "True")) return Value(true);
      if (common::EqualsNoCase(text, "False")) return Value(false);
      const std::optional<std::int64_t> number = value.ToNumber();
      if (!number) throw mismatch();
      return Value(*number != 0);
    }
    case FieldType::Text:
    case FieldType::Memo:
      if (!value.IsText()) value = Value(value.AsText());
      if (!forKey) CheckLength(field, value.TextView());
      return value;
  }
  return value;
}

Value Recordset::ReadKeyColumn(std::size_t keyPosition) const {
  const std::size_t field = keyFields_[keyPosition];
  return ReadValue(*cursor_, ColumnOf(field), table_->def, field);
}

bool Recordset::LoadRow(Bookmark rowid) const {
  Statement& stmt = Fixed(kByRowidKey, [&] {
    return "SELECT " + table_->columnList + " FROM " + table_->quotedName + " WHERE rowid = ?";
  });
  stmt.BindInt(1, rowid);
  if (!stmt.Step()) {
    stmt.Reset();
    return false;
  }
  const std::size_t n = table_->def.fields.size();
  row_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    row_[i] = ReadValue(stmt, static_cast<int>(i) + 1, table_->def, i);
  }
  stmt.Reset();
  rowLoaded_ = true;
  rowVersion_ = table_->version;
  return true;
}

const std::vector<Value>& Recordset::LoadedRow() const {
  if (!RowCurrent()) {
    if (cursor_ != nullptr && cursorWide_) {
      ReadCursorRow();
    } else if (deleted_ || !LoadRow(rowid_)) {
      throw DbError("Record is deleted");
    }
  }
  return row_;
}

void Recordset::KeepKeyOf(const std::vector<Value>& row) const {
  key_.clear();
  for (std::size_t field : keyFields_) key_.push_back(row[field]);
  keyVersion_ = table_->version;
}

std::vector<Value> Recordset::CurrentKey() const {
  std::vector<Value> key;
  key.reserve(keyFields_.size() + 1);
  if (cursor_ != nullptr) {
    for (std::size_t i = 0; i < keyFields_.size(); ++i) key.push_back(ReadKeyColumn(i));
  } else {
    // A record changed since its key was read moves with its new key; a vanished one keeps its
    // old.
    if (!deleted_ && keyVersion_ != table_->version && LoadRow(rowid_)) KeepKeyOf(row_);
    key = key_;
  }
  key.push_back(Value(rowid_));
  return key;
}

void Recordset::RequireCurrent() const {
  if (deleted_) throw DbError("Record is deleted");
  if (bof_ || eof_ || !hasRecord_) NoCurrentRecord();
}

Value Recordset::Field(std::string_view name) const {
  Settle();
  Check();
  return FieldAt(FieldOrdinal(name));
}

Value Recordset::Field(FieldId field) const {
  Settle();
  Check();
  return FieldAt(FieldOrdinal(field));
}

Value Recordset::FieldAt(std::size_t field) const {
  if (editMode_ == EditMode::AddNew && ((dirty_ >> field) & 1u) == 0) return Value();
  if (editMode_ != EditMode::None) return buffer_[field];
  RequireCurrent();
  // Reading may reshape the cursor, which changes no record and no position: record sets are
  // never const objects, only seen through const references.
  return const_cast<Recordset*>(this)->ReadField(field);
}

Value Recordset::ReadField(std::size_t field) {
  // A whole record at hand is read first: after an Update it is newer than the cursor's copy.
  if (cursor_ != nullptr && !RowCurrent() && ColumnOf(field) < 0) {
    // The first field outside the index on a narrow cursor: walk on with whole records. The
    // record counts as used when the wide cursor steps onto it again, so that a walk which
    // reads such a field on every record stays wide.
    wide_ = true;
    idleRows_ = 0;
    rowUsed_ = true;
    Reposition();
  }
  if (keyPosition_[field] < 0) rowUsed_ = true;
  if (cursor_ != nullptr && !RowCurrent()) {
    return ReadValue(*cursor_, ColumnOf(field), table_->def, field);
  }
  return LoadedRow()[field];
}

bool Recordset::RowCurrent() const { return rowLoaded_ && rowVersion_ == table_->version; }

int Recordset::ColumnOf(std::size_t field) const {
  if (cursorWide_) return static_cast<int>(field) + 1;
  return keyPosition_[field] >= 0 ? keyPosition_[field] + 1 : -1;
}

void Recordset::ReadCursorRow() const {
  const std::size_t n = table_->def.fields.size();
  row_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    row_[i] = ReadValue(*cursor_, static_cast<int>(i) + 1, table_->def, i);
  }
  rowLoaded_ = true;
  rowVersion_ = table_->version;
}

void Recordset::SetField(std::string_view name, Value value) {
  // Only the pending record changes: no need to look for changes made elsewhere.
  if (db_ == nullptr) throw DbError("the record set's database is closed");
  SetFieldAt(FieldOrdinal(name), name, std::move(value));
}

void Recordset::SetField(FieldId field, Value value) {
  if (db_ == nullptr) throw DbError("the record set's database is closed");
  const std::size_t ordinal = FieldOrdinal(field);
  SetFieldAt(ordinal, table_->def.fields[ordinal].name, std::move(value));
}

void Recordset::SetFieldAt(std::size_t field, std::string_view name, Value value) {
  if (editMode_ == EditMode::None) {
    throw DbError("SetField of \"" + std::string(name) + "\" without AddNew or Edit");
  }
  buffer_[field] = Convert(field, std::move(value), false);
  dirty_ |= std::uint64_t{1} << field;
}

void Recordset::SetText(FieldId field, std::string_view text) {
  if (db_ == nullptr) throw DbError("the record set's database is closed");
  const std::size_t ordinal = FieldOrdinal(field);
  const FieldDef& def = table_->def.fields[ordinal];
  if (def.type != FieldType::Text && def.type != FieldType::Memo) {
    return SetFieldAt(ordinal, def.name, Value(text));
  }
  if (editMode_ == EditMode::None) {
    throw DbError("SetField of \"" + def.name + "\" without AddNew or Edit");
  }
  CheckLength(ordinal, text);
  buffer_[ordinal].AssignText(text);
  dirty_ |= std::uint64_t{1} << ordinal;
}

// ---------------------------------------------------------------------------------------------
// Statements and the cursor

Statement& Recordset::Fixed(std::uint64_t cacheKey, const std::function<std::string()>& sql) const {
  auto it = statements_.find(cacheKey);
  if (it != statements_.end()) return *it->second;
  auto stmt = std::make_unique<Statement>(db_->Handle(), sql());
  return *statements_.emplace(cacheKey, std::move(stmt)).first->second;
}

std::string Recordset::KeyColumn(std::size_t i) const {
  if (i < keyFields_.size()) return detail::Quote(table_->def.fields[keyFields_[i]].name);
  return "rowid";
}

Statement& Recordset::Prepared(const Range& range) {
  const std::uint64_t cacheKey =
      (std::uint64_t{indexNo_} << 57) | (std::uint64_t{cursorWide_} << 56) | range.Shape();
  return Fixed(cacheKey, [&] {
    std::string where;
    auto add = [&](const std::string& condition) {
      where += where.empty() ? " WHERE " : " AND ";
      where += condition;
    };
    for (std::size_t i = 0; i < range.prefix; ++i) {
      add(KeyColumn(i) + ((range.nullMask >> i) & 1u ? " IS NULL" : " = ?"));
    }
    if (range.rowValue && range.rowValueLen > 1) {
      std::string columns;
      std::string params;
      for (std::size_t i = 0; i < range.rowValueLen; ++i) {
        columns += (i > 0 ? ", " : "") + KeyColumn(i);
        params += i > 0 ? ", ?" : "?";
      }
      std::string op = OpSql(range.op);
      add("(" + columns + ")" + op.substr(0, op.size() - 1) + "(" + params + ")");
    } else if (range.op != Op::None) {
      add(KeyColumn(range.rowValue ? 0 : range.prefix) + OpSql(range.op));
    }
    std::string order;
    for (std::size_t i = 0; i <= keyFields_.size(); ++i) {
      order += (i > 0 ? ", " : " ORDER BY ") + KeyColumn(i) + (range.forward ? "" : " DESC");
    }
    std::string columns = "rowid";
    if (cursorWide_) {
      columns = table_->columnList;
    } else {
      for (std::size_t i = 0; i < keyFields_.size(); ++i) columns += ", " + KeyColumn(i);
    }
    return "SELECT " + columns + " FROM " + table_->quotedName + where + order;
  });
}

void Recordset::StartCursor(std::vector<Range> chain, std::vector<Value> keys, bool forward) {
  DropCursor();
  chain_ = std::move(chain);
  chainKeys_ = std::move(keys);
  chainAt_ = 0;
  cursorForward_ = forward;
  cursorWide_ = wide_;
}

bool Recordset::StepCursor() {
  hasRecord_ = false;
  rowLoaded_ = false;
  try {
    while (true) {
      if (cursor_ == nullptr) {
        if (chainAt_ >= chain_.size()) return false;
        const Range& range = chain_[chainAt_];
        Statement& stmt = Prepared(range);
        int param = 1;
        for (std::size_t i = 0; i < range.prefix; ++i) {
          if (!chainKeys_[i].IsNull()) stmt.Bind(param++, chainKeys_[i]);
        }
        if (range.rowValue) {
          for (std::size_t i = 0; i < range.rowValueLen; ++i) stmt.Bind(param++, chainKeys_[i]);
        } else if (TakesKey(range.op)) {
          stmt.Bind(param++, chainKeys_[range.prefix]);
        }
        cursor_ = &stmt;
      }
      if (cursor_->Step()) {
        rowid_ = cursor_->ColumnInt(0);
        hasRecord_ = true;
        // Whole records go back to index fields only after a run of records whose other fields
        // nobody read.
        if (cursorWide_) {
          idleRows_ = rowUsed_ ? 0 : idleRows_ + 1;
          if (idleRows_ >= kIdleRows) {
            wide_ = false;
            idleRows_ = 0;
          }
        }
        rowUsed_ = false;
        return true;
      }
      cursor_->Reset();
      cursor_ = nullptr;
      ++chainAt_;
    }
  } catch (...) {
    if (cursor_ != nullptr) cursor_->Reset();
    cursor_ = nullptr;
    chainAt_ = chain_.size();
    throw;
  }
}

void Recordset::DropCursor() {
  chainAt_ = chain_.size();
  if (cursor_ == nullptr) return;
  if (hasRecord_) {
    // The key stays behind for the next move.
    key_.clear();
    for (std::size_t i = 0; i < keyFields_.size(); ++i) key_.push_back(ReadKeyColumn(i));
    keyVersion_ = table_->version;
    if (cursorWide_ && !RowCurrent()) ReadCursorRow();
  }
  cursor_->Reset();
  cursor_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Position

void Recordset::OnRecord() {
  bof_ = false;
  eof_ = false;
  deleted_ = false;
}

void Recordset::SetNoRecord(bool bof, bool eof) {
  hasRecord_ = false;
  rowLoaded_ = false;
  DropCursor();
  bof_ = bof;
  eof_ = eof;
  deleted_ = false;
}

void Recordset::DiscardEdit() {
  editMode_ = EditMode::None;
  dirty_ = 0;
}

void Recordset::Index(std::string_view name) {
  Check();
  const IndexDef* index = nullptr;
  if (!name.empty()) {
    index = table_->def.FindIndex(name);
    if (index == nullptr) {
      throw DbError("table \"" + table_->def.name + "\" has no index \"" + std::string(name) +
                    "\"");
    }
  }
  if (index == index_) return;
  index_ = index;
  keyFields_.clear();
  keyPosition_.assign(table_->def.fields.size(), -1);
  indexNo_ = 0;
  if (index != nullptr) {
    indexNo_ = static_cast<std::size_t>(index - table_->def.indexes.data()) + 1;
    for (const std::string& field : index->fields) {
      keyPosition_[FieldOrdinal(field)] = static_cast<int>(keyFields_.size());
      keyFields_.push_back(FieldOrdinal(field));
    }
  }
  DiscardEdit();
  hasRecord_ = false;
  DropCursor();
  firstPending_ = true;
}

const std::string& Recordset::Index() const {
  static const std::string kNone;
  return index_ != nullptr ? index_->name : kNone;
}

void Recordset::MoveEnd(bool first) {
  firstPending_ = false;
  Check();
  DiscardEdit();
  hasRecord_ = false;
  DropCursor();
  StartCursor({MakeRange(0, {}, Op::None, first)}, {}, first);
  if (StepCursor()) {
    OnRecord();
  } else {
    SetNoRecord(true, true);
  }
}

void Recordset::MoveFirst() { MoveEnd(true); }
void Recordset::MoveLast() { MoveEnd(false); }

void Recordset::MoveNext() {
  Settle();
  Check();
  DiscardEdit();
  if (eof_) NoCurrentRecord();
  if (bof_) return MoveFirst();
  MoveFrom(true);
}

void Recordset::MovePrevious() {
  Settle();
  Check();
  DiscardEdit();
  if (bof_) NoCurrentRecord();
  if (eof_) return MoveLast();
  MoveFrom(false);
}

void Recordset::MoveFrom(bool forward) {
  if (!hasRecord_) NoCurrentRecord();
  if (cursor_ == nullptr || cursorForward_ != forward || cursorWide_ != wide_) {
    std::vector<Value> key = CurrentKey();
    hasRecord_ = false;
    DropCursor();
    std::vector<Range> chain = ChainFrom(key, keyFields_.size(), forward, false);
    StartCursor(std::move(chain), std::move(key), forward);
  }
  if (StepCursor()) {
    OnRecord();
  } else {
    SetNoRecord(!forward, forward);
  }
}

void Recordset::Reposition() {
  const Bookmark here = rowid_;
  const bool forward = cursorForward_;
  std::vector<Value> key = CurrentKey();
  hasRecord_ = false;
  DropCursor();
  StartCursor(ChainFrom(key, keyFields_.size(), forward, true), key, forward);
  if (StepCursor() && rowid_ == here) return;
  // Not found again (it cannot be, short of a change behind the store's back): stay on the record
  // without a cursor.
  hasRecord_ = false;
  DropCursor();
  rowid_ = here;
  hasRecord_ = true;
  key.pop_back();
  key_ = std::move(key);
  keyVersion_ = table_->version;
}

void Recordset::Seek(std::string_view comparison, std::initializer_list<Value> keys) {
  Seek(comparison, std::vector<Value>(keys));
}

void Recordset::Seek(std::string_view comparison, const std::vector<Value>& keys) {
  Check();
  if (index_ == nullptr) throw DbError("Seek on \"" + table_->def.name + "\" without an index");
  if (keys.empty() || keys.size() > keyFields_.size()) {
    throw DbError("Seek on index \"" + index_->name + "\" of \"" + table_->def.name + "\" with " +
                  std::to_string(keys.size()) + " keys (it has " +
                  std::to_string(keyFields_.size()) + " fields)");
  }
  Op op = Op::None;
  if (comparison == "=" || comparison == ">=") {
    op = Op::Ge;
  } else if (comparison == ">") {
    op = Op::Gt;
  } else if (comparison == "<=") {
    op = Op::Le;
  } else if (comparison == "<") {
    op = Op::Lt;
  } else {
    throw DbError("Seek with an unknown comparison \"" + std::string(comparison) + "\"");
  }
  const bool exact = comparison == "=";
  std::vector<Value> key;
  key.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    key.push_back(Convert(keyFields_[i], keys[i], true));
  firstPending_ = false;
  DiscardEdit();
  hasRecord_ = false;
  DropCursor();

  const std::size_t m = key.size();
  const bool forward = op == Op::Ge || op == Op::Gt;
  std::vector<Range> chain;
  if (!forward) {
    chain = BackwardChain(key, m, op == Op::Le);
  } else if (AnyNull(key, m)) {
    chain = ForwardChain(key, m, op == Op::Ge);
  } else {
    chain.push_back(MakeRowValue(m, op));
  }
  StartCursor(std::move(chain), std::move(key), forward);
  bool found = StepCursor();
  for (std::size_t i = 0; found && exact && i < m; ++i) {
    found = KeyEquals(ReadKeyColumn(i), chainKeys_[i], table_->def.fields[keyFields_[i]].type);
  }
  noMatch_ = !found;
  if (found) {
    OnRecord();
  } else {
    SetNoRecord(!forward, forward);
  }
}

Recordset::Bookmark Recordset::GetBookmark() const {
  Settle();
  Check();
  RequireCurrent();
  return rowid_;
}

void Recordset::SetBookmark(Bookmark bookmark) {
  firstPending_ = false;
  Check();
  DiscardEdit();
  if (!LoadRow(bookmark)) {
    throw DbError("Not a valid bookmark (" + std::to_string(bookmark) + ") in \"" +
                  table_->def.name + "\"");
  }
  hasRecord_ = false;
  DropCursor();
  rowid_ = bookmark;
  hasRecord_ = true;
  KeepKeyOf(row_);
  OnRecord();
}

Recordset::Bookmark Recordset::LastModified() const {
  if (!haveLastModified_) throw DbError("no record of \"" + Name() + "\" has been saved yet");
  return lastModified_;
}

long Recordset::RecordCount() {
  Check();
  if (table_->count < 0) {
    Statement& stmt =
        Fixed(kCountKey, [&] { return "SELECT count(*) FROM " + table_->quotedName; });
    stmt.Step();
    table_->count = static_cast<long>(stmt.ColumnInt(0));
    stmt.Reset();
  }
  return table_->count;
}

// ---------------------------------------------------------------------------------------------
// Changes

void Recordset::AddNew() {
  Settle();
  Check();
  // The fields not set since AddNew are Null: the buffer keeps the texts of the record added
  // before, so that setting the next one's reuses their memory.
  buffer_.resize(table_->def.fields.size());
  dirty_ = 0;
  editMode_ = EditMode::AddNew;
}

void Recordset::Edit() {
  Settle();
  Check();
  DiscardEdit();
  RequireCurrent();
  buffer_ = LoadedRow();
  dirty_ = 0;
  editMode_ = EditMode::Edit;
}

void Recordset::CancelUpdate() { DiscardEdit(); }

DbError Recordset::Explain(const DbError& error) const {
  const int code = error.SqliteCode();
  if (code != SQLITE_CONSTRAINT_UNIQUE && code != SQLITE_CONSTRAINT_PRIMARYKEY) return error;
  // SQLite names the columns: "UNIQUE constraint failed: IndiTbl.RIN, ..."
  std::string_view message = error.what();
  std::vector<std::string> columns;
  if (auto colon = message.find(": "); colon != std::string_view::npos) {
    std::string_view list = message.substr(colon + 2);
    list = list.substr(0, list.find(" ("));
    while (!list.empty()) {
      std::string_view item = list.substr(0, list.find(", "));
      list.remove_prefix(std::min(list.size(), item.size() + 2));
      if (auto dot = item.rfind('.'); dot != std::string_view::npos) item.remove_prefix(dot + 1);
      columns.emplace_back(item);
    }
  }
  for (const IndexDef& index : table_->def.indexes) {
    if (!index.unique || index.fields.size() != columns.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < columns.size(); ++i)
      same = same && common::EqualsNoCase(index.fields[i], columns[i]);
    if (same) {
      return DbError("duplicate value in the unique index \"" + index.name + "\" of \"" +
                         table_->def.name + "\": the record was not saved",
                     code);
    }
  }
  return DbError("duplicate value in a unique index of \"" + table_->def.name +
                     "\": the record was not saved (" + error.what() + ")",
                 code);
}

void Recordset::Update() {
  Check();
  sqlite3* db = db_->Handle();
  const std::size_t n = table_->def.fields.size();
  if (editMode_ == EditMode::AddNew) {
    if (insert_ == nullptr) {
      insert_ = &Fixed(kInsertKey, [&] {
        std::string params;
        for (std::size_t i = 0; i < n; ++i) params += i > 0 ? ", ?" : "?";
        return "INSERT INTO " + table_->quotedName + " (" + table_->columnList + ") VALUES (?, " +
               params + ")";
      });
    }
    Statement& stmt = *insert_;
    db_->BeforeWrite(*table_);
    if (table_->nextRowid == 0) {
      Statement& last =
          Fixed(kMaxRowidKey, [&] { return "SELECT max(rowid) FROM " + table_->quotedName; });
      last.Step();
      table_->nextRowid = std::max(table_->floorRowid, last.ColumnInt(0) + 1);
      last.Reset();
    }
    const std::uint64_t before = table_->version;
    stmt.BindInt(1, table_->nextRowid);
    static const Value kUnset;
    for (std::size_t i = 0; i < n; ++i) {
      stmt.Bind(static_cast<int>(i) + 2, ((dirty_ >> i) & 1u) != 0 ? buffer_[i] : kUnset);
    }
    try {
      stmt.Step();
    } catch (const DbError& error) {
      throw Explain(error);
    }
    stmt.Reset();
    lastModified_ = table_->nextRowid++;
    haveLastModified_ = true;
    db_->AfterWrite(*table_, 1);
    // Adding a record leaves the current one as it was.
    if (keyVersion_ == before) keyVersion_ = table_->version;
    if (rowLoaded_ && rowVersion_ == before) rowVersion_ = table_->version;
  } else if (editMode_ == EditMode::Edit) {
    if (dirty_ != 0) {
      auto it = updates_.find(dirty_);
      if (it == updates_.end()) {
        std::string sets;
        for (std::size_t i = 0; i < n; ++i) {
          if ((dirty_ >> i) & 1u)
            sets += (sets.empty() ? "" : ", ") + detail::Quote(table_->def.fields[i].name) + " = ?";
        }
        auto stmt = std::make_unique<Statement>(
            db, "UPDATE " + table_->quotedName + " SET " + sets + " WHERE rowid = ?");
        it = updates_.emplace(dirty_, std::move(stmt)).first;
      }
      Statement& stmt = *it->second;
      // A walk that writes fields outside every index of the table (numbering the records, say)
      // goes on with the same query instead of starting a new one from the record's key.
      db_->BeforeWrite(*table_, (dirty_ & table_->indexedFields) == 0 ? this : nullptr);
      int param = 1;
      for (std::size_t i = 0; i < n; ++i) {
        if ((dirty_ >> i) & 1u) stmt.Bind(param++, buffer_[i]);
      }
      stmt.BindInt(param, rowid_);
      try {
        stmt.Step();
      } catch (const DbError& error) {
        throw Explain(error);
      }
      stmt.Reset();
      if (sqlite3_changes(db) == 0) throw DbError("Record is deleted");
      db_->AfterWrite(*table_, 0);
    }
    row_ = std::move(buffer_);
    rowLoaded_ = true;
    rowVersion_ = table_->version;
    KeepKeyOf(row_);
    lastModified_ = rowid_;
    haveLastModified_ = true;
  } else {
    throw DbError("Update without AddNew or Edit");
  }
  DiscardEdit();
}

void Recordset::Delete() {
  Settle();
  Check();
  DiscardEdit();
  RequireCurrent();
  Statement& stmt =
      Fixed(kDeleteKey, [&] { return "DELETE FROM " + table_->quotedName + " WHERE rowid = ?"; });
  db_->BeforeWrite(*table_);  // the cursor lets go; the record's key stays for the next move
  stmt.BindInt(1, rowid_);
  stmt.Step();
  stmt.Reset();
  const int changed = sqlite3_changes(db_->Handle());
  db_->AfterWrite(*table_, -changed);
  deleted_ = true;
  if (changed == 0) throw DbError("Record is deleted");
}

}  // namespace kw::db
