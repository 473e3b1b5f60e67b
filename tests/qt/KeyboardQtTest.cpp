// The keyboard under a real X server with a window manager (Xvfb and openbox, keys typed by
// xdotool): the menus' Alt+letter, Enter and Esc in the confirmations and message boxes, Ctrl+Tab
// in the options dialog, the focus in the directory chooser and the focus given back to the
// window that was active once a message box closes. Without Xvfb, openbox or xdotool every test
// is skipped with the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NameTree.h"
#include "app/App.h"
#include "forms/About.h"
#include "forms/CreateStatus.h"
#include "forms/DbStats.h"
#include "forms/DirList.h"
#include "forms/ImportStatus.h"
#include "forms/Menu.h"
#include "forms/Options.h"
#include "forms/TreeCommands.h"
#include "qt/QtHost.h"
#include "support/Files.h"
#include "support/Process.h"

namespace kw::qt {
namespace {

namespace fs = std::filesystem;

// The full path of a program on PATH; empty when there is none.
std::string Which(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

std::string Xdotool() {
  static const std::string path = Which("xdotool");
  return path;
}

// An X server of its own (Xvfb on a display it chooses) with openbox managing its windows.
class Desktop {
 public:
  Desktop() {
    for (const char* program : {"Xvfb", "openbox", "xdotool"}) {
      if (Which(program).empty()) {
        why_ = std::string(program) +
               " is not installed (Debian packages xvfb, openbox and xdotool; see scripts/deps.sh)";
        return;
      }
    }
    int fds[2];
    if (::pipe(fds) != 0) {
      why_ = "no pipe for Xvfb";
      return;
    }
    xvfb_ = ::fork();
    if (xvfb_ == 0) {
      ::close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      Quiet();
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
      why_ = "Xvfb did not start";
      return;
    }
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    wm_ = ::fork();
    if (wm_ == 0) {
      Quiet();
      ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // openbox is up once it answers for the desktops it manages.
    for (int i = 0; i < 100; ++i) {
      if (test::RunProcess({Xdotool(), "get_num_desktops"}).exitCode == 0) return;
      ::usleep(50000);
    }
    why_ = "openbox did not start on " + display_;
  }
  ~Desktop() {
    for (pid_t pid : {wm_, xvfb_}) {
      if (pid <= 0) continue;
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Empty when the desktop is up, else why it is not.
  const std::string& Why() const { return why_; }

 private:
  static void Quiet() {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
  }
  std::string why_;
  std::string display_;
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
};

int argc = 1;
char arg0[] = "keyboard_qt_tests";
char* argv[] = {arg0, nullptr};

// Types keys (xdotool's names: "Return", "Escape", "alt+h", "ctrl+Tab") into whatever window
// has the focus, as the user would.
void Keys(const std::string& keys) {
  test::ProcessResult r = test::RunProcess({Xdotool(), "key", "--delay", "40", keys});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Lets events run until `done` holds; false after ten seconds.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 10000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    ::usleep(10000);
  }
  return true;
}

// Steps that run one after the other from the event loop, each once its condition holds (so,
// inside the modal windows the test opens). A step that waits too long fails the test and ends
// the process rather than leave a modal window open for ever.
class Script {
 public:
  struct Step {
    std::string what;
    std::function<bool()> when;
    std::function<void()> act;
  };
  explicit Script(std::vector<Step> steps) : steps_(std::move(steps)) {
    clock_.start();
    QTimer::singleShot(30, &timers_, [this] { Next(); });
  }
  bool Done() const { return next_ == steps_.size(); }

 private:
  void Next() {
    if (Done()) return;
    Step& step = steps_[next_];
    if (!step.when()) {
      if (clock_.elapsed() > 15000) {
        ADD_FAILURE() << "waited in vain for: " << step.what;
        std::fflush(nullptr);
        std::_Exit(1);
      }
      QTimer::singleShot(30, &timers_, [this] { Next(); });
      return;
    }
    clock_.restart();
    ++next_;
    QTimer::singleShot(30, &timers_, [this] { Next(); });
    step.act();
  }
  QObject timers_;  // the pending turns go with the script
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QElapsedTimer clock_;
};

// The program on the desktop, its main window shown and active.
struct Program {
  Program() {
    if (!desktop.Why().empty()) return;
    application = std::make_unique<QApplication>(argc, argv);
    host = std::make_unique<QtHost>();
    app = std::make_unique<app::App>(*host, KW_BINARY_DIR);
    app::Main(*app);
    main = host->WidgetFor(app->Menu());
    main->activateWindow();
    EXPECT_TRUE(WaitFor([this] { return QApplication::activeWindow() == main; }))
        << "the main window never became active";
  }
  ~Program() {
    if (host) host->CloseWindows();
    if (app) app->CloseTree();
    app.reset();
    host.reset();
    application.reset();
  }
  // A tree of `individuals` made-up names, open.
  void OpenNames(long individuals) {
    app->SetDbPath((dir / "names.kwt").string());
    bench::MakeNameTree(app->DbPath(), individuals);
    forms::OpenTables(*app);
  }
  // The window of `form` when it is the active window.
  bool Active(ui::Form& form) {
    return QApplication::activeWindow() == host->WidgetFor(form) && form.IsVisible();
  }

  Desktop desktop;
  test::TempDir dir;
  std::unique_ptr<QApplication> application;
  std::unique_ptr<QtHost> host;
  std::unique_ptr<app::App> app;
  QWidget* main = nullptr;
};

#define SKIP_WITHOUT_DESKTOP(p) \
  if (!(p).desktop.Why().empty()) GTEST_SKIP() << (p).desktop.Why()

TEST(KeyboardQtTest, AltAndTheLetterOpenEachMenu) {
  Program p;
  SKIP_WITHOUT_DESKTOP(p);
  for (const char* title : {"&File", "&View", "&Help"}) {
    SCOPED_TRACE(title);
    Keys(std::string("alt+") + static_cast<char>(title[1] - 'A' + 'a'));
    EXPECT_TRUE(WaitFor([&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu && menu->title() == title;
    }));
    Keys("Escape");
    Keys("Escape");  // leaves the menu bar as well
    EXPECT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  }
}

// Enter presses the default button and Esc the cancelling one; the window that was active is
// active again once the box has gone.
TEST(KeyboardQtTest, MessageBoxKeysAndTheFocusAfterwards) {
  Program p;
  SKIP_WITHOUT_DESKTOP(p);
  struct Case {
    int style;
    const char* key;
    ui::Answer answer;
  } cases[] = {
      {ui::mb::YesNo | ui::mb::DefaultButton2, "Return", ui::Answer::No},
      {ui::mb::YesNo, "Return", ui::Answer::Yes},
      {ui::mb::YesNo, "Escape", ui::Answer::No},
      {ui::mb::YesNoCancel | ui::mb::DefaultButton2, "Return", ui::Answer::No},
      {ui::mb::YesNoCancel, "Escape", ui::Answer::Cancel},
      {ui::mb::OKCancel, "Escape", ui::Answer::Cancel},
      {ui::mb::OKOnly, "Escape", ui::Answer::OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " " + c.key);
    Script user({{"the message box active",
                  [] { return qobject_cast<QMessageBox*>(QApplication::activeWindow()); },
                  [&] { Keys(c.key); }}});
    EXPECT_EQ(p.host->MsgBox("Go on?", c.style | ui::mb::Question, "Question"), c.answer);
    EXPECT_TRUE(WaitFor([&] { return user.Done(); }));
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == p.main; }))
        << "the main window is not active again";
  }
  // A message that follows a dialog closing (as "Database Has been Deleted" follows the build
  // window): the main window is active again after it too.
  Script user(
      {{"the About box active", [&] { return p.Active(p.app->About()); }, [&] { Keys("Escape"); }},
       {"the message box active",
        [] { return qobject_cast<QMessageBox*>(QApplication::activeWindow()); },
        [&] { Keys("Return"); }}});
  p.app->About().ShowModal();
  p.host->MsgBox("Done", ui::mb::OKOnly, "After a dialog");
  EXPECT_TRUE(WaitFor([&] { return user.Done(); }));
  EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == p.main; }))
      << "the main window is not active after the dialog and the message";
}

