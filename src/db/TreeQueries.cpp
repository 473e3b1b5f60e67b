// The questions the reports ask of a tree about people and families.
#include "db/TreeQueries.h"

#include "db/Recordset.h"
#include "db/Tree.h"

namespace kw::db {

bool SeekPerson(Recordset& indiTbl, long long rin) {
  // Sets the index first, since earlier calls may have left the record set on another one; NoMatch
  // then reports this Seek, and a found person stays current.
  indiTbl.Index("RIN");
  indiTbl.Seek("=", {Value(rin)});
  return !indiTbl.NoMatch();
}

std::vector<FamilyOfPerson> FamiliesOf(Recordset& famTbl, long long rin, bool asHusband) {
  // Field names are resolved once to FieldIds, so each record of the walk is read without a lookup
  // by name.
  const Recordset::FieldId self = famTbl.FieldOf(asHusband ? "Husb" : "Wife");
  const Recordset::FieldId other = famTbl.FieldOf(asHusband ? "Wife" : "Husb");
  const Recordset::FieldId mrin = famTbl.FieldOf("MRIN"), marrNo = famTbl.FieldOf("MarrNo"),
                           marrDate = famTbl.FieldOf("MarrDate"),
                           marrPlac = famTbl.FieldOf("MarrPlac"), div = famTbl.FieldOf("Div");
  famTbl.Index(asHusband ? "HRIN" : "WRIN");
  std::vector<FamilyOfPerson> families;
  // One key matches the leading field: the first family of the person, lowest MarrNo first.
  for (famTbl.Seek("=", {Value(rin)}); !famTbl.Eof() && famTbl[self].AsLong() == rin;
       famTbl.MoveNext()) {
    // The walk stops at Eof or at the first record whose own spouse field is not rin, where the
    // index has passed on to another person's families.
    families.push_back({famTbl[mrin].AsLong(), famTbl[other].AsLong(), famTbl[marrNo],
                        famTbl[marrDate], famTbl[marrPlac], famTbl[div]});
  }
  return families;
}

std::vector<long long> ChildrenOf(Recordset& childTbl, long long mrin) {
  const Recordset::FieldId family = childTbl.FieldOf("MRIN"), child = childTbl.FieldOf("RIN");
  childTbl.Index("ChildMRIN");
  std::vector<long long> children;
  // This is the same walk as in FamiliesOf: it runs from the first ChildMRIN match until MRIN
  // changes or the table ends.
  for (childTbl.Seek("=", {Value(mrin)}); !childTbl.Eof() && childTbl[family].AsLong() == mrin;
       childTbl.MoveNext()) {
    children.push_back(childTbl[child].AsLong());
  }
  return children;
}

std::optional<long long> ParentFamilyOf(Recordset& childTbl, long long rin) {
  childTbl.Index("ChildRIN");
  childTbl.Seek("=", {Value(rin)});
  if (childTbl.NoMatch()) return std::nullopt;
  // Only the first match counts, so a person listed as a child of two families gets the first
  // family's MRIN.
  return childTbl["MRIN"].AsLong();
}

std::optional<Parents> SpousesOf(Recordset& famTbl, long long mrin) {
  famTbl.Index("MRIN");
  famTbl.Seek("=", {Value(mrin)});
  if (famTbl.NoMatch()) return std::nullopt;
  return Parents{mrin, famTbl["Husb"].AsLong(), famTbl["Wife"].AsLong()};
}

std::optional<Parents> ParentsOf(Tree& tree, long long rin) {
  std::optional<long long> mrin = ParentFamilyOf(*tree.ChildTbl, rin);
  if (!mrin) return std::nullopt;
  return SpousesOf(*tree.FamTbl, *mrin);
}

}  // namespace kw::db
