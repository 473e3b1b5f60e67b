// The browser set-up window and View > HTML Files.
#include "forms/Browser.h"

#include <optional>
#include <string>

#include "app/App.h"
#include "common/Text.h"
#include "forms/HelpCalls.h"

namespace kw::forms {

namespace {

constexpr const char* kApp = "Kinweaver";
constexpr const char* kSection = "Browser";
constexpr const char* kKey = "Path";
constexpr long kCyan = 0xFFFF00;  // red + 256 * green + 65536 * blue
constexpr long kBlue = 0xFF0000;

std::string StoredPath(ui::Host& host) {
  return std::string(common::StripWhiteSpace(host.GetSetting(kApp, kSection, kKey, "")));
}

}  // namespace

Browser::Browser(app::App& app)
    : Form(app.host, "Browser", "Browser Selection", 6480, 1716, 30),
      Label2(*this, "Label2", {120, 60, 6240, 615},
             "Enter the Full Path and File name (Including the drive designation) of your "
             "Internet  Browser or Click the Browse button to find the File. After "
             "Entering/Choosing, click the Apply Button to Save."),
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
  BrowserPath.SetText(host_.GetSetting(kApp, kSection, kKey, ""));
  BrowserPath.SetSelection(0, static_cast<int>(BrowserPath.Text().size()));
  ApplyButton.SetEnabled(false);
}

void Browser::BrowserPath_Change() { ApplyButton.SetEnabled(true); }

void Browser::BrowseButton_Click() {
  // Programs carry no extension here, so the dialog lists every file.
  std::optional<std::string> chosen =
      host_.ShowOpen({"Select Internet Browser", "Program Files", "*", ""});
  if (chosen) BrowserPath.SetText(*chosen);
}

void Browser::ApplyButton_Click() {
  host_.SaveSetting(kApp, kSection, kKey, std::string(common::StripWhiteSpace(BrowserPath.Text())));
}

void Browser::CancelButton_Click() {
  Cancelled = true;
  Unload();
}

void Browser::HelpButton_Click() { HelpContext(app_, 30); }

void Browser::ViewHtmlFiles() {
  std::optional<std::string> document =
      host_.ShowOpen({"Browse Document", "Internet Documents", "*.htm;*.html", "*.htm;*.html"});
  if (!document) return;

  std::string browser = StoredPath(host_);
  while (browser.empty()) {
    Cancelled = false;
    Load();
    CancelButton.SetCaption("Cancel");
    ShowModal();
    if (Cancelled) return;
    browser = StoredPath(host_);
  }

  // The browser gets the page as its one argument: no shell, so blanks and quotes in either
  // path reach it as they are.
  host_.SetPointer(ui::Pointer::Hourglass);
  bool started = host_.StartProgram({browser, *document});
  host_.SetPointer(ui::Pointer::Default);
  if (!started) {
    host_.MsgBox("The browser " + browser + " could not be started.",
                 ui::mb::OKOnly | ui::mb::Exclamation, "Browse Document");
  }
}

}  // namespace kw::forms
