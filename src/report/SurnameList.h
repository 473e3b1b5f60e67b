// The surname list and the index of names that close the Family Group Records: both walk the
// individuals in name order (surname, then given names). The surname list links each surname
// to the index entry of its first bearer; the index links every name to the person's record.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kw::report {

class ReportRun;
struct FamPages;

// Writes the surname list page (prefix + "surn") and then the index page (prefix + "indx").
// It needs the SeqNo values the same run of the report gave. A cancel closes the page being
// written without its foot; a cancelled surname list leaves no index page.
void FamReportSurnameList(ReportRun& gs, const FamPages& pages);

// Collects the surname links of the list into lines. Only the surnames' characters and two
// for each link count towards a line's length; a line is written before a surname would
// bring the count to 80 or more.
class SurnameLine {
 public:
  // Adds a surname's link. When the line so far has to be written first, returns it (empty
  // when a single surname reaches the limit) and starts a new line with the link; otherwise
  // returns nothing.
  std::optional<std::string> Add(std::string_view surname, std::string_view link);
  // The line collected so far (the last line of the list).
  const std::string& Rest() const { return buffer_; }

 private:
  std::string buffer_;
  std::size_t length_ = 0;
};

}  // namespace kw::report
