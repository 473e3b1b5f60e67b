// Help topics as a folder of HTML pages.
#include "common/Help.h"

#include "common/Text.h"

namespace kw::common {

std::string HelpFolderFor(std::string programFolder) {
  std::string folder(Trim(programFolder));
  if (!folder.empty() && folder.back() == '/') return folder + "help";
  return folder + "/help";
}

std::filesystem::path HelpPage(const std::filesystem::path& helpFolder, HelpCommand command,
                               long data) {
  switch (command) {
    case HelpCommand::Context: return helpFolder / (std::to_string(data) + ".html");
    case HelpCommand::Contents: return helpFolder / "contents.html";
    case HelpCommand::HelpOnHelp: return helpFolder / "howtohelp.html";
    case HelpCommand::Quit: break;
  }
  return {};
}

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

std::vector<std::filesystem::path> HelpFolderCandidates(const std::filesystem::path& exeFolder) {
  std::vector<std::filesystem::path> folders{HelpFolderFor(exeFolder.string())};
  for (std::filesystem::path dir = exeFolder; !dir.empty(); dir = dir.parent_path()) {
    folders.push_back(dir / "docs" / "help");
    if (dir == dir.parent_path()) break;
  }
  return folders;
}

std::filesystem::path LocateHelpFolder(const std::filesystem::path& exeFolder) {
  std::vector<std::filesystem::path> folders = HelpFolderCandidates(exeFolder);
  std::error_code ec;
  for (const std::filesystem::path& folder : folders) {
    if (std::filesystem::is_directory(folder, ec)) return folder;
  }
  return folders.front();
}

}  // namespace kw::common
