// The report run as an operation: checks of the settings, and one run of a report into its
// output folder or into any page sink. Windows, the command line and other programs call these
// the same way. A run takes the date from its clock (Environment.h: the system clock unless
// given another) and reads the pages it wrote back through its sink for the privacy audit.
// On a tree opened read-only a run works as on one opened for writing, with the same pages: its
// work tables (RegiTbl, AhnenTbl) are then kept in the connection's temporary store for the
// run (db::TemporaryWorkTables) and the Family Group Records' numbers in memory only.
#pragma once

#include <string>
#include <vector>

#include "common/Progress.h"
#include "report/Environment.h"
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

// Where a run's pages go: files of the output folder (Generate), or another sink (GenerateInto),
// for which no folder is needed.
enum class Output { Folder, Sink };

// The checks of a run's settings against the tree: the page options first; when they pass, the
// set-up of the run (prefix, extension, start individual, report type, the folder for a run
// into a folder, and that the start individual is in this tree). Empty when the run may start.
std::vector<CheckMessage> CheckSettings(const db::Tree& tree, const ReportSettings& settings,
                                        Output output = Output::Folder);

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
  // The audit's warnings, one line each (PrivacyFinding::Describe, the folder's path before the
  // file's name), the first 100 of them.
  std::vector<std::string> PrivacyWarnings;
};

// One run of settings.Type into settings.Folder (the settings have passed CheckSettings): copies
// the images its pages show into the folder, deletes the old pages of the prefix, writes the
// pages in one transaction of the tree and commits it. Modern pages that withhold the living are
// read back from the folder and audited.
RunResult Generate(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
                   const Clock& clock = SystemClock());

// The same run with its pages going to `pages` instead of the folder (settings.Folder is not
// used): no image is copied and no old page deleted; RunResult::FirstPage is the first page's
// name. Modern pages that withhold the living are read back through `pages` (PageSink::ReadBack:
// MemoryPages gives them back) and audited as a folder's files are; a sink that cannot give
// them back fails such a run.
RunResult GenerateInto(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
                       PageSink& pages, const Clock& clock = SystemClock());

}  // namespace kw::report
