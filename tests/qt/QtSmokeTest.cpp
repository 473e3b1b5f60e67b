// Renders the windows offscreen through the desktop host.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include "app/App.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "forms/About.h"
#include "forms/Menu.h"
#include "forms/TreeCommands.h"
#include "qt/QtHost.h"
#include "support/TreeDump.h"
#include "support/WindowFixture.h"

namespace kw::qt {
namespace {

int argc = 1;
char arg0[] = "qt_tests";
char* argv[] = {arg0, nullptr};

TEST(QtSmokeTest, MainWindowAndAboutBox) {
  QApplication application(argc, argv);
  QtHost host;
  app::App app(host, KW_BINARY_DIR);
  app::Main(app);
  auto* main = qobject_cast<QMainWindow*>(host.WidgetFor(app.Menu()));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->windowTitle(), QString("Kinweaver Version 1.3"));
  QStringList menus;
  for (QAction* a : main->menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Go", "&Help"}));
  QStringList enabled;
  for (QAction* top : main->menuBar()->actions()) {
    for (QAction* a : top->menu()->actions()) {
      if (!a->isSeparator() && a->isEnabled()) enabled << a->text();
    }
  }
  EXPECT_EQ(enabled, (QStringList{"&New", "&Open", "Browser &Setup", "E&xit", "&HTML Files",
                                  "&Contents", "&About Help", "About &Kinweaver",
                                  "&Product Support", "&License Agreement"}));

  app.About().Load();
  QWidget* about = host.WidgetFor(app.About());
  auto* label = about->findChild<QLabel*>("Label1");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString("Kinweaver Version 1.3"));
  // Keeping control and widget in step: a caption set in code reaches the widget.
  app.About().OkButton.SetCaption("Close");
  EXPECT_EQ(about->findChild<QPushButton*>("OkButton")->text(), QString("Close"));
  // The program disables an item: the action follows.
  app.Menu().CreateDb.SetEnabled(false);
  EXPECT_FALSE(main->menuBar()->actions()[0]->menu()->actions()[0]->isEnabled());
  host.CloseWindows();
}

// File > Exit ends the program at once: the tree is closed first, so that the tree file alone,
// copied without anything beside it, holds the change made just before.
TEST(QtExitTest, FileExitLeavesTheWholeTreeInItsFile) {
  test::WindowFixture fx;
  fx.app.Menu().CloseDb.Click();
  const std::filesystem::path tree = fx.treePath;
  EXPECT_EXIT(
      {
        QApplication application(argc, argv);
        QtHost host;
        app::App app(host, KW_BINARY_DIR);
        app::Main(app);
        app.SetDbPath(tree.string());
        forms::OpenTables(app);
        db::Recordset& options = *app.Tables().Options;
        options.MoveFirst();
        options.Edit();
        options.SetField("BannTitle", "Saved before Exit");
        options.Update();
        app.Menu().ExitProg.Click();
      },
      ::testing::ExitedWithCode(0), "");
  const std::filesystem::path alone = fx.dir / "alone.kwt";
  std::filesystem::copy_file(tree, alone);
  EXPECT_NE(test::DumpTreeFile(alone).find("Saved before Exit"), std::string::npos);
}

}  // namespace
}  // namespace kw::qt
