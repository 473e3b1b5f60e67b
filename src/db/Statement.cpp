// Statement: prepared statements and SQLite errors.
#include "db/Statement.h"

namespace kw::db::detail {

void Fail(sqlite3* db, int rc, std::string_view what) {
  std::string message(what);
  message += ": ";
  message += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw DbError(message, rc);
}

void Check(sqlite3* db, int rc, std::string_view what) {
  if (rc != SQLITE_OK) Fail(db, rc, what);
}

void ExecSql(sqlite3* db, const std::string& sql) {
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(db, rc, "SQL failed (" + sql + ")");
}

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
  int rc = sqlite3_prepare_v3(db, sql_.c_str(), static_cast<int>(sql_.size()),
                              SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    Fail(db, rc, "cannot prepare " + sql_);
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3* db = sqlite3_db_handle(stmt_);
  std::string message = sqlite3_errmsg(db);
  rc = sqlite3_extended_errcode(db);
  Reset();
  throw DbError(message + " (" + sql_ + ")", rc);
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
  if (rc != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), rc, "cannot bind a value to " + sql_);
}

void Statement::BindInt(int param, std::int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, param, value);
  if (rc != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), rc, "cannot bind a value to " + sql_);
}

void Statement::BindCopy(int param, std::string_view text) {
  int rc = sqlite3_bind_text(stmt_, param, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), rc, "cannot bind a value to " + sql_);
}

std::string_view Statement::ColumnText(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  int size = sqlite3_column_bytes(stmt_, column);
  if (data == nullptr) return {};
  return std::string_view(data, static_cast<std::size_t>(size));
}

}  // namespace kw::db::detail
