// The desktop windows as a user meets them, rendered offscreen: where the keyboard focus goes,
// what the text boxes show of a long value, the help window beside a modal dialog, the status
// bar under menu tips, and the keys of the grid and the directory list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "NameTree.h"
#include "app/App.h"
#include "db/Recordset.h"
#include "forms/BrowseList.h"
#include "forms/DirList.h"
#include "forms/Menu.h"
#include "forms/NameGrid.h"
#include "forms/Options.h"
#include "forms/PersonView.h"
#include "forms/TreeCommands.h"
#include "qt/FormRenderer.h"
#include "qt/GridModel.h"
#include "qt/QtHost.h"
#include "support/WindowFixture.h"

namespace kw::qt {
namespace {

int argc = 1;
char arg0[] = "windows_qt_tests";
char* argv[] = {arg0, nullptr};

// The program with its main window up and a tree of `individuals` generated names open.
struct Program {
  explicit Program(long individuals) {
    // The window's size and splitter are kept in settings of the test's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.Path().string()));
    app::Main(app);
    app.SetDbPath((dir / "names.kwt").string());
    bench::MakeNameTree(app.DbPath(), individuals);
    forms::OpenTables(app);
  }
  ~Program() {
    host.CloseWindows();  // the windows go before the forms they show
    app.CloseTree();
  }
  template <class W>
  W* Find(ui::Form& form, const char* name) {
    return host.WidgetFor(form)->findChild<W*>(name);
  }

  test::TempDir dir;
  QApplication application{argc, argv};
  QtHost host;
  app::App app{host, KW_BINARY_DIR};
};

// Runs `steps` one after the other, each once the event loop runs again (inside the modal
// window the test opens); fails the test rather than hang when a step never gets its turn.
class User {
 public:
  explicit User(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
    clock_.start();
    QTimer::singleShot(20, [this] { Next(); });
  }
  bool Done() const { return next_ == steps_.size(); }

