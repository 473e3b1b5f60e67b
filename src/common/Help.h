// Help topics: the help of this program is a folder of HTML pages, one page per topic number,
// installed under <prefix>/share/kinweaver/help (or found in the build or source tree while
// developing).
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

// The places the help folder may be for a program running from `exeFolder`, in the order they
// are tried: the installed place (../share/kinweaver/help from the program's bin folder, so an
// installed tree finds its help wherever its prefix lies), "help" beside the program (the build
// tree), then docs/help in the program's folder and each folder above it (the source tree).
std::vector<std::filesystem::path> HelpFolderCandidates(const std::filesystem::path& exeFolder);

// The first of the candidates that is a folder; the installed place when none is.
std::filesystem::path LocateHelpFolder(const std::filesystem::path& exeFolder);

}  // namespace kw::common
