// A person as the sentences read one: the fields of an IndiTbl record, copied once, so that the
// sentences are plain functions of people and flags instead of reading whatever record IndiTbl
// stands on.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "db/FamilyLinks.h"
#include "db/Recordset.h"
#include "db/TableRows.h"

namespace kw::report {

// The fields as stored (untrimmed); the sentences trim and escape them.
struct Person {
  long long Rin = 0;
  std::string GivenNames, Surname, Titl, Sex;
  std::string BirtDate, BirtPlac, BapmDate, BapmPlac;
  std::string DeatDate, DeatAge, DeatPlac, BuriDate, BuriPlac;
};

// The positions of a person's fields in IndiTbl, found once by name, for a walk or a run that
// takes many people from the same table.
struct PersonFields {
  explicit PersonFields(const db::Recordset& indiTbl);
  db::Recordset::FieldId rin;
  std::array<db::Recordset::FieldId, 13> text;  // in the order of Person's text fields
};

// The person of the current IndiTbl record.
Person CurrentPerson(const db::Recordset& indiTbl);
Person CurrentPerson(const db::Recordset& indiTbl, const PersonFields& fields);
// The person `rin`, sought in IndiTbl (index "RIN"); nothing when not in the tree.
std::optional<Person> LoadPerson(db::Recordset& indiTbl, long long rin);

// Everybody in the order of names (IndiTbl's index "Name"), each with their number in
// `numbers`, until `visit` answers false (then false). IndiTbl in name order would be a seek per
// record: the bookmarks come from the index alone, and the records are read a block of names at a
// time in the order they are stored. `indi` is left at its end.
bool EachInNameOrder(db::Database& db, db::Recordset& indi, const db::SequenceNumbers& numbers,
                     const std::function<bool(const Person&, long long seqNo)>& visit);

// People read by RIN one after another, each with a single lookup and without moving IndiTbl:
// for the walks that name many people. With the tree's links (which know every person's
// bookmark) the lookup goes straight to the record instead of through the RIN index.
class PersonReader {
 public:
  explicit PersonReader(db::Database& db, const db::FamilyLinks* links = nullptr);
  // The person `rin`; nothing when not in the tree.
  std::optional<Person> Load(long long rin);
  // The people `rins`, in the same order. Siblings and the like, whose records lie close
  // together, are read with one query over the run of records that holds them.
  std::vector<std::optional<Person>> LoadAll(std::span<const db::FamilyLinks::Number> rins);

 private:
  // The person of the record the lookup stands on.
  Person Read() const;

  const db::FamilyLinks* links_;
  db::KeyedRows rows_;
};

}  // namespace kw::report
