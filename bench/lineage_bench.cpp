// lineage_bench: times the three lineage reports (Descendancy List, Modified Register with one
// page and with a page per generation, Ahnentafel List) on a large synthetic tree.
//
//   lineage_bench [tree.ged] [--ahnentafel file.ged RIN]
//
// Without a file it runs `gedgen 150000 --founders 1` from its own folder, whose founder @I1@
// has about 97,000 descendants. The file is imported into a new tree in a temporary folder with
// the program's own import, through the command-line program's commands; the descendant
// reports start from the first individual of the file (@I1@), the Ahnentafel List from the
// descendant in the deepest generation of the register. With --ahnentafel, the Ahnentafel List
// of that file's individual RIN (Queen.ged and 669, say) is timed as well, in a tree of its own.
//
// Each import and report runs in a child process of its own, so that its memory is its own:
// after the times comes the child's peak resident set (as the system counts it, which includes
// the part of the tree file SQLite has mapped) and the peak of its own memory (anonymous pages:
// the heap with SQLite's page cache, without the mapped file). Prints the wall-clock and
// processor times of each run (the processor time is what a busy machine does not inflate);
// judges nothing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "cli/Commands.h"
#include "db/Database.h"
#include "db/Recordset.h"

namespace {

namespace fs = std::filesystem;
using namespace kw;

struct Times {
  double wall = 0;
  double cpu = 0;
};

Times Measure(const std::function<int()>& job) {
  auto wall = std::chrono::steady_clock::now();
  std::clock_t cpu = std::clock();
  if (job() != 0) {
    std::fputs("lineage_bench: the command failed\n", stderr);
    std::exit(1);
  }
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
          static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC};
}

// A field of /proc/self/status in kB ("RssAnon:   1234 kB"), 0 when absent.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      return std::atol(line.c_str() + length + 1);
    }
  }
  return 0;
}

// Runs `job` in a child process, which prints its own figures, and adds the peaks of the
// child's memory to its line.
void InChild(const std::function<void()>& job) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("lineage_bench: fork");
    std::exit(1);
  }
  if (child == 0) {
    // The peak of the anonymous pages, looked at every few milliseconds while the job runs.
    std::atomic<bool> done{false};
    std::atomic<long> anon{StatusKb("RssAnon")};
    std::thread watch([&] {
      while (!done) {
        anon = std::max(anon.load(), StatusKb("RssAnon"));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    job();
    done = true;
    watch.join();
    anon = std::max(anon.load(), StatusKb("RssAnon"));
    std::printf("  own memory at most %.0f MiB", static_cast<double>(anon) / 1024);
    std::fflush(stdout);
    std::_Exit(0);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fputs("\nlineage_bench: a job failed\n", stderr);
    std::exit(1);
  }
  std::printf(", peak resident %.0f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024);
}

// A value read from the tree after a run: the number of rows of a work table, or the RIN of the
// register's last row in generation order.
long ReadTree(const fs::path& tree, const char* table, bool lastRin) {
  auto db = db::Database::OpenDatabase(tree);
  auto rs = db->OpenRecordset(table);
  if (!lastRin) return rs->RecordCount();
  rs->Index("Gen");
  rs->MoveLast();
  return rs->Eof() ? 1 : static_cast<long>((*rs)["RIN"].AsLong());
}

}  // namespace

int main(int argc, char** argv) {
  fs::path work = fs::temp_directory_path() / ("kwbench-" + std::to_string(std::random_device()()));
  fs::create_directories(work);
  fs::path gedcom = work / "tree.ged";
  fs::path ahnenFile;
  long ahnenStart = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ahnentafel") == 0 && i + 2 < argc) {
      ahnenFile = argv[i + 1];
      ahnenStart = std::atol(argv[i + 2]);
      i += 2;
    } else {
      gedcom = argv[i];
    }
  }
  if (gedcom == work / "tree.ged") {
    fs::path gedgen = fs::absolute(argv[0]).parent_path() / "gedgen";
    std::string command =
        "'" + gedgen.string() + "' 150000 --founders 1 > '" + gedcom.string() + "'";
    std::printf("generating: gedgen 150000 --founders 1\n");
    if (std::system(command.c_str()) != 0) {
      std::fputs("lineage_bench: gedgen failed\n", stderr);
      return 1;
    }
  }

  std::ostringstream out;
  std::ostringstream err;
  cli::Streams io{out, err};
  auto import = [&](const fs::path& tree, const fs::path& file) {
    InChild([&] {
      Measure([&] { return cli::NewCommand(io, tree, false); });
      Times t = Measure([&] { return cli::ImportCommand(io, tree, file); });
      std::printf("import of %s: %ld individuals in %.2f s (processor %.2f s)\n",
                  file.filename().c_str(), ReadTree(tree, "IndiTbl", false), t.wall, t.cpu);
    });
  };
  fs::path tree = work / "tree.kwt";
  import(tree, gedcom);

  auto run = [&](const fs::path& on, const char* type, long start, bool newPage,
                 const std::string& name) {
    fs::path site = work / "site";
    fs::remove_all(site);
    fs::create_directories(site);
    InChild([&] {
      cli::GenerateOptions options;
      options.type = type;
      options.out = site.string();
      options.start = start;
      options.newPage = newPage;
      Times t = Measure([&] { return cli::GenerateCommand(io, on, options); });
      long pages = 0;
      std::uintmax_t bytes = 0;
      for (const fs::directory_entry& page : fs::directory_iterator(site)) {
        ++pages;
        bytes += page.file_size();
      }
      std::printf("%-44s %6.2f s (processor %5.2f s)  %3ld page(s), %5.1f MB\n", name.c_str(),
                  t.wall, t.cpu, pages, static_cast<double>(bytes) / 1e6);
    });
  };
  run(tree, "descendancy", 1, false, "Descendancy List from @I1@");
  run(tree, "register", 1, false, "Modified Register from @I1@, one page");
  std::printf("  register rows: %ld\n", ReadTree(tree, "RegiTbl", false));
  run(tree, "register", 1, true, "Modified Register from @I1@, page/generation");
  long deepest = ReadTree(tree, "RegiTbl", true);
  run(tree, "ahnentafel", deepest, false, "Ahnentafel List from RIN " + std::to_string(deepest));
  std::printf("  ancestor rows: %ld\n", ReadTree(tree, "AhnenTbl", false));

  if (!ahnenFile.empty()) {
    fs::path other = work / "ahnentafel.kwt";
    import(other, ahnenFile);
    run(other, "ahnentafel", ahnenStart, false,
        "Ahnentafel List from RIN " + std::to_string(ahnenStart));
    std::printf("  ancestor rows: %ld\n", ReadTree(other, "AhnenTbl", false));
  }

  std::error_code ec;
  fs::remove_all(work, ec);
  return 0;
}
