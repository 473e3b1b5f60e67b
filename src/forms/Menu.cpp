// The main window and its commands.
#include "forms/Menu.h"

#include "app/App.h"
#include "forms/About.h"
#include "forms/BrowseList.h"
#include "forms/Browser.h"
#include "forms/DbStats.h"
#include "forms/ExportGedcom.h"
#include "forms/GenStatus.h"
#include "forms/HelpCalls.h"
#include "forms/ImportStatus.h"
#include "forms/Options.h"
#include "forms/RecentTrees.h"
#include "forms/TreeCommands.h"

namespace kw::forms {

// Members are built in their declaration order in Menu.h, which this list follows, and each menu
// item takes its parent menu. View gets the `app` parameter and not `app_`, because `app_` is
// declared last and is not yet bound while View is built.
Menu::Menu(app::App& app)
    : Form(app.host, "Menu", "Kinweaver", 6564, 4272, 10),
      StatusBar1(*this, "StatusBar1", {0, 3900, 6564, 372}),
      FileMenu(*this, "FileMenu", "&File"),
      CreateDb(*this, "CreateDb", "&New", &FileMenu, "Ctrl+N"),
      OpenDb(*this, "OpenDb", "&Open", &FileMenu, "Ctrl+O"),
      CloseDb(*this, "CloseDb", "&Close", &FileMenu, "Ctrl+C"),
      MenuSep1(*this, "MenuSep1", "-", &FileMenu),
      mnuBrowser(*this, "mnuBrowser", "Browser &Setup", &FileMenu, "Ctrl+S"),
      mnusep7(*this, "mnusep7", "-", &FileMenu),
      ImportGEDCOM(*this, "ImportGEDCOM", "&Import", &FileMenu, "Ctrl+I"),
      MenuSep2(*this, "MenuSep2", "-", &FileMenu),
      GenHTML(*this, "GenHTML", "&Generate HTML", &FileMenu, "Ctrl+G"),
      mnuExport(*this, "mnuExport", "&Export GEDCOM...", &FileMenu, "Ctrl+E"),
      MenuSep3(*this, "MenuSep3", "-", &FileMenu),
      mnuRecent1(*this, "mnuRecent1", "&1", &FileMenu),
      mnuRecent2(*this, "mnuRecent2", "&2", &FileMenu),
      mnuRecent3(*this, "mnuRecent3", "&3", &FileMenu),
      mnuRecent4(*this, "mnuRecent4", "&4", &FileMenu),
      mnuRecent5(*this, "mnuRecent5", "&5", &FileMenu),
      mnuRecentSep(*this, "mnuRecentSep", "-", &FileMenu),
      ExitProg(*this, "ExitProg", "E&xit", &FileMenu, "Ctrl+X"),
      ViewMenu(*this, "ViewMenu", "&View"),
      ViewStatistics(*this, "ViewStatistics", "Database &Statistics", &ViewMenu),
      ViewDatabase(*this, "ViewDatabase", "&Database", &ViewMenu),
      mnuSep5(*this, "mnuSep5", "-", &ViewMenu),
      mnuBrowse(*this, "mnuBrowse", "&HTML Files", &ViewMenu),
      MenuSep4(*this, "MenuSep4", "-", &ViewMenu),
      ReportOptions(*this, "ReportOptions", "HTML &Output Options", &ViewMenu),
      View(*this, app),
      HelpMenu(*this, "HelpMenu", "&Help"),
      mnuHelpContents(*this, "mnuHelpContents", "&Contents", &HelpMenu),
      mnuHelpAboutHelp(*this, "mnuHelpAboutHelp", "&About Help", &HelpMenu),
      HelpAbout(*this, "HelpAbout", "About &Kinweaver", &HelpMenu),
      MenuSep5(*this, "MenuSep5", "-", &HelpMenu),
      mnuSupport(*this, "mnuSupport", "&Product Support", &HelpMenu),
      mnuLicense(*this, "mnuLicense", "&License Agreement", &HelpMenu),
      app_(app) {
  // Each top-level menu and the Product Support item carries its own help context number for
  // context help.
  FileMenu.SetHelpContextID(1510);
  ViewMenu.SetHelpContextID(1520);
  HelpMenu.SetHelpContextID(1530);
  mnuSupport.SetHelpContextID(260);

  CreateDb.Click = [this] { CreateDb_Click(); };
  OpenDb.Click = [this] { OpenDb_Click(); };
  CloseDb.Click = [this] { CloseDb_Click(); };
  mnuBrowser.Click = [this] { mnuBrowser_Click(); };
  ImportGEDCOM.Click = [this] { ImportGEDCOM_Click(); };
  GenHTML.Click = [this] { GenHTML_Click(); };
  mnuExport.Click = [this] { mnuExport_Click(); };
  // `recent` is captured by value, so the five items open recent trees 0 to 4. mnuRecent1 opens
  // index 0, the newest, as Menu.h orders them.
  int recent = 0;
  for (ui::MenuItem* item : {&mnuRecent1, &mnuRecent2, &mnuRecent3, &mnuRecent4, &mnuRecent5}) {
    item->Click = [this, recent] { OpenRecentTree(app_, recent); };
    ++recent;
  }
  ExitProg.Click = [this] { ExitProg_Click(); };
  ViewStatistics.Click = [this] { ViewStatistics_Click(); };
  ViewDatabase.Click = [this] { ViewDatabase_Click(); };
  mnuBrowse.Click = [this] { mnuBrowse_Click(); };
  ReportOptions.Click = [this] { ReportOptions_Click(); };
  mnuHelpContents.Click = [this] { mnuHelpContents_Click(); };
  mnuHelpAboutHelp.Click = [this] { mnuHelpAboutHelp_Click(); };
  HelpAbout.Click = [this] { HelpAbout_Click(); };
  mnuSupport.Click = [this] { mnuSupport_Click(); };
  mnuLicense.Click = [this] { mnuLicense_Click(); };
  // Every resize of the main window saves the person view's layout.
  Resize = [this] { View.SaveLayout(); };
  EndDesign();
}

// Help starts before anything else. The items start in the no-tree state, because no tree is open
// at start-up, and the recent-tree items are then filled in.
void Menu::Form_Load() {
  HelpInit(app_);
  StatusBar1.SetSimple(true);
  SetNoTreeState();
  ShowRecentTrees(app_);
}

// Ends help, pairing the HelpInit in Form_Load.
void Menu::Form_Unload() { HelpQuit(app_); }

// Only New and Open stay usable. Browser Setup, Exit, View > HTML Files and the Help items are
// left as they are, and every command that needs an open tree is disabled.
void Menu::SetNoTreeState() {
  CreateDb.SetEnabled(true);
  OpenDb.SetEnabled(true);
  CloseDb.SetEnabled(false);
  ImportGEDCOM.SetEnabled(false);
  GenHTML.SetEnabled(false);
  ViewStatistics.SetEnabled(false);
  ViewDatabase.SetEnabled(false);
  ReportOptions.SetEnabled(false);
  mnuExport.SetEnabled(false);
}

void Menu::CreateDb_Click() { forms::CreateDbCommand(app_); }

void Menu::OpenDb_Click() { forms::OpenDbCommand(app_); }

void Menu::CloseDb_Click() { forms::CloseDbCommand(app_); }

// The browser setup window is reloaded on each opening, and its Cancel reads "Close" because it is
// opened here only to view and edit.
void Menu::mnuBrowser_Click() {
  app_.Browser().Load();
  app_.Browser().CancelButton.SetCaption("Close");
  app_.Browser().ShowModal();
}

void Menu::ImportGEDCOM_Click() { app_.ImportStatus().ImportCommand(); }

// The cancel flag is cleared first because the options dialog's Cancel sets it. Generation runs
// only if the dialog closed through OK, whose caption "Run" makes OkButton_Click check the report
// setup before hiding. For example, Cancel sets the flag, ShowModal returns and nothing runs.
void Menu::GenHTML_Click() {
  app_.GenStatus().Flags.Cancel = false;
  app_.Options().Load();
  app_.Options().SSTab1.SetTab(0);  // a run is set up from its first page
  app_.Options().OkButton.SetCaption("Run");
  app_.Options().ShowModal();
  if (!app_.GenStatus().Flags.Cancel) app_.GenStatus().GenerateReport();
}

void Menu::mnuExport_Click() { ExportGedcomCommand(app_); }

void Menu::ExitProg_Click() {
  // The tree is closed before the program ends, so that nothing of it is left to a journal.
  app_.CloseTree();
  host_.EndProgram();
}

void Menu::ViewStatistics_Click() { app_.DbStats().ShowModal(); }

// The same list window serves as a chooser from the options dialog (caption "Ok"); here its button
// reads "Close".
void Menu::ViewDatabase_Click() {
  app_.BrowseList().Load();
  app_.BrowseList().OkButton.SetCaption("Close");
  app_.BrowseList().ShowModal();
}

void Menu::mnuBrowse_Click() { app_.Browser().ViewHtmlFiles(); }

// With the caption "Close", OkButton_Click only validates and saves nothing for a run. Cancel here
// still sets GenStatus's cancel flag, but GenHTML_Click clears it before each run.
void Menu::ReportOptions_Click() {
  app_.Options().Load();
  app_.Options().OkButton.SetCaption("Close");
  app_.Options().ShowModal();
}

void Menu::mnuHelpContents_Click() { HelpContents(app_); }

void Menu::mnuHelpAboutHelp_Click() { HelpOnHelp(app_); }

void Menu::HelpAbout_Click() { app_.About().ShowModal(); }

// Product Support and the License Agreement are help topics, opened by their context numbers.
void Menu::mnuSupport_Click() { HelpContext(app_, 170); }

void Menu::mnuLicense_Click() { HelpContext(app_, 160); }

}  // namespace kw::forms
