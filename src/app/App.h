// The program-wide state and the one instance of every window. Windows refer to one another
// through App, the way the windows of a classic desktop program refer to each other by name.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "db/Tree.h"
#include "ui/Host.h"

namespace kw {
namespace db {
class Database;
class Recordset;
}  // namespace db
namespace forms {
class GenStatus;
class Menu;
class Browser;
class About;
class CreateStatus;
class DbStats;
class ImportStatus;
class Options;
class DirList;
class BrowseList;
class Family;
class ViewNotes;
}  // namespace forms

namespace app {

// The colour texts ("#RRGGBB") of the eight colour options, kept up to date by the options
// dialog and read by the page writer.
struct ColourTexts {
  std::string BG, FG, LK, AL, VL, BT, IN, GN;
};

class App {
 public:
  // `programFolder` is the folder of the running program (help is found from it).
  App(ui::Host& host, std::filesystem::path programFolder);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  ui::Host& host;
  const std::filesystem::path ProgramFolder;

  // Program-wide values set at start-up.
  std::string Version;
  std::string LineBreak;

  // Set by the Cancel buttons of the progress windows and some dialogs; cleared by the job that
  // starts; tested by long loops.
  bool Cancel = false;
  // True from the moment a command shows its progress window until its start button is pressed.
  bool Armed = false;
  // Set by the browser setup's Cancel button.
  bool BrowserCancelled = false;
  // The full path of the open (or last) tree file.
  std::string DbPath;
  // The open tree; null while none is open.
  std::unique_ptr<db::Tree> Tree;
  ColourTexts Colours;
  // The help folder named by HelpInit.
  std::string HelpFile;

  // The windows.
  forms::Menu& Menu() { return *menu_; }
  forms::Browser& Browser() { return *browser_; }
  forms::About& About() { return *about_; }
  forms::CreateStatus& CreateStatus() { return *createStatus_; }
  forms::DbStats& DbStats() { return *dbStats_; }
  forms::ImportStatus& ImportStatus() { return *importStatus_; }
  forms::GenStatus& GenStatus() { return *genStatus_; }
  forms::Options& Options() { return *options_; }
  forms::DirList& DirList() { return *dirList_; }
  forms::BrowseList& BrowseList() { return *browseList_; }
  forms::Family& Family() { return *family_; }
  forms::ViewNotes& ViewNotes() { return *viewNotes_; }

  // The record sets of the open tree (throws when no tree is open).
  db::Tree& Tables();

 private:
  std::unique_ptr<forms::Menu> menu_;
  std::unique_ptr<forms::Browser> browser_;
  std::unique_ptr<forms::About> about_;
  std::unique_ptr<forms::CreateStatus> createStatus_;
  std::unique_ptr<forms::DbStats> dbStats_;
  std::unique_ptr<forms::ImportStatus> importStatus_;
  std::unique_ptr<forms::GenStatus> genStatus_;
  std::unique_ptr<forms::Options> options_;
  std::unique_ptr<forms::DirList> dirList_;
  std::unique_ptr<forms::BrowseList> browseList_;
  std::unique_ptr<forms::Family> family_;
  std::unique_ptr<forms::ViewNotes> viewNotes_;
};

// Start-up: sets the program-wide values and the captions, and shows the main window.
void Main(App& app);

}  // namespace app
}  // namespace kw
