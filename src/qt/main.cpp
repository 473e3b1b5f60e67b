// The desktop program: starts the main window and runs until it closes. A tree file given on the
// command line is opened, and a GEDCOM file given with it imported, once the window is up. Every
// way it ends closes the open tree first: File > Exit, the close box, SIGTERM, SIGINT and SIGHUP
// (through a pipe to the event loop; a running job is cancelled and the program waits until no
// tree is being written), and an error that ends it.
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>

#include "app/App.h"
#include "common/Help.h"
#include "common/Text.h"
#include "db/Database.h"
#include "forms/CreateStatus.h"
#include "forms/GenStatus.h"
#include "forms/HelpCalls.h"
#include "forms/ImportStatus.h"
#include "forms/StartFiles.h"
#include "qt/QtHost.h"

namespace {

int signalPipe[2] = {-1, -1};
kw::app::App* runningApp = nullptr;

extern "C" void OnEndSignal(int signo) {
  const unsigned char byte = static_cast<unsigned char>(signo);
  if (::write(signalPipe[1], &byte, 1) != 1) std::_Exit(128 + signo);
}

void InstallEndSignals() {
  if (::pipe(signalPipe) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // A signal the program was started with ignored (nohup) stays ignored.
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction before {};
    if (sigaction(signo, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signo, &action, nullptr);
  }
}

// Closes the open tree (an unfinished job rolls back) and ends with status 1, saying why.
[[noreturn]] void EndOutOfMemory() {
  try {
    if (runningApp != nullptr) runningApp->CloseTree();
  } catch (...) {
  }
  std::cerr << "kinweaver: out of memory" << std::endl;
  try {
    QMessageBox::critical(nullptr, "Kinweaver",
                          "Out of memory. The tree was closed; the job that ran out of memory "
                          "was undone.");
  } catch (...) {
  }
  std::_Exit(1);
}

// Every window event runs inside notify: an allocation failure in a handler ends the program
// with a message and status 1 instead of an abort.
class Application final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
      EndOutOfMemory();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  Application application(argc, argv);
  QApplication::setOrganizationName("Kinweaver");
  QApplication::setApplicationName("Kinweaver");
  QApplication::setApplicationVersion(QString::fromUtf8(
      kw::common::kVersion.data(), static_cast<int>(kw::common::kVersion.size())));
  QGuiApplication::setDesktopFileName("org.kinweaver.Kinweaver");
  QApplication::setWindowIcon(QIcon::fromTheme("org.kinweaver.Kinweaver"));

  QCommandLineParser parser;
  parser.setApplicationDescription("Kinweaver: turns a family tree into a small web site.");
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption helpFolder("help-folder",
                                      "Print the folder the help pages are read from, and exit.");
  parser.addOption(helpFolder);
  parser.addPositionalArgument("files",
                               "A tree file to open, and a GEDCOM file (.ged) to import into it.",
                               "[TREE] [GEDCOM]");
  if (!parser.parse(QCoreApplication::arguments())) {
    std::cerr << "kinweaver: " << parser.errorText().toStdString() << "\n";
    return 2;
  }
  if (parser.isSet(help)) parser.showHelp(0);
  if (parser.isSet(version)) parser.showVersion();

  const std::string programFolder =
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  if (parser.isSet(helpFolder)) {
    std::cout << kw::common::LocateHelpFolder(programFolder).string() << "\n";
    return 0;
  }
  std::vector<std::string> args;
  for (const QString& arg : parser.positionalArguments())
    args.push_back(QFile::encodeName(arg).toStdString());
  const kw::forms::StartFiles files = kw::forms::SortStartFiles(args);
  if (!files.error.empty()) {
    std::cerr << "kinweaver: " << files.error << "\n";
    return 2;
  }

  kw::qt::QtHost host;
  kw::app::App app(host, programFolder);
  runningApp = &app;
  std::set_terminate([] {
    // An error nothing caught: close the tree (an unfinished job rolls back), then end.
    if (const std::exception_ptr error = std::current_exception()) {
      try {
        std::rethrow_exception(error);
      } catch (const std::bad_alloc&) {
        EndOutOfMemory();
      } catch (...) {
      }
    }
    try {
      if (runningApp != nullptr) runningApp->CloseTree();
    } catch (...) {
    }
    std::abort();
  });
  InstallEndSignals();
  QSocketNotifier endSignal(signalPipe[0], QSocketNotifier::Read);
  // A signal cancels the running job as its Cancel button does; the program ends once no tree
  // is being written (the job has rolled back, or finished saving), with the tree closed, so
  // that the tree file alone is the whole tree and no journal is left beside it.
  QTimer endWhenWhole;
  int endSigno = 0;
  QObject::connect(&endWhenWhole, &QTimer::timeout, [&app, &endSigno] {
    if (kw::db::WriteInProgress()) return;
    try {
      app.CloseTree();
    } catch (...) {
    }
    std::_Exit(128 + endSigno);
  });
  QObject::connect(&endSignal, &QSocketNotifier::activated, [&app, &endSigno, &endWhenWhole] {
    unsigned char signo = 0;
    if (::read(signalPipe[0], &signo, 1) != 1) signo = SIGTERM;
    if (endSigno == 0) endSigno = signo;
    // Whichever job runs stops as its Cancel button stops it.
    app.CreateStatus().Flags.Cancel = true;
    app.ImportStatus().Flags.Cancel = true;
    app.GenStatus().Flags.Cancel = true;
    endWhenWhole.start(20);
  });
  host.OnHelpKey = [&app](long topic) { kw::forms::HelpContext(app, topic); };
  kw::app::Main(app);
  QTimer::singleShot(0, &application, [&app, &files] { kw::forms::OpenStartFiles(app, files); });
  int status = QApplication::exec();
  host.CloseWindows();
  runningApp = nullptr;
  return status;  // the program's windows, then its tree, close with `app`
}
