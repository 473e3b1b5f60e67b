// The desktop program: starts the main window and runs until it closes. A tree file given on the
// command line is opened, and a GEDCOM file given with it imported, once the window is up.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <iostream>

#include "app/App.h"
#include "app/HelpCalls.h"
#include "app/StartFiles.h"
#include "common/Help.h"
#include "common/Text.h"
#include "qt/QtHost.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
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
  const kw::app::StartFiles files = kw::app::SortStartFiles(args);
  if (!files.error.empty()) {
    std::cerr << "kinweaver: " << files.error << "\n";
    return 2;
  }

  kw::qt::QtHost host;
  kw::app::App app(host, programFolder);
  host.OnHelpKey = [&app](long topic) { kw::app::HelpContext(app, topic); };
  kw::app::Main(app);
  QTimer::singleShot(0, &application, [&app, &files] { kw::app::OpenStartFiles(app, files); });
  int status = QApplication::exec();
  host.CloseWindows();
  return status;
}
