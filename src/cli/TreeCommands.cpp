// The tree commands of the command line (new, import, stats, find): each calls the tree and
// import operations directly and prints what they return, with the program's own messages.
#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>

#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "cli/TerminalProgress.h"
#include "cli/TreeAccess.h"
#include "common/Charset.h"
#include "common/Collation.h"
#include "common/Text.h"
#include "db/DbError.h"
#include "db/Recordset.h"
#include "db/TreeFiles.h"
#include "gedcom/ExportFile.h"
#include "gedcom/ImportFile.h"

namespace kw::cli {

namespace fs = std::filesystem;

// Both title and text pass through Printable; a CR is dropped only when an LF follows, so "A\r\nB"
// prints as two lines, while a lone CR is shown as \x0D. The stream is flushed at once so the
// message is out before anything that follows.
void Say(std::ostream& err, const std::string& title, const std::string& text, const char* answer) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  err << Printable(title) << ": " << Printable(plain);
  if (answer) err << " -> " << answer;
  err << "\n";
  err.flush();
}

std::unique_ptr<db::Tree> OpenForCommand(Streams io, const fs::path& path,
                                         db::Database::Access access) {
  // The path is tried as given first; only when nothing exists there but the name with the tree
  // extension does, that name is opened. An error from exists counts as not existing.
  std::string dbPath = fs::absolute(path).string();
  std::error_code ec;
  if (!fs::exists(dbPath, ec) && fs::exists(db::WithTreeExtension(dbPath), ec)) {
    dbPath = db::WithTreeExtension(dbPath);
  }
  try {
    auto tree = db::OpenTree(dbPath, access);
    db::Recordset& stats = *tree->StatsTbl;
    stats.MoveFirst();
    // Reading IndiCnt of the first statistics row happens inside the try, so a DbError it raises
    // is reported like a failed open and the command gets null.
    if (!stats.Eof()) stats["IndiCnt"].AsLong();
    return tree;
  } catch (const db::DbError& e) {
    // The first line says why (missing, in use, read-only, not a tree...), the second in detail.
    Say(io.err, "Open Database", db::OpenRefusal(e, dbPath) + "\r\n" + std::string(e.what()));
    return nullptr;
  }
}

