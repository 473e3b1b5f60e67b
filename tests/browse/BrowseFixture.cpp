// Trees for the browse tests.
#include "BrowseFixture.h"

#include <initializer_list>
#include <utility>

#include "db/Recordset.h"

namespace kw::test {

namespace {

// Calls AddNew, then sets each field in the order given, then commits the row with Update, so each
// call adds exactly one row to the record set.
void AddRecord(db::Recordset& rs, std::initializer_list<std::pair<const char*, db::Value>> fields) {
  rs.AddNew();
  for (const auto& [name, value] : fields) rs.SetField(name, value);
  rs.Update();
}

}  // namespace

long BrowseFixture::AddIndi(const std::string& surname, const std::string& given,
                            const std::string& sex, const std::string& titl) {
  // Post-increment: nextRin starts at 1, so the first individual gets RIN 1 and the third gets RIN
  // 3; the tests count on this when they name rows by RIN.
  long rin = nextRin++;
  // Refn is built from the RIN: RIN 1 gives "R1", which the opening test reads back in the Refn
  // box.
  AddRecord(*app.Tables().IndiTbl, {{"RIN", rin},
                                    {"Surname", surname},
                                    {"GivenNames", given},
                                    {"Sex", sex},
                                    {"Titl", titl},
                                    {"Refn", "R" + std::to_string(rin)}});
  return rin;
}

long BrowseFixture::AddFam(long husb, long wife, int marrNo, const std::string& date,
                           const std::string& place, const std::string& div) {
  // MRINs count from 1 on their own counter, separate from RINs, so the first family has MRIN 1
  // even after several individuals.
  long mrin = nextMrin++;
  AddRecord(*app.Tables().FamTbl, {{"MRIN", mrin},
                                   {"Husb", husb},
                                   {"Wife", wife},
                                   {"MarrNo", marrNo},
                                   {"MarrDate", date},
                                   {"MarrPlac", place},
                                   {"Div", div}});
  return mrin;
}

void BrowseFixture::AddChild(long mrin, long rin) {
  // Neither MRIN nor RIN is checked, so a child can be linked to a family or individual that is
  // not in the tree.
  AddRecord(*app.Tables().ChildTbl, {{"MRIN", mrin}, {"RIN", rin}});
}

void BrowseFixture::AddNote(long rin, const std::string& text) {
  AddRecord(*app.Tables().NotesTbl, {{"RIN", rin}, {"Notes", text}});
}

forms::BrowseList& BrowseFixture::Open() {
  forms::BrowseList& b = app.BrowseList();
  b.Load();
  // The caption is set to "Close" to match the window reached from the menu, where the tests
  // expect "Close" on this button.
  b.OkButton.SetCaption("Close");
  return b;
}

// The tests run each incremental search by setting this text; there is no separate search call.
void BrowseFixture::Type(const std::string& text) { app.BrowseList().SrchString.SetText(text); }

// std::stol throws std::invalid_argument on an empty Rin box, as in an empty tree, so that test
// reads Rin.Text() directly.
long BrowseFixture::ShownRin() { return std::stol(app.BrowseList().Rin.Text()); }

}  // namespace kw::test
