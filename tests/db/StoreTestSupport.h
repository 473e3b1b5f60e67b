// Helpers of the table store tests: a new tree of the program's tables, the records of a table
// in the order a record set visits them, and readable table definitions in test messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "db/Recordset.h"
#include "db/TableDef.h"
#include "db/Tree.h"
#include "support/Files.h"

namespace kw::test {

// A new, empty tree with every table of the program, open in a temporary folder.
class NewTreeTest : public ::testing::Test {
 protected:
  NewTreeTest();

  TempDir dir;
  std::unique_ptr<db::Tree> tree;
};

// The values of `field` from the current record to the end (forward) or the start (backward).
std::vector<db::Value> Walk(db::Recordset& rs, const std::string& field, bool forward = true);
// The same for the whole table, from MoveFirst / MoveLast.
std::vector<db::Value> All(db::Recordset& rs, const std::string& field, bool forward = true);

}  // namespace kw::test

namespace kw::db {
void PrintTo(const TableDef& def, std::ostream* out);
}  // namespace kw::db
