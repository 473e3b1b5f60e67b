// The File menu's list of the trees opened last (up to five, newest first), kept in the per-user
// settings (application "Kinweaver", section "Recent", keys "Tree1" to "Tree5").
#pragma once

#include <string>
#include <vector>

namespace kw::app {
class App;
}

namespace kw::forms {

inline constexpr int kRecentTrees = 5;

// The paths of the list, newest first.
std::vector<std::string> RecentTrees(app::App& app);
// Puts `path` first in the list (once), drops what passes five, stores the list and shows it.
void RememberTree(app::App& app, const std::string& path);
// Shows the stored list in the File menu: one item per tree, the others and the separator below
// them hidden while unused.
void ShowRecentTrees(app::App& app);
// The click on the list's item `index` (0 the newest): the tree open now is closed and that one
// opened. A file that is no longer there is taken off the list, and the user told.
void OpenRecentTree(app::App& app, int index);

}  // namespace kw::forms
