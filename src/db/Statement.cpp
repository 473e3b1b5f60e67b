// Statement: prepared statements and SQLite errors.
#include "db/Statement.h"

namespace kw::db::detail {

namespace {

// What a user can do something about, in words; SQLite's own text for anything else. Never the
// statement itself: it means nothing to a user.
std::string Reason(sqlite3* db, int rc) {
  // Only the low byte is switched on, so an extended code lands in its primary code's case:
  // SQLITE_BUSY_SNAPSHOT reads as SQLITE_BUSY, and SQLITE_IOERR_NOMEM as SQLITE_IOERR, where the
  // full code is then tested.
  switch (rc & 0xFF) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_NOMEM:
      return "there is not enough memory (a memory limit may be set)";
    case SQLITE_CANTOPEN:
      return "a file could not be opened (too many files open, or no permission)";
    case SQLITE_IOERR:
      // Memory shortage inside the I/O layer reads as plain memory shortage; any other I/O error
      // adds SQLite's generic text for the full extended code in brackets.
      return (rc == SQLITE_IOERR_NOMEM) ? "there is not enough memory (a memory limit may be set)"
                                        : "the tree file could not be read or written (" +
                                              std::string(sqlite3_errstr(rc)) + ")";
    case SQLITE_READONLY:
      return "the tree file is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "the tree is in use by another program";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return "the tree file is damaged";
    default:
      // Without a connection there is no connection message, so the generic text for the code is
      // used.
      return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  }
}

}  // namespace

// Builds "<what>: <reason>", such as "the tree store could not take a value: the disk is full",
// and throws it with the raw code; it never returns.
void Fail(sqlite3* db, int rc, std::string_view what) {
  std::string message(what);
  message += ": ";
  message += Reason(db, rc);
  throw DbError(message, rc);
}

void Check(sqlite3* db, int rc, std::string_view what) {
  if (rc != SQLITE_OK) Fail(db, rc, what);
}

void ExecSql(sqlite3* db, const std::string& sql) {
  // With no callback and no error buffer, result rows are dropped and the failure text comes from
  // Reason through the connection.
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(db, rc, "the tree store could not carry out a step");
}

// The number of characters of a text: UTF-8 characters when the bytes are UTF-8, else bytes.
std::size_t CharCount(std::string_view text) {
  std::size_t chars = 0;
  // The lead byte's high bits give the length: under 0x80 one byte, 110xxxxx two, 1110xxxx three,
  // 11110xxx four. "aé" (0x61 0xC3 0xA9) counts 2.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t len = c < 0x80           ? 1
                      : (c >> 5) == 0x6  ? 2
                      : (c >> 4) == 0xE  ? 3
                      : (c >> 3) == 0x1E ? 4
                                         : 0;
    // A byte that cannot lead, or a sequence running past the end, makes the whole text count as
    // bytes: a lone 0xFF gives 1.
    if (len == 0 || i + len > text.size()) return text.size();
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return text.size();
    }
    i += len;
    ++chars;
  }
  return chars;
}

// A column of a result row as a value of its field's type. A text longer than its field allows
// was not written by the program: the tree is damaged, and saying so beats copying a value
// that may be hundreds of megabytes long.
Value ReadValue(const Statement& stmt, int column, const TableDef& table, std::size_t field) {
  const FieldDef& def = table.fields[field];
  const bool text = def.type == FieldType::Text || def.type == FieldType::Memo;
  switch (stmt.ColumnType(column)) {
    case SQLITE_NULL:
      return Value();
    case SQLITE_INTEGER: {
      // A nonzero integer is true for a Boolean field, and a Text or Memo field gets its decimal
      // digits, so 42 reads as "42".
      const std::int64_t number = stmt.ColumnInt(column);
      if (def.type == FieldType::Boolean) return Value(number != 0);
      if (text) return Value(std::to_string(number));
      return Value(number);
    }
    case SQLITE_FLOAT:
      // A real in a non-text field is cast to an integer, dropping the fraction (2.9 becomes 2);
      // in a text field it is read as text below.
      if (!text) return Value(static_cast<std::int64_t>(sqlite3_column_double(stmt.Get(), column)));
      [[fallthrough]];
    default: {
      const std::string_view value = stmt.ColumnText(column);
      const auto size = static_cast<std::size_t>(def.size);
      // A text never has more characters than bytes, so only an over-long byte count pays for
      // CharCount: with size 3, "éé" is 4 bytes but 2 characters and passes. Memo fields and size
      // 0 are never checked.
      if (def.type == FieldType::Text && size > 0 && value.size() > size) {
        const std::size_t chars = CharCount(value);
        if (chars > size) {
          throw DbError("the tree is damaged: a value of " + table.name + "." + def.name + " is " +
                        std::to_string(chars) + " characters long, where the field holds at most " +
                        std::to_string(size));
        }
      }
      return Value(value);
    }
  }
}

