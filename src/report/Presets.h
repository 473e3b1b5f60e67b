// What choosing a report type sets (its preset, from the table in ReportTypes.h), the title a
// chosen start individual gives a report, and the settings a run starts from: the same for the
// options dialog and the command line.
#pragma once

#include <string>

#include "report/Environment.h"
#include "report/ReportSettings.h"
#include "report/ReportTypes.h"

namespace kw::db {
struct Tree;
}

namespace kw::report {

// The preset of a report type other than ReportType::None.
const TypePreset& PresetOf(ReportType type);

// The start individual's name as the options dialog shows it for the Family Group Records.
inline constexpr const char* kEveryone = "All";

// Applies the preset of settings.Type (nothing for ReportType::None) with the start individual's
// name as shown (`startName`, "All" for the Family Group Records afterwards).
void ApplyPreset(ReportSettings& settings, std::string& startName);

// The "Omit Dates if born after" year a run starts with: 75 years before the clock's year, as
// text.
std::string DefaultAftYear(const Clock& clock = SystemClock());

// The banner title a report gets when its start individual is chosen by name (in the person
// chooser); empty for ReportType::None.
std::string ChosenTitle(ReportType type, const std::string& name);

// The settings a run starts from, the same for the options dialog (as it loads) and the command
// line (before the report type and the options given): the stored options as the dialog shows
// them on loading (BannTitle, BannFile, BkgndFile, HomeURL and EMailAddress only while their
// option is on; a white background while a background image is used), no report type, the
// first individual in name order as start individual, the current folder, the extension "htm"
// and DefaultAftYear's year.
struct RunDefaults {
  ReportSettings Settings;
  // The start individual's display name ("" without one), which the preset's title takes.
  std::string StartName;
  // The background colour as stored (Settings.BGColor is white while an image is used).
  long StoredBGColor = 0xFFFFFF;
};
// Leaves IndiTbl on the start individual, in the order of its "Name" index.
RunDefaults DefaultSettings(const db::Tree& tree, const Clock& clock = SystemClock());
// Without a tree: the options read as a missing record reads (false, 0 and "" throughout).
RunDefaults DefaultSettingsWithoutTree(const Clock& clock = SystemClock());

}  // namespace kw::report
