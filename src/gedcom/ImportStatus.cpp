// The import window and File > Import.
#include "gedcom/ImportStatus.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/App.h"
#include "forms/Menu.h"
#include "common/Text.h"
#include "db/Database.h"
#include "forms/DbStats.h"
#include "forms/SelectDb.h"
#include "gedcom/GedReader.h"
#include "gedcom/GedcomError.h"

namespace kw::gedcom {

namespace {

constexpr const char* kCaption = "Import GEDCOM";
constexpr const char* kAppTitle = "Kinweaver";
// The progress bar moves in steps of this part of the file (finer steps are not visible).
constexpr std::uint64_t kProgressSteps = 1000;

}  // namespace

ImportStatus::ImportStatus(app::App& app)
    : Form(app.host, "ImportStatus", kCaption, 7332, 1224, 130),
      FileInfo(*this, "FileInfo", {120, 120, 7092, 252}),
      ProgressBar1(*this, "ProgressBar1", {720, 480, 5892, 252}),
      OkButton(*this, "OkButton", {2640, 840, 852, 252}, "Start"),
      CancelButton(*this, "CancelButton", {3960, 840, 852, 252}, "Cancel"),
      app_(app) {
  FileInfo.SetFontBold(true);
  ProgressBar1.SetVisible(false);
  CancelButton.SetCancel(true);
  OkButton.Click = [this] { OkButton_Click(); };
  CancelButton.Click = [this] { CancelButton_Click(); };
  EndDesign();
}

void ImportStatus::ImportCommand() {
  std::optional<std::string> path =
      forms::ShowFileDialog(app_, {"Open GEDCOM", "GEDCOM Files", "*.ged", "*.ged"});
  if (!path) return;
  ImportFile(*path);
}

void ImportStatus::ImportFile(const std::string& path) {
  GedFile = path;
  app_.Armed = true;
  Failed = false;
  try {
    ShowModal();
    if (app_.Cancel || Failed) return;
    app_.DbStats().ShowModal();
    forms::Menu& m = app_.Menu();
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
  if (!app_.Armed) return;
  app_.Armed = false;
  app_.Cancel = false;
  ProgressBar1.SetVisible(true);
  OkButton.SetEnabled(false);
  FileInfo.SetCaption("Importing from " + common::ShortPath(GedFile));
  host_.SetPointer(ui::Pointer::ArrowHourglass);
  ReadGed(GedFile);
}

void ImportStatus::CancelButton_Click() {
  app_.Cancel = true;
  // Before Start this abandons the import. During the import the window stays until the
  // reader has asked whether to stop: answered No, the import goes on in it.
  if (app_.Armed) Unload();
}

void ImportStatus::ReadGed(const std::string& gedFile) {
  LinesRead = 0;
  Unstored.clear();
  Saved = false;
  NoTrailer = false;
  std::optional<GedReader> reader;
  db::Database* db = nullptr;
  bool began = false;
  auto abort = [&](const std::string& message, int style, const std::string& title) {
    if (began) {
      try {
        db->Rollback();
      } catch (const std::exception&) {
        // The message matters more; the file keeps no unfinished transaction anyway.
      }
    }
    reader.reset();
    host_.SetPointer(ui::Pointer::Default);
    host_.MsgBox(message, style, title);
    // The tree is exactly as it was before Start: back to the main window with it open.
    Failed = true;
    Unload();
  };
  try {
    db::Tree& tree = app_.Tables();
    reader.emplace(gedFile);  // opens the file, checks it and finds its line terminator
    FileInfo.SetCaption("Importing " + common::ShortPath(gedFile));
    const auto length = static_cast<long>(reader->FileLength());
    ProgressBar1.SetRange(0, length);
    ProgressBar1.SetValue(0);
    ProgressBar1.SetVisible(true);
    app_.Cancel = false;

    db = tree.Db.get();
    db->BeginTrans();
    began = true;
    Importer importer(tree, app_.LineBreak);
    importer.Start();

    const auto terminator = static_cast<std::uint64_t>(reader->TerminatorLength());
    const std::uint64_t step = std::max<std::uint64_t>(reader->FileLength() / kProgressSteps, 1);
    std::uint64_t count = 0;
    std::uint64_t shown = 0;
    long lines = 0;
    bool started = false;
    bool trailer = false;  // the last record line read is "0 TRLR"
    while (!reader->AtEnd()) {
      host_.DoEvents();
      if (app_.Cancel) {
        if (host_.MsgBox("Import Cancelled - Confirm?", ui::mb::YesNo | ui::mb::Exclamation,
                         kCaption) == ui::Answer::Yes) {
          break;
        }
        app_.Cancel = false;
      }
      std::string_view line = reader->NextLine();
      ++lines;
      if (!started) {  // a GEDCOM file begins with its level-0 HEAD line
        if (!line.empty() && line[0] != '0') {
          throw GedcomError(
              gedFile + ": line " + std::to_string(lines) +
              " does not start with the level 0 of a record: this is not a GEDCOM file");
        }
        started = !line.empty();
      }
      count += line.size() + terminator;
      if (count - shown >= step) {
        shown = count;
        ProgressBar1.SetValue(
            static_cast<long>(std::min<std::uint64_t>(count, reader->FileLength())));
      }
      std::string_view text = common::TrimLeft(line);
      if (!text.empty() && text[0] == '0') {
        trailer = common::EqualsNoCase(common::Trim(text.substr(1)), "TRLR");
      }
      importer.ProcessLine(line);
    }
    reader->Close();
    if (app_.Cancel) {
      db->Rollback();  // undoes everything this import wrote
      began = false;
    } else {
      if (!started) {  // only line breaks (a file of carriage returns, say)
        throw GedcomError(gedFile + ": the file holds only empty lines: this is not a GEDCOM file");
      }
      importer.Finish();
      // The counts are saved with the records, so a process killed right after the commit
      // leaves no stale counts behind.
      RefreshCounts(tree, app_.DbPath);
      db->CommitTrans();
      began = false;
      Saved = true;
      NoTrailer = !trailer;
      LinesRead = lines;
      Unstored = importer.Unstored();
    }
  } catch (const ImportFailure& failure) {
    abort(failure.what(), ui::mb::OKOnly, kAppTitle);
    return;
  } catch (const std::exception& e) {
    abort("Error in ReadGED\r\n" + std::string(e.what()), ui::mb::OKOnly | ui::mb::Critical,
          "Load GEDCOM");
    return;
  }
  Unload();
  host_.SetPointer(ui::Pointer::Default);
}

}  // namespace kw::gedcom