namespace {

// The three values of the statistics window.
bool PrintStats(std::ostream& out, db::Tree& tree) {
  // No statistics gives false, which StatsCommand turns into status 1; ImportInto ignores it.
  std::optional<db::TreeStats> stats = db::ReadStats(tree);
  if (!stats) return false;
  out << "Database: " << Printable(stats->DbName) << "\n"
      << "Individuals: " << stats->IndiCnt << "\n"
      << "Families: " << stats->MarrCnt << "\n";
  return true;
}

// Names the record kind an unstored line stood under: "INDI" gives "individuals", an empty kind
// "no record", any other tag such as "_LOC" gives "_LOC records".
std::string RecordWords(const std::string& kind) {
  if (kind == "INDI") return "individuals";
  if (kind == "FAM") return "families";
  if (kind.empty()) return "no record";
  return kind + " records";
}

// The records kept whole, by kind ("3,010 individuals, 1,422 families, 1 HEAD record...").
std::string KeptWords(const std::map<std::string, long>& records) {
  static const std::map<std::string, std::pair<const char*, const char*>> kWords = {
      {"INDI", {"individual", "individuals"}},
      {"FAM", {"family", "families"}},
      {"SOUR", {"source", "sources"}},
      {"REPO", {"repository", "repositories"}},
      {"NOTE", {"note", "notes"}},
      {"SNOTE", {"shared note", "shared notes"}},
      {"OBJE", {"media record", "media records"}},
      {"SUBM", {"submitter", "submitters"}},
      {"HEAD", {"header", "headers"}}};
  // A kind missing from the table keeps its tag: 2 of "_LOC" give "2 _LOC records". Rows are then
  // ordered by count, largest first; the stable sort leaves equal counts in the map's alphabetical
  // order, so 5 FAM and 5 INDI give "5 families, 5 individuals". An empty map gives "none".
  std::vector<std::pair<long, std::string>> rows;
  for (const auto& [kind, count] : records) {
    auto words = kWords.find(kind);
    std::string name = words != kWords.end()
                           ? (count == 1 ? words->second.first : words->second.second)
                           : kind + (count == 1 ? " record" : " records");
    rows.push_back({count, common::WithThousands(count) + " " + name});
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string text;
  for (const auto& row : rows) text += (text.empty() ? "" : ", ") + row.second;
  return text.empty() ? "none" : text;
}

// The lines the import read but did not store, largest count first.
void PrintUnstored(std::ostream& out, const gedcom::UnstoredCounts& unstored) {
  // Equal counts keep the order the counts are iterated in. With no rows not even the heading is
  // printed; a row reads, for example, "_UID 3 lines under individuals", and a line with no tag
  // shows "(no tag)".
  std::vector<std::pair<long, std::pair<std::string, std::string>>> rows;
  for (const auto& [key, count] : unstored) rows.push_back({count, key});
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  if (rows.empty()) return;
  out << "Lines read but not stored:\n";
  for (const auto& [count, key] : rows) {
    out << "  " << (key.second.empty() ? "(no tag)" : Printable(key.second)) << " "
        << common::WithThousands(count) << (count == 1 ? " line" : " lines") << " under "
        << Printable(RecordWords(key.first)) << "\n";
  }
}

// "1 line" or "12 lines" with the words that follow for one and for more.
std::string Counted(long count, std::string_view one, std::string_view more) {
  // The count gets thousands separators, so 1200 with "note refers" and "notes refer" gives "1,200
  // notes refer".
  return common::WithThousands(count) + " " + std::string(count == 1 ? one : more);
}

// How the lines that are easily taken for the wrong field were read.
void PrintReading(std::ostream& out, const gedcom::ReadingCounts& reading) {
  std::vector<std::string> rows;
  // Each (tag, under) pair is a row; an empty under means the line opened a record. For ("SOUR",
  // "INDI") and 2: "2 SOUR lines under INDI belong to that line, not to an event read before it".
  for (const auto& [tags, count] : reading.KeptFromEvent) {
    const auto& [tag, under] = tags;
    rows.push_back(
        Counted(count, Printable(tag) + " line", Printable(tag) + " lines") + " " +
        (under.empty() ? std::string("at the start of a record") : "under " + Printable(under)) +
        (count == 1 ? " belongs" : " belong") + " to that line, not to an event read before it");
  }
  // Each of the remaining counts adds a row only when above zero, so with every count zero the
  // heading below is skipped too.
  if (reading.NotesFilled > 0) {
    rows.push_back(Counted(reading.NotesFilled, "note given by reference was",
                           "notes given by reference were") +
                   " filled from the note record");
  }
  if (reading.NotesMissing > 0) {
    rows.push_back(Counted(reading.NotesMissing, "note refers", "notes refer") +
                   " to a note record the file does not hold and " +
                   (reading.NotesMissing == 1 ? "keeps" : "keep") + " the reference as text");
  }
  if (reading.JoinedLines > 0) {
    rows.push_back(
        Counted(reading.JoinedLines, "continued line (CONC) was", "continued lines (CONC) were") +
        " joined to the line before");
  }
  if (reading.FamilyNotes > 0) {
    rows.push_back(Counted(reading.FamilyNotes, "note of a family was", "notes of families were") +
                   " not filed under an individual");
  }
  if (reading.ContElsewhere > 0) {
    rows.push_back(Counted(reading.ContElsewhere, "CONT line", "CONT lines") +
                   " under a line other than an individual's NOTE " +
                   (reading.ContElsewhere == 1 ? "was" : "were") + " not added to a note");
  }
  if (rows.empty()) return;
  out << "Lines read by what they stand under:\n";
  for (const std::string& row : rows) out << "  " << row << "\n";
}

}  // namespace

int NewCommand(Streams io, const fs::path& tree, bool force) {
  constexpr const char* kTitle = "Create Database";
  // The name the file is made (and an existing file asked about) under.
  const std::string dbPath = db::WithTreeExtension(fs::absolute(tree).string());
  std::error_code ec;
  // Unlike OpenForCommand, the name always takes the tree extension. symlink_status counts a
  // dangling link as an existing file, which IsTreeFile then judges; an error from the check
  // counts as no file.
  const bool exists = fs::exists(fs::symlink_status(dbPath, ec));
  if (exists && !db::IsTreeFile(dbPath)) {
    // Not even --force replaces a file that is not a tree: it may be the GEDCOM file itself.
    Say(io.err, kTitle,
        common::ShortPath(dbPath) + " is not a family tree file; choose another name");
    io.err << "kinweaver-cli: no tree was created\n";
    return 1;
  }
  if (exists) {
    // The question is echoed with the answer --force stands for: "Yes" goes on to replace the
    // tree, "No" stops with status 1.
    Say(io.err, kTitle, common::ShortPath(dbPath) + " Already Exists\r\nOverwrite?",
        force ? "Yes" : "No");
    if (!force) {
      io.err << "kinweaver-cli: no tree was created\n";
      return 1;
    }
  }
  try {
    // An interrupt does not stop the build, which takes a moment; a second one ends the program.
    TerminalProgress progress(io.err, false);
    // `exists` is true here only when a tree file is being replaced under --force.
    db::CreateTree(dbPath, progress, exists);
  } catch (const db::DbError& e) {
    Say(io.err, kTitle, e.what());
    io.err << "kinweaver-cli: no tree was created\n";
    return 1;
  }
  try {
    // The new file is opened and closed once; a failure here has no "no tree was created" line,
    // since creation itself succeeded.
    auto made = db::OpenTree(dbPath);
    db::CloseTree(made);
  } catch (const db::DbError& e) {
    Say(io.err, kTitle, "Error in CreateDb\r\n" + std::string(e.what()));
    return 1;
  }
  io.out << "Created " << dbPath << "\n";
  return 0;
}

int StatsCommand(Streams io, const fs::path& path) {
  auto tree = OpenForCommand(io, path, db::Database::Access::ReadOnly);
  if (!tree) return 1;
  return PrintStats(io.out, *tree) ? 0 : 1;
}

int FindCommand(Streams io, const fs::path& path, const std::string& text) {
  auto tree = OpenForCommand(io, path, db::Database::Access::ReadOnly);
  if (!tree) return 1;
  // As the browse window's search: without a comma the text is the start of a surname; with
  // one, a surname and the start of the given names.
  std::string surname(common::Trim(text));
  std::string given;
  bool withComma = false;
  // Example: "Smith, Jo" gives surname "Smith" and given "Jo", each trimmed; "Smi" alone has no
  // comma and is a surname start.
  if (auto comma = surname.find(','); comma != std::string::npos) {
    withComma = true;
    given = std::string(common::Trim(surname.substr(comma + 1)));
    surname = std::string(common::Trim(surname.substr(0, comma)));
  }
  db::Recordset& indi = *tree->IndiTbl;
  indi.Index("Name");
  // The tree's order: case does not count, accents only after the letters; a surname or given
  // names begin with the text when their letters do ("alv" finds "Álvarez").
  if (withComma) {
    indi.Seek(">=", {common::UpperCase(surname), given});
  } else {
    indi.Seek(">=", {common::UpperCase(surname)});
  }
  // The seek lands on the first entry at or after the key, so matches follow one another in index
  // order; the loop stops at the first entry that fails, or when the seek matched nothing or the
  // table ends. With a comma the surname must equal the text, without one only start with it.
  for (; !indi.NoMatch() && !indi.Eof(); indi.MoveNext()) {
    const std::string& sn = indi["Surname"].AsText();
    bool surnameMatches =
        withComma ? common::CompareText(sn, surname) == 0 : common::StartsWithText(sn, surname);
    if (!surnameMatches) break;
    if (withComma && !common::StartsWithText(indi["GivenNames"].AsText(), given)) break;
    // One line per match: RIN, surname, given names and Titl, tab-separated, text fields through
    // Printable.
    io.out << indi["RIN"].AsLong() << "\t" << Printable(indi["Surname"].AsText()) << "\t"
           << Printable(indi["GivenNames"].AsText()) << "\t" << Printable(indi["Titl"].AsText())
           << "\n";
  }
  return 0;
}

int ImportInto(Streams io, db::Tree& tree, const fs::path& ged, bool summary) {
  gedcom::ImportResult result;
  {
    // The progress object ends with its block, so its destructor clears the progress line before
    // any outcome message is written.
    TerminalProgress progress(io.err, true);
    result = gedcom::ImportFile(tree, fs::absolute(ged), progress);
  }
  switch (result.outcome) {
    case gedcom::ImportResult::Outcome::Failed:
      Say(io.err, gedcom::FailureTitle(result.failure), result.Message);
      io.err << "kinweaver-cli: nothing of the file was imported; the tree is as it was\n";
      return 1;
    case gedcom::ImportResult::Outcome::Cancelled:
      Say(io.err, "Import GEDCOM", "Import Cancelled - Confirm?", "Yes");
      io.err << "kinweaver-cli: the import was cancelled; the tree is as it was\n";
      return 1;
    case gedcom::ImportResult::Outcome::Imported:
      break;
  }
  // Once the records are saved the import is complete, whenever an interrupt came.
  if (Interrupted()) {
    io.err << "kinweaver-cli: Import complete; the interrupt came after the records were saved\n";
  }
  std::ostream& note = summary ? io.out : io.err;
  if (summary) {
    // PrintStats returning false just leaves the statistics out; the rest of the summary still
    // prints.
    PrintStats(io.out, tree);
    io.out << "Lines read: " << common::WithThousands(result.LinesRead) << "\n";
    io.out << "Records kept: " << Printable(KeptWords(result.Kept.records)) << "\n";
    io.out << "Lines kept: " << common::WithThousands(result.Kept.lines) << "\n";
  }
  // Shown only when some line fell back to Windows-1252: "1 line was" or, say, "3 lines were".
  if (result.LinesReadAsWindows1252 > 0) {
    note << common::WithThousands(result.LinesReadAsWindows1252)
         << (result.LinesReadAsWindows1252 == 1 ? " line was" : " lines were") << " not valid "
         << common::CharsetName(result.Charset) << " and read as Windows-1252\n";
  }
  if (result.NoTrailer) {
    note << "The file ends without its trailer record (0 TRLR) and may be incomplete\n";
  }
  // Every line is kept whole; what is not is no GEDCOM line (or follows the trailer). Then
  // where the lines of the fixed tables went.
  if (summary) {
    PrintUnstored(io.out, result.Kept.notKept);
    PrintReading(io.out, result.Reading);
  }
  return 0;
}

int ImportCommand(Streams io, const fs::path& path, const fs::path& ged) {
  // Import opens the tree read-write and prints the full summary.
  auto tree = OpenForCommand(io, path);
  if (!tree) return 1;
  return ImportInto(io, *tree, ged, true);
}

}  // namespace kw::cli

