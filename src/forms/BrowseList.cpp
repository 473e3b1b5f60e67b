// The browse window.
#include "forms/BrowseList.h"

#include <exception>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "app/App.h"
#include "common/Collation.h"
#include "common/Names.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "forms/Family.h"
#include "forms/HelpCalls.h"
#include "forms/NameGrid.h"
#include "forms/Options.h"
#include "forms/RecordText.h"
#include "forms/ViewNotes.h"
#include "report/Presets.h"

namespace kw::forms {

namespace {

// The caption of every error box shown by Guarded.
constexpr const char* kTitle = "Browse Surname List";
// The length the surname of a "surname,given names" search is padded or cut to.
constexpr std::size_t kSurnameKey = 20;

// "Given Names Surname", each trimmed, either left out when empty.
std::string PlainName(const db::Recordset& indi) {
  // The third argument of ShownName is passed empty, so no title goes into this name.
  return common::ShownName(indi["GivenNames"].AsText(), indi["Surname"].AsText(), "");
}

// A record is current only when the set is neither before its first nor after its last record.
bool OnRecord(const db::Recordset& rs) { return !rs.Bof() && !rs.Eof(); }

}  // namespace

BrowseList::BrowseList(app::App& app)
    : Form(app.host, "BrowseList", "Browse Surname List", 13560, 5880, 80),
      SrchString(*this, "SrchString", {120, 120, 4500, 315}),
      OkButton(*this, "OkButton", {4800, 90, 1095, 375}, "Close"),
      Command1(*this, "Command1", {6000, 90, 1095, 375}, "Help"),
      DBGrid1(*this, "DBGrid1", {120, 600, 7380, 5160}),
      Frame1(*this, "Frame1", {7620, 60, 5820, 720}, "Identification"),
      RinLabel(*this, "RinLabel", {120, 300, 420, 255}, "RIN:"),
      Rin(*this, "Rin", {660, 240, 1020, 315}),
      RefnLabel(*this, "RefnLabel", {1860, 300, 540, 255}, "Refn:"),
      Refn(*this, "Refn", {2400, 240, 3300, 315}),
      Frame2(*this, "Frame2", {7620, 840, 5820, 2940}, "Statistical"),
      SexLabel(*this, "SexLabel", {120, 300, 540, 255}, "Sex:"),
      Sex(*this, "Sex", {660, 240, 420, 315}),
      BirthLabel(*this, "BirthLabel", {120, 660, 540, 255}, "Birth:"),
      BirtDate(*this, "BirtDate", {660, 600, 2100, 315}),
      BirtPlac(*this, "BirtPlac", {2820, 600, 2880, 315}),
      ChrLabel(*this, "ChrLabel", {120, 1020, 540, 255}, "Chr:"),
      BapmDate(*this, "BapmDate", {660, 960, 2100, 315}),
      BapmPlac(*this, "BapmPlac", {2820, 960, 2880, 315}),
      DthLabel(*this, "DthLabel", {120, 1380, 540, 255}, "Dth:"),
      DeatDate(*this, "DeatDate", {660, 1320, 2100, 315}),
      DeatPlac(*this, "DeatPlac", {2820, 1320, 2880, 315}),
      BurLabel(*this, "BurLabel", {120, 1740, 540, 255}, "Bur:"),
      BuriDate(*this, "BuriDate", {660, 1680, 2100, 315}),
      BuriPlac(*this, "BuriPlac", {2820, 1680, 2880, 315}),
      AdptLabel(*this, "AdptLabel", {120, 2100, 540, 255}, "Adpt:"),
      AdopDate(*this, "AdopDate", {660, 2040, 2100, 315}),
      AdopPlac(*this, "AdopPlac", {2820, 2040, 2880, 315}),
      AgeLabel(*this, "AgeLabel", {120, 2460, 540, 255}, "Age:"),
      DeatAge(*this, "DeatAge", {660, 2400, 2100, 315}),
      NotesButton(*this, "NotesButton", {2820, 2370, 1800, 375}, "General Notes"),
      Frame4(*this, "Frame4", {7620, 3840, 5820, 1380}, "Marriage"),
      SpLabel(*this, "SpLabel", {120, 300, 420, 255}, "Sp:"),
      SpouseList(*this, "SpouseList", {660, 240, 5040, 315}),
      MarrLabel(*this, "MarrLabel", {120, 660, 540, 255}, "Marr:"),
      MarrDate(*this, "MarrDate", {660, 600, 2100, 315}),
      MarrPlac(*this, "MarrPlac", {2820, 600, 2880, 315}),
      DivLabel(*this, "DivLabel", {120, 1020, 540, 255}, "Div:"),
      Div(*this, "Div", {660, 960, 420, 315}),
      mnuSelSpouse(*this, "mnuSelSpouse", "SelSpouse"),
      mnuGoTo(*this, "mnuGoTo", "Go To Spouse", &mnuSelSpouse),
      mnuViewFamily(*this, "mnuViewFamily", "View Family", &mnuSelSpouse),
      mnuCancel(*this, "mnuCancel", "Cancel", &mnuSelSpouse),
      app_(app) {
  // Wide enough for the values of real trees: a reference number of a dozen characters, a
  // RIN of seven digits (a tree of a million individuals).
  DBGrid1.Columns = {
      {"Refn", 1020}, {"Surname", 1968}, {"Given Names", 2400}, {"Titl", 720}, {"RIN", 960}};
  // Each of these loops makes a frame the container of the controls listed for it.
  for (ui::Control* c : std::initializer_list<ui::Control*>{&RinLabel, &Rin, &RefnLabel, &Refn}) {
    c->SetContainer(&Frame1);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &SexLabel,  &Sex,      &BirthLabel, &BirtDate, &BirtPlac, &ChrLabel,   &BapmDate,
           &BapmPlac,  &DthLabel, &DeatDate,   &DeatPlac, &BurLabel, &BuriDate,   &BuriPlac,
           &AdptLabel, &AdopDate, &AdopPlac,   &AgeLabel, &DeatAge,  &NotesButton}) {
    c->SetContainer(&Frame2);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &SpLabel, &SpouseList, &MarrLabel, &MarrDate, &MarrPlac, &DivLabel, &Div}) {
    c->SetContainer(&Frame4);
  }
  // The detail boxes only show the current record.
  for (ui::TextBox* box :
       {&Rin, &Refn, &Sex, &BirtDate, &BirtPlac, &BapmDate, &BapmPlac, &DeatDate, &DeatPlac,
        &BuriDate, &BuriPlac, &AdopDate, &AdopPlac, &DeatAge, &MarrDate, &MarrPlac, &Div}) {
    box->SetLocked(true);
  }
  SpouseList.SetStyle(2);
  // The window may be made larger: the grid takes the room, the detail frames move along.
  GrowControl = &DBGrid1;
  // The menu opens only through host_.PopupMenu in Frame4_MouseUp.
  mnuSelSpouse.PopupOnly = true;
  OkButton.SetDefault(true);

  SrchString.Change = [this] { SrchString_Change(); };
  DBGrid1.Click = [this] { DBGrid1_Click(); };
  // DBGrid1_Click runs first and clears Searching, so the row handler that follows fills the
  // search box with the new row's name.
  DBGrid1.RowColChange = [this] {
    // A row chosen in the grid: the user works in the grid now.
    DBGrid1_Click();
    DBGrid1_RowColChange();
  };
  DBGrid1.MouseUp = [this](int button) { DBGrid1_MouseUp(button); };
  DBGrid1.KeySearch = [this](const std::string& typed) { DBGrid1_KeySearch(typed); };
  SpouseList.Click = [this] { SpouseList_Click(); };
  Frame4.MouseUp = [this](int button) { Frame4_MouseUp(button); };
  mnuGoTo.Click = [this] { mnuGoTo_Click(); };
  mnuViewFamily.Click = [this] { mnuViewFamily_Click(); };
  NotesButton.Click = [this] { NotesButton_Click(); };
  OkButton.Click = [this] { OkButton_Click(); };
  Command1.Click = [this] { Command1_Click(); };
  EndDesign();
}

