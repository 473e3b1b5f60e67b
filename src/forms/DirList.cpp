// The output directory chooser.
#include "forms/DirList.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/App.h"
#include "forms/Options.h"

namespace kw::forms {

namespace fs = std::filesystem;

namespace {

// The folder to open on: the one named in DirName when it exists, else the current folder.
std::string StartFolder(const std::string& dirName) {
  std::error_code ec;
  if (!dirName.empty() && fs::is_directory(dirName, ec)) {
    fs::path p = fs::absolute(dirName, ec).lexically_normal();
    std::string text = p.string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    if (!ec) return text;
  }
  fs::path here = fs::current_path(ec);
  return ec ? std::string("/") : here.string();
}

// The root among `roots` that holds `folder` (the longest that does), "/" when none.
std::string RootOf(const std::vector<std::string>& roots, const std::string& folder) {
  std::string best = "/";
  for (const std::string& root : roots) {
    bool holds = folder == root || (folder.compare(0, root.size(), root) == 0 &&
                                    (root.back() == '/' || folder[root.size()] == '/'));
    if (holds && root.size() > best.size()) best = root;
  }
  return best;
}

}  // namespace

DirList::DirList(app::App& app)
    : Form(app.host, "DirList", "Create HTML In Directory", 4800, 5028, 70),
      Drive1(*this, "Drive1", {120, 120, 4560, 315}),
      Dir1(*this, "Dir1", {120, 540, 4560, 3060}),
      Label1(*this, "Label1", {120, 3690, 4560, 615},
             "Choose a Directory in which to create the HTML File(s) with a Double-Click of "
             "the Mouse."),
      OkButton(*this, "OkButton", {960, 4500, 1215, 375}, "Ok"),
      CanButton(*this, "CanButton", {2625, 4500, 1215, 375}, "Cancel"),
      app_(app) {
  OkButton.SetDefault(true);
  CanButton.SetCancel(true);
  Drive1.Change = [this] { Drive1_Change(); };
  Dir1.Change = [this] { Dir1_Change(); };
  Dir1.Click = [this] { Dir1_Click(); };
  OkButton.Click = [this] { OkButton_Click(); };
  CanButton.Click = [this] { CanButton_Click(); };
  EndDesign();
}

std::vector<std::string> DirList::Roots() {
  std::vector<std::string> roots{"/"};
  const char* home = std::getenv("HOME");
  std::error_code ec;
  if (home && *home && fs::is_directory(home, ec)) {
    std::string text = fs::path(home).lexically_normal().string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    if (text != "/") roots.push_back(text);
  }
  return roots;
}

void DirList::Form_Load() {
  ui::CenterForm(*this);
  // Opening the chooser changes nothing in the options dialog: only what the user does here.
  loading_ = true;
  std::vector<std::string> roots = Roots();
  Drive1.SetDrives(roots);
  std::string start = StartFolder(app_.Options().DirName.Text());
  Drive1.SetDrive(RootOf(roots, start));
  Dir1.SetPath(start);
  loading_ = false;
  // The keyboard starts in the folder list, at the open folder.
  Dir1.SetFocus();
}

void DirList::Drive1_Change() {
  if (loading_) return;
  Dir1.SetPath(Drive1.Drive());
}

void DirList::Dir1_Change() { CopyPath(); }

void DirList::Dir1_Click() { CopyPath(); }

void DirList::OkButton_Click() { Hide(); }

void DirList::CanButton_Click() { Hide(); }

void DirList::CopyPath() {
  if (loading_) return;
  app_.Options().DirName.SetText(Dir1.Path());
}

}  // namespace kw::forms
