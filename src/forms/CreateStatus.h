// The window that builds a new tree file: it asks before replacing an existing file, shows the
// progress of the build and lets the user cancel it between steps.
#pragma once

#include "forms/JobFlags.h"
#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::forms {

class CreateStatus : public ui::Form {
 public:
  explicit CreateStatus(app::App& app);

  ui::Label FileInfo;
  ui::ProgressBar ProgressBar1;
  ui::Button OkButton;
  ui::Button CancelButton;

  void OkButton_Click();
  void CancelButton_Click();
  // Builds every table of the tree at the database path (replacing the file there when the
  // user has just said so).
  void CreateFiles();

  // The job's cancel and armed flags.
  JobFlags Flags;

  // True once CreateFiles has run to its end (the tree is complete).
  bool Built() const { return built_; }

 protected:
  void Form_Load() override;

 private:
  // Lets events run and tells whether the user cancelled.
  bool CancelledAfterEvents();

  class Progress;

  app::App& app_;
  bool built_ = false;
  bool replace_ = false;  // the user agreed to replace the file at the path
};

}  // namespace kw::forms
