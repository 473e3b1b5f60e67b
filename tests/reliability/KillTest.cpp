// A process killed (SIGKILL) in the middle of an import or a report leaves its tree whole: the
// tree opens, passes SQLite's integrity check and holds exactly what it held before the import
// (an import is all or nothing); after a killed report the next report succeeds. The kill
// points are spread over the time one whole run takes, measured first and corrected whenever
// a run ends before its kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "reliability/Reliability.h"
#include "support/TreeDump.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// About a second of import in a debug build; the file is near 3 MB.
constexpr long kIndividuals = 8000;
// Where the kills fall, as parts of the time a whole run takes.
constexpr double kKillPoints[] = {0.03, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.88, 0.94, 0.98};

// Starts kinweaver-cli with `args` and kills it `after` its start. Returns nullopt when it was
// killed, otherwise how long it ran (it ended before the kill).
std::optional<Clock::duration> RunAndKill(const std::vector<std::string>& args,
                                          Clock::duration after) {
  auto started = Clock::now();
  pid_t pid = StartCli(args);
  if (pid <= 0) throw std::runtime_error("cannot start " KW_CLI_PATH);
  int status = 0;
  while (Clock::now() - started < after) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return Clock::now() - started;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return std::nullopt;
  return Clock::now() - started;
}

// Runs kinweaver-cli to its end; returns how long it took.
Clock::duration Timed(const std::vector<std::string>& args) {
  auto started = Clock::now();
  ProcessResult r = Cli(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return Clock::now() - started;
}

// A copy of a closed tree, with no journal left of an earlier copy.
void CopyTree(const fs::path& from, const fs::path& to) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(to.string() + suffix);
  fs::copy_file(from, to);
}

// Kills the run of `args` at every kill point, each on a fresh copy of `tree` made by `prepare`,
// and calls `check` after each kill. A run that ends before its kill shortens the time a whole
// run is taken to need, and the point is tried again. Returns how many kills fell inside a run.
int KillSeries(const std::vector<std::string>& args, Clock::duration whole,
               const std::function<void()>& prepare, const std::function<void(double)>& check) {
  int killed = 0;
  for (double point : kKillPoints) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      prepare();
      auto ended = RunAndKill(args, std::chrono::duration_cast<Clock::duration>(whole * point));
      if (!ended) {
        ++killed;
        check(point);
        break;
      }
      whole = std::min(whole, *ended);
    }
  }
  return killed;
}

class KillTest : public ::testing::Test {
 protected:
  KillTest() {
    Generate(big, kIndividuals);
    EXPECT_EQ(Cli({"new", base.string()}).exitCode, 0);
    EXPECT_EQ(Cli({"import", base.string(), std::string(KW_SOURCE_DIR) + "/examples/sample.ged"})
                  .exitCode,
              0);
  }

  TempDir dir;
  fs::path big = dir / "big.ged";
  fs::path base = dir / "base.kwt";
  fs::path work = dir / "work.kwt";
};

TEST_F(KillTest, AKilledImportLeavesTheTreeAsItWasBefore) {
  const std::string before = DumpTreeFile(base);
  const std::vector<std::string> import = {"import", work.string(), big.string()};
  CopyTree(base, work);
  Clock::duration whole = Timed(import);
  const std::string after = DumpTreeFile(work, ImportedRecords());
  ASSERT_NE(after, DumpTreeFile(base, ImportedRecords()));

  int killed = KillSeries(
      import, whole, [&] { CopyTree(base, work); },
      [&](double point) {
        SCOPED_TRACE("killed at " + std::to_string(point) + " of the import");
        std::string now = DumpTreeFile(work);  // opens, checks integrity
        // Killed after the import was saved, the tree holds all of it; otherwise none of it.
        if (DumpTreeFile(work, ImportedRecords()) != after) {
          EXPECT_EQ(now, before);
        }
      });
  EXPECT_GE(killed, 10) << "too few kills fell inside the import";
}

TEST_F(KillTest, AKilledReportLeavesATreeWhoseNextReportSucceeds) {
  ASSERT_EQ(Cli({"import", base.string(), big.string()}).exitCode, 0);
  const std::string imported = DumpTreeFile(base, ImportedRecords());
  const fs::path out = dir / "site";
  auto emptyOut = [&] {
    fs::remove_all(out);
    fs::create_directory(out);
  };
  const std::vector<std::string> report = {"generate", work.string(), "--type",  "register",
                                           "--out",    out.string(),  "--start", "1"};
  CopyTree(base, work);
  emptyOut();
  Clock::duration whole = Timed(report);

  int killed = KillSeries(
      report, whole, [&] { CopyTree(base, work); },
      [&](double point) {
        SCOPED_TRACE("killed at " + std::to_string(point) + " of the report");
        EXPECT_EQ(DumpTreeFile(work, ImportedRecords()), imported);  // opens, checks integrity
        emptyOut();
        ProcessResult next = Cli(report);
        EXPECT_EQ(next.exitCode, 0) << next.err;
        std::string firstPage = next.out.substr(0, next.out.find('\n'));
        EXPECT_TRUE(!firstPage.empty() && fs::exists(firstPage)) << "the first page: " << next.out;
      });
  EXPECT_GE(killed, 10) << "too few kills fell inside the report";
}

