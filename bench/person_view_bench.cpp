// person_view_bench: the main window's view of a large tree, rendered offscreen by the desktop
// front end. Prints how long opening the tree takes until the main window has painted its list
// and the first person's record, and how long moving to another person takes until the record
// (and the list, which follows) has painted: by a link to a relative, by Back, and by a person
// chosen at random.
//
//   person_view_bench [N [TREE]]   about N individuals (default 1,000,000) from `gedgen N --full`
//                                  (gedgen found beside this program), imported into a new tree
//                                  (targets: open < 0.5 s, moving to a person < 50 ms)
//
// The tree is built first (not part of the figures) in a temporary folder and removed at the
// end, or, given TREE, built there and kept, and used as it is when that file exists already.
#include <QApplication>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/App.h"
#include "common/Progress.h"
#include "db/PersonRecord.h"
#include "db/Recordset.h"
#include "db/TreeFiles.h"
#include "forms/Menu.h"
#include "forms/PersonView.h"
#include "forms/TreeCommands.h"
#include "gedcom/ImportFile.h"
#include "qt/GridModel.h"
#include "qt/QtHost.h"

namespace {

namespace fs = std::filesystem;
using kw::bench::Clock;
using kw::bench::Seconds;

double Ms(Clock::time_point since) { return Seconds(since) * 1000.0; }

// The processor time of this thread: on a busy machine the fairer figure.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BuildTree(const fs::path& tree, long count, const fs::path& folder, const char* argv0) {
  const fs::path ged = folder / "tree.ged";
  auto start = Clock::now();
  kw::bench::Spawn({(fs::path(argv0).parent_path() / "gedgen").string(), std::to_string(count),
                    "--full", "--quiet"},
                   ged);
  std::printf("gedgen %ld --full: %.1f s\n", count, Seconds(start));
  start = Clock::now();
  kw::common::NoProgress progress;
  kw::db::CreateTree(tree, progress, false);
  std::unique_ptr<kw::db::Tree> t = kw::db::OpenTree(tree);
  kw::gedcom::ImportFile(*t, ged, progress);
  kw::db::CloseTree(t);
  fs::remove(ged);
  std::printf("import: %.1f s (not part of the figures)\n", Seconds(start));
}

// Wall-clock and processor times of one kind of step.
struct Figures {
  std::vector<double> ms, cpu;
  Clock::time_point start;
  double cpuStart = 0;
  void Start() {
    start = Clock::now();
    cpuStart = CpuMs();
  }
  void Stop() {
    ms.push_back(Ms(start));
    cpu.push_back(CpuMs() - cpuStart);
  }
  void Print(const char* what) {
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf(
        "%-42s median %6.2f ms, 95%% %6.2f ms, slowest %6.2f ms of %zu (processor: median "
        "%6.2f ms, slowest %6.2f ms; target < 50 ms)\n",
        what, ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(), ms.size(),
        cpu[cpu.size() / 2], cpu.back());
  }
};

}  // namespace

int main(int argc, char** argv) {
  long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  if (count < 1) {
    std::fprintf(stderr, "usage: person_view_bench [N [TREE]]\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const fs::path folder = kw::bench::MakeTempFolder();
  // The window's size and splitter as a new user has them.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(folder.string()));
  const fs::path tree = argc > 2 ? fs::path(argv[2]) : folder / "tree.kwt";
  if (!fs::exists(tree)) BuildTree(tree, count, folder, argv[0]);
  {
    auto host = std::make_unique<kw::qt::QtHost>();
    kw::app::App app(*host, fs::path(argv[0]).parent_path());
    kw::app::Main(app);
    kw::forms::Menu& menu = app.Menu();
    QWidget* window = host->WidgetFor(menu);
    window->show();
    QApplication::processEvents();
    auto* list = window->findChild<QTableView*>("People");
    auto* record = window->findChild<QTextBrowser*>("Record");
    auto paint = [&] {
      QApplication::processEvents();
      list->viewport()->grab();
      record->viewport()->grab();
    };

    app.SetDbPath(tree.string());
    auto start = Clock::now();
    const double cpuStart = CpuMs();
    kw::forms::OpenDbFile(app, tree.string());
    const double opened = Ms(start);
    paint();
    const double painted = Ms(start);
    const double cpu = CpuMs() - cpuStart;
    auto* model = static_cast<kw::qt::GridModel*>(list->model());
    std::printf(
        "opening the tree (File > Open) until the list and the first record have painted: "
        "%.2f ms (of it opening and reading %.2f ms; processor %.2f ms; target < 500 ms); %d "
        "rows, %ld read by the list\n",
        painted, opened, cpu, model->rowCount(), model->RowsRead());

    kw::forms::PersonView& view = menu.View;
    std::mt19937 random(7);
    std::uniform_int_distribution<long> anyone(1, model->rowCount());
    Figures links, backs, jumps, reads;
    kw::db::PersonRecordReader reader(*app.Tree()->Db);
    for (int i = 0; i < 200; ++i) {
      // A relative's link from the record shown, when it has one.
      std::string html = view.Record.Html();
      auto at = html.find("href=\"person:");
      if (at != std::string::npos) {
        std::string target = html.substr(at + 6, html.find('"', at + 6) - at - 6);
        links.Start();
        view.Record.ClickLink(target);
        paint();
        links.Stop();
        backs.Start();
        view.Back();
        paint();
        backs.Stop();
      }
      const long rin = anyone(random);
      reads.Start();
      kw::db::PersonRecord read = reader.Read(anyone(random));
      reads.Stop();
      jumps.Start();
      view.GoTo(rin);
      paint();
      jumps.Stop();
    }
    if (!links.ms.empty()) links.Print("a relative's link, until painted:");
    if (!backs.ms.empty()) backs.Print("Back, until painted:");
    jumps.Print("a person chosen at random, until painted:");
    reads.Print("of it reading the record (another person):");
    std::printf("rows read by the list in all: %ld\n", model->RowsRead());
    window->hide();
    host.reset();  // the windows go before the forms they show
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
