// Two programs on one tree: a tree that one kinweaver-cli is importing into or writing a report
// from is not replaced by `new --force` in another; the job goes on and what it reports is what
// the tree holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "reliability/Reliability.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// About a second of import on a fast machine (and the report after it longer).
constexpr long kIndividuals = 100000;

// Whether the program `pid` still runs. A program that ended is left unreaped (WNOWAIT), so that
// WaitFor still gets its exit status.
bool Running(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

// Whether another process holds the lock a program keeps on an open tree (SQLite's exclusive
// lock: a write lock on the shared-lock bytes of the file). Only asks; takes no lock, so the
// program opening the tree is never turned away by the test itself.
bool HeldByAnother(const fs::path& tree) {
  int fd = ::open(tree.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0x40000002;  // SQLite's shared-lock range
  lock.l_len = 510;
  bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

// Waits until the program `pid` holds `tree`. False when the program ended first.
bool WaitUntilHeld(pid_t pid, const fs::path& tree) {
  while (Running(pid)) {
    if (HeldByAnother(tree)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::string Line(const std::string& text, const std::string& start) {
  auto at = text.find(start);
  return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

TEST(TwoProgramsTest, ATreeInUseIsNotReplaced) {
  TempDir dir;
  const fs::path big = dir / "big.ged";
  const fs::path tree = dir / "tree.kwt";
  const fs::path out = dir / "out.txt";
  const fs::path err = dir / "err.txt";
  Generate(big, kIndividuals);
  ASSERT_EQ(Cli({"new", tree.string()}).exitCode, 0);
  fs::create_directory(dir / "site");

  const std::vector<std::vector<std::string>> jobs = {
      {"import", tree.string(), big.string()},
      // The Family Group Records of everybody: the register of one founder's line can end
      // before a second program has started.
      {"generate", tree.string(), "--type", "family", "--surnames", "--gendex", "--out",
       (dir / "site").string()},
  };
  for (const auto& job : jobs) {
    SCOPED_TRACE(job[0]);
    pid_t pid = StartCli(job, out, err);
    bool held = WaitUntilHeld(pid, tree);
    ProcessResult replace = Cli({"new", tree.string(), "--force"});
    bool stillRunning = Running(pid);
    int status = WaitFor(pid);
    ASSERT_EQ(status, 0) << ReadFile(err);
    if (!held || !stillRunning) GTEST_SKIP() << "the job ended before the second program came";
    EXPECT_EQ(replace.exitCode, 1);
    EXPECT_NE(replace.err.find("is in use by another program"), std::string::npos) << replace.err;

    ProcessResult stats = Cli({"stats", tree.string()});
    ASSERT_EQ(stats.exitCode, 0) << stats.err;
    EXPECT_NE(Line(stats.out, "Individuals: "), "Individuals: 0");
    if (job[0] == "import") {
      EXPECT_EQ(Line(stats.out, "Individuals: "), Line(ReadFile(out), "Individuals: "));
    }
  }
}

}  // namespace
}  // namespace kw::test