 private:
  void Next() {
    if (Done()) return;
    if (clock_.elapsed() > 20000) {
      ADD_FAILURE() << "stuck before step " << next_;
      return;
    }
    // Every step acts inside a modal window: one whose window is not up yet (events let run
    // while it loads, as the pointer's hourglass does) waits for it.
    if (!QApplication::activeModalWidget()) {
      QTimer::singleShot(20, [this] { Next(); });
      return;
    }
    // The next turn is scheduled before acting: a step may open a modal window of its own.
    QTimer::singleShot(20, [this] { Next(); });
    steps_[next_++]();
  }

  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
  QElapsedTimer clock_;
};

void Key(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

TEST(WindowsQtTest, TheSearchBoxHasTheFocusOnEveryArrival) {
  Program p(200);
  forms::BrowseList& b = p.app.BrowseList();
  forms::Options& o = p.app.Options();
  QStringList arrivals;
  auto arrive = [&](const char* how) {
    QWidget* window = p.host.WidgetFor(b);
    auto* search = p.Find<QLineEdit>(b, "SrchString");
    EXPECT_TRUE(b.IsVisible()) << how;
    EXPECT_EQ(window->focusWidget(), search) << how;
    EXPECT_EQ(search->selectedText(), search->text()) << how;
    EXPECT_FALSE(search->text().isEmpty()) << how;
    EXPECT_EQ(search->cursorPosition(), 0) << how << ": the box shows the name from its start";
    arrivals << how;
    // The user leaves the focus on the button and closes the window with it.
    auto* ok = p.Find<QPushButton>(b, "OkButton");
    ok->setFocus();
    ok->click();
  };
  User first({[&] { arrive("first View > Database"); }});
  p.app.Menu().ViewDatabase.Click();
  User second({[&] { arrive("second View > Database"); }});
  p.app.Menu().ViewDatabase.Click();
  User chooser({[&] {
                  o.RepType.SetListIndex(1);
                  o.IndiBrowse.Press();
                },
                [&] { arrive("person chooser"); }, [&] { o.Hide(); }});
  p.app.Menu().ReportOptions.Click();
  EXPECT_EQ(arrivals,
            (QStringList{"first View > Database", "second View > Database", "person chooser"}));
}

// Captions users found cut short: the options dialog's labels and colour buttons, the
// directory chooser's title.
TEST(WindowsQtTest, CaptionsFitTheirControls) {
  Program p(5);
  forms::Options& o = p.app.Options();
  o.Load();
  for (const char* name : {"NameLabel", "TypeLabel"}) {
    auto* label = p.Find<QLabel>(o, name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_LE(label->sizeHint().width(), label->width()) << name;
  }
  for (const char* name : {"BGChoose", "FGChoose", "LKChoose", "ALChoose", "VLChoose", "BTChoose",
                           "INChoose", "GNChoose"}) {
    auto* button = p.Find<QPushButton>(o, name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->text().indexOf('='), -1) << name << ": says what it colours";
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width()) << name;
  }
  o.Unload();
  forms::DirList& d = p.app.DirList();
  QWidget* chooser = p.host.WidgetFor(d);
  QFont title = chooser->font();
  title.setBold(true);
  // The title and the window's buttons in its title bar (about 100 pixels).
  EXPECT_LE(QFontMetrics(title).horizontalAdvance(QString::fromStdString(d.Caption())) + 100,
            chooser->width());
}

TEST(WindowsQtTest, TextBoxesShowLongValuesFromTheirStartAndLabelsDoNotWrap) {
  Program p(20);
  forms::BrowseList& b = p.app.BrowseList();
  b.Load();
  const std::string place = "Saint-Martin-de-Ré, Departement de la Charente-Maritime, France";
  b.BirtPlac.SetText(place);
  auto* box = p.Find<QLineEdit>(b, "BirtPlac");
  EXPECT_EQ(box->text().toStdString(), place);
  EXPECT_EQ(box->cursorPosition(), 0);
  EXPECT_EQ(box->toolTip().toStdString(), place) << "a value cut short is shown in full as a tip";

  // Values of the real trees fit their boxes at the window's font.
  struct Fit {
    ui::Form* form;
    const char* box;
    const char* value;
  } fits[] = {
      {&b, "BirtDate", "ABT 24 MAY 1819"},
      {&b, "DeatDate", "BET 1870 AND 1875"},
      {&b, "BirtPlac", "Kensington Palace, London"},
      {&b, "Rin", "1000000"},
      {&b, "Refn", "User Reference No"},
      {&b, "DeatAge", "88 years"},
      {&b, "SrchString", "HANOVER,Victoria Alexandrina"},
  };
  for (const Fit& f : fits) {
    SCOPED_TRACE(f.box);
    auto* w = p.Find<QLineEdit>(*f.form, f.box);
    ASSERT_NE(w, nullptr);
    EXPECT_LE(w->fontMetrics().horizontalAdvance(QString::fromUtf8(f.value)) + 12,
              w->contentsRect().width());
  }
  auto* notes = p.Find<QPushButton>(b, "NotesButton");
  EXPECT_LE(notes->sizeHint().width(), notes->width()) << "the caption fits its button";
  auto* grid = p.Find<QTableView>(b, "DBGrid1");
  EXPECT_LE(grid->fontMetrics().horizontalAdvance("1000000") + 8, grid->columnWidth(4));

  // The start name of the options dialog: one line, wide enough for a long name.
  forms::Options& o = p.app.Options();
  o.Load();
  o.StartName.SetCaption("Victoria Alexandrina Saxe-Coburg and Gotha HANOVER");
  auto* name = p.Find<QLabel>(o, "StartName");
  EXPECT_FALSE(name->wordWrap());
  EXPECT_LE(name->sizeHint().width(), name->width());
  // Tab goes through the controls on the tabs before the buttons below them.
  QStringList chain;
  QWidget* first = p.host.WidgetFor(o);
  for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
    if (!w->objectName().isEmpty()) chain << w->objectName();
  }
  EXPECT_LT(chain.indexOf("RepType"), chain.indexOf("IndiBrowse"));
  EXPECT_LT(chain.indexOf("IndiBrowse"), chain.indexOf("DirName"));
  EXPECT_LT(chain.indexOf("AftYear"), chain.indexOf("OkButton"));
  EXPECT_LT(chain.indexOf("EMailChoose"), chain.indexOf("OkButton"));
  EXPECT_LT(chain.indexOf("OkButton"), chain.indexOf("Command1"));
  // Link samples are underlined as links are.
  EXPECT_TRUE(p.Find<QLabel>(o, "LKSample")->font().underline());
  EXPECT_FALSE(p.Find<QLabel>(o, "BTSample")->font().underline());
  b.Unload();
}

TEST(WindowsQtTest, HelpFromAModalDialogCanBeUsedWhileTheDialogIsOpen) {
  Program p(5);
  // Every window a modal window blocks is told so; none of them may be the help window.
  struct Blocked : QObject {
    std::set<QObject*> windows;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::WindowBlocked) windows.insert(o);
      if (e->type() == QEvent::WindowUnblocked) windows.erase(o);
      return false;
    }
  } blocked;
  p.application.installEventFilter(&blocked);
  forms::Options& o = p.app.Options();
  QWidget* main = p.host.WidgetFor(p.app.Menu());
  main->show();
  QTextBrowser* help = nullptr;
  User user({[&] { o.Command1.Press(); },
             [&] {
               help = p.host.HelpWindow();
               ASSERT_NE(help, nullptr);
               EXPECT_TRUE(help->isVisible());
               EXPECT_EQ(QApplication::activeModalWidget(), p.host.WidgetFor(o));
               EXPECT_EQ(blocked.windows.count(help), 0u) << "help is blocked by the dialog";
               EXPECT_EQ(blocked.windows.count(main), 1u) << "the main window is not";
               EXPECT_TRUE(help->source().toLocalFile().endsWith("/110.html"));
               QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
               EXPECT_TRUE(screen.contains(help->frameGeometry())) << "placed on the screen";
               help->close();
             },
             [&] { o.Hide(); }});
  p.app.Menu().ReportOptions.Click();
  EXPECT_TRUE(user.Done());
  // Contents opens the contents page.
  p.app.Menu().mnuHelpContents.Click();
  help = p.host.HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->source().toLocalFile().endsWith("/contents.html"));
  help->close();
}