// Ctrl-C at any point of an import gets an honest answer: exit 0 with the statistics when the
// records were saved (the interrupt came too late to cancel), exit 1 saying so when it was
// cancelled and the tree is as it was. Never a failure for a saved import.
TEST_F(KillTest, ACtrlCAtAnyPointOfAnImportEndsHonestly) {
  const std::string before = DumpTreeFile(base, ImportedRecords());
  const std::vector<std::string> import = {"import", work.string(), big.string()};
  CopyTree(base, work);
  Clock::duration whole = Timed(import);
  const std::string after = DumpTreeFile(work, ImportedRecords());
  const fs::path out = dir / "out.txt";
  const fs::path err = dir / "err.txt";
  int saved = 0;
  int cancelled = 0;
  int starting = 0;
  for (double point : {0.2, 0.5, 0.8, 0.9, 0.95, 0.97, 0.99, 1.0}) {
    SCOPED_TRACE("Ctrl-C at " + std::to_string(point) + " of the import");
    CopyTree(base, work);
    pid_t pid = StartCli(import, out, err);
    std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(whole * point));
    ::kill(pid, SIGINT);
    const int status = WaitFor(pid);
    const std::string now = DumpTreeFile(work, ImportedRecords());
    if (status == 0) {
      ++saved;
      EXPECT_EQ(now, after);
      EXPECT_NE(ReadFile(out).find("Individuals: "), std::string::npos);
    } else if (status == 128 + SIGINT) {
      // On a busy machine an early point can fall while the program is still starting, before
      // it takes over Ctrl-C (which it does before it opens the tree): it ends at once.
      ++starting;
      EXPECT_EQ(now, before);
    } else {
      ++cancelled;
      EXPECT_EQ(status, 1);
      EXPECT_EQ(now, before);
      EXPECT_NE(ReadFile(err).find("the import was cancelled"), std::string::npos) << ReadFile(err);
    }
  }
  EXPECT_GT(cancelled, 0);
  EXPECT_EQ(saved + cancelled + starting, 8);
}

// Two Ctrl-Cs 10 ms apart at any point of an import or a report: the second one never ends the
// program while the tree is being written, so the tree file alone (copied without any journal
// beside it) is whole and holds either all of the import or none of it.
TEST_F(KillTest, TwoInterruptsLeaveTheTreeFileAloneWhole) {
  const std::string before = DumpTreeFile(base, ImportedRecords());
  const std::vector<std::string> import = {"import", work.string(), big.string()};
  const fs::path out = dir / "site";
  fs::create_directory(out);
  const std::vector<std::string> report = {"generate", work.string(), "--type",    "family",
                                           "--out",    out.string(),  "--surnames"};
  CopyTree(base, work);
  const Clock::duration wholeImport = Timed(import);
  const std::string after = DumpTreeFile(work, ImportedRecords());
  const fs::path imported = dir / "imported.kwt";
  CopyTree(work, imported);
  const Clock::duration wholeReport = Timed(report);
  const fs::path alone = dir / "alone.kwt";
  using Job = std::tuple<const std::vector<std::string>*, const fs::path*, Clock::duration>;
  for (const auto& [job, from, whole] :
       {Job{&import, &base, wholeImport}, Job{&report, &imported, wholeReport}}) {
    for (double point : {0.05, 0.2, 0.4, 0.6, 0.8, 0.9, 0.97, 1.0}) {
      SCOPED_TRACE((*job)[0] + " interrupted twice at " + std::to_string(point));
      CopyTree(*from, work);
      pid_t pid = StartCli(*job, dir / "out.txt", dir / "err.txt");
      std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(whole * point));
      ::kill(pid, SIGINT);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ::kill(pid, SIGINT);
      const int status = WaitFor(pid);
      EXPECT_TRUE(status == 0 || status == 1 || status == 130 || status == 128 + SIGINT)
          << status << ": " << ReadFile(dir / "err.txt");
      CopyTree(work, alone);
      const std::string now = DumpTreeFile(alone, ImportedRecords());  // opens, checks integrity
      EXPECT_TRUE(now == before || now == after) << "the tree file alone is neither";
    }
  }
}

}  // namespace
}  // namespace kw::test
