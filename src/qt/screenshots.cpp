// Renders the windows of the desktop program, and the first page of a generated site, into PNG
// files without a display: kinweaver-screenshots [--person NAME] OUTDIR TREE [PAGE [LONGTREE]].
// The main window shows TREE at 1280 x 800 pixels, on the first person whose name holds NAME
// (else the first in name order). LONGTREE is a tree whose first individual has a long name,
// places and dates: the browse window and the options dialog are shown once more on it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextStream>
#include <QWidget>
#include <cstdio>
#include <functional>

#include "app/App.h"
#include "db/PersonRecord.h"
#include "db/Recordset.h"
#include "forms/About.h"
#include "forms/BrowseList.h"
#include "forms/Browser.h"
#include "forms/CreateStatus.h"
#include "forms/DbStats.h"
#include "forms/DirList.h"
#include "forms/ImportStatus.h"
#include "forms/Menu.h"
#include "forms/Options.h"
#include "forms/TreeCommands.h"
#include "qt/QtHost.h"

namespace {

bool Save(QWidget* w, const QString& file) {
  w->show();
  QApplication::processEvents();
  bool ok = w->grab().save(file);
  w->hide();
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.toUtf8().constData());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::string person;
  if (argc > 2 && std::string(argv[1]) == "--person") {
    person = argv[2];
    argc -= 2;
    argv += 2;
  }
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: kinweaver-screenshots [--person NAME] OUTDIR TREE [PAGE [LONGTREE]]\n");
    return 2;
  }
  // The windows as a new user sees them: settings of our own, left nowhere.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  kw::qt::QtHost host;
  kw::app::App app(host, QCoreApplication::applicationDirPath().toStdString());
  kw::app::Main(app);
  app.SetDbPath(argv[2]);
  kw::forms::OpenTables(app);
  auto& menu = app.Menu();
  menu.StatusBar1.SetSimpleText(app.DbPath());
  for (kw::ui::MenuItem* item : {&menu.CloseDb, &menu.ImportGEDCOM, &menu.GenHTML,
                                 &menu.ViewStatistics, &menu.ViewDatabase, &menu.ReportOptions}) {
    item->SetEnabled(true);
  }
  menu.CreateDb.SetEnabled(false);
  menu.OpenDb.SetEnabled(false);

  int failures = 0;
  auto shot = [&](kw::ui::Form& form, const QString& name, const std::function<void()>& prepare) {
    try {
      form.Load();
      if (prepare) prepare();
      if (!Save(host.WidgetFor(form), out + "/" + name + ".png")) ++failures;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", name.toUtf8().constData(), e.what());
      ++failures;
    }
  };
  shot(menu, "main-window", [&menu, &host, &person, &app] {
    host.WidgetFor(menu)->resize(1280, 800);
    if (!person.empty()) {
      kw::db::PersonRecordReader reader(*app.Tree()->Db);
      if (auto rin = reader.FindName(person)) menu.View.GoTo(*rin);
    }
  });
  if (!person.empty()) {
    // The same person's record scrolled to its end: the families, notes and sources.
    shot(menu, "main-window-record-end", [&menu, &host] {
      QWidget* window = host.WidgetFor(menu);
      window->resize(1280, 800);
      window->show();
      QApplication::processEvents();
      auto* record = window->findChild<QTextBrowser*>("Record");
      record->verticalScrollBar()->setValue(record->verticalScrollBar()->maximum());
    });
  }
  shot(app.About(), "about", nullptr);
  shot(app.CreateStatus(), "create-database", nullptr);
  app.ImportStatus().GedFile = "examples/sample.ged";
  shot(app.ImportStatus(), "import", nullptr);
  shot(app.DbStats(), "statistics", nullptr);
  shot(app.BrowseList(), "browse", nullptr);
  shot(app.Browser(), "browser-setup", nullptr);
  shot(app.DirList(), "directory-chooser", nullptr);
  auto& options = app.Options();
  const char* tabs[] = {"options-general", "options-format", "options-colors", "options-url"};
  for (int tab = 0; tab < 4; ++tab) {
    shot(options, tabs[tab], [&options, tab] {
      options.OkButton.SetCaption("Run");
      if (tab == 0) options.RepType.SetListIndex(3);
      options.SSTab1.SetTab(tab);
    });
  }
  if (argc > 3) {
    QTextBrowser page;
    page.resize(900, 700);
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (file.open(QIODevice::ReadOnly)) {
      page.setSearchPaths({QFileInfo(file).absolutePath()});
      page.setHtml(QString::fromLatin1(file.readAll()));
      if (!Save(&page, out + "/generated-page.png")) ++failures;
    }
  }
  if (argc > 4) {
    app.BrowseList().Unload();
    options.Unload();
    app.CloseTree();
    app.SetDbPath(argv[4]);
    kw::forms::OpenTables(app);
    menu.StatusBar1.SetSimpleText(app.DbPath());
    shot(app.BrowseList(), "browse-long-name",
         [&app] { app.BrowseList().OkButton.SetCaption("Close"); });
    shot(options, "options-long-name", [&options] {
      options.OkButton.SetCaption("Run");
      options.RepType.SetListIndex(1);
      options.SSTab1.SetTab(0);
    });
  }
  std::fflush(stdout);
  std::_Exit(failures == 0 ? 0 : 1);
}