// Doubling each inner quote keeps the name one identifier: a"b becomes "a""b".
std::string Quote(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

Statement::Statement(sqlite3* db, std::string sql) : sql_(std::move(sql)) {
  // Only the first statement in sql_ is compiled, since no tail pointer is asked for; the
  // persistent flag marks the statement as kept for reuse.
  int rc = sqlite3_prepare_v3(db, sql_.c_str(), static_cast<int>(sql_.size()),
                              SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    // A throwing constructor never runs the destructor, so the handle is finalized here before
    // Fail throws.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    Fail(db, rc, "the tree store could not prepare a step");
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The connection's extended code replaces step's result so Reason sees the detailed code, such
  // as SQLITE_IOERR_NOMEM.
  sqlite3* db = sqlite3_db_handle(stmt_);
  rc = sqlite3_extended_errcode(db);
  std::string message = "the tree store could not carry out a step: " + Reason(db, rc);
  // The message is built first; Reset then readies the statement for another run before the
  // exception leaves.
  Reset();
  throw DbError(message, rc);
}

void Statement::Reset() noexcept { sqlite3_reset(stmt_); }

void Statement::Bind(int param, const Value& value) {
  int rc = SQLITE_OK;
  switch (value.GetKind()) {
    case Value::Kind::Null:
      rc = sqlite3_bind_null(stmt_, param);
      break;
    case Value::Kind::Number:
    case Value::Kind::Boolean:
      // A Boolean goes in as an integer, which ReadValue turns back into true when nonzero.
      rc = sqlite3_bind_int64(stmt_, param, value.AsLong());
      break;
    case Value::Kind::Text: {
      std::string_view text = value.TextView();
      // A non-null pointer even for "", so that "" stays distinct from Null.
      rc = sqlite3_bind_text(stmt_, param, text.empty() ? "" : text.data(),
                             static_cast<int>(text.size()), SQLITE_STATIC);
      break;
    }
  }
  if (rc != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), rc, "the tree store could not take a value");
}

void Statement::BindInt(int param, std::int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, param, value);
  if (rc != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), rc, "the tree store could not take a value");
}

void Statement::BindText(int param, std::string_view text) {
  // A non-null pointer even for "", so that "" stays distinct from Null.
  int rc = sqlite3_bind_text(stmt_, param, text.empty() ? "" : text.data(),
                             static_cast<int>(text.size()), SQLITE_STATIC);
  if (rc != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), rc, "the tree store could not take a value");
}

void Statement::BindCopy(int param, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the caller's text may go
  // away at once.
  int rc =
      sqlite3_bind_text(stmt_, param, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), rc, "the tree store could not take a value");
}

std::string_view Statement::ColumnText(int column) const {
  // The blob accessor gives the raw bytes; the length is read after the pointer, the order
  // SQLite's conversion rules call for.
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  int size = sqlite3_column_bytes(stmt_, column);
  // A Null column gives a null pointer and an empty view; any view lasts only until the statement
  // is stepped, reset or finalized.
  if (data == nullptr) return {};
  return std::string_view(data, static_cast<std::size_t>(size));
}

}  // namespace kw::db::detail
