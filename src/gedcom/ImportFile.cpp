// The import as an operation.
#include "gedcom/ImportFile.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "common/Progress.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/Tree.h"
#include "gedcom/GedReader.h"
#include "gedcom/GedcomError.h"

namespace kw::gedcom {

namespace {

// The progress moves in steps of this part of the file (finer steps are not visible).
constexpr std::uint64_t kProgressSteps = 1000;

// Reads the file into the tree; returns Imported or Cancelled, throws for a failure.
ImportResult Read(db::Tree& tree, const std::string& gedFile, common::Progress& progress) {
  ImportResult result;
  GedReader reader(gedFile);  // opens the file, checks it and finds its line terminator
  const std::string text = "Importing " + common::ShortPath(gedFile);
  const std::uint64_t length = reader.FileLength();
  progress.Step(text, 0, static_cast<long long>(length));

  db::Transaction transaction(*tree.Db);
  Importer importer(tree, std::string(common::kLineBreak));
  importer.Start();

  const auto terminator = static_cast<std::uint64_t>(reader.TerminatorLength());
  const std::uint64_t step = std::max<std::uint64_t>(length / kProgressSteps, 1);
  std::uint64_t count = 0;
  std::uint64_t shown = 0;
  long lines = 0;
  bool started = false;
  bool trailer = false;  // the last record line read is "0 TRLR"
  bool cancelled = false;
  while (!reader.AtEnd()) {
    if (progress.Cancelled()) {
      cancelled = true;
      break;
    }
    std::string_view line = reader.NextLine();
    ++lines;
    if (!started) {  // a GEDCOM file begins with its level-0 HEAD line
      if (!line.empty() && line[0] != '0') {
        throw GedcomError(
            gedFile + ": line " + std::to_string(lines) +
            " does not start with the level 0 of a record: this is not a GEDCOM file");
      }
      started = !line.empty();
    }
    count += line.size() + terminator;
    if (count - shown >= step) {
      shown = count;
      progress.Step(text, static_cast<long long>(std::min(count, length)),
                    static_cast<long long>(length));
    }
    std::string_view trimmed = common::TrimLeft(line);
    if (!trimmed.empty() && trimmed[0] == '0') {
      trailer = common::EqualsNoCase(common::Trim(trimmed.substr(1)), "TRLR");
    }
    importer.ProcessLine(line);
  }
  reader.Close();
  if (cancelled) {
    transaction.Rollback();  // undoes everything this import wrote
    result.outcome = ImportResult::Outcome::Cancelled;
    return result;
  }
  if (!started) {  // only line breaks (a file of carriage returns, say)
    throw GedcomError(gedFile + ": the file holds only empty lines: this is not a GEDCOM file");
  }
  importer.Finish();
  // The counts are saved with the records, so a process killed right after the commit leaves
  // no stale counts behind.
  const Counts counts = RefreshCounts(tree, tree.Db->Path().string());
  transaction.Commit();
  result.outcome = ImportResult::Outcome::Imported;
  result.Individuals = counts.individuals;
  result.Families = counts.families;
  result.NoTrailer = !trailer;
  result.LinesRead = lines;
  result.Unstored = importer.Unstored();
  return result;
}

}  // namespace

const char* FailureTitle(ImportResult::Failure failure) {
  return failure == ImportResult::Failure::Routine ? "Kinweaver" : "Load GEDCOM";
}

ImportResult ImportFile(db::Tree& tree, const std::filesystem::path& path,
                        common::Progress& progress) {
  ImportResult failed;
  failed.outcome = ImportResult::Outcome::Failed;
  try {
    return Read(tree, path.string(), progress);
  } catch (const ImportFailure& failure) {
    failed.failure = ImportResult::Failure::Routine;
    failed.Message = failure.what();
  } catch (const std::exception& e) {
    failed.failure = ImportResult::Failure::Read;
    failed.Message = "Error in ReadGED\r\n" + std::string(e.what());
  }
  return failed;
}

}  // namespace kw::gedcom
