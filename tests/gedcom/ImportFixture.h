// A started program with a fresh tree, and the means to import GEDCOM text into it through
// File > Import as a user would, and to read back what the import wrote.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db/Value.h"
#include "forms/ImportStatus.h"
#include "support/TreeFixture.h"

namespace kw::gedcom {

using forms::ImportStatus;

// Every row of every table, in the order the rows were added.
using TreeRows = std::map<std::string, std::vector<std::vector<db::Value>>>;

class ImportDriver {
 public:
  // File > Import of `path`: Start is pressed and the statistics window closed again.
  void ImportFile(const std::filesystem::path& path);
  // Writes `text` (bytes as given; "\n" is not converted) to a file and imports it.
  void Import(const std::string& text);
  // File > Import of a file that the import refuses or fails on: returns the message shown;
  // the program must have ended.
  std::string ImportFailing(const std::filesystem::path& path);

  ImportStatus& Window() { return f.app.ImportStatus(); }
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

  test::TreeFixture f;
  int files_ = 0;
};

class ImportTest : public ::testing::Test, public ImportDriver {};

}  // namespace kw::gedcom
