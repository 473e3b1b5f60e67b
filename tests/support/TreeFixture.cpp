// A fresh tree through the operations.
#include "support/TreeFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/Progress.h"
#include "db/TreeFiles.h"

namespace kw::test {

TreeFixture::TreeFixture(bool withTree) {
  if (withTree) NewTree(dir / "tree.kwt");
}

TreeFixture::~TreeFixture() { CloseTree(); }

void TreeFixture::NewTree(const std::filesystem::path& path) {
  CloseTree();
  common::NoProgress progress;
  if (db::CreateTree(path, progress, true) != db::CreateOutcome::Created) {
    throw std::runtime_error("the new tree " + path.string() + " was not made");
  }
  OpenTree(path);
}

void TreeFixture::OpenTree(const std::filesystem::path& path) {
  CloseTree();
  treePath = path;
  tree = db::OpenTree(path);
}

void TreeFixture::CloseTree() {
  if (tree) db::CloseTree(tree);
}

db::Tree& TreeFixture::Tables() {
  if (!tree) throw std::logic_error("no tree is open");
  return *tree;
}

gedcom::ImportResult TreeFixture::Import(const std::filesystem::path& gedcom) {
  common::NoProgress progress;
  gedcom::ImportResult result = gedcom::ImportFile(Tables(), gedcom, progress);
  EXPECT_EQ(result.outcome, gedcom::ImportResult::Outcome::Imported)
      << gedcom.filename() << ": " << result.Message;
  return result;
}

}  // namespace kw::test
