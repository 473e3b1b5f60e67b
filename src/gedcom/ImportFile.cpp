// The import as an operation.
#include "gedcom/ImportFile.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Charset.h"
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
// The most lines held while the header's CHAR line is still to come (headers have a few dozen).
constexpr std::size_t kMaxHeldLines = 10000;

// The value of a "1 CHAR" line of the header, or nothing for any other line.
std::optional<std::string_view> CharValue(std::string_view line) {
  std::string_view rest = common::TrimLeft(line);
  if (rest.size() < 6 || rest[0] != '1' || rest[1] != ' ') return std::nullopt;
  rest = common::TrimLeft(rest.substr(2));
  if (rest.size() < 4 || !common::EqualsNoCase(rest.substr(0, 4), "CHAR") ||
      (rest.size() > 4 && rest[4] != ' ')) {
    return std::nullopt;
  }
  return common::Trim(rest.substr(4));
}

// How the lines of the file are decoded: a byte-order mark decides; else the header's CHAR
// line; else each line is UTF-8 when it is valid UTF-8 and Windows-1252 when not.
common::LineDecoder DecoderFor(GedReader::Encoding encoding,
                               std::optional<std::string_view> charValue) {
  if (encoding == GedReader::Encoding::Utf16Le || encoding == GedReader::Encoding::Utf16Be) {
    return common::LineDecoder(common::Charset::Utf16, true);  // the reader made it UTF-8
  }
  if (encoding == GedReader::Encoding::Utf8Bom)
    return common::LineDecoder(common::Charset::Utf8, true);
  if (charValue) {
    if (std::optional<common::Charset> set = common::CharsetOfGedcomName(*charValue)) {
      return common::LineDecoder(*set, true);
    }
  }
  return common::LineDecoder(common::Charset::Utf8, false);
}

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
  const auto fileBytes = static_cast<std::uint64_t>(reader.FileBytesPerByte());
  const std::uint64_t step = std::max<std::uint64_t>(length / kProgressSteps, 1);
  std::uint64_t count = static_cast<std::uint64_t>(reader.MarkLength());
  std::uint64_t shown = 0;
  long lines = 0;
  bool started = false;
  bool trailer = false;  // the last record line read is "0 TRLR"
  bool cancelled = false;

  // The lines of the header are held until its CHAR line (or the header's end) says how to
  // decode them; every later line is decoded as it is read.
  std::optional<common::LineDecoder> decoder;
  std::vector<std::string> held;
  bool headerHeld = false;  // the held lines include the header's level-0 line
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
  };
  auto decide = [&](std::optional<std::string_view> charValue) {
    decoder.emplace(DecoderFor(reader.GetEncoding(), charValue));
    for (const std::string& raw : held) process(raw, false);
    held.clear();
  };

  while (!reader.AtEnd()) {
    if (progress.Cancelled()) {
      cancelled = true;
      break;
    }
    std::string_view line = reader.NextLine();
    if (!decoder) {
      std::string_view trimmed = common::TrimLeft(line);
      if ((headerHeld && !trimmed.empty() && trimmed[0] == '0') || held.size() >= kMaxHeldLines ||
          (!headerHeld && !line.empty() && line[0] != '0')) {
        // The header ended without a CHAR line (or there is no header to read it from).
        decide(std::nullopt);
      } else if (std::optional<std::string_view> value = CharValue(line)) {
        held.emplace_back(line);
        decide(value);
        continue;
      } else {
        held.emplace_back(line);
        headerHeld = headerHeld || !line.empty();
        continue;
      }
    }
    process(line, reader.LineIsAscii());
  }
  if (!decoder && !cancelled) decide(std::nullopt);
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
  result.Reading = importer.Reading();
  result.Charset = decoder->GetCharset();
  result.LinesReadAsWindows1252 = decoder->FallbackLines();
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
    failed.Message = "Error in ReadGED\r\n" +
                     (dynamic_cast<const std::bad_alloc*>(&e) != nullptr
                          ? std::string("There is not enough memory for the import (a memory "
                                        "limit may be set).")
                          : std::string(e.what()));
  }
  return failed;
}

}  // namespace kw::gedcom
