// A person as the sentences read one.
#include "report/Person.h"

#include <iterator>
#include <string_view>
#include <vector>

#include "db/TreeQueries.h"

namespace kw::report {

namespace {

// Person's text fields and their fields in IndiTbl, in the same order.
std::string Person::*const kText[] = {&Person::GivenNames, &Person::Surname,  &Person::Titl,
                                      &Person::Sex,        &Person::BirtDate, &Person::BirtPlac,
                                      &Person::BapmDate,   &Person::BapmPlac, &Person::DeatDate,
                                      &Person::DeatAge,    &Person::DeatPlac, &Person::BuriDate,
                                      &Person::BuriPlac};
const char* const kField[] = {"GivenNames", "Surname",  "Titl",     "Sex",      "BirtDate",
                              "BirtPlac",   "BapmDate", "BapmPlac", "DeatDate", "DeatAge",
                              "DeatPlac",   "BuriDate", "BuriPlac"};
static_assert(std::size(kText) == std::size(kField));
static_assert(std::size(kField) == std::tuple_size_v<decltype(PersonFields::text)>);

}  // namespace

PersonFields::PersonFields(const db::Recordset& indi) : rin(indi.FieldOf("RIN")) {
  for (std::size_t i = 0; i < std::size(kField); ++i) text[i] = indi.FieldOf(kField[i]);
}

Person CurrentPerson(const db::Recordset& indi, const PersonFields& fields) {
  Person p;
  p.Rin = indi[fields.rin].AsLong();
  for (std::size_t i = 0; i < std::size(kText); ++i) p.*kText[i] = indi[fields.text[i]].AsText();
  return p;
}

Person CurrentPerson(const db::Recordset& indi) { return CurrentPerson(indi, PersonFields(indi)); }

namespace {

std::vector<std::string_view> ReaderFields() {
  std::vector<std::string_view> fields{"RIN"};
  fields.insert(fields.end(), std::begin(kField), std::end(kField));
  return fields;
}

}  // namespace

PersonReader::PersonReader(db::Database& db, const db::FamilyLinks* links)
    : links_(links), rows_(db, "IndiTbl", links != nullptr ? "rowid" : "RIN", ReaderFields()) {}

std::optional<Person> PersonReader::Load(long long rin) {
  if (links_ != nullptr) {
    std::optional<std::int64_t> row = links_->RowOf(rin);
    if (!row || !rows_.Find(*row)) return std::nullopt;
  } else if (!rows_.Find(rin)) {
    return std::nullopt;
  }
  Person p;
  p.Rin = rows_.Field(0).AsLong();
  for (std::size_t i = 0; i < std::size(kText); ++i) p.*kText[i] = rows_.Text(i + 1);
  return p;
}

std::optional<Person> LoadPerson(db::Recordset& indi, long long rin) {
  if (!db::SeekPerson(indi, rin)) return std::nullopt;
  return CurrentPerson(indi);
}

}  // namespace kw::report
