// The one instance of every window and the open tree. Windows refer to one another through App,
// the way the windows of a classic desktop program refer to each other by name; what a window
// keeps for itself (a progress window's cancel flag, the options dialog's controls) is the
// window's own.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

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

class App {
 public:
  // `programFolder` is the folder of the running program (help is found from it).
  App(ui::Host& host, std::filesystem::path programFolder);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  ui::Host& host;
  const std::filesystem::path ProgramFolder;

  // The open tree; null while none is open.
  db::Tree* Tree() const { return tree_.get(); }
  // Makes `tree` the open tree, closing the one open before.
  void SetTree(std::unique_ptr<db::Tree> tree);
  // Closes the open tree, if any.
  void CloseTree();
  // The full path of the open (or last) tree file.
  const std::string& DbPath() const { return dbPath_; }
  void SetDbPath(std::string path) { dbPath_ = std::move(path); }
  // The help folder HelpInit found ("" before).
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(std::string folder) { helpFile_ = std::move(folder); }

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
  std::string dbPath_;
  std::unique_ptr<db::Tree> tree_;
  std::string helpFile_;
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

// Start-up: sets the captions and shows the main window.
void Main(App& app);

}  // namespace app
}  // namespace kw
