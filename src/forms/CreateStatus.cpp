// The window that builds a new tree file.
#include "forms/CreateStatus.h"

#include <filesystem>

#include "app/App.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "db/DbError.h"
#include "db/TreeFiles.h"

namespace kw::forms {

namespace {

// Used both as the window's caption and as the title of every message box it shows.
constexpr const char* kTitle = "Create Database";

}  // namespace

// The build's progress in this window: the bar shows the steps, Cancel is seen while events run.
class CreateStatus::Progress final : public common::Progress {
 public:
  explicit Progress(CreateStatus& w) : w_(w) {}
  // Only the first step sets the hourglass, the caption, the bar's range (0 to `total`) and the
  // label's text. Later steps only move the bar, and a `done` of 0 leaves it alone: with a total
  // of 5, steps (0, 5) and then (3, 5) give a range of 0–5 and a value of 3.
  void Step(std::string_view text, long long done, long long total) override {
    if (!started_) {
      started_ = true;
      w_.host_.SetPointer(ui::Pointer::ArrowHourglass);
      w_.SetCaption(kTitle);
      w_.ProgressBar1.SetRange(0, static_cast<long>(total));
      w_.FileInfo.SetCaption(std::string(text));
    }
    if (done > 0) w_.ProgressBar1.SetValue(static_cast<long>(done));
  }
  // Events run before the flag is read, so a Cancel click waiting in the queue is seen at this
  // step.
  bool Cancelled() override { return w_.CancelledAfterEvents(); }

 private:
  CreateStatus& w_;
  bool started_ = false;
};

CreateStatus::CreateStatus(app::App& app)
    : Form(app.host, "CreateStatus", kTitle, 7596, 1224, 30),
      FileInfo(*this, "FileInfo", {240, 120, 7092, 252}),
      ProgressBar1(*this, "ProgressBar1", {840, 480, 5892, 252}),
      OkButton(*this, "OkButton", {2520, 840, 852, 252}, "Ok"),
      CancelButton(*this, "CancelButton", {3960, 840, 852, 252}, "Cancel"),
      app_(app) {
  FixedDialog = true;
  ControlBox = false;
  FileInfo.SetFontBold(true);
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);
  OkButton.Click = [this] { OkButton_Click(); };
  CancelButton.Click = [this] { CancelButton_Click(); };
  EndDesign();
}

void CreateStatus::Form_Load() {
  ui::CenterForm(*this);
  // Cleared at each load, so Built reports only a build finished during this showing.
  built_ = false;
  ProgressBar1.SetVisible(false);
  OkButton.SetCaption("Ok");
  FileInfo.SetCaption("Create " + common::ShortPath(app_.DbPath()));
}

void CreateStatus::OkButton_Click() {
  // The first press clears Armed. Any later press, when the button reads "Close", only unloads the
  // window.
  if (!Flags.Armed) {
    Unload();
    return;
  }
  OkButton.SetEnabled(false);
  Flags.Armed = false;
  std::error_code ec;
  replace_ = false;
  // symlink_status counts a link at the path as something there, even when its target is missing.
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(app_.DbPath(), ec));
  if (exists && !db::IsTreeFile(app_.DbPath())) {
    // Never replaced by a tree: it may be the very GEDCOM file the tree was to be made from.
    host_.MsgBox(
        common::ShortPath(app_.DbPath()) + " is not a family tree file; choose another name",
        ui::mb::OKOnly | ui::mb::Exclamation, kTitle);
    Unload();
    return;
  }
  if (exists) {
    // Replacing a tree destroys it: No is the default answer.
    ui::Answer answer =
        host_.MsgBox(common::ShortPath(app_.DbPath()) + " Already Exists" +
                         std::string(common::kLineBreak) + "Overwrite?",
                     ui::mb::YesNo | ui::mb::Question | ui::mb::DefaultButton2, kTitle);
    // Any answer but Yes, including closing the box, leaves the file untouched.
    if (answer != ui::Answer::Yes) {
      Unload();
      return;
    }
    replace_ = true;
  }
  ProgressBar1.SetVisible(true);
  try {
    CreateFiles();
  } catch (const db::DbError& e) {
    host_.SetPointer(ui::Pointer::Default);
    host_.MsgBox(std::string(e.what()), ui::mb::OKOnly | ui::mb::Exclamation, kTitle);
    Unload();
    return;
  }
  // A cancel during the build has already unloaded the window through CancelButton_Click, so no
  // control is updated.
  if (Flags.Cancel) return;
  OkButton.SetEnabled(true);
  OkButton.SetCaption("Close");
  CancelButton.SetEnabled(false);
  // Esc closes the window as Enter does: there is nothing left to cancel.
  CancelButton.SetCancel(false);
  OkButton.SetCancel(true);
  ProgressBar1.SetVisible(false);
  FileInfo.SetCaption("DataBase " + common::ShortPath(app_.DbPath()) + " has been created");
}

void CreateStatus::CancelButton_Click() {
  // The cancel flag is set only once Ok has started the job (Armed cleared). Before that, Cancel
  // just closes the window.
  if (!Flags.Armed) Flags.Cancel = true;
  Unload();
}

bool CreateStatus::CancelledAfterEvents() {
  host_.DoEvents();
  return Flags.Cancel;
}

void CreateStatus::CreateFiles() {
  Progress progress(*this);
  // replace_ is consumed here, so a later call never replaces a file without a fresh Yes.
  const bool replace = replace_;
  replace_ = false;
  // A cancelled build leaves built_ false and hides the window.
  if (db::CreateTree(app_.DbPath(), progress, replace) == db::CreateOutcome::Cancelled) {
    host_.SetPointer(ui::Pointer::Default);
    Hide();
    return;
  }
  built_ = true;
  host_.SetPointer(ui::Pointer::Default);
}

}  // namespace kw::forms
