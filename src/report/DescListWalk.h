// What the lineage reports (Descendancy List, Modified Register, Ahnentafel List) share besides
// the tree queries (db/TreeQueries.h): the marks of the dates after a name.
//
// The walks keep their own stacks instead of recursing, so a line of descent as long as the
// tree holds is written without running out of call stack; each level holds the families of
// one person and the children of the family being walked.
#pragma once

#include <string>
#include <string_view>

namespace kw::report {

// The mark before a date in a run of dates: " - b. " when `dates` is still empty, else ", b. ".
std::string DateMark(const std::string& dates, std::string_view mark);

}  // namespace kw::report
