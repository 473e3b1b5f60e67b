// The File menu's list of recent trees.
#include "forms/RecentTrees.h"

#include <algorithm>
#include <filesystem>

#include "app/App.h"
#include "forms/Menu.h"
#include "forms/TreeCommands.h"

namespace kw::forms {

namespace {

constexpr const char* kApp = "Kinweaver";
constexpr const char* kSection = "Recent";

// Slot 0 is stored under "Tree1" and slot 4 under "Tree5".
std::string Key(int i) { return "Tree" + std::to_string(i + 1); }

// Writes all kRecentTrees slots, with an empty string in those past the end of `paths`, so a
// dropped entry does not linger under a higher key. The menu is then redrawn from what was just
// stored.
void Store(app::App& app, const std::vector<std::string>& paths) {
  for (int i = 0; i < kRecentTrees; ++i) {
    app.host.SaveSetting(
        kApp, kSection, Key(i),
        i < static_cast<int>(paths.size()) ? paths[static_cast<std::size_t>(i)] : std::string());
  }
  ShowRecentTrees(app);
}

// A menu caption shows "&" as the mark of its access key; "&&" is one "&".
std::string MenuText(const std::string& text) {
  // Doubles each "&", so "R&D.kwt" becomes "R&&D.kwt". The menu then shows it as "R&D.kwt" instead
  // of taking "D" as the access key.
  std::string out;
  for (char c : text) {
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

}  // namespace

std::vector<std::string> RecentTrees(app::App& app) {
  std::vector<std::string> paths;
  for (int i = 0; i < kRecentTrees; ++i) {
    std::string path = app.host.GetSetting(kApp, kSection, Key(i), "");
    // Empty slots and repeats are skipped, so each path comes back once, in the order of its first
    // slot.
    if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) {
      paths.push_back(path);
    }
  }
  return paths;
}

void RememberTree(app::App& app, const std::string& path) {
  std::error_code ec;
  // The path is made absolute and normalised, so "dir/../smith.kwt" and the same file by its full
  // path share one entry. If absolute fails, the path is kept as given.
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  const std::string entry = ec ? path : full.lexically_normal().string();
  std::vector<std::string> paths = RecentTrees(app);
  // Any earlier copy is removed before the front insert, so reopening a tree moves it to the top
  // instead of listing it twice. The resize then cuts a sixth entry.
  paths.erase(std::remove(paths.begin(), paths.end(), entry), paths.end());
  paths.insert(paths.begin(), entry);
  if (paths.size() > static_cast<std::size_t>(kRecentTrees)) paths.resize(kRecentTrees);
  Store(app, paths);
}

void ShowRecentTrees(app::App& app) {
  Menu& m = app.Menu();
  const std::vector<std::string> paths = RecentTrees(app);
  ui::MenuItem* items[] = {&m.mnuRecent1, &m.mnuRecent2, &m.mnuRecent3, &m.mnuRecent4,
                           &m.mnuRecent5};
  for (std::size_t i = 0; i < std::size(items); ++i) {
    const bool used = i < paths.size();
    // The "&1 " prefix makes each item's digit its access key.
    items[i]->SetCaption("&" + std::to_string(i + 1) + " " + (used ? MenuText(paths[i]) : ""));
    items[i]->SetVisible(used);
    items[i]->SetEnabled(used);
  }
  m.mnuRecentSep.SetVisible(!paths.empty());
}

void OpenRecentTree(app::App& app, int index) {
  std::vector<std::string> paths = RecentTrees(app);
  if (index < 0 || index >= static_cast<int>(paths.size())) return;
  const std::string path = paths[static_cast<std::size_t>(index)];
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // Erasing shifts the later entries up one slot, and Store rewrites every key and redraws the
    // menu.
    paths.erase(paths.begin() + index);
    Store(app, paths);
    app.host.MsgBox(path + " no longer exists; it has been taken off the list of recent trees.",
                    ui::mb::OKOnly | ui::mb::Exclamation, "Open Database");
    return;
  }
  // The tree open now is closed before the chosen one is opened.
  if (app.Tree()) CloseDbCommand(app);
  OpenDbFile(app, path);
}

}  // namespace kw::forms
