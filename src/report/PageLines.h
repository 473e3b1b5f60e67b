// What takes the lines of one page: a page file, or the open page of a page sink.
#pragma once

#include <string_view>

namespace kw::report {

class PageLines {
 public:
  virtual ~PageLines() = default;
  // Appends `line` to the page unless it is empty or only spaces (the page's line end follows).
  virtual void WriteHTMLLine(std::string_view line) = 0;
};

}  // namespace kw::report
