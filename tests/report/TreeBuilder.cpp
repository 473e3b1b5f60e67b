// Small trees for the report tests.
#include "report/TreeBuilder.h"

#include "db/Recordset.h"

namespace kw::test {

// Each Person field is written, empty strings included, between AddNew, which starts a new IndiTbl
// row, and Update, which stores it.
void AddPerson(db::Tree& tree, const Person& p) {
  db::Recordset& indi = *tree.IndiTbl;
  indi.AddNew();
  indi.SetField("RIN", p.rin);
  indi.SetField("GivenNames", p.given);
  indi.SetField("Surname", p.surname);
  indi.SetField("Titl", p.title);
  indi.SetField("Sex", p.sex);
  indi.SetField("BirtDate", p.birtDate);
  indi.SetField("BirtPlac", p.birtPlac);
  indi.SetField("BapmDate", p.bapmDate);
  indi.SetField("BapmPlac", p.bapmPlac);
  indi.SetField("DeatDate", p.deatDate);
  indi.SetField("DeatPlac", p.deatPlac);
  indi.SetField("DeatAge", p.deatAge);
  indi.SetField("BuriDate", p.buriDate);
  indi.SetField("BuriPlac", p.buriPlac);
  indi.Update();
}

// Writes one FamTbl row, then one ChildTbl row per entry of `children`; an empty vector writes the
// family row alone. The marriage date and place are always written empty, with Div set to "N".
void AddFamily(db::Tree& tree, long mrin, long husb, long wife, const std::vector<long>& children,
               int marrNo) {
  db::Recordset& fam = *tree.FamTbl;
  fam.AddNew();
  fam.SetField("MRIN", mrin);
  fam.SetField("Husb", husb);
  fam.SetField("Wife", wife);
  fam.SetField("MarrNo", marrNo);
  fam.SetField("MarrDate", "");
  fam.SetField("MarrPlac", "");
  fam.SetField("Div", "N");
  fam.Update();
  db::Recordset& child = *tree.ChildTbl;
  // Each ChildTbl row links one RIN to this MRIN, and the rows are added in the vector's order,
  // e.g. {3, 5} adds (mrin, 3) and then (mrin, 5).
  for (long rin : children) {
    child.AddNew();
    child.SetField("MRIN", mrin);
    child.SetField("RIN", rin);
    child.Update();
  }
}

void AddRegiRow(db::Tree& tree, const RegiRow& row) {
  db::Recordset& regi = *tree.RegiTbl;
  regi.AddNew();
  regi.SetField("Gen", row.gen);
  regi.SetField("RIN", row.rin);
  regi.SetField("Spouse", row.spouse);
  regi.SetField("Marr", row.marr);
  regi.SetField("MarrDate", row.marrDate);
  regi.SetField("MarrPlac", row.marrPlac);
  regi.SetField("Div", row.div);
  regi.SetField("SeqNo", row.seqNo);
  regi.SetField("MRIN", row.mrin);
  regi.SetField("Children", row.children);
  regi.Update();
}

// Switches IndiTbl to the "RIN" index before the exact-match seek, so the table's current index
// stays "RIN" for whatever uses it afterwards.
bool SeekPerson(db::Tree& tree, long rin) {
  db::Recordset& indi = *tree.IndiTbl;
  indi.Index("RIN");
  indi.Seek("=", {rin});
  return !indi.NoMatch();
}

}  // namespace kw::test
