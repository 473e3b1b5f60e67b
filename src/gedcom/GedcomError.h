// The exception of the GEDCOM import: a file that cannot be read as GEDCOM, or a line whose
// contents cannot be stored. Its text says what is wrong and, where known, in which line.
#pragma once

#include <stdexcept>
#include <string>

namespace kw::gedcom {

class GedcomError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kw::gedcom
