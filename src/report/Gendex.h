// The GENDEX file "gendex.txt": a plain-text index for genealogy search sites, one line per
// individual in name order, pointing at the Family Group Records page of the person.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/Person.h"

namespace kw::report {

class PageSink;
class ReportRun;
struct FamPages;

// The fields of an individual a GENDEX line reads, as stored.
struct GendexPerson {
  std::string_view givenNames{}, surname{};
  std::string_view birtDate{}, birtPlac{}, bapmDate{}, bapmPlac{};
  std::string_view deatDate{}, deatPlac{}, buriDate{}, buriPlac{};
};

// One line: page|SURNAME|Given /Surname/|birth date|birth place|death date|death place| with
// every value trimmed. The birth fields come from the birth date and place, or without a birth
// date from the christening; the death fields from the death, or without a death date from the
// burial; a place goes only with its date. With `datesOmitted` (the "Omit Dates if born after"
// rule holds for the person) the four date and place fields stay empty. A "|" inside a value
// becomes a space, so that every line keeps its seven fields. No HTML escaping: plain text.
std::string GendexLine(std::string_view page, const GendexPerson& person, bool datesOmitted);

// The GENDEX line of `person` (whose record is on `page`), or nothing for a person the run
// withholds: the modern pages leave them out.
std::optional<std::string> GendexLineOf(const ReportRun& gs, const Person& person,
                                        std::string_view page);

// Ends gendex.txt written beside another walk in name order (ReportRun::OpenBeside): when the
// walk did not finish (`complete` false), the file is left empty, as a cancel just before
// DoGENDEXList leaves it.
void CloseGendexBeside(PageSink& gendex, bool complete);

// Writes gendex.txt into the output folder. The file is emptied before the first cancel test,
// so a run cancelled just before this step leaves it empty; a cancel keeps the lines written.
void DoGENDEXList(ReportRun& gs, const FamPages& pages);

}  // namespace kw::report
