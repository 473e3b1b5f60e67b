// The collation of text keys.
#include "db/KeyText.h"

#include <sqlite3.h>

#include <algorithm>

#include "db/DbError.h"

namespace kw::db {

namespace {

std::string_view DropTrailingSpaces(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

unsigned char Fold(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

int Collate(void*, int size1, const void* data1, int size2, const void* data2) {
  return CompareKeyText(
      std::string_view(static_cast<const char*>(data1), static_cast<std::size_t>(size1)),
      std::string_view(static_cast<const char*>(data2), static_cast<std::size_t>(size2)));
}

}  // namespace

int CompareKeyText(std::string_view a, std::string_view b) {
  a = DropTrailingSpaces(a);
  b = DropTrailingSpaces(b);
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char ca = Fold(a[i]);
    const unsigned char cb = Fold(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void RegisterKeyCollation(sqlite3* db) {
  int rc = sqlite3_create_collation_v2(db, kKeyCollation, SQLITE_UTF8, nullptr, Collate, nullptr);
  if (rc != SQLITE_OK) {
    throw DbError(std::string("cannot register the key collation: ") + sqlite3_errstr(rc), rc);
  }
}

}  // namespace kw::db
