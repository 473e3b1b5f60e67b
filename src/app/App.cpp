// The windows, the open tree and start-up.
#include "app/App.h"

#include <stdexcept>

#include "common/Text.h"
#include "db/TreeFiles.h"
#include "forms/About.h"
#include "forms/BrowseList.h"
#include "forms/Browser.h"
#include "forms/CreateStatus.h"
#include "forms/DbStats.h"
#include "forms/DirList.h"
#include "forms/Family.h"
#include "forms/GenStatus.h"
#include "forms/ImportStatus.h"
#include "forms/Menu.h"
#include "forms/Options.h"
#include "forms/ViewNotes.h"

namespace kw::app {

// The windows are made in the body, after host and ProgramFolder are set, and each is handed this
// App to reach the others through.
App::App(ui::Host& hostRef, std::filesystem::path programFolder)
    : host(hostRef), ProgramFolder(std::move(programFolder)) {
  menu_ = std::make_unique<forms::Menu>(*this);
  browser_ = std::make_unique<forms::Browser>(*this);
  about_ = std::make_unique<forms::About>(*this);
  createStatus_ = std::make_unique<forms::CreateStatus>(*this);
  dbStats_ = std::make_unique<forms::DbStats>(*this);
  importStatus_ = std::make_unique<forms::ImportStatus>(*this);
  genStatus_ = std::make_unique<forms::GenStatus>(*this);
  options_ = std::make_unique<forms::Options>(*this);
  dirList_ = std::make_unique<forms::DirList>(*this);
  browseList_ = std::make_unique<forms::BrowseList>(*this);
  family_ = std::make_unique<forms::Family>(*this);
  viewNotes_ = std::make_unique<forms::ViewNotes>(*this);
}

App::~App() {
  // Windows go before the tree whose record sets they may hold.
  viewNotes_.reset();
  family_.reset();
  browseList_.reset();
  dirList_.reset();
  options_.reset();
  genStatus_.reset();
  importStatus_.reset();
  dbStats_.reset();
  createStatus_.reset();
  about_.reset();
  browser_.reset();
  menu_.reset();
  // By now menu_ is null, so CloseTree skips the main view and only closes the tree.
  CloseTree();
}

// The old tree is closed (and the main view lets go of it) before the new one is taken; the view
// reopens only for a non-null tree, so SetTree(nullptr) only closes.
void App::SetTree(std::unique_ptr<db::Tree> tree) {
  CloseTree();
  tree_ = std::move(tree);
  if (menu_ && tree_) menu_->View.Open();
}

void App::CloseTree() {
  // The main window lets go of the tree's record sets first.
  if (menu_) menu_->View.Close();
  db::CloseTree(tree_);
}

db::Tree& App::Tables() {
  // Throws std::logic_error instead of handing back null, for callers that cannot go on without a
  // tree.
  if (!tree_) throw std::logic_error("No tree is open");
  return *tree_;
}

void Main(App& app) {
  // One caption, built from common::kVersion, serves both the main window and the About box.
  const std::string caption = "Kinweaver Version " + std::string(common::kVersion);
  app.Menu().SetCaption(caption);
  app.About().Label1.SetCaption(caption);
  app.Menu().Show();
}

}  // namespace kw::app
