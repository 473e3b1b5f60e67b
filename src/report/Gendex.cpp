// The GENDEX file.
#include "report/Gendex.h"

#include <algorithm>

#include "common/Collation.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "report/FamReport.h"
#include "report/Person.h"
#include "report/ReportRun.h"

namespace kw::report {

namespace {

using common::Trim;

// A field with any "|" (the separator) made a space, and the separator after it.
void AddField(std::string& line, std::string_view value) {
  std::string field(value);
  std::replace(field.begin(), field.end(), '|', ' ');
  line += field;
  line += '|';
}

}  // namespace

std::string GendexLine(std::string_view page, const GendexPerson& person, bool datesOmitted) {
  std::string line;
  // Trimmed once: field two gets it in upper case and field three inside slashes, so given "Tom"
  // and surname " Reed " give "REED|Tom /Reed/|".
  std::string surname(Trim(person.surname));
  AddField(line, page);
  AddField(line, common::UpperCase(surname));
  AddField(line, std::string(Trim(person.givenNames)) + " /" + surname + "/");

  std::string_view birthDate, birthPlace, deathDate, deathPlace;
  if (!datesOmitted) {
    // A date of only blanks counts as missing, so the christening is used instead; a place is
    // taken only together with its date, even when that place is empty.
    if (!Trim(person.birtDate).empty()) {
      birthDate = person.birtDate;
      birthPlace = person.birtPlac;
    } else if (!Trim(person.bapmDate).empty()) {
      birthDate = person.bapmDate;
      birthPlace = person.bapmPlac;
    }
    if (!Trim(person.deatDate).empty()) {
      deathDate = person.deatDate;
      deathPlace = person.deatPlac;
    } else if (!Trim(person.buriDate).empty()) {
      deathDate = person.buriDate;
      deathPlace = person.buriPlac;
    }
  }
  // All four fields are written even when empty, so a person with omitted dates still gets a line
  // ending in "||||".
  for (std::string_view value : {birthDate, birthPlace, deathDate, deathPlace}) {
    AddField(line, Trim(value));
  }
  return line;
}

std::optional<std::string> GendexLineOf(const ReportRun& gs, const Person& p,
                                        std::string_view page) {
  // A withheld person yields no line at all, not a line with empty fields.
  if (gs.Hidden(p.Rin)) return std::nullopt;
  GendexPerson person{p.GivenNames, p.Surname,  p.BirtDate, p.BirtPlac, p.BapmDate,
                      p.BapmPlac,   p.DeatDate, p.DeatPlac, p.BuriDate, p.BuriPlac};
  return GendexLine(page, person, DatesOmitted(&p, gs.Rule()));
}

void CloseGendexBeside(PageSink& gendex, bool complete) {
  // Reopening as plain text empties whatever the unfinished walk wrote before it is closed.
  if (!complete) gendex.Open("gendex.txt", PageSink::Kind::PlainText);  // emptied
  gendex.Close();
}

void DoGENDEXList(ReportRun& gs, const FamPages& pages) {
  gs.ShowStatus("Creating GENDEX.TXT");
  // The file is opened before the first cancel test, so a cancel at the first entry still leaves
  // it emptied.
  gs.OpenFile("gendex.txt");  // UTF-8 without a byte-order mark
  EachInNameOrder(
      *gs.Tree().Db, *gs.Tree().IndiTbl, *pages.numbers, [&](const Person& p, long long seqNo) {
        // Returning false ends the walk; the lines written so far stay, and the file is still
        // closed below.
        if (gs.CancelPressed()) return false;
        if (std::optional<std::string> line = GendexLineOf(gs, p, pages.PageOf(seqNo))) {
          gs.WriteHTMLLine(*line);
        }
        return true;
      });
  gs.ClosePage();
}

}  // namespace kw::report
