// The browser set-up window and View > HTML Files.
#include "forms/Browser.h"

#include <optional>
#include <string>

#include "app/App.h"
#include "common/Text.h"
#include "forms/HelpCalls.h"

namespace kw::forms {

namespace {

// Form_Load, ApplyButton_Click and StoredPath all read or write the same application, section and
// key.
constexpr const char* kApp = "Kinweaver";
constexpr const char* kSection = "Browser";
constexpr const char* kKey = "Path";
constexpr long kCyan = 0xFFFF00;  // red + 256 * green + 65536 * blue
constexpr long kBlue = 0xFF0000;

std::string StoredPath(ui::Host& host) {
  // Blanks are stripped, so a stored path made only of blanks counts as empty and the desktop's
  // default browser is used.
  return std::string(common::StripWhiteSpace(host.GetSetting(kApp, kSection, kKey, "")));
}

}  // namespace

Browser::Browser(app::App& app)
    : Form(app.host, "Browser", "Browser Selection", 6480, 1716, 30),
      Label2(*this, "Label2", {120, 60, 6240, 615},
             "Optional: pages open in the desktop's default web browser. To use another, enter "
             "the full path of its program (such as /usr/bin/browser-name) or click Browse to "
             "find it, then click Apply to save it. Apply with an empty path goes back to the "
             "default."),
      Label1(*this, "Label1", {120, 810, 1680, 255}, "Path for Browser:"),
      BrowserPath(*this, "BrowserPath", {1800, 750, 4560, 315}),
      BrowseButton(*this, "BrowseButton", {600, 1230, 1095, 375}, "Browse"),
      ApplyButton(*this, "ApplyButton", {1995, 1230, 1095, 375}, "Apply"),
      CancelButton(*this, "CancelButton", {3390, 1230, 1095, 375}, "Cancel"),
      HelpButton(*this, "HelpButton", {4785, 1230, 1095, 375}, "Help"),
      app_(app) {
  BackColor = kCyan;
  Label1.SetBackColor(kCyan);
  Label2.SetBackColor(kCyan);
  Label2.SetForeColor(kBlue);
  CancelButton.SetCancel(true);
  BrowserPath.Change = [this] { BrowserPath_Change(); };
  BrowseButton.Click = [this] { BrowseButton_Click(); };
  ApplyButton.Click = [this] { ApplyButton_Click(); };
  CancelButton.Click = [this] { CancelButton_Click(); };
  HelpButton.Click = [this] { HelpButton_Click(); };
  EndDesign();
}

void Browser::Form_Load() {
  ui::CenterForm(*this);
  // The raw stored setting is shown without trimming, and all of it is selected so typing replaces
  // it.
  BrowserPath.SetText(host_.GetSetting(kApp, kSection, kKey, ""));
  BrowserPath.SetSelection(0, static_cast<int>(BrowserPath.Text().size()));
  // This comes after SetText, so a Change raised by filling the box does not leave Apply enabled.
  ApplyButton.SetEnabled(false);
}

// Apply is enabled by any edit, including a path put in by Browse.
void Browser::BrowserPath_Change() { ApplyButton.SetEnabled(true); }

void Browser::BrowseButton_Click() {
  // Programs carry no extension here, so the dialog lists every file.
  std::optional<std::string> chosen =
      host_.ShowOpen({"Select Internet Browser", "Program Files", "*", ""});
  if (chosen) BrowserPath.SetText(*chosen);
}

void Browser::ApplyButton_Click() {
  // The trimmed path is saved. The window stays open and Apply stays enabled.
  host_.SaveSetting(kApp, kSection, kKey, std::string(common::StripWhiteSpace(BrowserPath.Text())));
}

void Browser::CancelButton_Click() {
  // Cancelled is set only here; Apply does not set it.
  Cancelled = true;
  Unload();
}

void Browser::HelpButton_Click() { HelpContext(app_, 30); }

void Browser::ViewHtmlFiles() {
  std::optional<std::string> document =
      host_.ShowOpen({"Browse Document", "Internet Documents", "*.htm;*.html", "*.htm;*.html"});
  // A cancelled file dialog opens nothing.
  if (!document) return;

  OpenPage(*document, "Browse Document");
}

void Browser::OpenPage(const std::string& page, const std::string& title) {
  const std::string browser = StoredPath(host_);
  host_.SetPointer(ui::Pointer::Hourglass);
  // A browser that was set up gets the page as its one argument: no shell, so blanks and quotes
  // in either path reach it as they are. Without one, the desktop opens the page.
  const bool opened =
      browser.empty() ? host_.OpenDocument(page) : host_.StartProgram({browser, page});
  host_.SetPointer(ui::Pointer::Default);
  // The pointer is reset before either message, and each message points the user to File > Browser
  // Setup in its own way.
  if (opened) return;
  if (browser.empty()) {
    host_.MsgBox("The page " + page +
                     " could not be opened: the desktop has no web browser for it. Choose one "
                     "with File > Browser Setup.",
                 ui::mb::OKOnly | ui::mb::Exclamation, title);
  } else {
    host_.MsgBox("The browser " + browser + " could not be started." +
                     std::string(common::kLineBreak) +
                     "Check its path in File > Browser Setup, or empty the path there to use the "
                     "desktop's default browser.",
                 ui::mb::OKOnly | ui::mb::Exclamation, title);
  }
}

}  // namespace kw::forms
