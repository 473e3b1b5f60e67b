// A fresh tree, GEDCOM text imported into it by the import operation, and the means to read
// back what the import wrote. The import window's tests (ImportWindowTest) import through the
// windows and read back the same way.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db/Tree.h"
#include "db/Value.h"
#include "gedcom/ImportFile.h"
#include "support/TreeFixture.h"

namespace kw::gedcom {

// Every row of every table, in the order the rows were added.
using TreeRows = std::map<std::string, std::vector<std::vector<db::Value>>>;

// What an import wrote into a tree.
class TreeReader {
 public:
  virtual ~TreeReader() = default;
  // A field of the individual / family with that number (Null when there is no such record).
  db::Value Indi(long rin, const char* field);
  db::Value Fam(long mrin, const char* field);
  // The note text of an individual ("<none>" without a NotesTbl record).
  std::string Note(long rin);
  // The RINs of a family's children, in the order they were added.
  std::vector<long> Children(long mrin);
  long Count(const char* table);
  // With `withPath` false the database path in StatsTbl is left out, to compare two trees.
  TreeRows Rows(bool withPath = true);

 protected:
  virtual db::Tree& Tree() = 0;
};

class ImportDriver : public TreeReader {
 public:
  // Imports the file at `path` with the import operation; it must succeed. The result is kept
  // in `last`.
  void ImportFile(const std::filesystem::path& path);
  // Writes `text` (bytes as given; "\n" is not converted) to a file and imports it.
  void Import(const std::string& text);

  test::TreeFixture f;
  ImportResult last;
  int files_ = 0;

 protected:
  db::Tree& Tree() override { return f.Tables(); }
};

class ImportTest : public ::testing::Test, public ImportDriver {};

}  // namespace kw::gedcom
