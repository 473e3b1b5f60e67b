// Small trees for the report tests, added straight through the open tree's record sets.
#pragma once

#include <string>
#include <vector>

#include "db/Tree.h"

namespace kw::test {

struct Person {
  long rin = 0;
  std::string given, surname, title, sex = "U";
  std::string birtDate, birtPlac, bapmDate, bapmPlac;
  std::string deatDate, deatPlac, deatAge, buriDate, buriPlac;
};

struct RegiRow {
  int gen = 1;
  long rin = 0;
  long spouse = 0;
  int marr = 1;
  std::string marrDate, marrPlac, div = "N";
  int seqNo = 0;
  long mrin = 0;
  bool children = false;
};

void AddPerson(db::Tree& tree, const Person& p);
// A family with its children (ChildTbl rows in the order given).
void AddFamily(db::Tree& tree, long mrin, long husb, long wife, const std::vector<long>& children,
               int marrNo = 1);
void AddRegiRow(db::Tree& tree, const RegiRow& row);
// Makes the individual current in IndiTbl (index "RIN"); false when it is not there.
bool SeekPerson(db::Tree& tree, long rin);

}  // namespace kw::test
