// Two programs on one tree: a tree that one program is importing into or writing a report from
// is not replaced by `new --force` in another (kinweaver-cli, told that the tree is in use); the
// job goes on and what it reports is what the tree holds. The first job runs in this process
// through the core operations, on a thread of its own, and is held at a step of its progress
// until the second program has tried and been checked: no timing decides what is tested.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "common/Progress.h"
#include "db/TreeFiles.h"
#include "gedcom/ImportFile.h"
#include "reliability/Reliability.h"
#include "report/Generate.h"
#include "support/TestProgress.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

constexpr long kIndividuals = 300;

std::string Line(const std::string& text, const std::string& start) {
  auto at = text.find(start);
  return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

// Runs `job` on a thread, held at its `step`-th progress step while the second program tries to
// replace the tree: it must be refused because the tree is in use.
void SecondProgramWhileHeld(const fs::path& tree, long step,
                            const std::function<void(common::Progress&)>& job) {
  HoldAt hold(step);
  std::thread first([&] {
    job(hold);
    hold.Finished();
  });
  const bool held = hold.WaitUntilHeld();
  ProcessResult replace, read;
  if (held) {
    replace = Cli({"new", tree.string(), "--force"});
    read = Cli({"stats", tree.string()});
  }
  hold.Release();
  first.join();
  ASSERT_TRUE(held) << "the job ended before its step " << step;
  SCOPED_TRACE("held at \"" + hold.HeldText() + "\"");
  EXPECT_EQ(replace.exitCode, 1) << replace.out << replace.err;
  EXPECT_NE(replace.err.find("is in use by another program"), std::string::npos) << replace.err;
  // A program that only reads is refused too, and its message says why first.
  EXPECT_EQ(read.exitCode, 1) << read.out << read.err;
  EXPECT_TRUE(read.err.starts_with("Open Database: The tree is in use by another program\n"))
      << read.err;
}

TEST(TwoProgramsTest, ATreeInUseIsNotReplaced) {
  TempDir dir;
  const fs::path ged = dir / "family.ged";
  const fs::path tree = dir / "tree.kwt";
  Generate(ged, kIndividuals);
  ASSERT_EQ(Cli({"new", tree.string()}).exitCode, 0);

  {
    SCOPED_TRACE("import");
    std::unique_ptr<db::Tree> open = db::OpenTree(tree);
    gedcom::ImportResult imported;
    SecondProgramWhileHeld(tree, 10, [&](common::Progress& progress) {
      imported = gedcom::ImportFile(*open, ged, progress);
    });
    db::CloseTree(open);
    ASSERT_EQ(imported.outcome, gedcom::ImportResult::Outcome::Imported) << imported.Message;
    ASSERT_GT(imported.Individuals, 0);

    ProcessResult stats = Cli({"stats", tree.string()});
    ASSERT_EQ(stats.exitCode, 0) << stats.err;
    EXPECT_EQ(Line(stats.out, "Individuals: "),
              "Individuals: " + std::to_string(imported.Individuals));
  }
  {
    // The Family Group Records of everybody, with the surname list and GENDEX file.
    SCOPED_TRACE("generate");
    const fs::path site = dir / "site";
    fs::create_directory(site);
    std::unique_ptr<db::Tree> open = db::OpenTree(tree);
    report::ReportSettings settings;
    settings.Type = report::ReportType::FamilyGroupRecords;
    settings.Folder = site.string();
    settings.Prefix = "FR";
    settings.FileMax = "25";
    settings.SurnameList = true;
    settings.Gendex = true;
    ASSERT_TRUE(report::CheckSettings(*open, settings).empty());
    report::RunResult run;
    SecondProgramWhileHeld(tree, 3, [&](common::Progress& progress) {
      run = report::Generate(*open, settings, progress);
    });
    db::CloseTree(open);
    ASSERT_EQ(run.End, report::RunEnd::Completed) << run.Error;
    EXPECT_TRUE(fs::exists(site / "FRsurn.htm"));
    EXPECT_TRUE(fs::exists(site / "gendex.txt"));

    ProcessResult stats = Cli({"stats", tree.string()});
    ASSERT_EQ(stats.exitCode, 0) << stats.err;
    EXPECT_NE(Line(stats.out, "Individuals: "), "Individuals: 0");
    EXPECT_NE(Line(stats.out, "Individuals: "), "");
  }
}

}  // namespace
}  // namespace kw::test
