// The report window: a small progress window (status line and Cancel) over a report run.
// GenerateReport runs one report with the settings of the options dialog (report::Generate),
// shows how it ends and then offers to open the first page in the web browser.
//
// The window shows itself at the run's first status and lets window events run wherever the run
// asks whether to stop; Cancel sets the program's cancel flag, which the run then reads. After
// the run the window hides, except when a cancel ended it before any page was written (it stays
// shown, as it always has).
#pragma once

#include <string>
#include <string_view>

#include "forms/JobFlags.h"
#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::forms {

class GenStatus : public ui::Form {
 public:
  explicit GenStatus(app::App& app);
  ~GenStatus() override;

  // One complete run: the checks of the options, the report, the message when it ended early,
  // and the offer to browse its first page.
  void GenerateReport();

  ui::Label FileInfo;       // "Initializing..." or "Creating " + page path
  ui::Button CancelButton;  // sets the cancel flag

  // The job's cancel and armed flags.
  JobFlags Flags;

  // The full path of the first page of the last run that completed ("" when none did).
  const std::string& FirstPage() const { return firstPage_; }

 protected:
  void Form_Load() override;

 private:
  class RunProgress;
  // Shows the window (when hidden: caption, cleared cancel flag) with `text` as its status.
  void ShowStatus(std::string_view text);
  // The browse question ("Browse File Now"), then the page opened as View > HTML Files opens one.
  void OfferBrowse(const std::string& firstPage);

  app::App& app_;
  std::string firstPage_;
};

}  // namespace kw::forms
