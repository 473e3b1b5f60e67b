// The export as an operation: the records the tree keeps whole (GedRecord, GedLine) written
// back out as a GEDCOM file in UTF-8, or as a GEDZIP archive with the kept media files. Only
// reads the tree, so a tree opened read-only will do.
//
// The file: a header of our own (SOUR Kinweaver, GEDC VERS 5.5.1 with FORM LINEAGE-LINKED and
// CHAR UTF-8, or GEDC VERS 7.0), followed by the lines of the first kept header other than its
// SOUR, GEDC and CHAR structures (which described the file it came from); then every kept
// record in order, its lines as they were read; then 0 TRLR. The headers of later imports are
// not written. A value is written over CONT lines at its line breaks and, in 5.5.1, over CONC
// lines where a line would pass 255 bytes (never inside a UTF-8 character, never next to a
// space); 7.0 has no CONC, and a value that starts with "@" is written with it doubled. The
// lines are written as they were kept: the export turns no structure of one version into the
// other's. Cross-reference identifiers stay as imported where they are valid for the version
// written and unique over the whole tree; any other record gets a new one ("X1", "X2"...), and
// the pointers to it within its import are written with the new one. Lines end in CR LF.
#pragma once

#include <filesystem>
#include <string>

#include "gedcom/RecordKeeper.h"

namespace kw::common {
class Progress;
}
namespace kw::db {
struct Tree;
}

namespace kw::gedcom {

struct ExportResult {
  enum class Outcome { Exported, Cancelled, Failed };
  Outcome outcome = Outcome::Failed;
  std::string Message;  // why it failed; "" otherwise
  long Records = 0;     // records written (the header and trailer not counted)
  long Lines = 0;       // lines written, the header and trailer included
  long NewXrefs = 0;    // records that were given a new cross-reference identifier
  long MediaFiles = 0;  // files written into a GEDZIP archive beside gedcom.ged
};

// True when an identifier (without its "@"s) may stand in a file of that version: 5.5.1 up to
// 20 characters of printable ASCII without "@", the first a letter or digit; 7.0 capital
// letters, digits and "_", not "VOID".
bool ValidXref(std::string_view xref, GedcomVersion version);

// Writes the file at `path` (a GEDZIP archive when its extension is .gdz): to a new file beside
// it first, moved into place when complete, so a failure or a cancel leaves what was there.
// Reports "Exporting <path>" with the records written of all, and asks `progress` whether to
// stop before each record. Throws nothing: the result says what happened.
ExportResult ExportFile(const db::Tree& tree, const std::filesystem::path& path,
                        GedcomVersion version, common::Progress& progress);

}  // namespace kw::gedcom