// `rows_` is declared after DBGrid1 and so is destroyed first. The grid is detached here so it
// never keeps a pointer to a destroyed NameGrid.
BrowseList::~BrowseList() { DBGrid1.SetSource(nullptr); }

template <class Body>
void BrowseList::Guarded(const char* routine, Body body) {
  try {
    body();
  } catch (const std::exception& e) {
    // The pointer may still be the hourglass from Form_Load, so it is reset before the message box
    // opens.
    host_.SetPointer(ui::Pointer::Default);
    // The message reads, for example, "Error in Form_Load", a line break, and then the exception's
    // what() text. Only std::exception and its subclasses are caught.
    host_.MsgBox(std::string("Error in ") + routine + std::string(common::kLineBreak) + e.what(),
                 ui::mb::OKOnly | ui::mb::Critical, kTitle);
  }
}

void BrowseList::Form_Load() {
  ui::CenterForm(*this);
  host_.SetPointer(ui::Pointer::Hourglass);
  Guarded("Form_Load", [this] {
    // The grid handlers fill the search box only while Searching is false, so whatever fires
    // during this set-up leaves the box alone. DBGrid1_GotFocus fills it afterwards.
    Searching = true;
    db::Tree& tree = app_.Tables();
    tree.IndiTbl->Index("Name");
    Data1 = tree.Db->OpenRecordset("IndiTbl");
    // Data1 has its own "Name" index and starts on the first record in that order.
    Data1->Index("Name");
    Data1->MoveFirst();
    JustGotHere = true;
    // The NameGrid is built on Data1, so it must go before Data1 does. Form_Unload resets them in
    // that order.
    rows_ = std::make_unique<NameGrid>(*tree.Db, *Data1);
    DBGrid1.SetSource(rows_.get());
    ShowFields();
    GetMarriageData();
  });
  // Guarded also resets the pointer, but only on an error. This line covers the normal path.
  host_.SetPointer(ui::Pointer::Default);
  // The grid is the first control to take the focus when the window opens.
  DBGrid1_GotFocus();
}

