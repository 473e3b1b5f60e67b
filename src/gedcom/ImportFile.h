// The import as an operation: a GEDCOM file read into the open tree inside one transaction of the
// store, with no window. A completed import is committed; a cancel or an error rolls it back, so
// the tree is then exactly as before. The import window, the command line and tests call it alike.
#pragma once

#include <filesystem>
#include <string>

#include "common/Charset.h"
#include "gedcom/Importer.h"
#include "gedcom/RecordKeeper.h"

namespace kw::common {
class Progress;
}
namespace kw::db {
struct Tree;
}

namespace kw::gedcom {

struct ImportResult {
  enum class Outcome {
    Imported,   // the records are saved (committed)
    Cancelled,  // the progress asked to stop; nothing was saved
    Failed,     // nothing was saved; Message says why
  };
  // How a failure is shown: a routine of the import failed (its message names it, and is shown
  // plainly), or the file could not be read as GEDCOM or the tree refused ("Error in ReadGED",
  // shown as a critical error).
  enum class Failure { None, Routine, Read };

  Outcome outcome = Outcome::Failed;
  Failure failure = Failure::None;
  // The whole message for the user (lines separated by CR LF); "" unless Failed.
  std::string Message;

  // Of an import that ran to its end: the individuals and families of the whole tree (as its
  // statistics record now holds them), the lines read and the lines that put nothing into the
  // tree, and whether the file ended without its trailer record (0 TRLR): it may have been cut
  // short, and what it held was imported.
  long Individuals = 0;
  long Families = 0;
  long LinesRead = 0;
  UnstoredCounts Unstored;
  // How lines easily taken for the wrong field were read (DATE lines under OCCU, CONC lines, NOTE
  // pointers, family notes).
  ReadingCounts Reading;
  bool NoTrailer = false;
  // The character set the lines were decoded from (the header's CHAR line or a byte-order mark
  // named it, or UTF-8 for a file that names none), and the lines that were not valid in a set
  // so named and were read as Windows-1252 instead (every byte kept).
  common::Charset Charset = common::Charset::Utf8;
  long LinesReadAsWindows1252 = 0;
  // What the import kept whole in the line tables (GedRecord, GedLine): the records by kind,
  // the lines, and the lines not kept (no GEDCOM line, or a line after the trailer). The
  // header is kept as a record; the trailer only ends the file. `Unstored` above counts the
  // lines that put nothing into the classic tables.
  KeptCounts Kept;
};

// The title a failed import's message is shown under ("Kinweaver" or "Load GEDCOM").
const char* FailureTitle(ImportResult::Failure failure);

// Imports the GEDCOM file at `path` into `tree`: a GEDCOM file, or a GEDZIP archive (a zip
// holding gedcom.ged and the media files it names, told by the extension .gdz or the zip
// signature), whose media files are kept in the tree as well (MediaFile). Reports "Importing
// <path>" with the bytes read of the file's length (in about a thousand steps), and asks `progress`
// whether to stop before each line. Throws nothing for a bad file or a failing tree: the result
// says what happened.
ImportResult ImportFile(db::Tree& tree, const std::filesystem::path& path,
                        common::Progress& progress);

}  // namespace kw::gedcom
