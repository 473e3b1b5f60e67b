// export_bench: how fast the export writes a tree's kept records back out as a GEDCOM file.
//
//   export_bench N [--seed S] [--runs K] [--version 5.5.1|7.0]
//                                  generates about N individuals with `gedgen N --full` (found
//                                  beside this program) into a temporary file, imports it into
//                                  a new tree and exports that
//   export_bench --file tree.ged [--runs K] [--version V]   imports an existing file first
//   export_bench --tree tree.kwt [--runs K] [--version V]   exports an existing tree
//
// Each export runs in a process of its own (this program again, with --export-once), so that
// its peak resident memory is its own and not the import's; it writes to a temporary file
// through gedcom::ExportFile, as `kinweaver-cli export` does. The bench prints, for the best of
// K runs (3 unless given), the megabytes and lines written, the seconds, the megabytes per
// second and the peak memory, and every run's time. Build with optimisation.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "common/Progress.h"
#include "db/Tree.h"
#include "db/TreeFiles.h"
#include "gedcom/ExportFile.h"
#include "gedcom/ImportFile.h"

namespace {

namespace fs = std::filesystem;
using kw::bench::Clock;
using kw::bench::CpuSeconds;
using kw::bench::MakeTempFolder;
using kw::bench::PeakMegabytes;
using kw::bench::Seconds;
using kw::bench::Spawn;

constexpr const char* kUsage =
    "usage: export_bench N [--seed S] [--runs K] [--version 5.5.1|7.0] | export_bench --file "
    "tree.ged [...] | export_bench --tree tree.kwt [...]\n";

// What one export process measured.
struct Measure {
  double seconds = 0;
  double cpu = 0;
  double peak = 0;  // megabytes
  double megabytes = 0;
  long records = 0;
  long lines = 0;
};

// The export of the tree at `tree` to `out`; the figures go to standard output on one line.
int ExportOnce(const fs::path& tree, const fs::path& out, const std::string& version) {
  auto opened = kw::db::OpenTree(tree, kw::db::Database::Access::ReadOnly);
  kw::common::NoProgress quiet;
  Measure m;
  const auto start = Clock::now();
  const double cpu = CpuSeconds();
  const kw::gedcom::ExportResult result = kw::gedcom::ExportFile(
      *opened, out,
      version == "7.0" ? kw::gedcom::GedcomVersion::V70 : kw::gedcom::GedcomVersion::V551, quiet);
  m.seconds = Seconds(start);
  m.cpu = CpuSeconds() - cpu;
  if (result.outcome != kw::gedcom::ExportResult::Outcome::Exported) {
    std::fprintf(stderr, "export_bench: the export failed: %s\n", result.Message.c_str());
    return 1;
  }
  m.peak = PeakMegabytes();
  m.megabytes = static_cast<double>(fs::file_size(out)) / 1e6;
  std::printf("%.6f %.6f %.1f %.6f %ld %ld\n", m.seconds, m.cpu, m.peak, m.megabytes,
              result.Records, result.Lines);
  return 0;
}

Measure SpawnExport(const fs::path& folder, const fs::path& tree, const std::string& version) {
  const fs::path figures = folder / "figures.txt";
  const fs::path out = folder / "export.ged";
  Spawn({fs::read_symlink("/proc/self/exe").string(), "--export-once", tree.string(), out.string(),
         version},
        figures);
  fs::remove(out);
  Measure m;
  std::FILE* in = std::fopen(figures.c_str(), "r");
  const int read = in == nullptr ? 0
                                 : std::fscanf(in, "%lf %lf %lf %lf %ld %ld", &m.seconds, &m.cpu,
                                               &m.peak, &m.megabytes, &m.records, &m.lines);
  if (in != nullptr) std::fclose(in);
  if (read != 6) throw std::runtime_error("an export process gave no figures");
  return m;
}

// Imports `gedFile` into a new tree at `tree`.
void Import(const fs::path& gedFile, const fs::path& tree) {
  kw::common::NoProgress quiet;
  kw::db::CreateTree(tree, quiet, true);
  auto opened = kw::db::OpenTree(tree);
  const auto start = Clock::now();
  const kw::gedcom::ImportResult result = kw::gedcom::ImportFile(*opened, gedFile, quiet);
  if (result.outcome != kw::gedcom::ImportResult::Outcome::Imported) {
    throw std::runtime_error("the import failed: " + result.Message);
  }
  std::printf("imported      %s: %ld individuals, %ld families, %ld lines in %.1f s\n",
              gedFile.filename().c_str(), result.Individuals, result.Families, result.LinesRead,
              Seconds(start));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "--export-once") {
    try {
      return ExportOnce(args[1], args[2], args[3]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "export_bench: %s\n", e.what());
      return 1;
    }
  }
  int runs = 3;
  std::string count, seed = "1", version = "5.5.1";
  fs::path gedFile, tree;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--runs" && hasValue) {
      runs = std::max(1, std::atoi(args[++i].c_str()));
    } else if (args[i] == "--seed" && hasValue) {
      seed = args[++i];
    } else if (args[i] == "--version" && hasValue) {
      version = args[++i];
    } else if (args[i] == "--file" && hasValue) {
      gedFile = fs::absolute(args[++i]);
    } else if (args[i] == "--tree" && hasValue) {
      tree = fs::absolute(args[++i]);
    } else if (count.empty() && !args[i].empty() && args[i][0] != '-') {
      count = args[i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if ((count.empty() ? 0 : 1) + (gedFile.empty() ? 0 : 1) + (tree.empty() ? 0 : 1) != 1 ||
      (version != "5.5.1" && version != "7.0")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  fs::path folder;
  try {
    folder = MakeTempFolder();
    if (!count.empty()) {
      gedFile = folder / ("gedgen-" + count + ".ged");
      const auto start = Clock::now();
      const fs::path gedgen = fs::canonical(argv[0]).parent_path() / "gedgen";
      Spawn({gedgen.string(), count, "--seed", seed, "--full", "--quiet"}, gedFile);
      std::printf("generated     %s individuals (seed %s, --full) in %.1f s\n", count.c_str(),
                  seed.c_str(), Seconds(start));
    }
    if (tree.empty()) {
      tree = folder / "bench.kwt";
      Import(gedFile, tree);
      std::printf("source file   %.1f MB\n", static_cast<double>(fs::file_size(gedFile)) / 1e6);
      if (!count.empty()) fs::remove(gedFile);
    }
    std::vector<Measure> all;
    for (int run = 0; run < runs; ++run) all.push_back(SpawnExport(folder, tree, version));
    Measure best = all.front();
    std::string times;
    for (const Measure& m : all) {
      if (m.seconds < best.seconds) best = m;
      char figure[32];
      std::snprintf(figure, sizeof figure, "%s%.3f", times.empty() ? "" : ", ", m.seconds);
      times += figure;
    }
    double peak = 0;
    for (const Measure& m : all) peak = std::max(peak, m.peak);
    std::printf("export        GEDCOM %s: %.1f MB, %ld records, %ld lines\n", version.c_str(),
                best.megabytes, best.records, best.lines);
    std::printf("time          %7.3f s   %6.1f MB/s   %9.0f lines/s   (processor time %.3f s)\n",
                best.seconds, best.megabytes / best.seconds,
                static_cast<double>(best.lines) / best.seconds, best.cpu);
    std::printf("peak memory   %.0f MB (export process)\n", peak);
    std::printf("runs          %d, the best counts: %s s\n", runs, times.c_str());
    fs::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "export_bench: %s\n", e.what());
  }
  std::error_code ec;
  if (!folder.empty()) fs::remove_all(folder, ec);
  return 1;
}
