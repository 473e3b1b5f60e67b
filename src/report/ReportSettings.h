// Everything a report run reads, as plain values: what to write and where (the set-up of a run)
// and the stored page options (the Options table, one member per field). A window fills it from
// its controls, the command line from the stored options and its own flags; the report run and
// its checks read nothing else.
#pragma once

#include <string>

namespace kw::report {

// The report types in the order of the options dialog's list.
enum class ReportType {
  None = 0,  // "<none selected>"
  DescendancyList = 1,
  ModifiedRegister = 2,
  FamilyGroupRecords = 3,
  AhnentafelList = 4,
};

struct ReportSettings {
  // --- the set-up of a run ---
  ReportType Type = ReportType::None;
  // The start individual's RIN (0 when the tree has no individuals); the Family Group Records
  // take everyone.
  long long StartRin = 0;
  std::string Folder;            // the output folder, as typed
  std::string Prefix;            // the file prefix, as typed (the run trims it)
  std::string Extension = "htm";  // "htm" or "html"
  std::string FileMax;           // individuals per page, as typed (checked to be a number)
  bool SurnameList = false;
  bool Gendex = false;
  bool NewPage = false;
  bool OmitDates = false;
  std::string AftYear;  // "Omit Dates if born after" this year, as typed

  // --- the stored options, one member per field of the Options table ---
  // Colours are red + 256 * green + 65536 * blue; fonts are list indexes (0 "Normal" .. 4 "+4");
  // check boxes are true when checked, option buttons when selected.
  bool InclNotes = false;
  bool UseBkgnd = false;
  std::string BkgndFile;
  bool UseBanner = false;
  std::string BannFile;
  bool UseTitle = false;
  std::string BannTitle;
  long BGColor = 0xFFFFFF;
  long FGColor = 0x000000;
  long LKColor = 0xFF0000;
  long ALColor = 0x0000FF;
  long VLColor = 0xFF00FF;
  long BTColor = 0xFF0000;
  int BTFont = 0;
  int INFont = 0;
  int GNFont = 0;
  long INColor = 0xFF0000;
  long GNColor = 0xFF0000;
  bool UseURLOption = false;
  bool HomeImageSel = false;
  bool HomeTextSel = true;
  std::string HomeImage;
  std::string HomeText;
  std::string HomeURL;
  bool UseEMailOption = false;
  bool EMailImageSel = false;
  bool EMailTextSel = true;
  std::string EMailImage;
  std::string EMailText;
  std::string EMailAddress;
};

}  // namespace kw::report
