// The tree file alone is the whole tree whenever no job runs: copied without anything beside it
// after an import, a report and a failed import, it holds what the tree holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "reliability/Reliability.h"
#include "support/TreeDump.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// The dump of a copy of the tree file alone, made in a folder of its own.
std::string DumpOfTheFileAlone(const fs::path& tree, const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directory(folder);
  fs::copy_file(tree, folder / tree.filename());
  return DumpTreeFile(folder / tree.filename());
}

TEST(OneFileTest, AfterEveryJobTheTreeFileAloneHoldsTheTree) {
  TempDir dir;
  const fs::path tree = dir / "tree.kwt";
  const fs::path copy = dir / "copy";
  const fs::path site = dir / "site";
  fs::create_directory(site);
  ASSERT_EQ(Cli({"new", tree.string()}).exitCode, 0);
  const std::string empty = DumpTreeFile(tree);

  const std::vector<std::pair<std::vector<std::string>, int>> jobs = {
      {{"import", tree.string(), std::string(KW_SOURCE_DIR) + "/examples/sample.ged"}, 0},
      {{"generate", tree.string(), "--type", "register", "--start", "1", "--out", site.string()},
       0},
      {{"options", tree.string(), "BannTitle=Saved"}, 0},
      {{"import", tree.string(), dir.Path().string()}, 1},  // a folder: refused
  };
  for (const auto& [job, status] : jobs) {
    SCOPED_TRACE(job[0]);
    ProcessResult r = Cli(job);
    ASSERT_EQ(r.exitCode, status) << r.err;
    const std::string whole = DumpTreeFile(tree);
    EXPECT_NE(whole, empty);
    EXPECT_EQ(DumpOfTheFileAlone(tree, copy), whole);
  }
}

}  // namespace
}  // namespace kw::test
