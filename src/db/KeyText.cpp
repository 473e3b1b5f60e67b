// The collation of text keys.
#include "db/KeyText.h"

#include <sqlite3.h>

#include "common/Collation.h"
#include "db/DbError.h"

namespace kw::db {

namespace {

// The callback SQLite calls for the collation. The sizes are byte counts of UTF-8 texts that need
// not end in a NUL, so each view is built from its size; the user-data pointer is not used.
int Collate(void*, int size1, const void* data1, int size2, const void* data2) {
  return common::CompareText(
      std::string_view(static_cast<const char*>(data1), static_cast<std::size_t>(size1)),
      std::string_view(static_cast<const char*>(data2), static_cast<std::size_t>(size2)));
}

}  // namespace

int CompareKeyText(std::string_view a, std::string_view b) { return common::CompareText(a, b); }

void RegisterKeyCollation(sqlite3* db) {
  // Registered for UTF-8 with no user data and no destructor; SQLite hands Collate text from other
  // encodings already converted to UTF-8.
  int rc = sqlite3_create_collation_v2(db, kKeyCollation, SQLITE_UTF8, nullptr, Collate, nullptr);
  if (rc != SQLITE_OK) {
    throw DbError(std::string("cannot register the key collation: ") + sqlite3_errstr(rc), rc);
  }
}

}  // namespace kw::db
