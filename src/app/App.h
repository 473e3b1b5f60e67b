// The program-wide state and the one instance of every window. Windows refer to one another
// through App, the way the windows of a classic desktop program refer to each other by name.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "ui/Host.h"

namespace kw {
namespace db {
class Database;
class Recordset;
class CreateStatus;
class DbStats;
}  // namespace db
namespace gedcom {
class ImportStatus;
}
namespace report {
class GenStatus;
}
namespace options {
class Options;
class DirList;
}  // namespace options
namespace browse {
class BrowseList;
class Family;
class ViewNotes;
}  // namespace browse

namespace app {

class Menu;
class Browser;
class About;

// The open tree: the database and one table-type record set per table, opened together and
// shared by every part of the program until File > Close.
struct OpenTree {
  OpenTree();
  ~OpenTree();
  OpenTree(const OpenTree&) = delete;
  OpenTree& operator=(const OpenTree&) = delete;

  std::unique_ptr<db::Database> Db;
  std::unique_ptr<db::Recordset> FamTbl;
  std::unique_ptr<db::Recordset> IndiTbl;
  std::unique_ptr<db::Recordset> NotesTbl;
  std::unique_ptr<db::Recordset> ChildTbl;
  std::unique_ptr<db::Recordset> RegiTbl;
  std::unique_ptr<db::Recordset> Options;
  std::unique_ptr<db::Recordset> StatsTbl;
  std::unique_ptr<db::Recordset> AhnenTbl;
  std::unique_ptr<db::Recordset> IndiXRef;
  std::unique_ptr<db::Recordset> FamXRef;
};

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
  std::unique_ptr<OpenTree> Tree;
  ColourTexts Colours;
  // The help folder named by HelpInit.
  std::string HelpFile;

  // The windows.
  app::Menu& Menu() { return *menu_; }
  app::Browser& Browser() { return *browser_; }
  app::About& About() { return *about_; }
  db::CreateStatus& CreateStatus() { return *createStatus_; }
  db::DbStats& DbStats() { return *dbStats_; }
  gedcom::ImportStatus& ImportStatus() { return *importStatus_; }
  report::GenStatus& GenStatus() { return *genStatus_; }
  options::Options& Options() { return *options_; }
  options::DirList& DirList() { return *dirList_; }
  browse::BrowseList& BrowseList() { return *browseList_; }
  browse::Family& Family() { return *family_; }
  browse::ViewNotes& ViewNotes() { return *viewNotes_; }

  // The record sets of the open tree (throws when no tree is open).
  OpenTree& Tables();

 private:
  std::unique_ptr<app::Menu> menu_;
  std::unique_ptr<app::Browser> browser_;
  std::unique_ptr<app::About> about_;
  std::unique_ptr<db::CreateStatus> createStatus_;
  std::unique_ptr<db::DbStats> dbStats_;
  std::unique_ptr<gedcom::ImportStatus> importStatus_;
  std::unique_ptr<report::GenStatus> genStatus_;
  std::unique_ptr<options::Options> options_;
  std::unique_ptr<options::DirList> dirList_;
  std::unique_ptr<browse::BrowseList> browseList_;
  std::unique_ptr<browse::Family> family_;
  std::unique_ptr<browse::ViewNotes> viewNotes_;
};

// Start-up: sets the program-wide values and the captions, and shows the main window.
void Main(App& app);

}  // namespace app
}  // namespace kw