// The grid is detached before `rows_` and `rows_` is reset before Data1, because each one refers
// to the next. Both flags are cleared so the next load starts fresh.
void BrowseList::Form_Unload() {
  DBGrid1.SetSource(nullptr);
  rows_.reset();
  Data1.reset();
  spouseFamilies_.clear();
  JustGotHere = false;
  Searching = false;
}

bool BrowseList::HasRecord() const { return Data1 && OnRecord(*Data1); }

// The RIN is read from the Rin box, which ShowFields fills from Data1. An empty box gives 0.
long BrowseList::CurrentRin() const { return static_cast<long>(db::Value(Rin.Text()).AsLong()); }

std::string BrowseList::SearchName() const {
  if (!HasRecord()) return "";
  // A surname " SMITH " with given names "John " gives "SMITH,John".
  return std::string(common::Trim((*Data1)["Surname"].AsText())) + "," +
         std::string(common::Trim((*Data1)["GivenNames"].AsText()));
}

void BrowseList::FillSearch(const std::string& text) {
  struct Filling {
    bool& flag;
    // The flag stays set for the whole SetText call, so the Change event it raises is ignored by
    // SrchString_Change. The destructor clears it even if SetText throws.
    explicit Filling(bool& f) : flag(f) { flag = true; }
    ~Filling() { flag = false; }
  } filling(filling_);
  SrchString.SetText(text);
}

void BrowseList::ShowFields() {
  const std::pair<ui::TextBox*, const char*> bound[] = {
      {&Rin, "RIN"},           {&Refn, "Refn"},         {&Sex, "Sex"},
      {&BirtDate, "BirtDate"}, {&BirtPlac, "BirtPlac"}, {&BapmDate, "BapmDate"},
      {&BapmPlac, "BapmPlac"}, {&DeatDate, "DeatDate"}, {&DeatPlac, "DeatPlac"},
      {&BuriDate, "BuriDate"}, {&BuriPlac, "BuriPlac"}, {&AdopDate, "AdopDate"},
      {&AdopPlac, "AdopPlac"}, {&DeatAge, "DeatAge"}};
  bool on = HasRecord();
  // With no current record every box is emptied rather than left on the last individual.
  for (const auto& [box, field] : bound) box->SetText(on ? (*Data1)[field].AsText() : "");
}

void BrowseList::RecordMoved(bool refreshGrid) {
  if (refreshGrid) {
    // A refresh makes the grid read its rows again, while Changed only moves it to Data1's current
    // record.
    DBGrid1.Refresh();
  } else {
    DBGrid1.Changed();  // the grid follows the current record
  }
  ShowFields();
  GetMarriageData();
}

// --- the search box -----------------------------------------------------------------------

