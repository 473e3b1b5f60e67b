// browse_bench: the browse window on a large tree, rendered offscreen by the desktop front end.
// Prints how long it takes to open the window with its grid model and paint the first screen,
// and how long each of a few search keystrokes takes until the grid has followed and painted,
// in the search box and typed into the grid itself (its keyboard search).
//
//   browse_bench [N [TREE]]   N individuals, default 1,000,000 (targets: open < 0.5 s,
//                             a keystroke < 20 ms, a letter typed into the grid < 50 ms)
//
// The tree is built first (not part of the figures) in a temporary folder and removed at the
// end, or, given TREE, built there and kept, and used as it is when that file exists already.
#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "NameTree.h"
#include "app/App.h"
#include "forms/BrowseList.h"
#include "forms/NameGrid.h"
#include "forms/TreeCommands.h"
#include "qt/GridModel.h"
#include "qt/QtHost.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The processor time of this thread: on a busy machine the fairer figure.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall and processor time of one step.
struct Timer {
  Clock::time_point wall = Clock::now();
  double cpu = CpuMs();
  double Wall() const { return MsSince(wall); }
  double Cpu() const { return CpuMs() - cpu; }
};

}  // namespace

int main(int argc, char** argv) {
  long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  if (count < 1) {
    std::fprintf(stderr, "usage: browse_bench [N [TREE]]\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);

  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "kwbench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  fs::path dir = pattern;
  fs::path tree = argc > 2 ? fs::path(argv[2]) : dir / "names.kwt";

  auto start = Clock::now();
  if (!fs::exists(tree)) {
    kw::bench::MakeNameTree(tree, count);
    std::printf("building a tree of %ld individuals: %.0f ms (not part of the figures)\n", count,
                MsSince(start));
  }
  {
    auto host = std::make_unique<kw::qt::QtHost>();
    kw::app::App app(*host, fs::path(argv[0]).parent_path());
    app.SetDbPath(tree.string());
    Timer open;
    kw::forms::OpenTables(app);
    std::printf("opening the tree (File > Open): %8.2f ms (processor %.2f ms)\n", open.Wall(),
                open.Cpu());

    kw::forms::BrowseList& browse = app.BrowseList();
    Timer show;
    browse.Load();
    browse.OkButton.SetCaption("Close");
    QWidget* window = host->WidgetFor(browse);
    auto* view = window->findChild<QTableView*>("DBGrid1");
    auto* model = static_cast<kw::qt::GridModel*>(view->model());
    window->show();
    QApplication::processEvents();  // the window's first layout and paint
    view->viewport()->grab();
    double wall = show.Wall();
    double cpu = show.Cpu();
    auto* rows = static_cast<kw::forms::NameGrid*>(browse.DBGrid1.Source());
    std::printf(
        "opening the browse window and painting its first screen: %.2f ms (processor "
        "%.2f ms; target < 500 ms); %ld rows read by the model, %ld records by the "
        "grid source\n",
        wall, cpu, model->RowsRead(), rows->RecordsRead());

    // "smi" finds "Smi...", which does not begin with the text as typed: the grid is refreshed.
    const char* keys[] = {"M", "Mo", "Mor", "S", "Sm", "smi", "smith,j", "Z", "A"};
    for (const char* typed : keys) {
      Timer key;
      browse.SrchString.SetText(typed);
      double search = key.Cpu();
      QApplication::processEvents();
      view->viewport()->grab();
      std::printf(
          "keystroke \"%s\"%*s %6.2f ms (processor: %6.2f ms, of it the search %5.2f "
          "ms; target < 20 ms), row %d of %d\n",
          typed, static_cast<int>(8 - std::string(typed).size()), "", key.Wall(), key.Cpu(), search,
          view->currentIndex().row(), model->rowCount());
    }
    std::printf("records read by the grid source in all:   %ld\n", rows->RecordsRead());

    // Letters typed into the grid: the letters of one word follow each other within the
    // keyboard interval; a word that no surname begins with leaves the row where it is.
    const char* words[] = {"q", "mor", "zyq", "b", "smith"};
    for (const char* word : words) {
      std::this_thread::sleep_for(
          std::chrono::milliseconds(QApplication::keyboardInputInterval() + 100));
      std::string typed;
      for (const char* c = word; *c; ++c) {
        typed += *c;
        Timer key;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (*c - 'a'), Qt::NoModifier,
                        QString(QChar(*c)));
        QApplication::sendEvent(view, &press);
        QApplication::processEvents();
        view->viewport()->grab();
        std::printf(
            "letter typed into the grid, \"%s\"%*s %6.2f ms (processor %6.2f ms; target "
            "< 50 ms), row %d\n",
            typed.c_str(), static_cast<int>(6 - typed.size()), "", key.Wall(), key.Cpu(),
            view->currentIndex().row());
      }
    }
    std::printf("records read by the grid source in all:   %ld\n", rows->RecordsRead());
    browse.Unload();
    host.reset();  // the windows go before the forms they show
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
