// A person's families and a family's children for the lineage reports.
#include "report/DescListWalk.h"

#include "db/Recordset.h"

namespace kw::report {

std::vector<FamilyOfPerson> FamiliesOf(db::Recordset& famTbl, long long rin, bool asHusband) {
  const char* self = asHusband ? "Husb" : "Wife";
  const char* other = asHusband ? "Wife" : "Husb";
  famTbl.Index(asHusband ? "HRIN" : "WRIN");
  std::vector<FamilyOfPerson> families;
  // One key matches the leading field: the first family of the person, lowest MarrNo first.
  for (famTbl.Seek("=", {db::Value(rin)}); !famTbl.Eof() && famTbl[self].AsLong() == rin;
       famTbl.MoveNext()) {
    families.push_back({famTbl["MRIN"].AsLong(), famTbl[other].AsLong(), famTbl["MarrDate"],
                        famTbl["MarrPlac"], famTbl["Div"]});
  }
  return families;
}

std::vector<long long> ChildrenOf(db::Recordset& childTbl, long long mrin) {
  childTbl.Index("ChildMRIN");
  std::vector<long long> children;
  for (childTbl.Seek("=", {db::Value(mrin)}); !childTbl.Eof() && childTbl["MRIN"].AsLong() == mrin;
       childTbl.MoveNext()) {
    children.push_back(childTbl["RIN"].AsLong());
  }
  return children;
}

std::string DateMark(const std::string& dates, std::string_view mark) {
  return (dates.empty() ? " - " : ", ") + std::string(mark) + " ";
}

bool SeekIndi(db::Recordset& indiTbl, long long rin) {
  indiTbl.Index("RIN");
  indiTbl.Seek("=", {db::Value(rin)});
  return !indiTbl.NoMatch();
}

}  // namespace kw::report
