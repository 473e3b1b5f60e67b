// Keeps every line of a GEDCOM file: each decoded line is taken apart by the GEDCOM grammar
// (level, optional @XREF@, tag, optional value; lines of any length), continuation lines are
// joined into the line they continue (CONT with "\n", CONC directly; a GEDCOM 7.0 file has no
// CONC, and a value of one that starts with "@@" stands for one that starts with "@"), and each
// record, once read to its end (the next level-0 line, or the end of the file), is handed on as
// a KeptRecord. The import runs one beside its Importer; the round-trip comparison reads files
// through one as well (ReadRecords).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/Importer.h"
#include "gedcom/KeptRecord.h"

namespace kw::gedcom {

// One line as the grammar reads it. Leading blanks are allowed (some programs indent), the
// level is up to three digits, the delimiters are one or more spaces, and the value is
// everything after the one space behind the tag, as written (spaces included).
struct GrammarLine {
  int level = 0;
  std::string_view xref;  // without its "@"s; "" when the line has none
  std::string_view tag;
  std::string_view value;
};

// Nothing for a line that is no GEDCOM line (empty, no level, no tag, an unclosed @XREF).
std::optional<GrammarLine> ParseGrammarLine(std::string_view line);

// The GEDCOM version a file declares in its header (1 GEDC / 2 VERS).
enum class GedcomVersion { V551, V70 };

// What a keeper kept: records by their level-0 tag, the lines kept (continuation lines
// included) and the lines not kept (no GEDCOM line, or a line under no record), by record kind
// and tag as the Importer counts them. The trailer (0 TRLR) is neither: it only ends the file.
struct KeptCounts {
  std::map<std::string, long> records;
  long lines = 0;
  UnstoredCounts notKept;
};

class RecordKeeper {
 public:
  using Sink = std::function<void(const KeptRecord&)>;
  // Records are numbered from `firstRecNo`; each complete record goes to `sink`.
  RecordKeeper(long firstRecNo, Sink sink);

  // One decoded line. `number`: for a level-0 line, the RIN (individual) or MRIN (family) the
  // import gave the record; ignored for other records and lines.
  void Take(std::string_view line, long number = 0);
  // Hands on the record still open.
  void Finish();

  const KeptCounts& Counts() const { return counts_; }
  GedcomVersion Version() const { return version_; }

 private:
  void EndRecord();
  void NotKept(std::string_view tag);

  Sink sink_;
  long nextRecNo_;
  bool open_ = false;
  KeptRecord record_;
  // The place of the latest line at each level: -1 for the record's own (level-0) line.
  std::vector<long> latest_;
  bool inGedc_ = false;  // the header's line read last at level 1 is GEDC
  GedcomVersion version_ = GedcomVersion::V551;
  std::string kind_;  // of the record read last ("" before the first)
  KeptCounts counts_;
};

// Reads the GEDCOM file at `path` as the import decodes it (GedReader, the header's CHAR line)
// and hands each record, kept as the import keeps it, to `visit`. Returns the counts. Throws
// GedcomError for a file the reader refuses.
KeptCounts ReadRecords(const std::filesystem::path& path,
                       const std::function<void(const KeptRecord&)>& visit,
                       GedcomVersion* version = nullptr);

}  // namespace kw::gedcom
