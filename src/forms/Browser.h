// The browser set-up window ("Browser Selection") and View > HTML Files. The web browser's full
// path is a per-user setting (application "Kinweaver", section "Browser", key "Path"), which
// may stay empty: a page is then opened by the desktop's own handler for web pages
// (Host::OpenDocument); with a path set, by starting that program with the page's path as its
// one argument, with no shell in between.
#pragma once

#include <string>

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::forms {

class Browser : public ui::Form {
 public:
  explicit Browser(app::App& app);

  // View > HTML Files: asks for a page and opens it in the browser set up, or with the desktop's
  // handler when none is. A cancelled file dialog ends the command quietly; a page that could
  // not be opened is said to be so.
  void ViewHtmlFiles();
  // Opens `page` as View > HTML Files does once the page is chosen; a failure is told in a
  // message box titled `title`.
  void OpenPage(const std::string& page, const std::string& title);

  ui::Label Label2;  // the blue explanation
  ui::Label Label1;  // "Path for Browser:"
  ui::TextBox BrowserPath;
  ui::Button BrowseButton;
  ui::Button ApplyButton;
  // "Close" when opened by File > Browser Setup; sets Cancelled.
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
