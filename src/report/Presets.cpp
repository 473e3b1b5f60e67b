// The report types' presets.
#include "report/Presets.h"

#include <array>
#include <ctime>

namespace kw::report {

namespace {

// Indexed by the report type - 1.
constexpr std::array<TypePreset, 4> kPresets = {{
    {"Descendants of ", true, "DL", "", false, false, false, false, false, false, false},
    {"Descendants of ", true, "MR", "", false, false, false, true, true, false, true},
    {"Family Group Records for ", false, "FR", "10", true, true, true, false, true, true, false},
    {"Ascendants of ", true, "AH", "", false, false, false, false, false, false, true},
}};

}  // namespace

const TypePreset& PresetOf(ReportType type) {
  return kPresets[static_cast<std::size_t>(static_cast<int>(type) - 1)];
}

void ApplyPreset(ReportSettings& settings, std::string& startName) {
  if (settings.Type == ReportType::None) return;
  const TypePreset& p = PresetOf(settings.Type);
  // "All" stands for every individual of the Family Group Records; it names no start individual.
  if (!p.FamilyGroups && startName == kEveryone) startName.clear();
  settings.BannTitle = std::string(p.Title) + (p.TitleWithName ? startName : "");
  if (p.FamilyGroups) settings.UseTitle = true;
  settings.Prefix = p.Prefix;
  settings.FileMax = p.FileMax;
  if (p.FamilyGroups) {
    settings.SurnameList = true;
    settings.InclNotes = true;
    startName = kEveryone;
  }
}

std::string DefaultAftYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::to_string(local.tm_year + 1900 - 75);
}

std::string ChosenTitle(ReportType type, const std::string& name) {
  switch (type) {
    case ReportType::DescendancyList:
    case ReportType::ModifiedRegister:
      return "Descendants of " + name;
    case ReportType::FamilyGroupRecords:
      return "Family Group Records of ";
    case ReportType::AhnentafelList:
      return "Ascendants of " + name;
    case ReportType::None:
      break;
  }
  return {};
}

}  // namespace kw::report
