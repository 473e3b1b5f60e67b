// The GENDEX file "gendex.txt": a plain-text index for genealogy search sites, one line per
// individual in name order, pointing at the Family Group Records page of the person.
#pragma once

#include <string>
#include <string_view>

#include "db/Recordset.h"
#include "report/PageLines.h"
#include "report/Person.h"

namespace kw::report {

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

// The GENDEX lines of the individuals of an IndiTbl record set, one for its current record at a
// time (the people the run withholds have none), for a walk in name order.
class GendexRows {
 public:
  GendexRows(ReportRun& gs, const db::Recordset& indi, const FamPages& pages);
  void Write(PageLines& out) const;

 private:
  ReportRun& gs_;
  const db::Recordset& indi_;
  const FamPages& pages_;
  PersonFields fields_;
  db::Recordset::FieldId seqNo_;
};

// Writes gendex.txt into the output folder. The file is emptied before the first cancel test,
// so a run cancelled just before this step leaves it empty; a cancel keeps the lines written.
void DoGENDEXList(ReportRun& gs, const FamPages& pages);

}  // namespace kw::report
