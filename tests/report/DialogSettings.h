// The settings of a report run as Generate HTML starts it, for tests that run reports through
// the operations: the options dialog as it loads (the stored options, the first individual in
// name order as start individual), the report type chosen (which applies its preset) and the
// output folder.
#pragma once

#include <filesystem>

#include "db/Tree.h"
#include "report/ReportSettings.h"

namespace kw::test {

report::ReportSettings DialogSettings(db::Tree& tree, report::ReportType type,
                                      const std::filesystem::path& folder);

}  // namespace kw::test
