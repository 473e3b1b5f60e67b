// What choosing a report type sets, and the title a chosen start individual gives a report: the
// same for the options dialog and the command line.
#pragma once

#include <string>

#include "report/ReportSettings.h"

namespace kw::report {

// What choosing a report type sets; every other setting keeps its value.
struct TypePreset {
  const char* Title;   // the banner title
  bool TitleWithName;  // ... followed by the start individual's name
  const char* Prefix;
  const char* FileMax;
  bool FileMaxOn;     // the per-page count applies
  bool SurnameOn;     // the surname list applies
  bool GendexOn;      // the GENDEX file applies
  bool NewPageOn;     // a new page per generation applies
  bool NotesOn;       // notes apply
  bool FamilyGroups;  // everyone: the banner title, the surname list and notes are switched on,
                      // and the start individual reads "All"
  bool GenerationOn;  // the generation font and colour apply
};

// The preset of a report type other than ReportType::None.
const TypePreset& PresetOf(ReportType type);

// The start individual's name as the options dialog shows it for the Family Group Records.
inline constexpr const char* kEveryone = "All";

// Applies the preset of settings.Type (nothing for ReportType::None) with the start individual's
// name as shown (`startName`, "All" for the Family Group Records afterwards).
void ApplyPreset(ReportSettings& settings, std::string& startName);

// The "Omit Dates if born after" year a run starts with: 75 years before this year, as text.
std::string DefaultAftYear();

// The banner title a report gets when its start individual is chosen by name (in the person
// chooser); empty for ReportType::None.
std::string ChosenTitle(ReportType type, const std::string& name);

}  // namespace kw::report
