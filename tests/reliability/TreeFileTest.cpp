// Broken tree files and a world that changes under a running job: a tree file cut short or
// made read-only, an output folder that disappears during a report, a disk that fills up. Each
// gets a message that says what went wrong, and the tree keeps exactly what it held.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "db/Database.h"
#include "forms/Menu.h"
#include "reliability/Reliability.h"
#include "support/TreeDump.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(KW_SOURCE_DIR) / "examples" / "sample.ged";

class TreeFileTest : public ::testing::Test {
 protected:
  // A started program with the sample family imported into its tree.
  TreeFileTest() { EXPECT_EQ(ImportThroughWindow(fx, kSample), ""); }

  // File > Open of `tree`; returns the messages shown.
  std::string Open(const fs::path& tree) {
    std::size_t before = fx.host.messages.size();
    fx.OpenTree(tree);
    std::string shown;
    for (std::size_t i = before; i < fx.host.messages.size(); ++i)
      shown += fx.host.messages[i].text;
    return shown;
  }

  WindowFixture fx;
};

TEST_F(TreeFileTest, ATreeFileCutShortIsRefusedAndLeftAsItIs) {
  fx.app.Menu().CloseDb.Click();
  const std::string whole = ReadFile(fx.treePath);
  const fs::path cut = fx.dir / "cut.kwt";
  for (double part : {0.25, 0.5, 0.75, 0.95}) {
    SCOPED_TRACE("cut to " + std::to_string(part));
    const std::string bytes = whole.substr(0, static_cast<std::size_t>(whole.size() * part));
    WriteFile(cut, bytes);
    std::string shown = Open(cut);
    EXPECT_FALSE(fx.app.Tree());
    EXPECT_TRUE(shown.starts_with("The tree is damaged")) << shown;
    EXPECT_NE(shown.find("is damaged (database disk image is malformed)"), std::string::npos)
        << shown;
    EXPECT_EQ(ReadFile(cut), bytes) << "opening changed the file";
    fx.app.CloseTree();
  }
}

TEST_F(TreeFileTest, AReadOnlyTreeIsRefusedAndLeftAsItIs) {
  fx.app.Menu().CloseDb.Click();
  const std::string bytes = ReadFile(fx.treePath);
  // The superuser writes files whatever their permissions say; an immutable file he cannot.
  std::string why;
  auto readOnly = ImmutableFile::Mark(fx.treePath, why);
  if (!readOnly) GTEST_SKIP() << "cannot make the tree file read-only: " << why;

  std::string shown = Open(fx.treePath);
  EXPECT_FALSE(fx.app.Tree());
  EXPECT_TRUE(shown.starts_with("The tree is read-only")) << shown;
  ProcessResult r = Cli({"import", fx.treePath.string(), kSample.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  // The commands that only read can read it.
  r = Cli({"stats", fx.treePath.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Individuals: "), std::string::npos) << r.out;
  r = Cli({"find", fx.treePath.string(), ""});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(r.out.empty());
  readOnly.reset();
  EXPECT_EQ(ReadFile(fx.treePath), bytes);
}

TEST_F(TreeFileTest, ATreeMadeReadOnlyWhileOpenKeepsWhatItHeld) {
  const std::string before = Rows(fx);
  std::string why;
  auto readOnly = ImmutableFile::Mark(fx.treePath, why);
  if (!readOnly) GTEST_SKIP() << "cannot make the tree file read-only: " << why;
  // The program holds the file open for writing from when it opened it; whether the system
  // still takes its writes or not, the import is saved whole or not at all. A save the system
  // refused leaves its journal beside the tree, which takes it back when the tree is next
  // opened: until then the open tree may refuse to be read.
  std::string shown = ImportThroughWindow(fx, kSample);
  std::string now = before;
  if (shown.empty()) {
    now = Rows(fx);
    EXPECT_NE(now, before);
  }
  fx.app.Menu().CloseDb.Click();
  readOnly.reset();
  EXPECT_EQ(DumpTreeFile(fx.treePath), now);
}

TEST_F(TreeFileTest, AnOutputFolderThatDisappearsEndsTheReport) {
  const std::string before = Rows(fx);
  const fs::path out = fx.dir / "site";
  fs::create_directory(out);
  // The Family Group Records with one individual a page: a new page at every step.
  std::string shown = GenerateThroughWindow(fx, {.type = kFamilyGroupRecords,
                                                 .dir = out,
                                                 .perPage = 1,
                                                 .at = 5,
                                                 .during = [&] { fs::remove_all(out); },
                                                 .completes = false});
  EXPECT_TRUE(shown.starts_with("The report ended early.")) << shown;
  EXPECT_NE(shown.find(out.string()), std::string::npos) << shown;
  EXPECT_EQ(Rows(fx), before);

  // The next report runs as if nothing had happened.
  const std::string imported = DumpTables(*fx.app.Tables().Db, ImportedRecords());
  fs::create_directory(out);
  EXPECT_EQ(GenerateThroughWindow(fx, {.type = kFamilyGroupRecords, .dir = out, .perPage = 1}), "");
  EXPECT_FALSE(fs::is_empty(out));
  EXPECT_EQ(DumpTables(*fx.app.Tables().Db, ImportedRecords()), imported);
}

TEST_F(TreeFileTest, AFullDiskEndsTheReportAndTheNextOneRuns) {
  const std::string before = Rows(fx);
  std::string why;
  auto disk = SmallDisk::Mount(fx.dir / "small", 256 << 10, why);
  if (!disk) GTEST_SKIP() << "no small file system for the test: " << why;
  disk->Fill(8 << 10);
  std::string shown = GenerateThroughWindow(
      fx, {.type = kFamilyGroupRecords, .dir = fx.dir / "small", .perPage = 5, .completes = false});
  EXPECT_TRUE(shown.starts_with("The report ended early.")) << shown;
  EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
  EXPECT_EQ(Rows(fx), before);

  const std::string imported = DumpTables(*fx.app.Tables().Db, ImportedRecords());
  const fs::path out = fx.dir / "site";
  fs::create_directory(out);
  EXPECT_EQ(GenerateThroughWindow(fx, {.type = kFamilyGroupRecords, .dir = out, .perPage = 5}), "");
  EXPECT_EQ(DumpTables(*fx.app.Tables().Db, ImportedRecords()), imported);
}

TEST(TreeOnAFullDiskTest, AnImportThatDoesNotFitLeavesTheTreeAsItWas) {
  WindowFixture fx(false);
  std::string why;
  auto disk = SmallDisk::Mount(fx.dir / "small", 1 << 20, why);
  if (!disk) GTEST_SKIP() << "no small file system for the test: " << why;
  fx.NewTree(fx.dir / "small" / "tree.kwt");
  ASSERT_EQ(ImportThroughWindow(fx, kSample), "");
  const std::string before = Rows(fx);
  const fs::path big = fx.dir / "big.ged";
  Generate(big, 5000);
  disk->Fill(64 << 10);

  std::string shown = ImportThroughWindow(fx, big);
  EXPECT_NE(shown.find("disk is full"), std::string::npos) << shown;
  fx.app.CloseTree();
  EXPECT_EQ(DumpTreeFile(fx.treePath), before);
  // The tree file alone (copied off the full disk without its journal) is the whole tree.
  fs::copy_file(fx.treePath, fx.dir / "alone.kwt");
  EXPECT_EQ(DumpTreeFile(fx.dir / "alone.kwt"), before);
}

}  // namespace
}  // namespace kw::test
