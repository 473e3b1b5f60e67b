// What a report writes goes only where it is meant to: a link planted in the output folder in
// the place of a file the report writes is replaced, not written through, and `site` keeps its
// temporary tree in a folder no one else can guess or enter.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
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

// Makes a socket file at `path` (a program listening there would own it).
bool PlantSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return made;
}

// Every name a run of either style writes, with the tree itself, the GEDCOM file being read, a
// FIFO or a socket planted under it: the run is refused before it writes anything, naming the
// file and why, the planted file is left as it was, and nothing waits on the FIFO (the run has
// a time limit of its own).
TEST(OutputFilesTest, NoRunWritesOverItsInputsOrIntoAFifoOrSocket) {
  TempDir dir;
  const std::string sample = std::string(KW_SOURCE_DIR) + "/examples/sample.ged";
  const fs::path tree = dir / "tree.kwt";
  ASSERT_EQ(Cli({"new", tree.string()}).exitCode, 0);
  ASSERT_EQ(Cli({"import", tree.string(), sample}).exitCode, 0);
  const std::string treeBytes = ReadFile(tree);
  const fs::path out = dir / "site";
  enum class Planted { Tree, Gedcom, Fifo, Socket };
  struct Name {
    const char* file;
    const char* style;
  };
  const Name names[] = {
      {"FR0001.htm", "classic"}, {"FR0002.htm", "classic"},   {"FRsurn.htm", "classic"},
      {"FRindx.htm", "classic"}, {"gendex.txt", "classic"},   {"FR0001.htm", "modern"},
      {"FRsurn.htm", "modern"},  {"FRindx.htm", "modern"},    {"FRindx-H.htm", "modern"},
      {"FRsearch.js", "modern"}, {"FRsearch-h.js", "modern"}, {"gendex.txt", "modern"},
      {"index.html", "modern"},  {"kinweaver.css", "modern"}};
  for (const Name& name : names) {
    for (Planted planted : {Planted::Tree, Planted::Gedcom, Planted::Fifo, Planted::Socket}) {
      SCOPED_TRACE(std::string(name.file) + " (" + name.style + "), planted " +
                   std::to_string(static_cast<int>(planted)));
      fs::remove_all(out);
      fs::create_directory(out);
      const fs::path at = out / name.file;
      std::vector<std::string> args = {"/usr/bin/timeout", "20", KW_CLI_PATH};
      switch (planted) {
        case Planted::Tree:
          fs::copy_file(tree, at);
          args.insert(args.end(), {"generate", at.string()});
          break;
        case Planted::Gedcom:
          fs::copy_file(sample, at);
          args.insert(args.end(), {"site", at.string(), out.string()});
          break;
        case Planted::Fifo:
          ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
          args.insert(args.end(), {"generate", tree.string()});
          break;
        case Planted::Socket:
          ASSERT_TRUE(PlantSocket(at));
          args.insert(args.end(), {"generate", tree.string()});
          break;
      }
      if (planted != Planted::Gedcom) args.insert(args.end(), {"--out", out.string()});
      args.insert(args.end(), {"--type", "family", "--surnames", "--gendex", "--per-file", "1",
                               "--style", name.style});
      ProcessResult r = RunProcess(args);
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_NE(r.err.find(planted == Planted::Gedcom ? "holds the GEDCOM file" : name.file),
                std::string::npos)
          << r.err;
      struct stat info {};
      ASSERT_EQ(::lstat(at.c_str(), &info), 0);
      switch (planted) {
        case Planted::Tree:
          EXPECT_EQ(ReadFile(at), treeBytes);
          break;
        case Planted::Gedcom:
          EXPECT_EQ(ReadFile(at), ReadFile(sample));
          break;
        case Planted::Fifo:
          EXPECT_TRUE(S_ISFIFO(info.st_mode));
          break;
        case Planted::Socket:
          EXPECT_TRUE(S_ISSOCK(info.st_mode));
          break;
      }
      // Nothing else was written.
      EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    }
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
  // The site command makes the family web site.
  EXPECT_TRUE(fs::exists(dir / "out" / "KWsurn.htm"));
  EXPECT_TRUE(fs::exists(dir / "out" / "person"));
}

}  // namespace
}  // namespace kw::test