void BrowseList::SrchString_Change() {
  // Text put in by FillSearch arrives here too and must not start a search.
  if (filling_) return;
  Searching = true;  // the user is typing in the box
  Guarded("SrchString_Change", [this] { Search(SrchString.Text()); });
}

void BrowseList::Search(const std::string& text) {
  if (!Data1) return;
  bool matched = false;
  std::string::size_type comma = text.find(',');
  if (comma == std::string::npos) {
    std::string_view typed = common::Trim(text);
    // With no comma, only the first part of the "Name" key is given: the trimmed text in upper
    // case.
    Data1->Seek(">=", {common::UpperCase(typed)});
    // Matched when the surname starts with the text just as it was typed.
    matched = HasRecord() && (*Data1)["Surname"].AsText().substr(0, typed.size()) == text;
  } else {
    std::string surname = common::UpperCase(common::Trim(std::string_view(text).substr(0, comma)));
    // The padding or cutting is done before the seek: "smith,john" seeks "SMITH" followed by 15
    // blanks, then "john". A surname longer than 20 characters is cut to its first 20.
    surname.resize(kSurnameKey, ' ');
    std::string given(common::Trim(std::string_view(text).substr(comma + 1)));
    // The index is set again before this two-part seek, which the one-part branch above does not
    // do.
    Data1->Index("Name");
    Data1->Seek(">=", {surname, given});
    matched = HasRecord() && common::StartsWithText((*Data1)["GivenNames"].AsText(), given);
  }
  // A text after every name leaves the last individual current rather than none.
  if (!HasRecord()) Data1->MoveLast();
  // A match only moves the grid to the record. A miss makes it read its rows again.
  RecordMoved(!matched);
}

// --- the grid -----------------------------------------------------------------------------

void BrowseList::DBGrid1_GotFocus() {
  // Only the first arrival after a load fills and focuses the search box.
  if (!JustGotHere) return;
  JustGotHere = false;
  FillSearch(SearchName());
  // The whole text is selected, so the first key the user types replaces it.
  SrchString.SetSelection(0, static_cast<int>(SrchString.Text().size()));
  // The user starts typing in the search box on every arrival, whichever control had the
  // focus when the window was last closed.
  SrchString.SetFocus();
}

void BrowseList::DBGrid1_Click() { Searching = false; }

void BrowseList::DBGrid1_RowColChange() {
  Guarded("DBGrid1_RowColChange", [this] {
    // While the user is typing in the box, the row the search lands on does not overwrite what was
    // typed.
    if (!Searching) FillSearch(SearchName());
    ShowFields();
    GetMarriageData();
  });
}

void BrowseList::DBGrid1_KeySearch(const std::string& typed) {
  Guarded("DBGrid1_KeySearch", [this, &typed] {
    // Blank input does nothing. Otherwise the letters are trimmed and upper-cased to match the
    // surname part of the "Name" key.
    std::string key = common::UpperCase(common::Trim(typed));
    if (!Data1 || key.empty()) return;
    std::optional<db::Recordset::Bookmark> before;
    if (HasRecord()) before = Data1->GetBookmark();
    Data1->Index("Name");
    Data1->Seek(">=", {key});
    bool matched = HasRecord() && common::StartsWithText((*Data1)["Surname"].AsText(), key);
    if (!matched) {
      // No surname begins so: the grid stays where it was.
      if (before) Data1->SetBookmark(*before);
      return;
    }
    // Searching is cleared so that later row changes keep the box in step with the grid.
    Searching = false;
    FillSearch(SearchName());
    RecordMoved(false);
  });
}

void BrowseList::DBGrid1_MouseUp(int /*button*/) {
  // While the user works in the search box, a click on the grid does not replace the typed text.
  if (Searching) return;
  Guarded("DBGrid1_MouseUp", [this] { FillSearch(SearchName()); });
}

// --- marriages ----------------------------------------------------------------------------

