// The one exception type of the table store: every failure of the tree database (SQLite errors,
// schema mistakes, values that do not fit their field, moves without a current record) reaches
// the caller as a DbError whose text says what went wrong and where.
#pragma once

#include <stdexcept>
#include <string>

namespace kw::db {

class DbError : public std::runtime_error {
 public:
  // `sqliteCode` is the SQLite result code behind the error, 0 when the store itself refused.
  explicit DbError(const std::string& what, int sqliteCode = 0)
      : std::runtime_error(what), sqliteCode_(sqliteCode) {}

  int SqliteCode() const noexcept { return sqliteCode_; }

 private:
  int sqliteCode_;
};

}  // namespace kw::db
