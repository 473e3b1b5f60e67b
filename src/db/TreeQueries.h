// The questions the reports ask of a tree about people and families, each in one place: a
// person by RIN, a person's families in MarrNo order, a family's children, a person's parents'
// family. Each moves the record sets it reads (index and position), as noted.
#pragma once

#include <optional>
#include <vector>

#include "db/Value.h"

namespace kw::db {

class Recordset;
struct Tree;

// Seeks `rin` in IndiTbl (index "RIN"); true when found.
bool SeekPerson(Recordset& indiTbl, long long rin);

// One family of a person.
struct FamilyOfPerson {
  long long mrin = 0;
  long long spouse = 0;  // the other spouse's RIN; 0 when not recorded
  Value marrNo;          // as stored
  Value marrDate;
  Value marrPlac;
  Value div;
};

// Every family in which `rin` is the husband (`asHusband`, index "HRIN") or the wife (index
// "WRIN"), in MarrNo order from the lowest number present (a family without a number first).
// Leaves FamTbl on that index.
std::vector<FamilyOfPerson> FamiliesOf(Recordset& famTbl, long long rin, bool asHusband);

// The RINs of a family's children in ChildTbl order (index "ChildMRIN").
std::vector<long long> ChildrenOf(Recordset& childTbl, long long mrin);

// The MRIN of the person's first family as a child (ChildTbl, index "ChildRIN"); nothing when
// the person is nobody's child. The family need not be in FamTbl.
std::optional<long long> ParentFamilyOf(Recordset& childTbl, long long rin);

// The spouses of a family.
struct Parents {
  long long mrin = 0;
  long long husb = 0;  // 0 when not recorded
  long long wife = 0;
};
// The family `mrin` (FamTbl, index "MRIN"); nothing when it is not in FamTbl.
std::optional<Parents> SpousesOf(Recordset& famTbl, long long mrin);
// A person's parents: the first family as a child, when that family is in FamTbl. Moves ChildTbl
// and FamTbl.
std::optional<Parents> ParentsOf(Tree& tree, long long rin);

}  // namespace kw::db
