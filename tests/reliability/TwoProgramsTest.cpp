// Two programs on one tree: a tree that one kinweaver-cli is importing into or writing a report
// from is not replaced by `new --force` in another; the job goes on and what it reports is what
// the tree holds.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "reliability/Reliability.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// A few seconds of import.
constexpr long kIndividuals = 40000;

bool Running(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == 0;
}

// Waits until the program `pid` holds `tree` (another program is told it is in use). False when
// the program ended first.
bool WaitUntilHeld(pid_t pid, const fs::path& tree) {
  while (Running(pid)) {
    if (Cli({"stats", tree.string()}).err.find("in use by another program") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
      {"generate", tree.string(), "--type", "register", "--start", "1", "--out", (dir / "site").string()},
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
