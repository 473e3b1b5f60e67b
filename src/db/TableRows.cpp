// Rows of a table read and added through prepared statements of their own.
#include "db/TableRows.h"

#include <algorithm>
#include <string>

#include "common/Text.h"
#include "db/Database.h"
#include "db/Statement.h"

namespace kw::db {

using detail::Statement;

namespace {

// The definition of `name` among `def`'s fields; throws DbError for an unknown field.
const FieldDef& FieldNamed(const TableDef& def, std::string_view name) {
  // The search ignores case; the returned definition carries the table's own spelling, which the
  // SQL then quotes.
  auto at = std::find_if(def.fields.begin(), def.fields.end(),
                         [&](const FieldDef& f) { return common::EqualsNoCase(f.name, name); });
  if (at == def.fields.end()) {
    throw DbError("table \"" + def.name + "\" has no field \"" + std::string(name) + "\"");
  }
  return *at;
}

// Binds `text` to parameter `param` for field number `ordinal` of `def`, refusing a text longer
// than the field allows.
void BindText(Statement& statement, int param, const TableDef& def, std::size_t ordinal,
              std::string_view text) {
  const FieldDef& field = def.fields[ordinal];
  // Characters are counted, not bytes: with size 3, "éé" (4 bytes, 2 characters) is accepted. The
  // text is bound uncopied, so it must outlive the next Add or Update.
  if (field.type == FieldType::Text && field.size > 0 &&
      detail::CharCount(text) > static_cast<std::size_t>(field.size)) {
    throw DbError("text too long for field \"" + field.name + "\" of \"" + def.name + "\"");
  }
  statement.BindText(param, text);
}

}  // namespace

KeyedRows::KeyedRows(Database& db, std::string_view table, std::string_view key,
                     const std::vector<std::string_view>& fields)
    : def_(&db.GetTable(table)) {
  const TableDef& def = *def_;
  std::string columns;
  for (std::string_view field : fields) {
    const FieldDef& found = FieldNamed(def, field);
    // The pointer difference is the field's position in the definition, which ReadValue needs for
    // its type and size.
    ordinals_.push_back(static_cast<std::size_t>(&found - def.fields.data()));
    columns += (columns.empty() ? "" : ", ") + detail::Quote(found.name);
  }
  // Only the exact lowercase "rowid" looks up by bookmark; any other key is a field, and of
  // several matching rows the lowest rowid is taken.
  const bool byRow = key == "rowid";
  std::string sql = "SELECT " + columns + " FROM " + detail::Quote(def.name) + " WHERE " +
                    (byRow ? std::string("rowid") : detail::Quote(key)) + " = ?" +
                    (byRow ? "" : " ORDER BY rowid LIMIT 1");
  statement_ = std::make_unique<Statement>(db.Handle(), std::move(sql));
  if (byRow) {
    // Range reads exist only for bookmark lookups; rowid is appended after the requested columns
    // for Bookmark.
    range_ = std::make_unique<Statement>(
        db.Handle(), "SELECT " + columns + ", rowid FROM " + detail::Quote(def.name) +
                         " WHERE rowid BETWEEN ? AND ? ORDER BY rowid");
  }
}

KeyedRows::~KeyedRows() = default;

bool KeyedRows::Find(long long key) {
  // Both statements are reset first, so a row from an earlier Find or Range is gone before this
  // lookup.
  Release();
  statement_->BindInt(1, key);
  if (statement_->Step()) current_ = statement_.get();
  return current_ != nullptr;
}

void KeyedRows::Range(std::int64_t first, std::int64_t last) {
  if (range_ == nullptr) throw DbError("a range of records is read by bookmark only");
  Release();
  range_->BindInt(1, first);
  range_->BindInt(2, last);
  // Bounds are inclusive; no row is read until Next steps.
  inRange_ = true;
}

bool KeyedRows::Next() {
  if (range_ == nullptr) throw DbError("a range of records is read by bookmark only");
  // Once the range runs out, or with no Range pending, Next releases and returns false, and
  // Current throws until another lookup.
  if (inRange_ && range_->Step()) {
    current_ = range_.get();
    return true;
  }
  Release();
  return false;
}

void KeyedRows::Release() {
  statement_->Reset();
  if (range_ != nullptr) range_->Reset();
  current_ = nullptr;
  inRange_ = false;
}

std::int64_t KeyedRows::Bookmark() const {
  // The rowid sits just past the requested fields: with three fields it is column 3.
  return Current().ColumnInt(static_cast<int>(ordinals_.size()));
}

const Statement& KeyedRows::Current() const {
  if (current_ == nullptr) throw DbError("No current record");
  return *current_;
}

Value KeyedRows::Field(std::size_t at) const {
  // Position `at` is both the result column and the index into ordinals_, so fields come in the
  // constructor's order.
  return detail::ReadValue(Current(), static_cast<int>(at), *def_, ordinals_[at]);
}

std::string_view KeyedRows::Text(std::size_t at) const {
  const Statement& row = Current();
  const int column = static_cast<int>(at);
  const FieldDef& def = def_->fields[ordinals_[at]];
  std::string_view text = row.ColumnText(column);
  // A value longer than its field allows is refused as the record sets refuse it.
  if (def.type == FieldType::Text && def.size > 0 &&
      text.size() > static_cast<std::size_t>(def.size)) {
    // Called only for its throw on a damaged value; the result is discarded. The view lasts until
    // the row changes.
    detail::ReadValue(row, column, *def_, ordinals_[at]);
  }
  return text;
}

RowAppender::RowAppender(Database& db, std::string_view table,
                         const std::vector<std::string_view>& fields) {
  const TableDef& def = db.GetTable(table);
  std::string columns, params;
  for (std::string_view field : fields) {
    columns += (columns.empty() ? "" : ", ") + detail::Quote(FieldNamed(def, field).name);
    params += params.empty() ? "?" : ", ?";
  }
  statement_ =
      std::make_unique<Statement>(db.Handle(), "INSERT INTO " + detail::Quote(def.name) + " (" +
                                                   columns + ") VALUES (" + params + ")");
}

RowAppender::~RowAppender() = default;

void RowAppender::Add(std::initializer_list<std::int64_t> values) {
  Statement& insert = *statement_;
  int param = 1;
  // Values bind in order from parameter 1, one per field named to the constructor.
  for (std::int64_t value : values) insert.BindInt(param++, value);
  insert.Step();
  // Reset readies the insert again; bindings stay, so each call must pass every value.
  insert.Reset();
}

RecordAppender::RecordAppender(Database& db, std::string_view table,
                               const std::vector<std::string_view>& fields)
    : db_(db), def_(&db.GetTable(table)) {
  std::string columns, params;
  for (std::string_view field : fields) {
    const FieldDef& found = FieldNamed(*def_, field);
    ordinals_.push_back(static_cast<std::size_t>(&found - def_->fields.data()));
    columns += (columns.empty() ? "" : ", ") + detail::Quote(found.name);
    params += params.empty() ? "?" : ", ?";
  }
  statement_ =
      std::make_unique<Statement>(db.Handle(), "INSERT INTO " + detail::Quote(def_->name) + " (" +
                                                   columns + ") VALUES (" + params + ")");
}

RecordAppender::~RecordAppender() = default;

void RecordAppender::SetNumber(std::size_t at, std::int64_t number) {
  statement_->BindInt(static_cast<int>(at) + 1, number);
}

void RecordAppender::SetBool(std::size_t at, bool value) {
  statement_->BindInt(static_cast<int>(at) + 1, value ? 1 : 0);
}

void RecordAppender::SetText(std::size_t at, std::string_view text) {
  BindText(*statement_, static_cast<int>(at) + 1, *def_, ordinals_.at(at), text);
}

std::int64_t RecordAppender::Add() {
  Statement& insert = *statement_;
  insert.Step();
  insert.Reset();
  // Cleared bindings make a field not set before the next Add insert as Null instead of repeating
  // this row's value.
  sqlite3_clear_bindings(insert.Get());
  // The rowid just inserted on this connection, usable as the new row's bookmark.
  return sqlite3_last_insert_rowid(db_.Handle());
}

RecordUpdater::RecordUpdater(Database& db, std::string_view table,
                             const std::vector<std::string_view>& fields)
    : def_(&db.GetTable(table)) {
  std::string sets;
  for (std::string_view field : fields) {
    const FieldDef& found = FieldNamed(*def_, field);
    ordinals_.push_back(static_cast<std::size_t>(&found - def_->fields.data()));
    sets += (sets.empty() ? "" : ", ") + detail::Quote(found.name) + " = ?";
  }
  statement_ = std::make_unique<Statement>(
      db.Handle(), "UPDATE " + detail::Quote(def_->name) + " SET " + sets + " WHERE rowid = ?");
}

RecordUpdater::~RecordUpdater() = default;

void RecordUpdater::SetNumber(std::size_t at, std::int64_t number) {
  statement_->BindInt(static_cast<int>(at) + 1, number);
}

void RecordUpdater::SetText(std::size_t at, std::string_view text) {
  BindText(*statement_, static_cast<int>(at) + 1, *def_, ordinals_.at(at), text);
}

void RecordUpdater::Update(std::int64_t bookmark) {
  Statement& update = *statement_;
  update.BindInt(static_cast<int>(ordinals_.size()) + 1, bookmark);
  update.Step();
  update.Reset();
  // As in Add, a field not set before the next Update is written as Null.
  sqlite3_clear_bindings(update.Get());
}

bool ClearTable(Database& db, std::string_view table, std::string_view order,
                const std::function<bool()>& cancelled) {
  const TableDef& def = db.GetTable(table);
  const std::string name = detail::Quote(def.name);
  Statement count(db.Handle(), "SELECT count(*) FROM " + name);
  count.Step();
  const std::int64_t rows = count.ColumnInt(0);
  count.Reset();
  // cancelled is asked once per counted row. If it says true at row r, the first r rows by the
  // order field then rowid are deleted and false returned: 10 rows cancelled at row 4 lose four;
  // at row 0, LIMIT 0 deletes none.
  for (std::int64_t row = 0; row < rows; ++row) {
    if (!cancelled()) continue;
    db.Execute("DELETE FROM " + name + " WHERE rowid IN (SELECT rowid FROM " + name + " ORDER BY " +
               detail::Quote(FieldNamed(def, order).name) + ", rowid LIMIT " + std::to_string(row) +
               ")");
    return false;
  }
  // Uncancelled, one statement empties the table and true is returned.
  db.Execute("DELETE FROM " + name);
  return true;
}

void EmptyTable(Database& db, std::string_view table) {
  db.Execute("DELETE FROM " + detail::Quote(db.GetTable(table).name));
}

long long SequenceNumbers::Of(std::int64_t bookmark) const {
  // The array serves when filled or when nothing is numbered; a bookmark outside it gives 0,
  // meaning unnumbered, since numbers start at 1.
  if (!dense_.empty() || sparse_.empty()) {
    if (bookmark < first_ || bookmark - first_ >= static_cast<std::int64_t>(dense_.size())) {
      return 0;
    }
    return dense_[static_cast<std::size_t>(bookmark - first_)];
  }
  // Pairs are sorted by rowid, and pairing the bookmark with 0 makes lower_bound land on that
  // rowid's pair if present.
  auto it = std::lower_bound(sparse_.begin(), sparse_.end(), std::pair{bookmark, std::uint32_t{0}});
  return it != sparse_.end() && it->first == bookmark ? it->second : 0;
}

SequenceNumbers NumberIndividuals(Database& db) {
  if (!db.ReadOnly()) {
    // Writes 1-based SeqNo in RIN order, ties by rowid; IS NOT skips rows already right, Null
    // included. A read-only database keeps its stored numbers.
    db.Execute(
        "UPDATE IndiTbl SET SeqNo = n.seq FROM (SELECT rowid AS id, row_number() OVER "
        "(ORDER BY RIN, rowid) AS seq FROM IndiTbl) AS n WHERE IndiTbl.rowid = n.id AND "
        "IndiTbl.SeqNo IS NOT n.seq");
  }
  SequenceNumbers numbers;
  std::vector<std::int64_t> order;
  std::int64_t low = 0;
  std::int64_t high = 0;
  {
    Statement walk(db.Handle(), "SELECT rowid FROM IndiTbl ORDER BY RIN, rowid");
    while (walk.Step()) {
      const std::int64_t row = walk.ColumnInt(0);
      if (order.empty() || row < low) low = row;
      if (order.empty() || row > high) high = row;
      order.push_back(row);
    }
  }
  numbers.count_ = order.size();
  if (order.empty()) return numbers;
  const auto span = static_cast<std::uint64_t>(high - low) + 1;
  // 1000 rows over rowids 1..1100 (span 1100 ≤ 3024) use an array indexed by rowid − low; 100 rows
  // over 1..5000 (span 5000 > 1224) use sorted pairs.
  if (span <= 2 * static_cast<std::uint64_t>(order.size()) + 1024) {
    numbers.first_ = low;
    numbers.dense_.assign(static_cast<std::size_t>(span), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
      numbers.dense_[static_cast<std::size_t>(order[i] - low)] = static_cast<std::uint32_t>(i + 1);
    }
  } else {
    numbers.sparse_.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      numbers.sparse_.emplace_back(order[i], static_cast<std::uint32_t>(i + 1));
    }
    std::sort(numbers.sparse_.begin(), numbers.sparse_.end());
  }
  return numbers;
}

}  // namespace kw::db
