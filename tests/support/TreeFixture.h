// A fresh tree open in a temporary folder, made and opened by the operations File > New and
// File > Open call (db::CreateTree, db::OpenTree), and GEDCOM files imported by the import
// operation: no program is started and no window made. For tests of the core that need a tree;
// tests of the windows use WindowFixture.
#pragma once

#include <filesystem>
#include <memory>

#include "db/Tree.h"
#include "gedcom/ImportFile.h"
#include "support/Files.h"

namespace kw::test {

struct TreeFixture {
  // With `withTree`, creates and opens "tree.kwt" in the folder.
  explicit TreeFixture(bool withTree = true);
  ~TreeFixture();
  TreeFixture(const TreeFixture&) = delete;
  TreeFixture& operator=(const TreeFixture&) = delete;

  // Creates a new tree at `path` (replacing a file there) and opens it; the tree open before is
  // closed first.
  void NewTree(const std::filesystem::path& path);
  // Opens an existing tree; the tree open before is closed first.
  void OpenTree(const std::filesystem::path& path);
  void CloseTree();

  // The open tree (the test fails when there is none).
  db::Tree& Tables();

  // Imports the GEDCOM file into the open tree; the import must succeed.
  gedcom::ImportResult Import(const std::filesystem::path& gedcom);

  TempDir dir;
  std::unique_ptr<db::Tree> tree;
  std::filesystem::path treePath;
};

}  // namespace kw::test
