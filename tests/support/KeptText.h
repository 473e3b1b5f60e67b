// Kept records made from a small GEDCOM text, for tests that feed records to what the import
// hands them to: lines "level [@xref@] tag [value]" split at "\n", a level-0 line starting each
// record, CONT lines joined with "\n" and CONC lines joined directly into the line they follow.
// RecNo counts the records from 1; individuals and families get RINs and MRINs 1, 2, ... in
// file order. For well-formed test texts only: a line that is not a GEDCOM line fails the test.
#pragma once

#include <string_view>
#include <vector>

#include "gedcom/KeptRecord.h"

namespace kw::test {

std::vector<gedcom::KeptRecord> KeptRecords(std::string_view gedcom);

}  // namespace kw::test
