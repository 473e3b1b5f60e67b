// The desktop program: starts the main window and runs until it closes. Every way it ends
// closes the open tree first: File > Exit, the close box, SIGTERM, SIGINT and SIGHUP (through a
// pipe to the event loop), and an error that ends it.
#include <QApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>

#include "app/App.h"
#include "app/HelpCalls.h"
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
  for (int signo : {SIGTERM, SIGINT, SIGHUP}) sigaction(signo, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setOrganizationName("Kinweaver");
  QApplication::setApplicationName("Kinweaver");
  kw::qt::QtHost host;
  kw::app::App app(host, QCoreApplication::applicationDirPath().toStdString());
  runningApp = &app;
  std::set_terminate([] {
    // An error nothing caught: close the tree (an unfinished job rolls back), then end.
    try {
      if (runningApp != nullptr) runningApp->Tree.reset();
    } catch (...) {
    }
    std::abort();
  });
  InstallEndSignals();
  QSocketNotifier endSignal(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&endSignal, &QSocketNotifier::activated, [&app] {
    unsigned char signo = 0;
    if (::read(signalPipe[0], &signo, 1) != 1) signo = SIGTERM;
    app.Tree.reset();
    std::_Exit(128 + signo);
  });
  host.OnHelpKey = [&app](long topic) { kw::app::HelpContext(app, topic); };
  kw::app::Main(app);
  int status = QApplication::exec();
  host.CloseWindows();
  runningApp = nullptr;
  return status;  // the program's windows, then its tree, close with `app`
}
