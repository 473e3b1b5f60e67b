// The two name forms of an individual and the rule that keeps the dates of people born after a
// chosen year off the pages. Pure functions over the field texts, so that the options dialog
// (the start individual's name) and the reports share them without knowing each other.
//
// Field texts are used trimmed; a field counts as present when it is not empty after trimming.
// Nothing here escapes HTML: callers that put a result into a page escape it.
#pragma once

#include <string>
#include <string_view>

namespace kw::common {

// Display name: given names, one space, surname, and ", " + title when a title is present:
// "John Smith", "John Smith, Sir"; empty given names leave the space in front (" Smith").
std::string IndiName(std::string_view givenNames, std::string_view surname, std::string_view title);

// The name as the windows show it: the given names, the surname and ", " + the title, each only
// when present: "John Smith, Sir", "Albert, Prince", "Smith". (The pages keep IndiName.)
std::string ShownName(std::string_view givenNames, std::string_view surname,
                      std::string_view title);

// Index name: surname, ", ", given names, one space and the title; the space stays when there
// is no title: "Smith, John Sir", "Smith, John ".
std::string IndexedName(std::string_view givenNames, std::string_view surname,
                        std::string_view title);

// The year a date text stands for, as the omission rule compares it:
//   "3 MAR 1850" -> 1850, "ABT 1850" -> 1850 (also BEF, AFT, EST, BET in capitals),
//   "BET 1840 AND 1850" -> 1850 (the later year of a range), "12 JAN 1750/51" -> 1751 and
//   "1750/1751" -> 1751 (dual dating), "ABT" -> 0, "" -> 0.
// The year is the number at the start of the last four characters left (leading spaces
// skipped, a decimal part rounded, no number gives 0).
int DateYear(std::string_view date);

// The date omission rule for one individual: true when `omitDates` is set and the year of the
// birth date (or, without one, of the christening date) is later than `aftYear`; false when
// neither date is present. A person born in the `aftYear` year keeps the dates. Death, burial
// and marriage dates never count. `aftYear` is read as a decimal number (spaces around it
// allowed); when it is needed and is not a number, throws std::invalid_argument whose text
// names the option.
bool DatesOmitted(bool omitDates, std::string_view aftYear, std::string_view birtDate,
                  std::string_view bapmDate);

}  // namespace kw::common
