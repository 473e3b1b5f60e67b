// The browser set-up window ("Browser Selection") and View > HTML Files. The web browser's full
// path is the program's one per-user setting (application "Kinweaver", section "Browser", key
// "Path"); a page is opened by starting that program with the page's path as its one argument,
// with no shell in between.
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::forms {

class Browser : public ui::Form {
 public:
  explicit Browser(app::App& app);

  // View > HTML Files: asks for a page, asks for the browser while none is set, and opens the
  // page in it. A cancelled file dialog or browser set-up ends the command quietly.
  void ViewHtmlFiles();

  ui::Label Label2;  // the blue explanation
  ui::Label Label1;  // "Path for Browser:"
  ui::TextBox BrowserPath;
  ui::Button BrowseButton;
  ui::Button ApplyButton;
  // "Cancel", or "Close" when opened by File > Browser Setup; sets Cancelled.
  ui::Button CancelButton;
  ui::Button HelpButton;

  void BrowserPath_Change();
  void BrowseButton_Click();
  void ApplyButton_Click();
  void CancelButton_Click();
  void HelpButton_Click();

  // Set by CancelButton; cleared by whoever shows the window and then asks.
  bool Cancelled = false;

 protected:
  void Form_Load() override;

 private:
  app::App& app_;
};

}  // namespace kw::forms
