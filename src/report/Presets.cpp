// The report types' presets.
#include "report/Presets.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "common/Names.h"
#include "db/Recordset.h"
#include "db/StoredOptions.h"
#include "db/Tree.h"

namespace kw::report {

const TypePreset& PresetOf(ReportType type) { return FindReportType(type)->Preset; }

void ApplyPreset(ReportSettings& settings, std::string& startName) {
  if (settings.Type == ReportType::None) return;
  // Callers pass only types other than None; ApplyPreset returns before this call for None.
  const TypePreset& p = PresetOf(settings.Type);
  // "All" stands for every individual of the Family Group Records; it names no start individual.
  if (!p.FamilyGroups && startName == kEveryone) startName.clear();
  // Any "All" has already been cleared for types that are not Family Group Records, so such a
  // title ends with the type's title alone; for Family Group Records the name as given is appended
  // before it is replaced by "All" below.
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

// For a clock year of 2024, the result is "1949".
std::string DefaultAftYear(const Clock& clock) { return std::to_string(clock.Today().Year - 75); }

std::string ChosenTitle(ReportType type, const std::string& name) {
  switch (type) {
    case ReportType::DescendancyList:
    case ReportType::ModifiedRegister:
      return "Descendants of " + name;
    case ReportType::FamilyGroupRecords:
      // The Family Group Records title never takes the chosen name, since that report covers
      // everyone.
      return "Family Group Records of ";
    case ReportType::AhnentafelList:
      return "Ascendants of " + name;
    case ReportType::FamilyWebSite:
      return "Family Web Site";
    case ReportType::None:
      break;
  }
  return {};
}

namespace {

// Both public entry points share this function; a null `indi` leaves no start individual, and a
// null `stored` reads the options as a missing record.
RunDefaults DefaultsOf(db::Recordset* indi, db::Recordset* stored, const Clock& clock) {
  RunDefaults d;
  ReportSettings& s = d.Settings;
  if (indi != nullptr) {
    indi->Index("Name");
    indi->MoveFirst();
    if (!indi->Eof()) {
      s.StartRin = (*indi)["RIN"].AsLong();
      d.StartName = common::IndiName((*indi)["GivenNames"].AsText(), (*indi)["Surname"].AsText(),
                                     (*indi)["Titl"].AsText());
    }
  }
  std::error_code ec;
  // The error_code overload returns an empty path on failure instead of throwing, so Folder
  // becomes "".
  s.Folder = std::filesystem::current_path(ec).string();
  s.Extension = "htm";
  s.AftYear = DefaultAftYear(clock);

  if (stored != nullptr) stored->MoveFirst();
  db::StoredOptions o = db::ReadStoredOptions(stored);
  // The colour is saved before the white background override below, so the stored value survives.
  d.StoredBGColor = o.BGColor;
  if (!o.UseTitle) o.BannTitle.clear();
  if (!o.UseBanner) o.BannFile.clear();
  if (!o.UseBkgnd) o.BkgndFile.clear();
  if (!o.UseURLOption) o.HomeURL.clear();
  if (!o.UseEMailOption) o.EMailAddress.clear();
  if (o.UseBkgnd) o.BGColor = 0xFFFFFF;
  // Only the StoredOptions base of the settings is overwritten here.
  static_cast<db::StoredOptions&>(s) = std::move(o);
  return d;
}

}  // namespace

RunDefaults DefaultSettings(const db::Tree& tree, const Clock& clock) {
  return DefaultsOf(tree.IndiTbl.get(), tree.Options.get(), clock);
}

RunDefaults DefaultSettingsWithoutTree(const Clock& clock) {
  return DefaultsOf(nullptr, nullptr, clock);
}

}  // namespace kw::report