void BrowseList::GetMarriageData() {
  SpouseList.Clear();
  // The combo items and `spouseFamilies_` are cleared and filled together, so item i always stands
  // for spouseFamilies_[i].
  spouseFamilies_.clear();
  auto clearMarriage = [this] {
    MarrDate.SetText("");
    MarrPlac.SetText("");
    Div.SetText("");
  };
  if (!HasRecord()) {
    clearMarriage();
    return;
  }
  db::Tree& tree = app_.Tables();
  db::Recordset& fam = *tree.FamTbl;
  db::Recordset& indi = *tree.IndiTbl;
  const long rin = static_cast<long>((*Data1)["RIN"].AsLong());
  // Any value other than "M", an empty one included, takes the wife's side of the family.
  const bool man = (*Data1)["Sex"].AsText() == "M";
  const char* own = man ? "Husb" : "Wife";
  const char* other = man ? "Wife" : "Husb";
  // Every family of the individual, in MarrNo order.
  fam.Index(man ? "HRIN" : "WRIN");
  fam.Seek(">=", {rin});
  // This changes the shared IndiTbl's index to "RIN" and leaves it there.
  indi.Index("RIN");
  while (OnRecord(fam) && fam[own].AsLong() == rin) {
    indi.Seek("=", {fam[other]});
    // When the other spouse's RIN is not in IndiTbl, the item reads "Unknown" and its item data is
    // 0.
    bool known = !indi.NoMatch();
    SpouseList.AddItem(known ? PlainName(indi) : "Unknown");
    SpouseList.SetItemData(SpouseList.ListCount() - 1,
                           known ? static_cast<long>(fam["MarrNo"].AsLong()) : 0);
    // The MRIN is stored for every family, unknown spouses included, so the indices of the two
    // lists stay equal.
    spouseFamilies_.push_back(fam["MRIN"].AsLong());
    fam.MoveNext();
  }
  if (SpouseList.ListCount() == 0) {
    clearMarriage();
    return;
  }
  SpouseList.SetListIndex(0);
}

bool BrowseList::SeekSpouseFamily() {
  int item = SpouseList.ListIndex();
  // ListIndex is negative when nothing is chosen. Any index outside `spouseFamilies_` counts as no
  // family.
  if (item < 0 || item >= static_cast<int>(spouseFamilies_.size())) return false;
  db::Recordset& fam = *app_.Tables().FamTbl;
  // FamTbl is left on its "MRIN" index and on the family found.
  fam.Index("MRIN");
  fam.Seek("=", {spouseFamilies_[static_cast<std::size_t>(item)]});
  return !fam.NoMatch();
}

void BrowseList::SpouseList_Click() {
  Guarded("SpouseList_Click", [this] {
    bool found = SeekSpouseFamily();
    db::Recordset& fam = *app_.Tables().FamTbl;
    // Without a family, all three marriage boxes are emptied.
    MarrDate.SetText(found ? fam["MarrDate"].AsText() : "");
    MarrPlac.SetText(found ? fam["MarrPlac"].AsText() : "");
    Div.SetText(found ? fam["Div"].AsText() : "");
  });
}

void BrowseList::Frame4_MouseUp(int button) {
  // Only button 2 opens the pop-up menu.
  if (button == 2) host_.PopupMenu(mnuSelSpouse);
}

void BrowseList::mnuGoTo_Click() {
  Guarded("MoveToSpouse", [this] { MoveToSpouse(); });
}

void BrowseList::MoveToSpouse() {
  if (!SeekSpouseFamily()) return;
  // The side is taken from the Sex box, which shows the current record, the same way
  // GetMarriageData takes it from Data1.
  const bool man = Sex.Text() == "M";
  ShowIndividual(static_cast<long>((*app_.Tables().FamTbl)[man ? "Wife" : "Husb"].AsLong()));
}

// A bookmark taken under the "RIN" index is set again after the switch back to "Name". The grid
// refreshes only when the individual is found.
bool BrowseList::ShowIndividual(long rin) {
  if (!Data1) return false;
  std::optional<db::Recordset::Bookmark> before;
  if (HasRecord()) before = Data1->GetBookmark();
  Data1->Index("RIN");
  Data1->Seek("=", {rin});
  std::optional<db::Recordset::Bookmark> found;
  if (!Data1->NoMatch()) found = Data1->GetBookmark();
  // Back to the name order, on the individual found (or where it stood).
  Data1->Index("Name");
  if (found) {
    Data1->SetBookmark(*found);
    RecordMoved(true);
  } else if (before) {
    // When no record was current before, nothing is restored, and Data1 stays wherever the index
    // change left it.
    Data1->SetBookmark(*before);
  }
  return found.has_value();
}

