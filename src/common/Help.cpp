// Help topics as a folder of HTML pages.
#include "common/Help.h"

#include "common/Text.h"

// The help folder relative to the folder the programs are installed in, from the install layout.
#ifndef KW_HELP_FROM_BINDIR
#define KW_HELP_FROM_BINDIR "../share/kinweaver/help"
#endif

namespace kw::common {

// Trim strips only spaces, so "/usr/bin " gives "/usr/bin/help" and the root "/" gives "/help"; an
// empty folder also gives "/help".
std::string HelpFolderFor(std::string programFolder) {
  std::string folder(Trim(programFolder));
  if (!folder.empty() && folder.back() == '/') return folder + "help";
  return folder + "/help";
}

// A Context command takes `data` as the topic number, so 42 gives "42.html". Quit leaves the
// switch and gets the empty path.
std::filesystem::path HelpPage(const std::filesystem::path& helpFolder, HelpCommand command,
                               long data) {
  switch (command) {
    case HelpCommand::Context:
      return helpFolder / (std::to_string(data) + ".html");
    case HelpCommand::Contents:
      return helpFolder / "contents.html";
    case HelpCommand::HelpOnHelp:
      return helpFolder / "howtohelp.html";
    case HelpCommand::Quit:
      break;
  }
  return {};
}

// `topic` is read only for Context; every other command, Quit included, gets the contents page.
std::string MissingHelpPage(HelpCommand command, long topic) {
  if (command != HelpCommand::Context) {
    return "<html><head><title>No help contents</title></head><body>"
           "<h1>No help contents</h1><p>The help pages of this program were not found.</p>"
           "</body></html>";
  }
  return "<html><head><title>No help for this topic</title></head><body>"
         "<h1>No help for this topic</h1><p>There is no help page for topic " +
         std::to_string(topic) +
         ". Open the <a href=\"contents.html\">contents</a> to find the help you need.</p>"
         "</body></html>";
}

// For "/opt/kw/bin" the order is "/opt/kw/share/kinweaver/help", "/opt/kw/bin/help", then
// "docs/help" under "/opt/kw/bin", "/opt/kw", "/opt" and "/". lexically_normal folds the "bin/.."
// step of the installed place.
std::vector<std::filesystem::path> HelpFolderCandidates(const std::filesystem::path& exeFolder) {
  const std::filesystem::path folder = exeFolder.lexically_normal();
  std::vector<std::filesystem::path> candidates{(folder / KW_HELP_FROM_BINDIR).lexically_normal(),
                                                HelpFolderFor(folder.string())};
  for (std::filesystem::path dir = folder; !dir.empty(); dir = dir.parent_path()) {
    candidates.push_back(dir / "docs" / "help");
    // The root is its own parent, so the walk stops there. A relative folder instead ends when
    // parent_path becomes empty.
    if (dir == dir.parent_path()) break;
  }
  return candidates;
}

// The error code keeps is_directory from throwing, so an unreadable candidate counts as no folder.
// The front entry always exists, since the list starts with two entries.
std::filesystem::path LocateHelpFolder(const std::filesystem::path& exeFolder) {
  const std::vector<std::filesystem::path> candidates = HelpFolderCandidates(exeFolder);
  std::error_code ec;
  for (const std::filesystem::path& candidate : candidates) {
    if (std::filesystem::is_directory(candidate, ec)) return candidate;
  }
  return candidates.front();
}

}  // namespace kw::common
