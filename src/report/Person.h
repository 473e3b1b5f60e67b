// A person as the sentences read one: the fields of an IndiTbl record, copied once, so that the
// sentences are plain functions of people and flags instead of reading whatever record IndiTbl
// stands on.
#pragma once

#include <optional>
#include <string>

namespace kw::db {
class Recordset;
}

namespace kw::report {

// The fields as stored (untrimmed); the sentences trim and escape them.
struct Person {
  long long Rin = 0;
  std::string GivenNames, Surname, Titl, Sex;
  std::string BirtDate, BirtPlac, BapmDate, BapmPlac;
  std::string DeatDate, DeatAge, DeatPlac, BuriDate, BuriPlac;
};

// The person of the current IndiTbl record.
Person CurrentPerson(const db::Recordset& indiTbl);
// The person `rin`, sought in IndiTbl (index "RIN"); nothing when not in the tree.
std::optional<Person> LoadPerson(db::Recordset& indiTbl, long long rin);

}  // namespace kw::report
