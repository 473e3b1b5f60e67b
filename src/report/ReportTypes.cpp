// The table of the report types.
#include "report/ReportTypes.h"

#include <array>

namespace kw::report {

namespace {

// The presets follow TypePreset's field order: title, title with name, prefix, per-page count,
// then the seven flags from FileMaxOn to GenerationOn. For example, the Family Group Records row
// sets the prefix "FR" and the count "10", and switches on the per-page count, the surname list,
// GENDEX, notes and FamilyGroups.
constexpr std::array<ReportTypeInfo, 5> kTypes = {{
    {ReportType::DescendancyList,
     "Descendancy List",
     "descendancy",
     {"Descendants of ", true, "DL", "", false, false, false, false, false, false, false}},
    {ReportType::ModifiedRegister,
     "Modified Register",
     "register",
     {"Descendants of ", true, "MR", "", false, false, false, true, true, false, true}},
    {ReportType::FamilyGroupRecords,
     "Family Group Records",
     "family",
     {"Family Group Records for ", false, "FR", "10", true, true, true, false, true, true, false}},
    {ReportType::AhnentafelList,
     "Ahnentafel List",
     "ahnentafel",
     {"Ascendants of ", true, "AH", "", false, false, false, false, false, false, true}},
    {ReportType::FamilyWebSite,
     "Family Web Site",
     "website",
     {"Family Web Site", false, "KW", "", false, true, false, false, true, true, false}},
}};

// The list's order is the types' numbering.
constexpr bool InListOrder() {
  // Entry i must carry type number i + 1, which FindReportType relies on to index the table
  // directly.
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    if (static_cast<std::size_t>(kTypes[i].Type) != i + 1) return false;
  }
  return true;
}
// Reordering the table or the enum stops the build here rather than mismatching types at run time.
static_assert(InListOrder());

}  // namespace

std::span<const ReportTypeInfo> ReportTypes() { return kTypes; }

const ReportTypeInfo* FindReportType(ReportType type) {
  // The type's number less one is its index, so AhnentafelList (4) gives kTypes[3]; None (0) or
  // any number outside the table gives null.
  const int n = static_cast<int>(type);
  if (n < 1 || n > static_cast<int>(kTypes.size())) return nullptr;
  return &kTypes[static_cast<std::size_t>(n - 1)];
}

const ReportTypeInfo* FindReportType(std::string_view keyword) {
  for (const ReportTypeInfo& info : kTypes) {
    // The comparison is exact and case-sensitive, so "Descendancy" finds nothing.
    if (keyword == info.Keyword) return &info;
  }
  return nullptr;
}

std::string ReportTypeName(ReportType type) {
  const ReportTypeInfo* info = FindReportType(type);
  return info != nullptr ? info->Name : kNoReportType;
}

}  // namespace kw::report
