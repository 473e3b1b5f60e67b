// The marks of the dates after a name in the lineage reports.
#include "report/DescListWalk.h"

namespace kw::report {

std::string DateMark(const std::string& dates, std::string_view mark) {
  return (dates.empty() ? " - " : ", ") + std::string(mark) + " ";
}

}  // namespace kw::report