TEST(WindowsQtTest, StatusBarKeepsTheTreeAndMenusShowNoDashes) {
  Program p(5);
  forms::Menu& m = p.app.Menu();
  m.StatusBar1.SetSimpleText(p.app.DbPath());
  auto* main = qobject_cast<QMainWindow*>(p.host.WidgetFor(m));
  main->show();
  auto* text = main->findChild<QLabel*>("StatusBar1");
  ASSERT_NE(text, nullptr);
  // The pointer passes over a menu item: its tip goes to the status bar.
  QStatusTipEvent tip("Opens a tree");
  QApplication::sendEvent(main, &tip);
  EXPECT_EQ(main->statusBar()->currentMessage(), QString("Opens a tree"));
  EXPECT_EQ(text->text().toStdString(), p.app.DbPath());
  EXPECT_TRUE(text->isVisible());
  QStatusTipEvent gone("");
  QApplication::sendEvent(main, &gone);
  EXPECT_EQ(text->text().toStdString(), p.app.DbPath());

  for (QAction* top : main->menuBar()->actions()) {
    for (QAction* a : top->menu()->actions()) {
      if (a->isSeparator()) {
        EXPECT_EQ(a->text(), QString()) << top->text().toStdString();
      }
    }
  }
}

TEST(WindowsQtTest, GridKeysTabOutAndTypedLettersFindASurnameThroughTheIndex) {
  Program p(20000);
  forms::BrowseList& b = p.app.BrowseList();
  b.Load();
  QWidget* window = p.host.WidgetFor(b);
  auto* view = p.Find<QTableView>(b, "DBGrid1");
  auto* model = static_cast<GridModel*>(view->model());
  auto* rows = static_cast<forms::NameGrid*>(b.DBGrid1.Source());
  window->show();
  window->grab();
  QApplication::processEvents();
  view->setFocus();
  long readBefore = rows->RecordsRead();

  // Letters typed in quick succession name the start of a surname.
  Key(view, Qt::Key_M, "m");
  Key(view, Qt::Key_O, "o");
  QApplication::processEvents();
  std::string surname = (*b.Data1)["Surname"].AsText();
  EXPECT_EQ(surname.substr(0, 2), "Mo");
  int row = view->currentIndex().row();
  EXPECT_EQ(model->data(model->index(row, 4), Qt::DisplayRole).toString().toStdString(),
            b.Rin.Text());
  EXPECT_EQ(b.SrchString.Text().substr(0, 2), "Mo");
  // No surname begins with "Moq": the row stays.
  Key(view, Qt::Key_Q, "q");
  QApplication::processEvents();
  EXPECT_EQ(view->currentIndex().row(), row);
  EXPECT_EQ((*b.Data1)["Surname"].AsText(), surname);
  EXPECT_LT(rows->RecordsRead() - readBefore, 2000) << "the search reads no column through";

  // Tab leaves the grid for the next control, Shift+Tab comes back.
  Key(view, Qt::Key_Tab);
  EXPECT_NE(window->focusWidget(), view);
  QWidget* next = window->focusWidget();
  ASSERT_NE(next, nullptr);
  Key(next, Qt::Key_Backtab, {}, Qt::ShiftModifier);
  EXPECT_EQ(window->focusWidget(), view);
  b.Unload();
}