void BrowseList::mnuViewFamily_Click() {
  Guarded("mnuViewFamily_Click", [this] {
    if (!HasRecord()) return;
    db::Tree& tree = app_.Tables();
    db::Recordset& indi = *tree.IndiTbl;
    std::optional<db::Recordset::Bookmark> mark;
    // The shared IndiTbl's position is saved here and restored below, but its index stays "RIN".
    if (OnRecord(indi)) mark = indi.GetBookmark();
    indi.Index("RIN");
    indi.Seek("=", {CurrentRin()});
    // IndiTbl's name is used when the RIN is found there, and otherwise the one on Data1.
    const std::string self = indi.NoMatch() ? PlainName(*Data1) : PlainName(indi);
    // The spouse's name is the combo's shown text, so it may be "Unknown".
    const std::string spouse = SpouseList.CurrentText();
    const bool man = Sex.Text() == "M";
    const std::string father = man ? self : spouse;
    const std::string mother = man ? spouse : self;

    std::vector<std::pair<std::string, long>> children;
    bool found = SeekSpouseFamily();
    if (found) {
      const std::int64_t mrin = (*tree.FamTbl)["MRIN"].AsLong();
      db::Recordset& child = *tree.ChildTbl;
      child.Index("ChildMRIN");
      child.Seek("=", {mrin});
      // The children of the family come through ChildTbl's "ChildMRIN" index. The loop stops at
      // the first row with a different MRIN.
      while (OnRecord(child) && child["MRIN"].AsLong() == mrin) {
        const long childRin = static_cast<long>(child["RIN"].AsLong());
        // IndiTbl is still on its "RIN" index from the seek above.
        indi.Seek("=", {childRin});
        children.emplace_back(
            indi.NoMatch() ? std::string("Unknown")
                           : common::ShownName(indi["GivenNames"].AsText(),
                                               indi["Surname"].AsText(), indi["Titl"].AsText()),
            childRin);
        child.MoveNext();
      }
    }
    // IndiTbl is put back before the early return, so a spouse with no family still leaves it
    // where it stood.
    if (mark) indi.SetBookmark(*mark);
    if (!found) return;

    Family& family = app_.Family();
    family.Load();
    family.Father.SetText(father);
    family.Mother.SetText(mother);
    family.ChildList.Clear();
    for (const auto& [text, childRin] : children) {
      family.ChildList.AddItem(text);
      // Each child's item data is the child's RIN, and "Unknown" children keep it too.
      family.ChildList.SetItemData(family.ChildList.ListCount() - 1, childRin);
    }
    // The caption names the father, which is the spouse's name when the current individual is not
    // "M".
    family.SetCaption("Family of " + father);
    family.ShowModal();
  });
}

// --- notes, help and the main button -------------------------------------------------------

void BrowseList::NotesButton_Click() {
  Guarded("NotesButton_Click", [this] {
    db::Recordset& notes = *app_.Tables().NotesTbl;
    notes.Index("Notes");
    notes.Seek("=", {CurrentRin()});
    // ViewNotes opens only when a note exists for the RIN, and NotesTbl is left on that note.
    if (notes.NoMatch()) {
      host_.MsgBox("No notes for this person", ui::mb::OKOnly, "Kinweaver");
    } else {
      app_.ViewNotes().ShowModal();
    }
  });
}

void BrowseList::Command1_Click() { forms::HelpContext(app_, 90); }

void BrowseList::OkButton_Click() {
  Guarded("OkButton_Click", [this] {
    // Without a current record nothing is handed over, but the window still closes.
    if (!HasRecord()) return;
    forms::Options& options = app_.Options();
    // Loaded first when it was never opened: loading would put its own start individual over
    // the one handed over.
    options.Load();
    // The name handed over goes into the pages' title: in the pages' own form.
    const std::string name =
        common::IndiName((*Data1)["GivenNames"].AsText(), (*Data1)["Surname"].AsText(), "");
    // The options dialog keeps the chosen individual's RIN in StartNameTag.
    options.StartNameTag = static_cast<long>((*Data1)["RIN"].AsLong());
    options.StartName.SetCaption(name);
    const int type = options.RepType.ListIndex();
    // Only list indices 1 to 4 are cast to a ReportType and get a new title. Any other choice
    // leaves BannTitle as it was.
    if (type >= 1 && type <= 4) {
      options.BannTitle.SetText(report::ChosenTitle(static_cast<report::ReportType>(type), name));
    }
  });
  // This runs after Guarded, so the window closes even when handing over failed.
  Unload();
}

}  // namespace kw::forms
