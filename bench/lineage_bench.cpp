// lineage_bench: times the three lineage reports (Descendancy List, Modified Register with one
// page and with a page per generation, Ahnentafel List) on a large synthetic tree.
//
//   lineage_bench [tree.ged]
//
// Without a file it runs `gedgen 150000 --founders 1` from its own folder, whose founder @I1@
// has about 97,000 descendants. The file is imported into a new tree in a temporary folder with
// the program's own import, through the command-line program's commands; the descendant
// reports start from the first individual of the file (@I1@), the Ahnentafel List from the
// descendant in the deepest generation of the register. Prints the wall-clock and processor
// times of each run (the processor time is what a busy machine does not inflate); judges
// nothing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>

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
  fs::path gedcom = argc > 1 ? fs::path(argv[1]) : work / "tree.ged";
  if (argc <= 1) {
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
  fs::path tree = work / "tree.kwt";
  Measure([&] { return cli::NewCommand(io, tree, false); });
  Times import = Measure([&] { return cli::ImportCommand(io, tree, gedcom); });
  std::printf("import: %ld individuals in %.2f s (processor %.2f s)\n",
              ReadTree(tree, "IndiTbl", false), import.wall, import.cpu);

  auto run = [&](const char* type, long start, bool newPage, const std::string& name) {
    fs::path site = work / "site";
    fs::remove_all(site);
    fs::create_directories(site);
    cli::GenerateOptions options;
    options.type = type;
    options.out = site.string();
    options.start = start;
    options.newPage = newPage;
    Times t = Measure([&] { return cli::GenerateCommand(io, tree, options); });
    long pages = 0;
    std::uintmax_t bytes = 0;
    for (const fs::directory_entry& page : fs::directory_iterator(site)) {
      ++pages;
      bytes += page.file_size();
    }
    std::printf("%-44s %6.2f s (processor %5.2f s)  %3ld page(s), %5.1f MB\n", name.c_str(), t.wall,
                t.cpu, pages, static_cast<double>(bytes) / 1e6);
  };
  run("descendancy", 1, false, "Descendancy List from @I1@");
  run("register", 1, false, "Modified Register from @I1@, one page");
  std::printf("  register rows: %ld\n", ReadTree(tree, "RegiTbl", false));
  run("register", 1, true, "Modified Register from @I1@, page/generation");
  long deepest = ReadTree(tree, "RegiTbl", true);
  run("ahnentafel", deepest, false, "Ahnentafel List from RIN " + std::to_string(deepest));
  std::printf("  ancestor rows: %ld\n", ReadTree(tree, "AhnenTbl", false));

  std::error_code ec;
  fs::remove_all(work, ec);
  return 0;
}
