// What the tests of the Family Group Records share: a fresh tree and a run of the report
// through the report operation, with the settings the options dialog starts it with, into a
// folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "report/DialogSettings.h"
#include "report/Generate.h"
#include "report/PageSink.h"
#include "report/PageText.h"
#include "support/TestProgress.h"
#include "support/TreeFixture.h"

namespace kw::report {

class FamReportTest : public ::testing::Test {
 protected:
  FamReportTest() { std::filesystem::create_directory(out); }

  // Runs the Family Group Records into `out` with prefix "fam"; `more` adjusts the settings
  // after the report type has set its defaults. The settings are checked as the dialog checks
  // them: what they refuse is kept in `refused`, and only settings that pass are run (the
  // result in `run`; it must not fail unless `mayFail`). With `stopAt`, the run is told to stop
  // at that question (1 = the first).
  void Run(const std::function<void(ReportSettings&)>& more, long stopAt = 0,
           bool mayFail = false) {
    ReportSettings settings =
        test::DialogSettings(fx.Tables(), ReportType::FamilyGroupRecords, out);
    settings.Prefix = "fam";
    settings.HideLiving = false;  // the classic pages with everybody, as they always were
    if (more) more(settings);
    refused = CheckSettings(fx.Tables(), settings);
    if (!refused.empty()) return;
    test::StopAt progress(stopAt);
    if (stopAt == 0) {
      run = Generate(fx.Tables(), settings, progress);
    } else {
      // A cancelled run into a folder leaves nothing: the pages as far as the report went are
      // seen through a sink that writes them straight into the folder.
      FolderPages pages(out);
      run = GenerateInto(fx.Tables(), settings, progress, pages);
    }
    if (!mayFail) {
      ASSERT_NE(run.End, RunEnd::Failed) << run.Error;
    }
  }

  // The names of the files in `out`.
  std::set<std::string> Written() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::string Page(const std::string& name) const { return PageText(out / name); }

  test::TreeFixture fx;
  std::filesystem::path out = fx.dir / "site";
  std::vector<CheckMessage> refused;
  RunResult run;
};

}  // namespace kw::report
