// The options dialog rendered offscreen by the desktop host: four tabs, each control on its tab
// and in its frame, enabled and disabled as loading leaves them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <string>

#include "app/App.h"
#include "forms/BrowseList.h"
#include "forms/Options.h"
#include "forms/TreeCommands.h"
#include "qt/QtHost.h"
#include "support/WindowFixture.h"

namespace kw::forms {
namespace {

int argc = 1;
char arg0[] = "options_qt_tests";
char* argv[] = {arg0, nullptr};

// A tree made through the program's own File > New under the test host, in `dir`.
std::string MakeTree(const test::TempDir& dir) {
  test::WindowFixture maker(false);
  maker.NewTree(dir / "tree.kwt");
  return (dir / "tree.kwt").string();
}

// The desktop host and the program with a fresh tree open.
struct QtTree {
  QtTree() {
    app.SetDbPath(MakeTree(dir));
    forms::OpenTables(app);
  }
  ~QtTree() {
    host.CloseWindows();  // the windows go before the forms they show (the program does the same)
    app.CloseTree();
  }

  test::TempDir dir;
  QApplication application{argc, argv};
  qt::QtHost host;
  app::App app{host, KW_BINARY_DIR};
};

TEST(OptionsQtTest, RendersTheFourTabsAsLoaded) {
  QtTree t;
  qt::QtHost& host = t.host;
  Options& o = t.app.Options();
  o.Load();
  o.OkButton.SetCaption("Run");
  QWidget* window = host.WidgetFor(o);
  EXPECT_EQ(window->windowTitle(), QString("HTML Output Options"));
  auto* tabs = window->findChild<QTabWidget*>("SSTab1");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 4);
  QStringList titles;
  for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
  EXPECT_EQ(titles, (QStringList{"General", "Format", "Colors", "URL Information"}));
  EXPECT_EQ(window->findChild<QPushButton*>("OkButton")->text(), QString("Run"));

  struct Expect {
    const char* name;
    int tab;
    const char* frame;  // the group box it sits in ("" for none)
    bool enabled;
  } expected[] = {
      {"RepType", 0, "Frame2", true},
      {"IndiBrowse", 0, "Frame2", true},
      {"DirName", 0, "Frame5", true},
      {"ReportOptions", 0, "Frame5", false},
      {"GenSurnameList", 0, "ReportOptions", false},
      {"FileMax", 0, "ReportOptions", false},
      {"OmitDates", 0, "Frame5", true},
      {"BannChoose", 1, "Frame1", false},
      {"BkgndFile", 1, "Frame3", false},
      {"BkgndChoose", 1, "Frame3", false},
      {"GNFont", 1, "Frame11", true},
      {"BGChoose", 2, "TXFrame", true},
      {"GNSwatch", 2, "GNFrame", true},
      {"UseURLOption", 3, "", true},
      {"URLFrame", 3, "", false},
      {"HomeText", 3, "URLFrame", false},
      {"EMailChoose", 3, "EMailFrame", false},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    auto* w = window->findChild<QWidget*>(e.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->isEnabled(), e.enabled);
    EXPECT_TRUE(tabs->widget(e.tab)->isAncestorOf(w));
    if (*e.frame) {
      EXPECT_EQ(w->parentWidget()->objectName(), QString(e.frame));
    }
  }
  // What loading computed reaches the widgets.
  EXPECT_EQ(window->findChild<QComboBox*>("RepType")->currentText(), QString("<none selected>"));
  EXPECT_EQ(window->findChild<QComboBox*>("FileExtension")->currentText(), QString("htm"));
  EXPECT_EQ(window->findChild<QLabel*>("LKSwatch")->palette().color(QPalette::Window),
            QColor(0, 0, 255));
  EXPECT_EQ(window->findChild<QGroupBox*>("ReportOptions")->title(), QString("File Options"));

  // Each tab paints with its controls inside the window.
  for (int i = 0; i < tabs->count(); ++i) {
    SCOPED_TRACE(i);
    o.SSTab1.SetTab(i);
    EXPECT_EQ(tabs->currentIndex(), i);
    QPixmap shot = window->grab();
    EXPECT_FALSE(shot.isNull());
    for (QWidget* child : tabs->widget(i)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      QRect r = child->geometry();
      EXPECT_TRUE(tabs->widget(i)->rect().contains(r)) << child->objectName().toStdString();
    }
  }

  // A preset switches the widgets on.
  o.RepType.SetListIndex(3);
  EXPECT_TRUE(window->findChild<QGroupBox*>("ReportOptions")->isEnabled());
  EXPECT_TRUE(window->findChild<QCheckBox*>("GenSurnameList")->isChecked());
  EXPECT_FALSE(window->findChild<QPushButton*>("IndiBrowse")->isEnabled());
  EXPECT_EQ(window->findChild<QLineEdit*>("FilePrefix")->text(), QString("FR"));
}

// The person chooser: the dialog hides itself, the browse window runs modally, then the dialog
// is modal again until its own button hides it, all inside the dialog's first modal run.
TEST(OptionsQtTest, ShowsItselfAgainAfterThePersonChooser) {
  QtTree t;
  Options& o = t.app.Options();
  forms::BrowseList& chooser = t.app.BrowseList();

  // A user who acts whenever the expected window is up. Acting runs a nested modal loop, so the
  // next look is scheduled before acting (a timer never fires again while its slot still runs).
  int step = 0;
  QStringList seen;
  QElapsedTimer clock;
  clock.start();
  std::function<void()> look = [&] {
    if (step == 3) return;
    QTimer::singleShot(10, look);
    if (clock.elapsed() > 10000) {  // never hang the test run
      ADD_FAILURE() << "stuck at step " << step;
      step = 3;
      chooser.Hide();
      o.Hide();
    } else if (step == 0 && o.IsVisible()) {
      step = 1;
      seen << "options";
      o.RepType.SetListIndex(1);
      o.IndiBrowse.Press();
    } else if (step == 1 && chooser.IsVisible()) {
      step = 2;
      seen << "chooser:" + QString::fromStdString(chooser.OkButton.Caption());
      EXPECT_FALSE(o.IsVisible());
      chooser.Hide();
    } else if (step == 2 && o.IsVisible()) {
      step = 3;
      seen << "options again";
      o.OkButton.Press();
    }
  };
  QTimer::singleShot(10, look);
  o.ShowModal();
  EXPECT_EQ(seen, (QStringList{"options", "chooser:Ok", "options again"}));
  EXPECT_FALSE(o.IsVisible());
  EXPECT_FALSE(t.host.WidgetFor(o)->isVisible());
}

}  // namespace
}  // namespace kw::forms
