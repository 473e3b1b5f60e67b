// The program-wide state, the windows and start-up.
#include "app/App.h"

#include <stdexcept>

#include "app/About.h"
#include "app/Browser.h"
#include "app/Menu.h"
#include "browse/BrowseList.h"
#include "browse/Family.h"
#include "browse/ViewNotes.h"
#include "common/Text.h"
#include "db/CreateStatus.h"
#include "db/DbStats.h"
#include "gedcom/ImportStatus.h"
#include "options/DirList.h"
#include "options/Options.h"
#include "report/GenStatus.h"

namespace kw::app {

App::App(ui::Host& hostRef, std::filesystem::path programFolder)
    : host(hostRef), ProgramFolder(std::move(programFolder)) {
  menu_ = std::make_unique<app::Menu>(*this);
  browser_ = std::make_unique<app::Browser>(*this);
  about_ = std::make_unique<app::About>(*this);
  createStatus_ = std::make_unique<db::CreateStatus>(*this);
  dbStats_ = std::make_unique<db::DbStats>(*this);
  importStatus_ = std::make_unique<gedcom::ImportStatus>(*this);
  genStatus_ = std::make_unique<report::GenStatus>(*this);
  options_ = std::make_unique<options::Options>(*this);
  dirList_ = std::make_unique<options::DirList>(*this);
  browseList_ = std::make_unique<browse::BrowseList>(*this);
  family_ = std::make_unique<browse::Family>(*this);
  viewNotes_ = std::make_unique<browse::ViewNotes>(*this);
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
  Tree.reset();
}

OpenTree& App::Tables() {
  if (!Tree) throw std::logic_error("No tree is open");
  return *Tree;
}

void Main(App& app) {
  app.Version = std::string(common::kVersion);
  app.LineBreak = std::string(common::kLineBreak);
  app.Menu().SetCaption("Kinweaver Version " + app.Version);
  app.About().Label1.SetCaption("Kinweaver Version " + app.Version);
  app.Menu().Show();
}

}  // namespace kw::app
