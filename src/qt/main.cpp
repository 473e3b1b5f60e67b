// The desktop program: starts the main window and runs until it closes.
#include <QApplication>

#include "app/App.h"
#include "app/HelpCalls.h"
#include "qt/QtHost.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setOrganizationName("Kinweaver");
  QApplication::setApplicationName("Kinweaver");
  kw::qt::QtHost host;
  kw::app::App app(host, QCoreApplication::applicationDirPath().toStdString());
  host.OnHelpKey = [&app](long topic) { kw::app::HelpContext(app, topic); };
  kw::app::Main(app);
  int status = QApplication::exec();
  host.CloseWindows();
  return status;
}
