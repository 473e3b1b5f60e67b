// Helpers of the table store tests.
#include "StoreTestSupport.h"

#include "common/Progress.h"
#include "db/TreeFiles.h"

namespace kw::test {

// CreateTree must report Created for a new path. The tree is then opened with default access, for
// writing. EXPECT lets the open still run when the create fails.
NewTreeTest::NewTreeTest() {
  common::NoProgress none;
  EXPECT_EQ(db::CreateTree(dir / "tree.kwt", none, false), db::CreateOutcome::Created);
  tree = db::OpenTree(dir / "tree.kwt");
}

std::vector<db::Value> Walk(db::Recordset& rs, const std::string& field, bool forward) {
  std::vector<db::Value> values;
  // Checks the end before reading, so a record set that is empty or already past its end gives an
  // empty list. The current record is read first, so it is included.
  while (!(forward ? rs.Eof() : rs.Bof())) {
    values.push_back(rs.Field(field));
    if (forward) {
      rs.MoveNext();
    } else {
      rs.MovePrevious();
    }
  }
  return values;
}

std::vector<db::Value> All(db::Recordset& rs, const std::string& field, bool forward) {
  if (forward) {
    rs.MoveFirst();
  } else {
    rs.MoveLast();
  }
  return Walk(rs, field, forward);
}

}  // namespace kw::test

namespace kw::db {

// Found by gtest through argument lookup in kw::db. It prints "name (field type[ not empty], ...)"
// followed by one bracket per index, with its flags and key fields.
void PrintTo(const TableDef& def, std::ostream* out) {
  *out << def.name << " (";
  for (const FieldDef& field : def.fields) {
    *out << field.name << " " << DeclaredType(field) << (field.allowZeroLength ? "" : " not empty")
         << ", ";
  }
  *out << ")";
  for (const IndexDef& index : def.indexes) {
    *out << " [" << index.name << (index.primary ? " primary" : "")
         << (index.unique ? " unique" : "") << ":";
    for (const std::string& field : index.fields) *out << " " << field;
    *out << "]";
  }
}

}  // namespace kw::db
