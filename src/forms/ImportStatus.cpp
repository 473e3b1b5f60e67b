// The import window and File > Import.
#include "forms/ImportStatus.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/App.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "db/Tree.h"
#include "forms/DbStats.h"
#include "forms/Menu.h"
#include "forms/SelectDb.h"

namespace kw::forms {

namespace {

constexpr const char* kCaption = "Import GEDCOM";

}  // namespace

// The import's progress in this window: the bar shows how much of the file is read; Cancel is
// seen while events run, and a cancel is confirmed before the import stops (answered No, it
// goes on).
class ImportStatus::Progress final : public common::Progress {
 public:
  explicit Progress(ImportStatus& w) : w_(w) {}
  void Step(std::string_view text, long long done, long long total) override {
    if (!started_) {
      started_ = true;
      w_.FileInfo.SetCaption(std::string(text));
      w_.ProgressBar1.SetRange(0, static_cast<long>(total));
      w_.ProgressBar1.SetValue(0);
      w_.ProgressBar1.SetVisible(true);
    }
    w_.ProgressBar1.SetValue(static_cast<long>(done));
  }
  bool Cancelled() override {
    w_.host_.DoEvents();
    if (!w_.Flags.Cancel) return false;
    if (w_.host_.MsgBox("Import Cancelled - Confirm?", ui::mb::YesNo | ui::mb::Exclamation,
                        kCaption) == ui::Answer::Yes) {
      return true;
    }
    w_.Flags.Cancel = false;
    return false;
  }

 private:
  ImportStatus& w_;
  bool started_ = false;
};

ImportStatus::ImportStatus(app::App& app)
    : Form(app.host, "ImportStatus", kCaption, 7332, 1224, 130),
      FileInfo(*this, "FileInfo", {120, 120, 7092, 252}),
      ProgressBar1(*this, "ProgressBar1", {720, 480, 5892, 252}),
      OkButton(*this, "OkButton", {2640, 840, 852, 252}, "Start"),
      CancelButton(*this, "CancelButton", {3960, 840, 852, 252}, "Cancel"),
      app_(app) {
  FileInfo.SetFontBold(true);
  ProgressBar1.SetVisible(false);
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);
  OkButton.Click = [this] { OkButton_Click(); };
  CancelButton.Click = [this] { CancelButton_Click(); };
  EndDesign();
}

void ImportStatus::ImportCommand() {
  std::optional<std::string> path =
      ShowFileDialog(app_, {"Open GEDCOM", "GEDCOM Files", "*.ged", "*.ged"});
  if (!path) return;
  ImportFile(*path);
}

bool ImportStatus::AddToPeopleAsked() {
  // A second import adds its records to the people already there; asked first, No the default.
  long long held = 0;
  try {
    if (app_.Tree()) held = app_.Tree()->IndiTbl->RecordCount();
  } catch (const std::exception&) {
    held = 0;  // the import itself will say what is wrong with the tree
  }
  if (held <= 0) return true;
  return host_.MsgBox("The tree already holds " + common::WithThousands(held) +
                          (held == 1 ? " individual" : " individuals") +
                          ". Add the file's records to them?",
                      ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2,
                      kCaption) == ui::Answer::Yes;
}

void ImportStatus::ImportFile(const std::string& path) {
  Failed = false;
  if (!AddToPeopleAsked()) return;
  GedFile = path;
  Flags.Armed = true;
  // The main window's view lets go of the tree while the import writes it, and shows it again
  // however the import ends.
  struct Reshow {
    PersonView& view;
    ~Reshow() { view.Open(); }
  } reshow{app_.Menu().View};
  reshow.view.Close();
  try {
    ShowModal();
    if (Flags.Cancel || Failed) return;
    app_.DbStats().ShowModal();
    if (NoTrailer) {
      host_.MsgBox("The file ends without its trailer record (0 TRLR) and may be incomplete.",
                   ui::mb::OKOnly | ui::mb::Exclamation, kCaption);
    }
    if (LinesReadAsWindows1252 > 0) {
      host_.MsgBox(common::WithThousands(LinesReadAsWindows1252) +
                       (LinesReadAsWindows1252 == 1 ? " line was" : " lines were") + " not valid " +
                       std::string(common::CharsetName(CharsetRead)) + " and read as Windows-1252.",
                   ui::mb::OKOnly | ui::mb::Information, kCaption);
    }
    Menu& m = app_.Menu();
    for (ui::MenuItem* item :
         {&m.ViewDatabase, &m.ViewStatistics, &m.ReportOptions, &m.GenHTML, &m.CloseDb}) {
      item->SetEnabled(true);
    }
    m.OpenDb.SetEnabled(false);
  } catch (const std::exception& e) {
    // The import itself rolled back whatever it wrote: the tree stays open as it was.
    host_.SetPointer(ui::Pointer::Default);
    host_.MsgBox(e.what(), ui::mb::OKOnly | ui::mb::Exclamation, "Open Database");
  }
}

void ImportStatus::Form_Load() {
  ui::CenterForm(*this);
  OkButton.SetCaption("Start");
  ProgressBar1.SetVisible(false);
  FileInfo.SetCaption("Import " + common::ShortPath(GedFile));
  SetCaption(kCaption);
}

void ImportStatus::OkButton_Click() {
  if (!Flags.Armed) return;
  Flags.Armed = false;
  Flags.Cancel = false;
  ProgressBar1.SetVisible(true);
  OkButton.SetEnabled(false);
  FileInfo.SetCaption("Importing from " + common::ShortPath(GedFile));
  host_.SetPointer(ui::Pointer::ArrowHourglass);
  ReadGed(GedFile);
}

void ImportStatus::CancelButton_Click() {
  Flags.Cancel = true;
  // Before Start this abandons the import. During the import the window stays until the
  // reader has asked whether to stop: answered No, the import goes on in it.
  if (Flags.Armed) Unload();
}

void ImportStatus::ReadGed(const std::string& gedFile) {
  LinesRead = 0;
  Unstored.clear();
  Saved = false;
  NoTrailer = false;
  LinesReadAsWindows1252 = 0;
  gedcom::ImportResult result;
  try {
    db::Tree& tree = app_.Tables();
    Flags.Cancel = false;
    Progress progress(*this);
    result = gedcom::ImportFile(tree, gedFile, progress);
  } catch (const std::exception& e) {  // no tree is open
    result.failure = gedcom::ImportResult::Failure::Read;
    result.Message = "Error in ReadGED\r\n" + std::string(e.what());
  }
  if (result.outcome == gedcom::ImportResult::Outcome::Failed) {
    host_.SetPointer(ui::Pointer::Default);
    const bool routine = result.failure == gedcom::ImportResult::Failure::Routine;
    host_.MsgBox(result.Message, routine ? ui::mb::OKOnly : ui::mb::OKOnly | ui::mb::Critical,
                 gedcom::FailureTitle(result.failure));
    // The tree is exactly as it was before Start: back to the main window with it open.
    Failed = true;
    Unload();
    return;
  }
  if (result.outcome == gedcom::ImportResult::Outcome::Imported) {
    Saved = true;
    NoTrailer = result.NoTrailer;
    CharsetRead = result.Charset;
    LinesReadAsWindows1252 = result.LinesReadAsWindows1252;
    LinesRead = result.LinesRead;
    Unstored = std::move(result.Unstored);
  }
  Unload();
  host_.SetPointer(ui::Pointer::Default);
}

}  // namespace kw::forms
