// Start-up, the main window's item states, the About box and the help calls.
#include <gtest/gtest.h>

#include "app/App.h"
#include "forms/About.h"
#include "forms/Menu.h"
#include "support/FakeHost.h"

namespace kw::forms {
namespace {

using common::HelpCommand;

// host is declared before app, and members are built in declaration order, so the FakeHost exists
// before App takes a reference to it. app::Main then runs the start-up that each test inspects.
struct Started {
  test::FakeHost host;
  app::App app{host, KW_BINARY_DIR};
  Started() { app::Main(app); }
};

// No tree is open after start-up. Only items that need no tree are enabled, such as New, Open,
// Exit and the help items; Close, Import, Export and the views are off.
TEST(MenuTest, StartUpCaptionsAndItemStates) {
  Started s;
  Menu& m = s.app.Menu();
  EXPECT_EQ(m.Caption(), "Kinweaver Version 1.3");
  EXPECT_TRUE(m.IsVisible());
  EXPECT_TRUE(m.StatusBar1.Simple());
  EXPECT_EQ(m.StatusBar1.SimpleText(), "");

  struct Item {
    ui::MenuItem& item;
    bool enabled;
  } items[] = {
      {m.CreateDb, true},         {m.OpenDb, true},          {m.CloseDb, false},
      {m.mnuBrowser, true},       {m.ImportGEDCOM, false},   {m.GenHTML, false},
      {m.ExitProg, true},         {m.ViewStatistics, false}, {m.ViewDatabase, false},
      {m.mnuBrowse, true},        {m.ReportOptions, false},  {m.mnuHelpContents, true},
      {m.mnuHelpAboutHelp, true}, {m.HelpAbout, true},       {m.mnuSupport, true},
      {m.mnuLicense, true},       {m.mnuExport, false},
  };
  // Streaming the item's name identifies which entry of the table failed.
  for (const auto& i : items) EXPECT_EQ(i.item.Enabled(), i.enabled) << i.item.Name();
}

TEST(MenuTest, MenusCarryTheirCaptionsShortcutsAndHelpContexts) {
  Started s;
  Menu& m = s.app.Menu();
  auto menus = m.Menus();
  // The Go menu's help context is left unchecked; only File, View and Help are compared.
  ASSERT_EQ(menus.size(), 4u);
  EXPECT_EQ(menus[0]->Caption(), "&File");
  EXPECT_EQ(menus[1]->Caption(), "&View");
  EXPECT_EQ(menus[2]->Caption(), "&Go");
  EXPECT_EQ(menus[3]->Caption(), "&Help");
  EXPECT_EQ(menus[0]->HelpContextID(), 1510);
  EXPECT_EQ(menus[1]->HelpContextID(), 1520);
  EXPECT_EQ(menus[3]->HelpContextID(), 1530);
  EXPECT_EQ(m.View.GoBack.Shortcut(), "Alt+Left");
  EXPECT_EQ(m.View.GoForward.Shortcut(), "Alt+Right");
  EXPECT_EQ(m.mnuSupport.HelpContextID(), 260);
  EXPECT_EQ(m.HelpContextID(), 10);
  // The count of 18 includes separators such as MenuSep1 and the five recent-tree items.
  EXPECT_EQ(menus[0]->Items().size(), 18u);
  EXPECT_EQ(m.ExitProg.Shortcut(), "Ctrl+X");
  EXPECT_EQ(m.ImportGEDCOM.Shortcut(), "Ctrl+I");
  EXPECT_TRUE(m.MenuSep1.IsSeparator());
}

TEST(MenuTest, AboutBoxShowsTheVersion) {
  Started s;
  // A handler is registered before each click, and the box is shown twice, so the About box is
  // checked again after OK closed it the first time.
  s.host.OnModal("About", [](ui::Form& f) {
    EXPECT_EQ(static_cast<About&>(f).Label1.Caption(), "Kinweaver Version 1.3");
    static_cast<About&>(f).OkButton.Press();
  });
  s.app.Menu().HelpAbout.Click();
  s.host.OnModal("About", [](ui::Form& f) {
    EXPECT_EQ(static_cast<About&>(f).Label1.Caption(), "Kinweaver Version 1.3");
    static_cast<About&>(f).OkButton.Press();
  });
  s.app.Menu().HelpAbout.Click();
}

// The help calls are recorded in click order. Unloading the main form adds a fifth call, Quit,
// after the four menu items. Every call names the app's help folder.
TEST(MenuTest, HelpItemsAndQuitOnUnload) {
  Started s;
  Menu& m = s.app.Menu();
  m.mnuHelpContents.Click();
  m.mnuHelpAboutHelp.Click();
  m.mnuSupport.Click();
  m.mnuLicense.Click();
  m.Unload();
  ASSERT_EQ(s.host.helpCalls.size(), 5u);
  struct Want {
    HelpCommand command;
    long data;
  } want[] = {{HelpCommand::Contents, 0},
              {HelpCommand::HelpOnHelp, 0},
              {HelpCommand::Context, 170},
              {HelpCommand::Context, 160},
              {HelpCommand::Quit, 0}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s.host.helpCalls[i].command, want[i].command) << i;
    EXPECT_EQ(s.host.helpCalls[i].data, want[i].data) << i;
    EXPECT_EQ(s.host.helpCalls[i].helpFolder, s.app.HelpFile());
  }
  // The help folder that the calls name really exists under KW_BINARY_DIR and holds contents.html.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(s.app.HelpFile()) / "contents.html"));
}

TEST(MenuTest, ExitEndsTheProgramAtOnce) {
  Started s;
  // FakeHost's EndProgram throws ProgramEnded instead of ending the process. Exit asks nothing
  // first, so no message is recorded.
  EXPECT_THROW(s.app.Menu().ExitProg.Click(), ui::ProgramEnded);
  EXPECT_TRUE(s.host.programEnded);
  EXPECT_TRUE(s.host.messages.empty());
}

}  // namespace
}  // namespace kw::forms
