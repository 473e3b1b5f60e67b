// The one exception type of the table store: every failure of the tree database (SQLite errors,
// schema mistakes, values that do not fit their field, moves without a current record) reaches
// the caller as a DbError whose text says what went wrong and where.
#pragma once

#include <stdexcept>
#include <string>

namespace kw::db {

class DbError : public std::runtime_error {
 public:
  // Why a tree could not be opened, for the first line of the message a front end shows.
  enum class Reason {
    Other,       // anything else (the text says what)
    Missing,     // no file of that name
    NotATree,    // a file, but not a tree of this program
    InUse,       // another program holds the tree
    ReadOnly,    // the file cannot be written and was opened for writing
    Unfinished,  // an interrupted job left its journal beside the tree
    Damaged,     // a tree file cut short or overwritten
    Outdated,    // made by an earlier version, opened read-only before it was brought up to date
  };

  // `sqliteCode` is the SQLite result code behind the error, 0 when the store itself refused.
  explicit DbError(const std::string& what, int sqliteCode = 0, Reason reason = Reason::Other)
      : std::runtime_error(what), sqliteCode_(sqliteCode), reason_(reason) {}

  int SqliteCode() const noexcept { return sqliteCode_; }
  Reason Why() const noexcept { return reason_; }

 private:
  int sqliteCode_;
  Reason reason_;
};

}  // namespace kw::db
