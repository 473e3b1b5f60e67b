// The import as an operation.
#include "gedcom/ImportFile.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Charset.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/RecordLines.h"
#include "db/Tree.h"
#include "gedcom/GedReader.h"
#include "gedcom/GedZip.h"
#include "gedcom/GedcomError.h"
#include "gedcom/LineDecoding.h"
#include "gedcom/RecordKeeper.h"
#include "gedcom/RecordSink.h"
#include "gedcom/RecordTables.h"

namespace kw::gedcom {

namespace {

// The progress moves in steps of this part of the file (finer steps are not visible).
constexpr std::uint64_t kProgressSteps = 1000;

// Reads the file into the tree; returns Imported or Cancelled, throws for a failure.
// `shownName` names the file in the progress (a GEDZIP archive's GEDCOM file is read from a copy);
// `beside` runs inside the transaction before the records are read (a GEDZIP archive's media
// files are kept so).
ImportResult Read(db::Tree& tree, const std::string& gedFile, const std::string& shownName,
                  common::Progress& progress,
                  const std::function<void(db::RecordLinesWriter&)>& beside) {
  ImportResult result;
  GedReader reader(gedFile);  // opens the file, checks it and finds its line terminator
  const std::string text = "Importing " + common::ShortPath(shownName);
  const std::uint64_t length = reader.FileLength();
  progress.Step(text, 0, static_cast<long long>(length));

  db::Transaction transaction(*tree.Db);
  Importer importer(tree, std::string(common::kLineBreak));
  importer.Start();
  // Every line is kept as well, whole records at a time, in the line tables and in whatever
  // builds tables of its own from the records.
  db::RecordLinesWriter kept(*tree.Db);
  if (beside) beside(kept);
  std::unique_ptr<RecordSink> sink = MakeRecordSink(tree);
  std::string encoded;  // the record's lines as one value, its buffer reused
  RecordKeeper keeper(kept.NextRecNo(), [&](const KeptRecord& record) {
    encoded.clear();
    for (const KeptLine& line : record.lines) {
      db::EncodeLine(encoded, line.level, line.tag, line.xref, line.value);
    }
    kept.AddRecord(record.recNo, record.tag, record.xref, record.value, record.rin, encoded);
    if (sink) sink->Add(record);
  });

  const auto terminator = static_cast<std::uint64_t>(reader.TerminatorLength());
  const auto fileBytes = static_cast<std::uint64_t>(reader.FileBytesPerByte());
  const std::uint64_t step = std::max<std::uint64_t>(length / kProgressSteps, 1);
  std::uint64_t count = static_cast<std::uint64_t>(reader.MarkLength());
  std::uint64_t shown = 0;
  long lines = 0;
  bool started = false;
  bool trailer = false;  // the last record line read is "0 TRLR"
  bool cancelled = false;

  // The header's lines are held until its CHAR line (or the header's end) says how to decode
  // them; every later line is decoded as it is read (ReadDecodedLines).
  std::optional<common::LineDecoder> decoder;
  // `ascii`: the line is known to hold only ASCII, which every decoder leaves as it is.
  auto process = [&](std::string_view raw, bool ascii) {
    ++lines;
    if (!started) {  // a GEDCOM file begins with its level-0 HEAD line
      if (!raw.empty() && raw[0] != '0') {
        throw GedcomError(
            gedFile + ": line " + std::to_string(lines) +
            " does not start with the level 0 of a record: this is not a GEDCOM file");
      }
      started = !raw.empty();
    }
    count += (raw.size() + terminator) * fileBytes;
    if (count - shown >= step) {
      shown = count;
      progress.Step(text, static_cast<long long>(std::min(count, length)),
                    static_cast<long long>(length));
    }
    std::string_view line = ascii ? raw : decoder->Decode(raw);
    if (!line.empty() && (line[0] == '0' || line[0] == ' ')) {
      std::string_view trimmed = common::TrimLeft(line);
      if (!trimmed.empty() && trimmed[0] == '0') {
        trailer = common::EqualsNoCase(common::Trim(trimmed.substr(1)), "TRLR");
      }
    }
    importer.ProcessLine(line);
    keeper.Take(line, importer.RecordNumber());
  };
  cancelled = !ReadDecodedLines(
      reader, decoder, [&] { return progress.Cancelled(); }, process);
  reader.Close();
  if (cancelled) {
    transaction.Rollback();  // undoes everything this import wrote
    result.outcome = ImportResult::Outcome::Cancelled;
    return result;
  }
  if (!started) {  // only line breaks (a file of carriage returns, say)
    throw GedcomError(gedFile + ": the file holds only empty lines: this is not a GEDCOM file");
  }
  keeper.Finish();
  importer.Finish();
  // Last: the detail tables complete their pointers and build every index still deferred.
  if (sink) sink->Finish();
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
  result.Reading = importer.Reading();
  result.Kept = keeper.Counts();
  result.Charset = decoder->GetCharset();
  result.LinesReadAsWindows1252 = decoder->FallbackLines();
  return result;
}

}  // namespace

namespace {

// The detail tables (facts, names, sources, citations, notes, media, places, links) built from
// each kept record.
class DetailTablesSink final : public RecordSink {
 public:
  explicit DetailTablesSink(db::Tree& tree) : tables_(tree) {}
  void Add(const KeptRecord& record) override { tables_.Add(record); }
  void Finish() override { tables_.Finish(); }

 private:
  RecordTables tables_;
};

}  // namespace

std::unique_ptr<RecordSink> MakeRecordSink(db::Tree& tree) {
  return std::make_unique<DetailTablesSink>(tree);
}

const char* FailureTitle(ImportResult::Failure failure) {
  return failure == ImportResult::Failure::Routine ? "Kinweaver" : "Load GEDCOM";
}

ImportResult ImportFile(db::Tree& tree, const std::filesystem::path& path,
                        common::Progress& progress) {
  ImportResult failed;
  failed.outcome = ImportResult::Outcome::Failed;
  try {
    if (!IsGedzip(path)) return Read(tree, path.string(), path.string(), progress, nullptr);
    // A GEDZIP archive: its GEDCOM file is read from a copy in a private folder, and its other
    // files are kept in the tree, in the same transaction as the records.
    GedzipReader archive(path);
    TemporaryFolder folder;
    const std::filesystem::path copy = folder.Path() / "gedcom.ged";
    archive.ExtractGedcom(copy);
    return Read(tree, copy.string(), path.string(), progress, [&](db::RecordLinesWriter& kept) {
      archive.EachMediaFile(
          [&](const std::string& name, const std::string& data) { kept.PutMediaFile(name, data); });
    });
  } catch (const ImportFailure& failure) {
    failed.failure = ImportResult::Failure::Routine;
    failed.Message = failure.what();
  } catch (const std::exception& e) {
    failed.failure = ImportResult::Failure::Read;
    failed.Message = "Error in ReadGED\r\n" +
                     (dynamic_cast<const std::bad_alloc*>(&e) != nullptr
                          ? std::string("There is not enough memory for the import (a memory "
                                        "limit may be set).")
                          : std::string(e.what()));
  }
  return failed;
}

}  // namespace kw::gedcom
