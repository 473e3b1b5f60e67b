// The report types in one table: each type's name (the options dialog's list and the title of
// its pages), its keyword on the command line and what choosing it sets (its preset), in the
// order of the options dialog's list. The dialog, the command line and the run read them here.
#pragma once

#include <span>
#include <string>
#include <string_view>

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

struct ReportTypeInfo {
  ReportType Type;
  const char* Name;     // "Descendancy List"
  const char* Keyword;  // "descendancy"
  TypePreset Preset;
};

// The options dialog's first entry, which chooses no report.
inline constexpr const char* kNoReportType = "<none selected>";

// Every report type other than ReportType::None, in the order of the options dialog's list
// (which puts kNoReportType first): the list index of ReportTypes()[i] is i + 1, its
// ReportType's number.
std::span<const ReportTypeInfo> ReportTypes();

// The entry of a type; null for ReportType::None.
const ReportTypeInfo* FindReportType(ReportType type);
// The entry of a command-line keyword; null for any other text.
const ReportTypeInfo* FindReportType(std::string_view keyword);

// The name of a report type as the options dialog lists it (kNoReportType for None): the title
// of its pages.
std::string ReportTypeName(ReportType type);

}  // namespace kw::report
