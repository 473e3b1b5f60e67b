// Help topics: the help of this program is a folder of HTML pages, one page per topic number,
// beside the program (or the docs/help folder of the source tree while developing).
#pragma once

#include <filesystem>
#include <string>

namespace kw::common {

// The commands a help call carries, with the numbers of the classic help interface.
enum class HelpCommand { Context = 1, Quit = 2, Contents = 3, HelpOnHelp = 4 };

// The help folder for a program folder: folder + "/" + "help", with no doubled "/" when the
// folder already ends in one (a program in the root folder).
std::string HelpFolderFor(std::string programFolder);

// The page that shows a help command: "<topic>.html", "contents.html" or "howtohelp.html" in
// the help folder; empty for Quit.
std::filesystem::path HelpPage(const std::filesystem::path& helpFolder, HelpCommand command,
                               long data);

// The page shown when the topic asked for has no page.
std::string MissingHelpPage(long topic);

// Where the help folder is for a program running from `exeFolder`: "help" beside the program
// (installed), else the source tree's docs/help found by walking up from the program's folder.
std::filesystem::path LocateHelpFolder(const std::filesystem::path& exeFolder);

}  // namespace kw::common
