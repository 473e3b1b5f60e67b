// The main window: the menu bar, from which every other window is opened, and the status bar
// that shows the open tree.
#pragma once

#include "forms/PersonView.h"
#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::forms {

class Menu : public ui::Form {
 public:
  explicit Menu(app::App& app);

  ui::StatusBar StatusBar1;

  ui::MenuItem FileMenu;
  ui::MenuItem CreateDb;
  ui::MenuItem OpenDb;
  ui::MenuItem CloseDb;
  ui::MenuItem MenuSep1;
  ui::MenuItem mnuBrowser;
  ui::MenuItem mnusep7;
  ui::MenuItem ImportGEDCOM;
  ui::MenuItem MenuSep2;
  ui::MenuItem GenHTML;
  ui::MenuItem mnuExport;
  ui::MenuItem MenuSep3;
  // The trees opened last, newest first (forms/RecentTrees); hidden while unused.
  ui::MenuItem mnuRecent1;
  ui::MenuItem mnuRecent2;
  ui::MenuItem mnuRecent3;
  ui::MenuItem mnuRecent4;
  ui::MenuItem mnuRecent5;
  ui::MenuItem mnuRecentSep;
  ui::MenuItem ExitProg;
  ui::MenuItem ViewMenu;
  ui::MenuItem ViewStatistics;
  ui::MenuItem ViewDatabase;
  ui::MenuItem mnuSep5;
  ui::MenuItem mnuBrowse;
  ui::MenuItem MenuSep4;
  ui::MenuItem ReportOptions;
  // The open tree in the client area, and the Go menu.
  PersonView View;
  ui::MenuItem HelpMenu;
  ui::MenuItem mnuHelpContents;
  ui::MenuItem mnuHelpAboutHelp;
  ui::MenuItem HelpAbout;
  ui::MenuItem MenuSep5;
  ui::MenuItem mnuSupport;
  ui::MenuItem mnuLicense;

  void CreateDb_Click();
  void OpenDb_Click();
  void CloseDb_Click();
  void mnuBrowser_Click();
  void ImportGEDCOM_Click();
  void GenHTML_Click();
  void mnuExport_Click();
  void ExitProg_Click();
  void ViewStatistics_Click();
  void ViewDatabase_Click();
  void mnuBrowse_Click();
  void ReportOptions_Click();
  void mnuHelpContents_Click();
  void mnuHelpAboutHelp_Click();
  void HelpAbout_Click();
  void mnuSupport_Click();
  void mnuLicense_Click();

  // The item states while no tree is open (at start-up and after Close).
  void SetNoTreeState();

 protected:
  void Form_Load() override;
  void Form_Unload() override;

 private:
  app::App& app_;
};

}  // namespace kw::forms