TEST(WindowsQtTest, EnterInTheDirectoryListOpensTheFolderAndASecondEnterChoosesIt) {
  Program p(5);
  std::filesystem::create_directories(p.dir / "site" / "pages");
  forms::Options& o = p.app.Options();
  o.Load();
  o.DirName.SetText(p.dir.Path().string());
  forms::DirList& d = p.app.DirList();
  QStringList shown;
  User user({[&] {
               auto* list = p.Find<QListWidget>(d, "Dir1");
               for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text().trimmed();
               // Down to "site" and Enter: the folder opens, the dialog stays.
               for (int i = 0; i < list->count(); ++i) {
                 if (list->item(i)->text().trimmed() == "site") list->setCurrentRow(i);
               }
               Key(list, Qt::Key_Return);
               EXPECT_TRUE(d.IsVisible());
               EXPECT_EQ(d.Dir1.Path(), (p.dir / "site").string());
               EXPECT_EQ(o.DirName.Text(), (p.dir / "site").string());
               // Enter again on the open folder: Ok.
               Key(list, Qt::Key_Return);
             },
             [&] {
               if (d.IsVisible()) {
                 ADD_FAILURE() << "the second Enter did not choose the folder";
                 d.Hide();
               }
             }});
  d.ShowModal();
  EXPECT_FALSE(d.IsVisible());
  EXPECT_TRUE(shown.contains("site")) << shown.join("|").toStdString();
  for (const QString& entry : shown) EXPECT_FALSE(entry.contains("/tmp/")) << "no whole paths";
}

TEST(WindowsQtTest, MessageBoxesAreWideEnoughForTheirTitle) {
  Program p(5);
  int width = 0;
  int needed = 0;
  User user({[&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    width = box->width();
    needed = box->fontMetrics().horizontalAdvance(box->windowTitle());
    box->accept();
  }});
  p.host.MsgBox("No notes", ui::mb::OKOnly, "Generate HTML - Choose Person");
  EXPECT_GT(width, needed + 60);
}

}  // namespace
}  // namespace kw::qt

