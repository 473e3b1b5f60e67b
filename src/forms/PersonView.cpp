// The main window's view of the open tree.
#include "forms/PersonView.h"

#include <exception>
#include <sstream>

#include "app/App.h"
#include "common/Collation.h"
#include "common/Names.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/PersonRecord.h"
#include "db/Recordset.h"
#include "forms/NameGrid.h"
#include "forms/Options.h"
#include "forms/RecordText.h"
#include "report/Presets.h"

namespace kw::forms {

namespace {

constexpr const char* kApp = "Kinweaver";
constexpr const char* kSection = "MainWindow";
// The window's size with a tree open, until the user sets one: 1280 x 800 pixels at 96 dpi.
constexpr int kWidth = 19200;
// kWidth and kHeight are in the same units as kListWidth, 15 per pixel at 96 dpi.
constexpr int kHeight = 12000;
// The list pane's width; with kWidth the split starts at 8700 and 19200 - 8700 = 10500.
constexpr int kListWidth = 8700;

// An empty recordset is both Bof and Eof, so this is false there as well as past either end.
bool OnRecord(const db::Recordset& rs) { return !rs.Bof() && !rs.Eof(); }

// The whole trimmed text must parse as a positive int, or the fallback is used. For example,
// "1280px" stops at 4 of 6 characters, "0" is not positive, and "" or an out-of-range number makes
// stoi throw.
int SettingNumber(ui::Host& host, const char* key, int fallback) {
  std::string text(common::Trim(host.GetSetting(kApp, kSection, key, "")));
  try {
    std::size_t used = 0;
    int n = std::stoi(text, &used);
    return used == text.size() && n > 0 ? n : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

// The list's rows: surname, given names, years and birth place (christening place without one).
class PeopleGrid : public NameGrid {
 public:
  using NameGrid::NameGrid;

 protected:
  // A blank birth date falls back to the christening date, a blank death date to the burial date,
  // and a blank birth place to the christening place.
  std::vector<std::string> Cells(db::Recordset& r) override {
    std::string birth = r["BirtDate"].AsText();
    std::string death = r["DeatDate"].AsText();
    std::string place(common::Trim(r["BirtPlac"].AsText()));
    if (common::Trim(birth).empty()) birth = r["BapmDate"].AsText();
    if (common::Trim(death).empty()) death = r["BuriDate"].AsText();
    if (place.empty()) place = common::Trim(r["BapmPlac"].AsText());
    return {std::string(common::Trim(r["Surname"].AsText())),
            std::string(common::Trim(r["GivenNames"].AsText())), LifeYears(birth, death), place};
  }
};

// The split pane leaves 372 units below it, and everything stays hidden or disabled until Open
// finds a tree.
PersonView::PersonView(ui::Form& owner, app::App& app)
    : GoMenu(owner, "GoMenu", "&Go"),
      GoBack(owner, "GoBack", "&Back", &GoMenu, "Alt+Left"),
      GoForward(owner, "GoForward", "&Forward", &GoMenu, "Alt+Right"),
      GoSep(owner, "GoSep", "-", &GoMenu),
      GoStart(owner, "GoStart", "Use as &Start Individual", &GoMenu),
      Split(owner, "Split", {0, 0, owner.ClientWidth(), owner.ClientHeight() - 372}),
      ListPane(owner, "ListPane", {0, 0, kListWidth, 3000}, ""),
      Find(owner, "Find", {0, 0, kListWidth, 315}),
      People(owner, "People", {0, 315, kListWidth, 2600}),
      Record(owner, "Record", {0, 0, 6000, 3000}),
      owner_(owner),
      app_(app) {
  // Find and People sit in ListPane, and ListPane and Record sit in Split.
  ListPane.SetContainer(&Split);
  Record.SetContainer(&Split);
  Find.SetContainer(&ListPane);
  People.SetContainer(&ListPane);
  People.Columns = {
      {"Surname", 1700}, {"Given Names", 2300}, {"Years", 1350}, {"Birth Place", 3000}};
  Find.SetToolTip("Find a person by any part of the name");
  Split.SetVisible(false);
  Split.SetSizes({kListWidth, kWidth - kListWidth});
  GoMenu.SetEnabled(false);
  GoBack.SetEnabled(false);
  GoForward.SetEnabled(false);
  GoStart.SetEnabled(false);
  GoBack.Click = [this] { Back(); };
  GoForward.Click = [this] { Forward(); };
  GoStart.Click = [this] { UseAsStart(); };
  Find.Change = [this] { Find_Change(); };
  People.RowColChange = [this] { People_RowColChange(); };
  People.KeySearch = [this](const std::string& typed) { People_KeySearch(typed); };
  Record.LinkClicked = [this](const std::string& target) { Record_LinkClicked(target); };
  // Each move of the splitter saves the layout; SaveLayout ignores calls while the split is
  // hidden.
  Split.Change = [this] { SaveLayout(); };
}

// The grid is left without a source before rows_ is released.
PersonView::~PersonView() { People.SetSource(nullptr); }

// A std::exception from body restores the pointer, shows "Error in <routine>" with its message,
// and is swallowed so the caller goes on; other exceptions pass through.
template <class Body>
void PersonView::Guarded(const char* routine, Body body) {
  try {
    body();
  } catch (const std::exception& e) {
    app_.host.SetPointer(ui::Pointer::Default);
    app_.host.MsgBox(
        std::string("Error in ") + routine + std::string(common::kLineBreak) + e.what(),
        ui::mb::OKOnly | ui::mb::Critical, "Kinweaver");
  }
}

// Close resets all state first, and without an open tree the view stays closed.
void PersonView::Open() {
  Close();
  db::Tree* tree = app_.Tree();
  if (!tree) return;
  Guarded("Open", [this, tree] {
    Data1 = tree->Db->OpenRecordset("IndiTbl");
    Data1->Index("Name");
    Data1->MoveFirst();
    rows_ = std::make_unique<PeopleGrid>(*tree->Db, *Data1);
    reader_ = std::make_unique<db::PersonRecordReader>(*tree->Db);
    People.SetSource(rows_.get());
    ui::Host& host = app_.host;
    owner_.SetShownSize(SettingNumber(host, "Width", kWidth),
                        SettingNumber(host, "Height", kHeight));
    std::vector<int> sizes;
    // The setting holds comma-separated numbers, for example "8700,10500" gives {8700, 10500};
    // reading stops at the first non-number, and only exactly two numbers replace the sizes from
    // the constructor.
    std::istringstream split(host.GetSetting(kApp, kSection, "Split", ""));
    for (int n = 0; split >> n;) {
      sizes.push_back(n);
      if (split.peek() == ',') split.get();
    }
    if (sizes.size() == 2) Split.SetSizes(sizes);
    Split.SetVisible(true);
    GoMenu.SetEnabled(true);
    // On an empty tree nothing is shown, so history_ stays empty and current_ stays 0.
    if (OnRecord(*Data1)) {
      GoTo(ListRin());
    } else {
      Record.SetHtml(
          "<p><i>The tree holds nobody yet: File &gt; Import reads a GEDCOM file into "
          "it.</i></p>");
    }
    People.Refresh();
  });
  // This runs outside Guarded, so the Go commands match the state even after a failure.
  UpdateCommands();
}

void PersonView::Close() {
  People.SetSource(nullptr);
  rows_.reset();
  reader_.reset();
  Data1.reset();
  history_.clear();
  at_ = 0;
  current_ = 0;
  // The shown size is reset only while the split is visible, so the call inside Open leaves a
  // closed window's size alone.
  if (Split.Visible()) {
    Split.SetVisible(false);
    owner_.SetShownSize(owner_.ClientWidth(), owner_.ClientHeight());
  }
  Record.SetHtml("");
  Find.SetText("");
  GoMenu.SetEnabled(false);
  UpdateCommands();
}

// 0 stands for "nobody" here and in current_.
std::int64_t PersonView::ListRin() const {
  return Data1 && OnRecord(*Data1) ? (*Data1)["RIN"].AsLong() : 0;
}

// Returns false and leaves current_ as it was when there is no reader or no record for rin.
bool PersonView::Show(std::int64_t rin, bool listToo) {
  if (!reader_) return false;
  db::PersonRecord record = reader_->Read(rin);
  if (!record.found) return false;
  current_ = rin;
  RecordTextOptions options;
  // The start mark counts only while the options window is loaded.
  options.isStart = app_.Options().IsLoaded() && app_.Options().StartNameTag == rin;
  Record.SetHtml(RecordHtml(record, options));
  if (listToo && ListRin() != rin) {
    // The seek uses the RIN index, and its bookmark carries the position back into Name order;
    // when there is no match the list returns to its previous record.
    auto before = Data1->GetBookmark();
    Data1->Index("RIN");
    Data1->Seek("=", {rin});
    std::optional<db::Recordset::Bookmark> found;
    if (!Data1->NoMatch()) found = Data1->GetBookmark();
    Data1->Index("Name");
    Data1->SetBookmark(found ? *found : before);
    People.Changed();  // the list follows its current record
  }
  return true;
}

// The history works like a browser's: for example, with {5, 8, 9} and at_ = 0 after two Backs,
// GoTo(12) cuts it to {5} and appends 12, so at_ = 1. Going to the entry already current adds
// nothing.
bool PersonView::GoTo(std::int64_t rin) {
  bool shown = false;
  Guarded("GoTo", [&] {
    if (!Show(rin, true)) return;
    shown = true;
    if (!history_.empty() && history_[at_] == rin) return;
    if (!history_.empty()) history_.resize(at_ + 1);
    history_.push_back(rin);
    at_ = history_.size() - 1;
  });
  UpdateCommands();
  return shown;
}

// Back and Forward only move at_; the history itself stays unchanged.
void PersonView::Back() {
  if (!CanGoBack()) return;
  --at_;
  Guarded("Back", [this] { Show(history_[at_], true); });
  UpdateCommands();
}

void PersonView::Forward() {
  if (!CanGoForward()) return;
  ++at_;
  Guarded("Forward", [this] { Show(history_[at_], true); });
  UpdateCommands();
}

void PersonView::UpdateCommands() {
  GoBack.SetEnabled(CanGoBack());
  GoForward.SetEnabled(CanGoForward());
  GoStart.SetEnabled(current_ != 0);
}

void PersonView::UseAsStart() {
  if (current_ == 0 || !reader_) return;
  Guarded("UseAsStart", [this] {
    db::PersonLink person = reader_->Link(current_);
    if (!person.known) return;
    forms::Options& options = app_.Options();
    // Loaded first when it was never opened: loading would put its own start individual over
    // the one handed over.
    options.Load();
    const std::string name = common::IndiName(person.givenNames, person.surname, "");
    options.StartNameTag = static_cast<long>(person.rin);
    options.StartName.SetCaption(name);
    // The banner title is rebuilt only when a report type 1 to 4 is chosen; otherwise it is left
    // as typed.
    const int type = options.RepType.ListIndex();
    if (type >= 1 && type <= 4) {
      options.BannTitle.SetText(report::ChosenTitle(static_cast<report::ReportType>(type), name));
    }
    // With listToo false, only the record is redrawn so it now shows the start mark; the list
    // stays where it is.
    Show(current_, false);  // the record says so now
  });
}

void PersonView::Find_Change() {
  if (!reader_) return;
  Guarded("Find_Change", [this] {
    std::string text(common::Trim(Find.Text()));
    // Blank text does nothing.
    if (text.empty()) return;
    // A surname that begins so first, through the name index; else any part of the name.
    std::optional<std::int64_t> rin;
    const bool had = OnRecord(*Data1);
    const db::Recordset::Bookmark before = had ? Data1->GetBookmark() : 0;
    Data1->Index("Name");
    Data1->Seek(">=", {common::UpperCase(text)});
    if (OnRecord(*Data1) && common::StartsWithText((*Data1)["Surname"].AsText(), text)) {
      rin = ListRin();
    }
    // The list goes back to where it was, so only GoTo moves it.
    if (had) Data1->SetBookmark(before);
    if (!rin) rin = reader_->FindName(text);
    if (rin) GoTo(*rin);
  });
}

void PersonView::People_RowColChange() {
  std::int64_t rin = ListRin();
  // GoTo sets current_ to the row shown, so any row change that follows finds them equal and does
  // not go again.
  if (rin != 0 && rin != current_) GoTo(rin);
}

void PersonView::People_KeySearch(const std::string& typed) {
  Guarded("People_KeySearch", [this, &typed] {
    std::string key = common::UpperCase(common::Trim(typed));
    // This is type-ahead on surnames through the Name index; with no match the previous record is
    // restored.
    if (!Data1 || key.empty()) return;
    const bool had = OnRecord(*Data1);
    const db::Recordset::Bookmark before = had ? Data1->GetBookmark() : 0;
    Data1->Index("Name");
    Data1->Seek(">=", {key});
    if (OnRecord(*Data1) && common::StartsWithText((*Data1)["Surname"].AsText(), key)) {
      GoTo(ListRin());
      // The seek has already put Data1 on the person, so Show skipped its own People.Changed, and
      // this call makes the grid follow.
      People.Changed();
    } else if (had) {
      Data1->SetBookmark(before);
    }
  });
}

void PersonView::Record_LinkClicked(const std::string& target) {
  // An unparsable number gives 0.
  auto number = [&target](std::size_t from) -> std::int64_t {
    try {
      return std::stoll(target.substr(from));
    } catch (const std::exception&) {
      return 0;
    }
  };
  // Targets are "person:<rin>" and "start:<rin>", and the numbers begin after their 7- and
  // 6-character prefixes; a start link acts only for the person now shown.
  if (target.rfind("person:", 0) == 0) {
    GoTo(number(7));
  } else if (target.rfind("start:", 0) == 0 && number(6) == current_) {
    UseAsStart();
  }
}

void PersonView::SaveLayout() {
  if (!Split.Visible()) return;
  ui::Host& host = app_.host;
  host.SaveSetting(kApp, kSection, "Width", std::to_string(owner_.ShownWidth()));
  host.SaveSetting(kApp, kSection, "Height", std::to_string(owner_.ShownHeight()));
  std::string split;
  // The sizes are joined with commas, for example "8700,10500", the form Open reads back.
  for (int size : Split.Sizes()) split += (split.empty() ? "" : ",") + std::to_string(size);
  host.SaveSetting(kApp, kSection, "Split", split);
}

}  // namespace kw::forms
