// The order of text keys in the tree (common::CompareText: letter case and trailing spaces do
// not count, accents only after the letters). Registered as an SQLite collation on every
// connection and declared on every Text and Memo column, so that indexes, ORDER BY and "=" all
// use it.
#pragma once

#include <string_view>

struct sqlite3;

namespace kw::db {

inline constexpr const char* kKeyCollation = "KWTEXT";

// Less than, equal to or greater than zero as `a` sorts before, with or after `b`.
int CompareKeyText(std::string_view a, std::string_view b);

// Makes kKeyCollation known to the connection. Throws DbError on failure.
void RegisterKeyCollation(sqlite3* db);

}  // namespace kw::db