// The tree's build: Enter builds, and once it is built Esc closes the window as Close does. The
// import: Enter starts it, Esc closes the statistics; a second import's question has No as its
// default, so Enter keeps the tree as it is.
TEST(KeyboardQtTest, CreateAndImportGoByEnterAndEscape) {
  Program p;
  SKIP_WITHOUT_DESKTOP(p);
  app::App& app = *p.app;
  forms::CreateStatus& create = app.CreateStatus();
  app.SetDbPath((p.dir / "keys.kwt").string());
  create.Flags.Armed = true;
  create.Flags.Cancel = false;
  Script building(
      {{"the build window active", [&] { return p.Active(create); }, [&] { Keys("Return"); }},
       {"the tree built",
        [&] { return create.FileInfo.Caption().find("has been created") != std::string::npos; },
        [&] { Keys("Escape"); }},
       {"the build window closed by Esc", [&] { return !create.IsVisible(); }, [] {}}});
  create.ShowModal();
  EXPECT_TRUE(WaitFor([&] { return building.Done(); }));
  EXPECT_TRUE(create.Built());
  EXPECT_FALSE(create.IsVisible());
  forms::OpenTables(app);

  const fs::path ged = p.dir / "family.ged";
  test::WriteFile(ged, "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n");
  Script importing(
      {{"the import window active", [&] { return p.Active(app.ImportStatus()); },
        [&] { Keys("Return"); }},
       {"the statistics active", [&] { return p.Active(app.DbStats()); }, [&] { Keys("Escape"); }},
       {"the statistics closed by Esc", [&] { return !app.DbStats().IsVisible(); }, [] {}}});
  app.ImportStatus().ImportFile(ged.string());
  EXPECT_TRUE(WaitFor([&] { return importing.Done(); }));
  EXPECT_EQ(app.Tables().IndiTbl->RecordCount(), 1);

  Script declining({{"the question active",
                     [] { return qobject_cast<QMessageBox*>(QApplication::activeWindow()); },
                     [&] { Keys("Return"); }}});
  app.ImportStatus().ImportFile(ged.string());
  EXPECT_TRUE(WaitFor([&] { return declining.Done(); }));
  EXPECT_EQ(app.Tables().IndiTbl->RecordCount(), 1);
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the options dialog's pages wherever the focus is; the
// directory chooser opens with the focus in its list of folders.
TEST(KeyboardQtTest, OptionsTabsAndTheDirectoryChooser) {
  Program p;
  SKIP_WITHOUT_DESKTOP(p);
  p.OpenNames(20);
  app::App& app = *p.app;
  forms::Options& o = app.Options();
  forms::DirList& d = app.DirList();
  QString focusInChooser;
  Script user({
      {"the options dialog active", [&] { return p.Active(o); },
       [&] {
         // The focus on a button below the tabs: the tab control itself would see the keys.
         p.host->WidgetFor(o)->findChild<QWidget*>("OkButton")->setFocus();
         Keys("ctrl+Tab");
       }},
      {"the second page", [&] { return o.SSTab1.Tab() == 1; }, [&] { Keys("ctrl+shift+Tab"); }},
      {"the first page", [&] { return o.SSTab1.Tab() == 0; }, [&] { Keys("ctrl+shift+Tab"); }},
      {"the last page", [&] { return o.SSTab1.Tab() == 3; }, [&] { Keys("ctrl+Tab"); }},
      {"the first page again", [&] { return o.SSTab1.Tab() == 0; }, [&] { o.DirBrowse.Press(); }},
      {"the directory chooser active", [&] { return p.Active(d); },
       [&] {
         QWidget* focus = QApplication::focusWidget();
         focusInChooser = focus ? focus->objectName() : QString();
         Keys("Escape");
       }},
      {"the options dialog active again", [&] { return p.Active(o); }, [&] { Keys("Escape"); }},
      {"the options dialog closed by Esc", [&] { return !o.IsVisible(); }, [] {}},
  });
  app.Menu().ReportOptions.Click();
  EXPECT_TRUE(WaitFor([&] { return user.Done(); }));
  EXPECT_FALSE(o.IsVisible());
  EXPECT_EQ(focusInChooser.toStdString(), "Dir1");
}

}  // namespace
}  // namespace kw::qt
