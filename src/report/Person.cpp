// A person as the sentences read one.
#include "report/Person.h"

#include <iterator>

#include "db/Recordset.h"
#include "db/TreeQueries.h"

namespace kw::report {

Person CurrentPerson(const db::Recordset& indi) {
  Person p;
  p.Rin = indi["RIN"].AsLong();
  std::string Person::*const text[] = {&Person::GivenNames, &Person::Surname,  &Person::Titl,
                                       &Person::Sex,        &Person::BirtDate, &Person::BirtPlac,
                                       &Person::BapmDate,   &Person::BapmPlac, &Person::DeatDate,
                                       &Person::DeatAge,    &Person::DeatPlac, &Person::BuriDate,
                                       &Person::BuriPlac};
  const char* const field[] = {"GivenNames", "Surname",  "Titl",     "Sex",      "BirtDate",
                               "BirtPlac",   "BapmDate", "BapmPlac", "DeatDate", "DeatAge",
                               "DeatPlac",   "BuriDate", "BuriPlac"};
  for (std::size_t i = 0; i < std::size(field); ++i) p.*text[i] = indi[field[i]].AsText();
  return p;
}

std::optional<Person> LoadPerson(db::Recordset& indi, long long rin) {
  if (!db::SeekPerson(indi, rin)) return std::nullopt;
  return CurrentPerson(indi);
}

}  // namespace kw::report
