// A prepared SQLite statement owned by the store (finalized with its owner), and the one place
// where SQLite result codes become DbError exceptions.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "db/DbError.h"
#include "db/TableDef.h"
#include "db/Value.h"

namespace kw::db::detail {

// Throws DbError "<what>: <SQLite's message>" unless rc is SQLITE_OK.
void Check(sqlite3* db, int rc, std::string_view what);
[[noreturn]] void Fail(sqlite3* db, int rc, std::string_view what);

// Runs SQL without result rows; throws DbError naming the SQL on failure.
void ExecSql(sqlite3* db, const std::string& sql);

// The number of characters of a text: UTF-8 characters when the bytes are UTF-8, else bytes.
std::size_t CharCount(std::string_view text);

class Statement;
// A column of a result row as a value of the type of `table`'s field number `field`. Throws
// DbError for a text longer than its field allows (a damaged tree).
Value ReadValue(const Statement& stmt, int column, const TableDef& table, std::size_t field);

// "name" with embedded quotes doubled, for table, field and index names.
std::string Quote(std::string_view name);

class Statement {
 public:
  Statement(sqlite3* db, std::string sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // True when a row is ready, false when the statement is done. Throws DbError on failure (the
  // statement is reset then).
  bool Step();
  // Back to the start; safe to call at any time. Bindings stay: every user binds every
  // parameter before each run.
  void Reset() noexcept;

  // Parameters count from 1. Text is not copied: it must stay put until the statement has run
  // and been reset.
  void Bind(int param, const Value& value);
  void BindInt(int param, std::int64_t value);
  // Text that is not copied (as Bind's): it must stay put until the statement has run.
  void BindText(int param, std::string_view text);
  // Text that SQLite copies, for values that do not outlive the call.
  void BindCopy(int param, std::string_view text);

  int ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }
  std::int64_t ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string_view ColumnText(int column) const;

  sqlite3_stmt* Get() const { return stmt_; }
  const std::string& Sql() const { return sql_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
};

}  // namespace kw::db::detail
