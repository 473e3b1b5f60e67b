// What the lineage reports (Descendancy List, Modified Register, Ahnentafel List) share: a
// person's families and a family's children as the walks read them, and the font tags of
// names and generation headers (ReportRun).
//
// The walks keep their own stacks instead of recursing, so a line of descent as long as the
// tree holds is written without running out of call stack; each level holds the families of
// one person and the children of the family being walked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/Value.h"

namespace kw::db {
class Recordset;
}

namespace kw::report {

// One family of a person.
struct FamilyOfPerson {
  long long mrin = 0;
  long long spouse = 0;  // the other spouse's RIN; 0 when not recorded
  db::Value marrDate;    // as stored
  db::Value marrPlac;
  db::Value div;
};

// Every family in which `rin` is the husband (`asHusband`, index "HRIN") or the wife (index
// "WRIN"), in MarrNo order from the lowest number present (a family without a number first).
// Leaves FamTbl on that index.
std::vector<FamilyOfPerson> FamiliesOf(db::Recordset& famTbl, long long rin, bool asHusband);

// The RINs of a family's children in ChildTbl order (index "ChildMRIN").
std::vector<long long> ChildrenOf(db::Recordset& childTbl, long long mrin);

// The mark before a date in a run of dates: " - b. " when `dates` is still empty, else ", b. ".
std::string DateMark(const std::string& dates, std::string_view mark);

// Seeks `rin` in IndiTbl (index "RIN"); true when found.
bool SeekIndi(db::Recordset& indiTbl, long long rin);

}  // namespace kw::report
