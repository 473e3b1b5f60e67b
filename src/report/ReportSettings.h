// Everything a report run reads, as plain values: what to write and where (the set-up of a run)
// and the stored page options (the Options record, one member per field). A window fills it from
// its controls, the command line from the stored options and its own flags; the report run and
// its checks read nothing else.
#pragma once

#include <string>

#include "db/StoredOptions.h"

namespace kw::report {

// The report types in the order of the options dialog's list.
enum class ReportType {
  None = 0,  // "<none selected>"
  DescendancyList = 1,
  ModifiedRegister = 2,
  FamilyGroupRecords = 3,
  AhnentafelList = 4,
  FamilyWebSite = 5,  // a page per person, source and place (modern pages only)
};

// The stored page options are the members of db::StoredOptions.
struct ReportSettings : db::StoredOptions {
  // --- the set-up of a run ---
  ReportType Type = ReportType::None;
  // The start individual's RIN (0 when the tree has no individuals); the Family Group Records
  // take everyone.
  long long StartRin = 0;
  std::string Folder;             // the output folder, as typed
  std::string Prefix;             // the file prefix, as typed (the run trims it)
  std::string Extension = "htm";  // "htm" or "html"
  std::string FileMax;            // individuals per page, as typed (checked to be a number)
  bool SurnameList = false;
  bool Gendex = false;
  bool NewPage = false;
  bool OmitDates = false;
  std::string AftYear;  // "Omit Dates if born after" this year, as typed
  // The folder the media files named by the tree are found in (the imported GEDCOM file's
  // folder); "" for the current folder. The family web site copies them from there.
  std::string MediaFolder;
};

}  // namespace kw::report