namespace kw::cli {

int ExportCommand(Streams io, const fs::path& path, const fs::path& out,
                  const std::string& version) {
  constexpr const char* kTitle = "Export GEDCOM";
  auto tree = OpenForCommand(io, path, db::Database::Access::ReadOnly);
  if (!tree) return 1;
  const fs::path target = fs::absolute(out);
  std::error_code ec;
  // An error from equivalent, as when the target does not exist yet, counts as a different file,
  // so a new file passes.
  if (fs::equivalent(target, tree->Db->Path(), ec)) {
    Say(io.err, kTitle, "The GEDCOM file cannot be the tree file itself");
    return 1;
  }
  gedcom::ExportResult result;
  {
    // Scoped as in ImportInto, so the progress line is cleared before the outcome.
    TerminalProgress progress(io.err, true);
    // Any version other than "7.0" writes 5.5.1.
    result = gedcom::ExportFile(
        *tree, target, version == "7.0" ? gedcom::GedcomVersion::V70 : gedcom::GedcomVersion::V551,
        progress);
  }
  switch (result.outcome) {
    case gedcom::ExportResult::Outcome::Failed:
      Say(io.err, kTitle, result.Message);
      io.err << "kinweaver-cli: no file was written\n";
      return 1;
    case gedcom::ExportResult::Outcome::Cancelled:
      io.err << "kinweaver-cli: the export was cancelled; no file was written\n";
      return 1;
    case gedcom::ExportResult::Outcome::Exported:
      break;
  }
  io.out << "Exported " << Printable(target.string()) << "\n"
         << "Records: " << common::WithThousands(result.Records) << "\n"
         << "Lines: " << common::WithThousands(result.Lines) << "\n";
  if (result.NewXrefs > 0) {
    io.out << "Records given a new cross-reference identifier: "
           << common::WithThousands(result.NewXrefs) << "\n";
  }
  // The media count is shown for a .gdz target even at zero, otherwise only when some media file
  // was written; the extension comparison is case-sensitive.
  if (fs::path(out).extension() == ".gdz" || result.MediaFiles > 0) {
    io.out << "Media files: " << common::WithThousands(result.MediaFiles) << "\n";
  }
  const std::optional<db::TreeStats> stats = db::ReadStats(*tree);
  // IndiCnt is text: the hint appears only when nothing was written though the count is neither
  // "0" nor empty.
  if (result.Records == 0 && stats && stats->IndiCnt != "0" && !stats->IndiCnt.empty()) {
    io.out << "The tree keeps no GEDCOM records yet: they are kept from its next import on\n";
  }
  return 0;
}

}  // namespace kw::cli
