// Help topics: the help of this program is a folder of HTML pages, one page per topic number,
// beside the program (or the docs/help folder of the source tree while developing).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

// The page shown when the page of a help command is missing: "No help for this topic" for a
// topic, "No help contents" for the contents and the help on help.
std::string MissingHelpPage(HelpCommand command, long topic);

// The folders where the help pages may be for a program running from `exeFolder`, in the order
// they are tried: "help" beside the program (the build copies docs/help there), then the
// source tree's docs/help above the program's folder.
std::vector<std::filesystem::path> HelpFolderCandidates(const std::filesystem::path& exeFolder);

// The first of the candidates that is a folder; the first candidate when none is.
std::filesystem::path LocateHelpFolder(const std::filesystem::path& exeFolder);

}  // namespace kw::common
