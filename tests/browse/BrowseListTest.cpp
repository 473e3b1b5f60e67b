// The browse window through the test host: the incremental search, the grid handing over to the
// search box, the Marriage frame, Go To Spouse, View Family, notes and the main button.
#include <gtest/gtest.h>

#include "BrowseFixture.h"
#include "db/Recordset.h"
#include "forms/Family.h"
#include "forms/Menu.h"
#include "forms/Options.h"
#include "forms/ViewNotes.h"

namespace kw::forms {
namespace {

using test::BrowseFixture;

std::vector<std::string> Items(const ui::ListControl& list) { return list.Items(); }

std::vector<long> ItemData(const ui::ListControl& list) {
  std::vector<long> data;
  for (int i = 0; i < list.ListCount(); ++i) data.push_back(list.ItemData(i));
  return data;
}

TEST(BrowseListTest, SearchWithoutCommaSeeksTheUpperCasedTextAndRefreshesOnlyWithoutAMatch) {
  BrowseFixture f;
  f.AddIndi("Adams", "John");    // row 0
  f.AddIndi("Smith", "John");    // row 2 (after Anna)
  f.AddIndi("Smith", "Anna");    // row 1
  f.AddIndi("smithers", "Bob");  // row 3: case does not count in the order
  f.AddIndi("Zed", "Al");        // row 4
  BrowseList& b = f.Open();
  struct Case {
    const char* typed;
    long rin;
    long row;
    bool refreshed;
  } cases[] = {
      {"smi", 3, 1, true},  // lands on "Smith", which does not begin with "smi" as typed
      {"Smi", 3, 1, false}, {"Smith", 3, 1, false},   {"smithe", 4, 3, false},
      {"Sz", 5, 4, true},   {"Smithers", 4, 3, true},  // the surname is "smithers"
      {"zzz", 5, 4, true},  // after every name: the last individual stays current
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    long generation = b.DBGrid1.Generation();
    f.Type(c.typed);
    EXPECT_EQ(f.ShownRin(), c.rin);
    EXPECT_EQ(b.DBGrid1.Source()->CurrentRow(), c.row);
    EXPECT_EQ(b.DBGrid1.Generation() != generation, c.refreshed);
    EXPECT_EQ(b.SrchString.Text(), c.typed) << "the search box keeps what was typed";
  }
}

TEST(BrowseListTest, SearchWithCommaPadsTheSurnameTo20AndComparesGivenNamesWithoutCase) {
  BrowseFixture f;
  f.AddIndi("Smith", "Anna");                         // 1
  f.AddIndi("Smith", "John");                         // 2
  f.AddIndi("Smith", "Joseph");                       // 3
  f.AddIndi("Smithers", "Ann");                       // 4
  f.AddIndi("Abcdefghijklmnopqrstuvwxyz", "Anna");    // 5
  f.AddIndi("Abcdefghijklmnopqrstuvwxyz", "Xavier");  // 6
  BrowseList& b = f.Open();
  struct Case {
    const char* typed;
    long rin;
    bool refreshed;
  } cases[] = {
      {"smith,jo", 2, false},
      {"SMITH ,  jos", 3, false},
      {"smith,", 1, false},
      {"smith,zz", 4, true},  // past every Smith: the next surname, whose given names differ
      // The surname is cut to 20 characters, so the seek lands on the first of the long
      // surname, not on Xavier.
      {"abcdefghijklmnopqrstuvwxyz,x", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    long generation = b.DBGrid1.Generation();
    f.Type(c.typed);
    EXPECT_EQ(f.ShownRin(), c.rin);
    EXPECT_EQ(b.DBGrid1.Generation() != generation, c.refreshed);
  }
}

TEST(BrowseListTest, OpeningFillsTheSearchBoxAndTheGridTakesOverFromIt) {
  BrowseFixture f;
  long adams = f.AddIndi("Adams ", " John");
  long smith = f.AddIndi("Smith", "Jane", "F");
  BrowseList& b = f.Open();
  EXPECT_EQ(f.ShownRin(), adams);
  EXPECT_EQ(b.SrchString.Text(), "Adams,John");
  EXPECT_EQ(b.SrchString.SelStart(), 0);
  EXPECT_EQ(b.SrchString.SelLength(), 10);
  EXPECT_FALSE(b.JustGotHere);
  EXPECT_TRUE(b.Searching);
  EXPECT_EQ(b.Sex.Text(), "M");
  EXPECT_EQ(b.Refn.Text(), "R1");

  // The user picks the second row: the search box follows without searching.
  long generation = b.DBGrid1.Generation();
  b.DBGrid1.Source()->MoveToRow(1);
  b.DBGrid1.RowColChange();
  EXPECT_FALSE(b.Searching);
  EXPECT_EQ(f.ShownRin(), smith);
  EXPECT_EQ(b.SrchString.Text(), "Smith,Jane");
  EXPECT_EQ(b.Sex.Text(), "F");
  EXPECT_EQ(b.DBGrid1.Generation(), generation);

  // Typing again searches again.
  f.Type("ad");
  EXPECT_TRUE(b.Searching);
  EXPECT_EQ(b.SrchString.SelLength(), 0) << "typing drops the selection made on opening";
  EXPECT_EQ(f.ShownRin(), adams);
  // While the user types, a row change does not overwrite the box.
  b.DBGrid1_RowColChange();
  EXPECT_EQ(b.SrchString.Text(), "ad");
}

struct MarriageTree : BrowseFixture {
  long john = AddIndi("Smith", "John", "M");
  long mary = AddIndi("Jones", "Mary", "F");
  long ann = AddIndi("Brown", "Ann", "F");
  long al = AddIndi("Alone", "Al", "M");
  // Added out of MarrNo order; the third names a wife who is not in the tree.
  long second = AddFam(john, mary, 2, "2 FEB 1900", "Leeds");
  long first = AddFam(john, ann, 1, "1 JAN 1890", "York", "Y");
  long third = AddFam(john, 999, 3, "1910", "Hull");
};

TEST(BrowseListTest, MarriageFrameListsSpousesInMarrNoOrderWithUnknownSpouses) {
  MarriageTree t;
  BrowseList& b = t.Open();
  t.Type("smith,john");
  EXPECT_EQ(Items(b.SpouseList), (std::vector<std::string>{"Ann Brown", "Mary Jones", "Unknown"}));
  EXPECT_EQ(ItemData(b.SpouseList), (std::vector<long>{1, 2, 0}));
  EXPECT_EQ(b.SpouseList.ListIndex(), 0);
  EXPECT_EQ(b.MarrDate.Text(), "1 JAN 1890");
  EXPECT_EQ(b.MarrPlac.Text(), "York");
  EXPECT_EQ(b.Div.Text(), "Y");
  b.SpouseList.SetListIndex(1);
  EXPECT_EQ(b.MarrPlac.Text(), "Leeds");
  EXPECT_EQ(b.Div.Text(), "N");
  // The family whose spouse is missing still shows its marriage.
  b.SpouseList.SetListIndex(2);
  EXPECT_EQ(b.MarrDate.Text(), "1910");
  EXPECT_EQ(b.MarrPlac.Text(), "Hull");

  // A wife's families come through WRIN.
  t.Type("jones,mary");
  EXPECT_EQ(Items(b.SpouseList), (std::vector<std::string>{"John Smith"}));
  EXPECT_EQ(ItemData(b.SpouseList), (std::vector<long>{2}));
  EXPECT_EQ(b.MarrDate.Text(), "2 FEB 1900");

  // Someone in no family: an empty list and empty boxes.
  t.Type("alone");
  EXPECT_EQ(b.SpouseList.ListCount(), 0);
  EXPECT_EQ(b.MarrDate.Text(), "");
  EXPECT_EQ(b.MarrPlac.Text(), "");
  EXPECT_EQ(b.Div.Text(), "");
}

TEST(BrowseListTest, GoToSpouseMovesToThatVeryPersonEvenWithANamesake) {
  BrowseFixture f;
  long john = f.AddIndi("Smith", "John", "M");
  long firstMary = f.AddIndi("Jones", "Mary", "F");
  long wife = f.AddIndi("Jones", "Mary", "F");
  f.AddFam(john, wife, 1);
  f.AddFam(john, 0, 2);
  BrowseList& b = f.Open();
  f.Type("smith");

  f.host.ChooseMenuItem("mnuGoTo");
  long generation = b.DBGrid1.Generation();
  b.Frame4.MouseUp(2);
  EXPECT_EQ(f.ShownRin(), wife);
  EXPECT_NE(f.ShownRin(), firstMary);
  EXPECT_EQ(b.DBGrid1.Source()->CurrentRow(), 1);
  EXPECT_NE(b.DBGrid1.Generation(), generation);
  EXPECT_EQ(b.Data1->Index(), "Name") << "the grid keeps its name order";

  // Back to John and on to the family without a wife: nothing happens.
  f.Type("Smith");
  b.SpouseList.SetListIndex(1);
  b.MoveToSpouse();
  EXPECT_EQ(f.ShownRin(), john);
  // A left click brings no menu.
  b.Frame4.MouseUp(1);
}

TEST(BrowseListTest, ViewFamilyListsTheChildrenAndADoubleClickMakesAChildCurrent) {
  MarriageTree t;
  long tom = t.AddIndi("Smith", "Tom", "M", "Jr");
  long kate = t.AddIndi("Smith", "Kate", "F");
  long albert = t.AddIndi("", "Albert", "M", "Prince");  // no surname: no stray " ,"
  t.AddChild(t.first, tom);
  t.AddChild(t.first, kate);
  t.AddChild(t.first, albert);
  t.AddChild(t.second, t.al);
  BrowseList& b = t.Open();
  t.Type("smith,john");
  t.host.OnModal("Family", [&](ui::Form& form) {
    auto& family = static_cast<Family&>(form);
    EXPECT_EQ(family.Caption(), "Family of John Smith");
    EXPECT_EQ(family.Father.Text(), "John Smith");
    EXPECT_EQ(family.Mother.Text(), "Ann Brown");
    EXPECT_EQ(Items(family.ChildList),
              (std::vector<std::string>{"Tom Smith, Jr", "Kate Smith", "Albert, Prince"}));
    EXPECT_EQ(ItemData(family.ChildList), (std::vector<long>{tom, kate, albert}));
    family.ChildList.SetListIndex(1);
    family.ChildList.DblClick();
    EXPECT_FALSE(family.IsLoaded());
  });
  t.host.ChooseMenuItem("mnuViewFamily");
  b.Frame4.MouseUp(2);
  EXPECT_EQ(t.ShownRin(), kate);
  EXPECT_EQ(b.Data1->Index(), "Name");

  // From the wife's side; whatever the shared IndiTbl stood on is given back.
  t.Type("jones,mary");
  db::Recordset& indi = *t.app.Tables().IndiTbl;
  indi.Index("RIN");
  indi.Seek("=", {t.ann});
  t.host.OnModal("Family", [&](ui::Form& form) {
    auto& family = static_cast<Family&>(form);
    EXPECT_EQ(family.Father.Text(), "John Smith");
    EXPECT_EQ(family.Mother.Text(), "Mary Jones");
    EXPECT_EQ(Items(family.ChildList), (std::vector<std::string>{"Al Alone"}));
    family.CloseButton.Press();
  });
  b.mnuViewFamily_Click();
  EXPECT_EQ(t.ShownRin(), t.mary);
  EXPECT_EQ(indi["RIN"].AsLong(), t.ann);
  EXPECT_EQ(indi.Index(), "RIN");
  // No family, no window.
  t.Type("alone");
  std::size_t shown = t.host.modalShown.size();
  b.mnuViewFamily_Click();
  EXPECT_EQ(t.host.modalShown.size(), shown);
}

TEST(BrowseListTest, NotesButtonShowsTheNotesOrSaysThereAreNone) {
  BrowseFixture f;
  long with = f.AddIndi("Able", "Ann");
  f.AddIndi("Baker", "Bob");
  f.AddNote(with, "Born at sea.\r\nLived in York.");
  BrowseList& b = f.Open();
  f.host.OnModal("ViewNotes", [](ui::Form& form) {
    auto& notes = static_cast<ViewNotes&>(form);
    EXPECT_EQ(notes.Notes.Text(), "Born at sea.\r\nLived in York.");
    EXPECT_EQ(notes.NotesLabel.Caption(), "");
    notes.CloseButton.Press();
  });
  b.NotesButton.Press();
  f.Type("baker");
  b.NotesButton.Press();
  EXPECT_EQ(f.host.MessageTexts(), (std::vector<std::string>{"No notes for this person"}));
  b.Command1.Press();
  ASSERT_EQ(f.host.helpCalls.size(), 1u);
  EXPECT_EQ(f.host.helpCalls[0].data, 90);
}

TEST(BrowseListTest, CloseCopiesTheCurrentIndividualIntoTheOptionsWithTheBannerOfTheReportType) {
  struct Case {
    int repType;
    const char* banner;  // nullptr: left as it was
  } cases[] = {
      {0, nullptr},
      {1, "Descendants of Mary Jones"},
      {2, "Descendants of Mary Jones"},
      {3, "Family Group Records of "},
      {4, "Ascendants of Mary Jones"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repType);
    BrowseFixture f;
    f.AddIndi("Adams", "Al");
    long mary = f.AddIndi("Jones  ", " Mary ", "F");
    forms::Options& options = f.app.Options();
    options.Load();
    options.RepType.SetListIndex(c.repType);
    options.BannTitle.SetText("Old title");
    f.host.OnModal("BrowseList", [&](ui::Form& form) {
      auto& b = static_cast<BrowseList&>(form);
      EXPECT_EQ(b.OkButton.Caption(), "Close");
      f.Type("jones");
      b.OkButton.Press();
    });
    f.app.Menu().ViewDatabase.Click();
    EXPECT_EQ(options.StartName.Caption(), "Mary Jones");
    EXPECT_EQ(options.StartNameTag, mary);
    EXPECT_EQ(options.BannTitle.Text(), c.banner ? c.banner : "Old title");
    EXPECT_FALSE(f.app.BrowseList().IsLoaded());
    EXPECT_EQ(f.app.BrowseList().Data1, nullptr);
  }
}

TEST(BrowseListTest, CloseHandsTheIndividualToAnOptionsDialogNeverOpened) {
  BrowseFixture f;
  f.AddIndi("Adams", "Al");
  long mary = f.AddIndi("Jones", "Mary", "F");
  forms::Options& options = f.app.Options();
  ASSERT_FALSE(options.IsLoaded());
  for (int opening = 0; opening < 2; ++opening) {
    f.host.OnModal("BrowseList", [&](ui::Form& form) {
      auto& b = static_cast<BrowseList&>(form);
      // Every arrival puts the user in the search box.
      EXPECT_EQ(b.ActiveControl(), &b.SrchString) << "opening " << opening;
      f.Type("jones");
      b.OkButton.Press();
    });
    f.app.Menu().ViewDatabase.Click();
  }
  EXPECT_TRUE(options.IsLoaded());
  EXPECT_EQ(options.StartName.Caption(), "Mary Jones");
  EXPECT_EQ(options.StartNameTag, mary);
  // Opening the dialog later shows the individual handed over.
  f.host.OnModal("Options", [&](ui::Form& form) {
    auto& o = static_cast<forms::Options&>(form);
    EXPECT_EQ(o.StartName.Caption(), "Mary Jones");
    o.Hide();
  });
  f.app.Menu().ReportOptions.Click();
  EXPECT_EQ(options.StartNameTag, mary);
}

TEST(BrowseListTest, ClosingTheWindowCopiesNothing) {
  BrowseFixture f;
  f.AddIndi("Adams", "Al");
  forms::Options& options = f.app.Options();
  options.StartName.SetCaption("Someone");
  BrowseList& b = f.Open();
  b.CloseBox();
  EXPECT_EQ(options.StartName.Caption(), "Someone");
  EXPECT_FALSE(b.IsLoaded());
}

TEST(BrowseListTest, AnEmptyTreeOpensEmptyAndCloses) {
  BrowseFixture f;
  BrowseList& b = f.Open();
  EXPECT_EQ(b.DBGrid1.Source()->RowCount(), 0);
  EXPECT_EQ(b.DBGrid1.Source()->CurrentRow(), -1);
  EXPECT_EQ(b.Rin.Text(), "");
  f.Type("smith");
  EXPECT_EQ(b.Rin.Text(), "");
  b.OkButton.Press();
  EXPECT_FALSE(b.IsLoaded());
  EXPECT_TRUE(f.host.messages.empty());
}

}  // namespace
}  // namespace kw::forms
