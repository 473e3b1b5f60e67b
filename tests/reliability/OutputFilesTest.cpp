// What a report writes goes only where it is meant to: a link planted in the output folder in
// the place of a file the report writes is replaced, not written through, and `site` keeps its
// temporary tree in a folder no one else can guess or enter.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli/Commands.h"
#include "reliability/Reliability.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

TEST(OutputFilesTest, LinksInTheOutputFolderAreReplacedNotFollowed) {
  TempDir dir;
  const fs::path tree = dir / "tree.kwt";
  const fs::path out = dir / "site";
  const fs::path victim = dir / "victim.txt";
  fs::create_directory(out);
  WriteFile(victim, "keep me");
  ASSERT_EQ(Cli({"new", tree.string()}).exitCode, 0);
  ASSERT_EQ(
      Cli({"import", tree.string(), std::string(KW_SOURCE_DIR) + "/examples/sample.ged"}).exitCode,
      0);
  // Symbolic links for files the run writes without deleting them first, a hard link for one
  // it deletes (a page of the prefix).
  fs::create_symlink(victim, out / "gendex.txt");
  fs::create_symlink(victim, out / "FRsurn.htm");
  fs::create_hard_link(victim, out / "FR0001.htm");

  ProcessResult r = Cli({"generate", tree.string(), "--type", "family", "--out", out.string(),
                         "--surnames", "--gendex"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(victim), "keep me");
  for (const char* name : {"gendex.txt", "FRsurn.htm", "FR0001.htm"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / name)));
    EXPECT_NE(ReadFile(out / name), "keep me");
  }
}

TEST(OutputFilesTest, SiteWorksInAFolderOfItsOwn) {
  std::string why;
  int firstLock = -1, secondLock = -1;
  const fs::path first = cli::MakePrivateFolder(why, firstLock);
  const fs::path second = cli::MakePrivateFolder(why, secondLock);
  ASSERT_FALSE(first.empty()) << why;
  ASSERT_FALSE(second.empty()) << why;
  EXPECT_NE(first, second);
  EXPECT_NE(first.filename().string().find("kinweaver-site-"), std::string::npos);
  EXPECT_EQ(first.filename().string().find(std::to_string(::getpid())), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder whose lock is held stays when the next one is made; once its lock is let go (the
  // program that made it was killed), the next one removes it.
  ::close(secondLock);
  int thirdLock = -1;
  const fs::path third = cli::MakePrivateFolder(why, thirdLock);
  EXPECT_TRUE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  ::close(firstLock);
  ::close(thirdLock);
  fs::remove_all(first);
  fs::remove_all(third);

  // The command leaves nothing behind in the temporary folder it was given.
  TempDir dir;
  const fs::path temp = dir / "tmp";
  fs::create_directory(temp);
  ProcessResult r =
      RunProcess({"/usr/bin/env", "TMPDIR=" + temp.string(), KW_CLI_PATH, "site",
                  std::string(KW_SOURCE_DIR) + "/examples/sample.ged", (dir / "out").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_empty(temp));
  EXPECT_TRUE(fs::exists(dir / "out" / "FRsurn.htm"));
}

}  // namespace
}  // namespace kw::test
