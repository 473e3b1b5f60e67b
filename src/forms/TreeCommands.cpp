// File > New, Open and Close, and the opening of the tree's record sets.
#include "forms/TreeCommands.h"

#include <filesystem>

#include "app/App.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/TreeFiles.h"
#include "forms/CreateStatus.h"
#include "forms/Menu.h"
#include "forms/RecentTrees.h"
#include "forms/SelectDb.h"

namespace kw::forms {

using db::DbError;
using db::Recordset;

namespace {

const ui::FileRequest kTreeFile(const char* title) {
  return {title, "Kinweaver Trees", std::string("*") + kTreeExtension,
          std::string("*") + kTreeExtension};
}

}  // namespace

std::string WithTreeExtension(const std::string& path) { return db::WithTreeExtension(path); }

void OpenTables(app::App& app) { app.SetTree(db::OpenTree(app.DbPath())); }

void CreateDbCommand(app::App& app) {
  std::optional<std::string> path = ShowFileDialog(app, kTreeFile("Create Database"));
  if (!path) return;
  // The name the file is made (and an existing file asked about) under.
  app.SetDbPath(WithTreeExtension(*path));
  app.CreateStatus().Flags.Armed = true;
  app.CreateStatus().Flags.Cancel = false;
  CreateStatus& window = app.CreateStatus();
  window.ShowModal();
  if (app.CreateStatus().Flags.Cancel) {
    // The window has deleted what it had built (the tree is built under a name of its own).
    app.host.MsgBox("Database Has been Deleted", ui::mb::OKOnly | ui::mb::Critical,
                    "Create Database");
    return;
  }
  if (!window.Built()) return;
  try {
    OpenTables(app);
  } catch (const DbError& e) {
    app.host.MsgBox("Error in CreateDb" + std::string(common::kLineBreak) + e.what(),
                    ui::mb::OKOnly | ui::mb::Exclamation, "Create Database");
    return;
  }
  forms::Menu& m = app.Menu();
  m.StatusBar1.SetSimpleText(app.DbPath());
  for (ui::MenuItem* item :
       {&m.OpenDb, &m.CreateDb, &m.ReportOptions, &m.ViewDatabase, &m.ViewStatistics, &m.GenHTML}) {
    item->SetEnabled(false);
  }
  m.CloseDb.SetEnabled(true);
  m.ImportGEDCOM.SetEnabled(true);
  m.mnuExport.SetEnabled(true);
  RememberTree(app, app.DbPath());
}

void OpenDbCommand(app::App& app) {
  std::optional<std::string> path = ShowFileDialog(app, kTreeFile("Open Database"));
  if (!path) return;
  OpenDbFile(app, *path);
}

void OpenDbFile(app::App& app, const std::string& path) {
  app.SetDbPath(path);
  // "royal" opens royal.kwt when there is no file "royal".
  std::error_code ec;
  if (!std::filesystem::exists(app.DbPath(), ec) &&
      std::filesystem::exists(WithTreeExtension(app.DbPath()), ec)) {
    app.SetDbPath(WithTreeExtension(app.DbPath()));
  }
  app.host.SetPointer(ui::Pointer::Hourglass);
  long individuals = 0;
  try {
    OpenTables(app);
    Recordset& stats = *app.Tree()->StatsTbl;
    stats.MoveFirst();
    if (!stats.Eof()) individuals = stats["IndiCnt"].AsLong();
  } catch (const DbError& e) {
    app.CloseTree();
    app.host.SetPointer(ui::Pointer::Default);
    // The first line says why (missing, in use, read-only, not a tree...), the second in detail.
    app.host.MsgBox(db::OpenRefusal(e, app.DbPath()) + std::string(common::kLineBreak) + e.what(),
                    ui::mb::OKOnly | ui::mb::Exclamation, "Open Database");
    return;
  }
  forms::Menu& m = app.Menu();
  m.StatusBar1.SetSimpleText(app.DbPath());
  m.OpenDb.SetEnabled(false);
  m.CreateDb.SetEnabled(false);
  m.CloseDb.SetEnabled(true);
  m.ReportOptions.SetEnabled(true);
  m.ImportGEDCOM.SetEnabled(true);
  m.mnuExport.SetEnabled(true);
  if (individuals > 0) {
    m.ViewDatabase.SetEnabled(true);
    m.ViewStatistics.SetEnabled(true);
    m.GenHTML.SetEnabled(true);
  }
  RememberTree(app, app.DbPath());
  app.host.SetPointer(ui::Pointer::Default);
}

void CloseDbCommand(app::App& app) {
  app.CloseTree();
  forms::Menu& m = app.Menu();
  m.StatusBar1.SetSimpleText("");
  m.SetNoTreeState();
}

}  // namespace kw::forms
