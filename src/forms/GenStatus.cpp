// The report window.
#include "forms/GenStatus.h"

#include "app/App.h"
#include "common/Progress.h"
#include "common/Text.h"
#include "forms/Browser.h"
#include "forms/Options.h"
#include "report/Generate.h"

namespace kw::forms {

namespace {

constexpr const char* kCaption = "Generate HTML Code";
constexpr const char* kRunTitle = "Generate HTML";

}  // namespace

// The run's progress in this window: the status line, and the window's events let run (where
// Cancel is pressed) before the cancel flag is read.
class GenStatus::RunProgress final : public common::Progress {
 public:
  explicit RunProgress(GenStatus& window) : window_(window) {}
  // The step counts are ignored: the window shows only the status text.
  void Step(std::string_view text, long long, long long) override { window_.ShowStatus(text); }
  bool Cancelled() override {
    // Events run first, so a Cancel click is handled before the flag is read.
    window_.host_.DoEvents();
    return window_.Flags.Cancel;
  }

 private:
  GenStatus& window_;
};

GenStatus::GenStatus(app::App& app)
    : Form(app.host, "GenStatus", kCaption, 4800, 1215, 0),
      FileInfo(*this, "FileInfo", {120, 120, 4560, 495}, ""),
      CancelButton(*this, "CancelButton", {1800, 720, 1200, 375}, "Cancel"),
      app_(app) {
  FixedDialog = true;
  ControlBox = false;
  CancelButton.SetCancel(true);
  // Cancel only sets the flag. The run stops when it next asks whether to stop.
  CancelButton.Click = [this] { Flags.Cancel = true; };
  EndDesign();
}

GenStatus::~GenStatus() = default;

void GenStatus::Form_Load() { ui::CenterForm(*this); }

void GenStatus::ShowStatus(std::string_view text) {
  // The window is shown by the first status of a run, and the cancel flag is cleared then, so a
  // cancel left from an earlier run does not stop this one.
  if (!IsVisible()) {
    SetCaption(kCaption);
    FileInfo.SetCaption(std::string(text));
    Show();
    Flags.Cancel = false;
  }
  FileInfo.SetCaption(std::string(text));
}

void GenStatus::GenerateReport() {
  Options& opt = app_.Options();
  // Options that fail their checks end the run before anything is written.
  if (!opt.ValidateOptions()) return;
  host_.SetPointer(ui::Pointer::ArrowHourglass);
  // Cleared first, so a run that fails or is cancelled leaves FirstPage empty.
  firstPage_.clear();

  report::ReportSettings settings = opt.Settings();
  RunProgress progress(*this);
  report::RunResult result = report::Generate(app_.Tables(), settings, progress);
  // When the run lowered the file limit, the options dialog shows the value it used.
  if (!result.LoweredFileMax.empty()) opt.FileMax.SetText(result.LoweredFileMax);

  if (result.End == report::RunEnd::Failed) {
    // The pages written so far stay; the user learns that the report is not complete.
    Hide();
    host_.SetPointer(ui::Pointer::Default);
    host_.MsgBox("The report ended early." + std::string(common::kLineBreak) + result.Error,
                 ui::mb::OKOnly | ui::mb::Exclamation, kRunTitle);
    opt.Hide();
    return;
  }
  // The window stays shown only when a cancel ended the run before any page was written.
  if (result.End != report::RunEnd::Cancelled || result.PagesWritten > 0) Hide();
  host_.SetPointer(ui::Pointer::Default);

  // A cancelled run, or one with no first page, gets no offer to browse.
  if (!Flags.Cancel && !result.FirstPage.empty()) {
    firstPage_ = result.FirstPage;
    OfferBrowse(firstPage_);
  }
  opt.Hide();
}

void GenStatus::OfferBrowse(const std::string& firstPage) {
  if (host_.MsgBox("Browse File Now", ui::mb::YesNo | ui::mb::Question, kRunTitle) !=
      ui::Answer::Yes) {
    return;
  }
  // Any failure to open the page is shown in a box titled "Generate HTML".
  app_.Browser().OpenPage(firstPage, kRunTitle);
}

}  // namespace kw::forms
