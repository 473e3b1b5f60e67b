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
// It needs the numbers the same run of the report gave (pages.numbers). A cancel closes the page
// being written without its foot; a cancelled surname list leaves no index page. With `withGendex`
// the index's walk writes gendex.txt beside the index page when the run's sink can (see
// DoGENDEXList): true when it did.
bool FamReportSurnameList(ReportRun& gs, const FamPages& pages, bool withGendex = false);

// The modern surname list and index: the surname list (prefix + "surn") as a table per letter
// with each surname's number of people and range of years; the index (prefix + "indx") as an
// A-Z bar with the number of names under each letter, and a page of names for each letter
// (prefix + "indx-" + key). Letters follow the order of names: a name files under the last
// letter A-Z that sorts before it, "#" (key "0") before A, "Other" (key "1") for names after
// the Z ones that do not begin with Z (other scripts). Withheld people count but show no years.
// With `withGendex`, gendex.txt as FamReportSurnameList writes it.
bool ModernSurnameList(ReportRun& gs, const FamPages& pages, bool withGendex = false);

// The section of the index a surname files under: "0", "A" .. "Z" or "1" (see above). `hint`
// is the section of the name before it in the order of names ("" for none), which makes the
// usual case two comparisons.
std::string IndexSection(std::string_view surname, std::string_view hint = {});
// "#", "A" .. "Z" or "Other" for a section key.
std::string SectionLabel(std::string_view key);

// Collects the surname links of the list into lines. Only the surnames' characters (UTF-8
// characters, not bytes) and two for each link count towards a line's length; a line is
// written before a surname would bring the count to 80 or more.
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