namespace kw::qt {
namespace {

TEST(WindowsQtTest, TheMainWindowShowsTheTreeAListReadLazilyAndLinksToFollow) {
  Program p(20000);
  forms::Menu& menu = p.app.Menu();
  QWidget* window = p.host.WidgetFor(menu);
  window->show();
  QApplication::processEvents();
  auto* split = p.Find<QSplitter>(menu, "Split");
  auto* list = p.Find<QTableView>(menu, "People");
  auto* record = p.Find<QTextBrowser>(menu, "Record");
  ASSERT_TRUE(split && list && record);
  EXPECT_TRUE(split->isVisible());
  EXPECT_EQ(split->count(), 2);
  // The splitter fills the window, which opened at 1280 x 800 pixels.
  EXPECT_EQ(window->width(), FormRenderer::Px(19200));
  EXPECT_GT(split->width(), window->width() - 10);
  EXPECT_EQ(list->model()->rowCount(), 20000);
  EXPECT_LT(static_cast<GridModel*>(list->model())->RowsRead(), 200) << "only the rows on screen";
  const std::int64_t first = menu.View.Current();
  EXPECT_TRUE(record->toPlainText().contains(
      QString::fromStdString((*menu.View.Data1)["Surname"].AsText())));

  // A link clicked goes to that person; Back (Alt+Left) comes back.
  emit record->anchorClicked(QUrl("person:777"));
  EXPECT_EQ(menu.View.Current(), 777);
  EXPECT_EQ((*menu.View.Data1)["RIN"].AsLong(), 777) << "the list follows";
  QAction* back = nullptr;
  for (QAction* top : static_cast<QMainWindow*>(window)->menuBar()->actions()) {
    for (QAction* a : top->menu()->actions()) {
      if (a->text() == "&Back") back = a;
    }
  }
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
  back->trigger();
  EXPECT_EQ(menu.View.Current(), first);
  // The keys, with the focus in the record.
  window->activateWindow();
  QApplication::setActiveWindow(window);
  record->setFocus();
  QTest::keyClick(record, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(menu.View.Current(), 777);
  QTest::keyClick(record, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(menu.View.Current(), first);

  // A row chosen in the list shows its person.
  list->setCurrentIndex(list->model()->index(5, 0));
  QApplication::processEvents();
  EXPECT_EQ(menu.View.Current(), (*menu.View.Data1)["RIN"].AsLong());
  EXPECT_NE(menu.View.Current(), first);
  window->hide();
}

TEST(WindowsQtTest, TheBrowseWindowGrowsWithItsGrid) {
  Program p(200);
  forms::BrowseList& b = p.app.BrowseList();
  b.Load();
  QWidget* window = p.host.WidgetFor(b);
  window->show();
  QApplication::processEvents();
  auto* grid = p.Find<QTableView>(b, "DBGrid1");
  auto* frame = p.Find<QGroupBox>(b, "Frame1");
  const QRect gridBefore = grid->geometry();
  const QRect frameBefore = frame->geometry();
  window->resize(window->width() + 300, window->height() + 200);
  QApplication::processEvents();
  EXPECT_EQ(grid->width(), gridBefore.width() + 300);
  EXPECT_EQ(grid->height(), gridBefore.height() + 200);
  EXPECT_EQ(frame->x(), frameBefore.x() + 300) << "the details move along";
  EXPECT_EQ(frame->y(), frameBefore.y());

  // A cell cut short shows its text whole as its tip.
  grid->setColumnWidth(1, 12);
  const QModelIndex cut = grid->model()->index(0, 1);
  const QRect cell = grid->visualRect(cut);
  QHelpEvent tip(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(grid->viewport(), &tip);
  EXPECT_EQ(QToolTip::text(), cut.data().toString());
  QToolTip::hideText();
  b.Unload();
}

}  // namespace
}  // namespace kw::qt
