// The report run as an operation: checks of the settings, and one run of a report into its
// output folder. Windows and the command line call these the same way.
#pragma once

#include <string>
#include <vector>

#include "common/Progress.h"
#include "report/PageSink.h"
#include "report/ReportSettings.h"

namespace kw::db {
struct Tree;
}

namespace kw::report {

// One refused setting: the message and the title of its message box.
struct CheckMessage {
  std::string Text;
  std::string Title;
};

// The checks of the stored page options alone (what the options dialog's Apply checks), every
// failure in the order the dialog shows them.
std::vector<CheckMessage> CheckOptions(const db::StoredOptions& options);

// The checks of a run's settings against the tree: the page options first; when they pass, the
// set-up of the run (prefix, extension, start individual, report type, folder, and that the start
// individual is in this tree). Empty when the run may start.
std::vector<CheckMessage> CheckSettings(const db::Tree& tree, const ReportSettings& settings);

// How a run ended.
enum class RunEnd {
  Completed,
  Cancelled,  // the progress said stop; the pages written so far stay
  Failed,     // an error ended it early (Error says why); the pages written so far stay
};

struct RunResult {
  RunEnd End = RunEnd::Completed;
  std::string FirstPage;       // the full path of the first page (when completed)
  long long PagesWritten = 0;  // pages opened and written in this run
  std::string Error;           // why the run failed
  // "Individuals Per File" as the Family Group Records used it when they lowered it to the
  // number of individuals in the tree ("" when they did not): the options dialog shows it.
  std::string LoweredFileMax;
  // Modern pages that withhold the living: the privacy audit's result ("privacy: 37 living
  // people withheld, 0 found in 5,212 files"); "" otherwise.
  std::string Privacy;
};

// One run of settings.Type into settings.Folder (the settings have passed CheckSettings): copies
// the images its pages show into the folder, deletes the old pages of the prefix, writes the
// pages in one transaction of the tree and commits it.
RunResult Generate(db::Tree& tree, const ReportSettings& settings, common::Progress& progress);

// The same run with its pages going to `pages` (in the classic style) instead of the folder:
// no image is copied and no old page deleted; RunResult::FirstPage is the first page's name.
RunResult GenerateInto(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
                       PageSink& pages);

}  // namespace kw::report
