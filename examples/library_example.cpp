// Kinweaver's core used as a library: a tree made in a temporary folder, a GEDCOM file imported
// into it and a modern site of the Family Group Records written into memory, whose pages' names
// are printed. It links the core alone (report, gedcom, db, common), no window.
//
//   kw_library_example [FILE.ged]     (examples/sample.ged by default)
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/Progress.h"
#include "db/TreeFiles.h"
#include "gedcom/ImportFile.h"
#include "report/Generate.h"
#include "report/Presets.h"

namespace fs = std::filesystem;
using namespace kw;

int main(int argc, char** argv) {
  const fs::path ged = argc > 1 ? fs::path(argv[1]) : fs::path(KW_SAMPLE_GEDCOM);
  std::string folder = (fs::temp_directory_path() / "kw-example-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 1;
  common::NoProgress quiet;  // a progress that never stops a job

  int status = 1;
  try {
    // A new tree, opened and filled from the GEDCOM file.
    const fs::path treePath = fs::path(folder) / "example.kwt";
    db::CreateTree(treePath, quiet, false);
    std::unique_ptr<db::Tree> tree = db::OpenTree(treePath);
    const gedcom::ImportResult imported = gedcom::ImportFile(*tree, ged, quiet);
    if (imported.outcome != gedcom::ImportResult::Outcome::Imported) {
      std::cerr << "import: " << imported.Message << "\n";
      throw std::runtime_error("the file was not imported");
    }

    // The settings the program starts a run from, then the report, its options and style.
    report::RunDefaults defaults = report::DefaultSettings(*tree);
    report::ReportSettings& settings = defaults.Settings;
    settings.Type = report::ReportType::FamilyGroupRecords;
    report::ApplyPreset(settings, defaults.StartName);
    settings.PageStyle = 1;      // modern pages
    settings.HideLiving = true;  // withhold the living (the pages are audited for them)
    for (const report::CheckMessage& refused :
         report::CheckSettings(*tree, settings, report::Output::Sink)) {
      std::cerr << refused.Title << ": " << refused.Text << "\n";
      throw std::runtime_error("the settings were refused");
    }

    // The site into memory.
    report::MemoryPages pages;
    const report::RunResult result = report::GenerateInto(*tree, settings, quiet, pages);
    if (result.End != report::RunEnd::Completed) throw std::runtime_error(result.Error);
    for (const auto& [name, bytes] : pages.Pages()) {
      std::cout << name << " (" << bytes.size() << " bytes)\n";
    }
    std::cout << result.Privacy << "\n";
    db::CloseTree(tree);
    status = 0;
  } catch (const std::exception& e) {
    std::cerr << "kw_library_example: " << e.what() << "\n";
  }
  fs::remove_all(folder);
  return status;
}
