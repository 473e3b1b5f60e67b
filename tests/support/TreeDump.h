// What a tree file holds, as text to compare: every row of every table, and SQLite's integrity
// check. Used by tests and by the fuzz target to show that a tree is exactly as it was.
// Needs no test framework.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kw::db {
class Database;
}

namespace kw::test {

// Which tables a dump holds (all when `tables` is empty) and which of their fields it leaves out,
// named "Table.Field" (for example "IndiTbl.SeqNo", the number a report gives each individual).
struct DumpScope {
  std::vector<std::string> tables;
  std::vector<std::string> leftOut;
};

// Every row of the tables in scope, one line per row, tables in the order they were created
// and rows in the order they were added. Each value is written with its kind, so Null, "" and 0
// differ, and text keeps its bytes.
std::string DumpTables(db::Database& db, const DumpScope& scope = {});

// SQLite's integrity check of the tree: "ok", or the problems it found, one per line.
std::string IntegrityCheck(db::Database& db);

// Opens the tree file with the store, checks its integrity and returns DumpTables; the file is
// closed again. Throws std::runtime_error when the file does not open or is damaged.
std::string DumpTreeFile(const std::filesystem::path& tree, const DumpScope& scope = {});

// The records the user imported: individuals (without the report's numbers), families,
// children and notes. Reports change none of it.
const DumpScope& ImportedRecords();

}  // namespace kw::test
