// One pass of the reliability checks over a GEDCOM file: the file is imported into a copy of an
// empty tree and every report is run on the result, each step exactly as the command-line
// program runs it (its commands drive the program's own windows). The rules that must always
// hold are checked after the import and after the reports:
//   - no exception escapes a command (in the desktop program it would end the program);
//   - an import that is refused says why and leaves the tree exactly as it was;
//   - a completed import and the reports leave a tree that passes SQLite's integrity check;
//   - a report that fails says why, and the reports change none of the individuals, families,
//     children or notes.
// Used by the fuzz target and by the regression test that replays the fuzz seeds.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kw::fuzz {

class ImportAndReport {
 public:
  // Works in `folder`, which must exist and be writable; makes the empty tree there.
  explicit ImportAndReport(std::filesystem::path folder);

  // Imports `bytes` as a GEDCOM file and, when the import completes, runs the four reports.
  // Returns "" when every rule held, otherwise which rule broke and how.
  std::string Run(std::string_view bytes);

  // What the last run's commands wrote on standard error, and how many individuals the import
  // stored (-1 when it was refused).
  const std::string& Messages() const { return messages_; }
  long Individuals() const { return individuals_; }

 private:
  std::string RunReports(std::string_view bytes);

  std::filesystem::path folder_;
  std::filesystem::path emptyTree_;
  std::filesystem::path tree_;
  std::filesystem::path ged_;
  std::filesystem::path out_;
  std::string emptyDump_;
  std::string imported_;  // the imported records after the last import
  std::string messages_;
  long individuals_ = -1;
};

}  // namespace kw::fuzz
