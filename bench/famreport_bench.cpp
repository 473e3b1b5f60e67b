// famreport_bench: how fast the Family Group Records are written, with the surname list, the
// index of names and the GENDEX file, and how much memory the run takes.
//
//   famreport_bench N [--seed S] [--per-file M] [--keep FOLDER] [--style classic|modern|both]
//
// 1. gedgen (beside this program) writes about N individuals (seed S, default 1).
// 2. A process of its own makes a new tree and imports the file, through the command-line
//    program's commands (File > New, File > Import); its time is printed for reference.
// 3. This process runs Generate HTML for the Family Group Records with surname list, index,
//    GENDEX file and notes, M individuals per page (default: the report type's own 10), and
//    prints the time, the pages and bytes written, the processor time and its peak resident
//    memory. Only the report runs in this process, so the peak is the report's (with the
//    program and the open tree). The part the process holds itself (heap and the store's page
//    cache, which has a fixed limit) should not grow with the tree, since the report streams;
//    the pages of the tree file that the store maps into memory are shown apart.
//
// With --style modern the pages are the modern ones (with the search index, the living
// withheld and the privacy audit); with --style both the classic report runs first and the
// modern one after it on the same tree, each in a process of its own, and the ratio of their
// times is printed.
//
// Everything lies in a temporary folder that is removed afterwards, or in FOLDER with --keep.
// Build with optimisation (the default RelWithDebInfo). Times are wall-clock.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "cli/Commands.h"

namespace {

namespace fs = std::filesystem;
using kw::bench::Clock;
using kw::bench::CpuSeconds;
using kw::bench::PeakMegabytes;
using kw::bench::Seconds;
using kw::bench::Spawn;

// Samples the resident memory of this process while a job runs: the part the program holds
// itself (heap, the store's page cache) apart from the pages of the tree file the store maps.
class MemorySampler {
 public:
  MemorySampler() : thread_([this] { Run(); }) {}
  ~MemorySampler() { Stop(); }
  MemorySampler(const MemorySampler&) = delete;
  MemorySampler& operator=(const MemorySampler&) = delete;

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  double PeakAnonMegabytes() const { return static_cast<double>(peakAnonKb_) / 1024.0; }
  double PeakFileMegabytes() const { return static_cast<double>(peakFileKb_) / 1024.0; }

 private:
  void Run() {
    while (!stop_) {
      std::ifstream status("/proc/self/status");
      for (std::string line; std::getline(status, line);) {
        long kb = std::atol(line.c_str() + line.find(':') + 1);
        if (line.starts_with("RssAnon:")) peakAnonKb_ = std::max(peakAnonKb_, kb);
        if (line.starts_with("RssFile:")) peakFileKb_ = std::max(peakFileKb_, kb);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::atomic<bool> stop_{false};
  long peakAnonKb_ = 0;
  long peakFileKb_ = 0;
  std::thread thread_;
};

// Step 2, in the child process: a new tree with the file imported.
int Build(const fs::path& tree, const fs::path& ged) {
  std::ostringstream quiet;
  kw::cli::Streams io{quiet, std::cerr};
  if (kw::cli::NewCommand(io, tree, true) != 0) return 1;
  auto start = Clock::now();
  if (kw::cli::ImportCommand(io, tree, ged) != 0) return 1;
  std::printf("import        %7.1f s   (peak memory of the import %.0f MB)\n", Seconds(start),
              PeakMegabytes());
  return 0;
}

// Step 3: the report, timed.
int Report(const fs::path& tree, const fs::path& site, long perFile, const std::string& style) {
  kw::cli::GenerateOptions options;
  options.style = style;
  options.type = "family";
  options.out = site.string();
  options.prefix = "fam";
  options.surnames = true;
  options.gendex = true;
  options.notes = true;
  if (perFile > 0) options.perFile = perFile;
  fs::create_directories(site);

  std::ostringstream quiet;
  kw::cli::Streams io{quiet, std::cerr};
  MemorySampler memory;
  auto start = Clock::now();
  double cpu = CpuSeconds();
  int status = kw::cli::GenerateCommand(io, tree, options);
  double seconds = Seconds(start);
  cpu = CpuSeconds() - cpu;
  memory.Stop();

  long pages = 0;
  std::uintmax_t bytes = 0;
  long gendexLines = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(site)) {
    bytes += entry.file_size();
    if (entry.path().filename() == "gendex.txt") {
      std::FILE* file = std::fopen(entry.path().c_str(), "rb");
      for (int c; file && (c = std::fgetc(file)) != EOF;) gendexLines += c == '\n';
      if (file) std::fclose(file);
    } else {
      ++pages;
    }
  }
  std::printf("report        %7.1f s   (%s pages, processor time %.1f s)%s\n", seconds,
              style.c_str(), cpu, status == 0 ? "" : "   FAILED");
  std::printf("written       %ld pages and gendex.txt (%ld lines), %.1f MB\n", pages, gendexLines,
              static_cast<double>(bytes) / 1e6);
  std::printf("per person    %.1f microseconds\n",
              gendexLines ? seconds * 1e6 / static_cast<double>(gendexLines) : 0.0);
  std::printf(
      "peak memory   %.0f MB resident (the report process): at most %.0f MB of its own "
      "(heap, the store's page cache), %.0f MB of mapped tree file\n",
      PeakMegabytes(), memory.PeakAnonMegabytes(), memory.PeakFileMegabytes());
  return status;
}

fs::path MakeTempFolder() {
  std::string folder = (fs::temp_directory_path() / "kwbench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  fs::path folder;
  bool remove = false;
  try {
    if (args.size() == 3 && args[0] == "--build") return Build(args[1], args[2]);
    if (args.size() == 5 && args[0] == "--report") {
      return Report(args[1], args[2], std::stol(args[3]), args[4]);
    }
    if (args.empty() || args[0].starts_with("-")) {
      std::fprintf(stderr,
                   "usage: famreport_bench N [--seed S] [--per-file M] [--keep FOLDER] "
                   "[--style classic|modern|both]\n");
      return 2;
    }
    std::string count = args[0];
    std::string seed = "1";
    long perFile = 0;
    fs::path keep;
    std::string style = "classic";
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
      if (args[i] == "--seed") seed = args[i + 1];
      if (args[i] == "--per-file") perFile = std::stol(args[i + 1]);
      if (args[i] == "--keep") keep = fs::absolute(args[i + 1]);
      if (args[i] == "--style") style = args[i + 1];
    }
    folder = keep.empty() ? MakeTempFolder() : keep;
    remove = keep.empty();
    fs::create_directories(folder);
    fs::path self = fs::canonical("/proc/self/exe");
    fs::path ged = folder / ("gedgen-" + count + ".ged");
    fs::path tree = folder / "bench.kwt";

    auto start = Clock::now();
    Spawn({(self.parent_path() / "gedgen").string(), count, "--seed", seed, "--quiet"}, ged);
    std::printf("generated     %s individuals (seed %s) in %.1f s, %.0f MB of GEDCOM\n",
                count.c_str(), seed.c_str(), Seconds(start),
                static_cast<double>(fs::file_size(ged)) / 1e6);
    std::fflush(stdout);
    Spawn({self.string(), "--build", tree.string(), ged.string()});
    int status = 0;
    if (style == "both") {
      // Each style in a process of its own, so each peak is its own.
      double times[2] = {0, 0};
      const char* styles[2] = {"classic", "modern"};
      for (int i = 0; i < 2; ++i) {
        std::fflush(stdout);
        auto begin = Clock::now();
        Spawn({self.string(), "--report", tree.string(), (folder / styles[i]).string(),
               std::to_string(perFile), styles[i]});
        times[i] = Seconds(begin);
      }
      std::printf("modern/classic %6.2f   (%.1f s against %.1f s, one after the other)\n",
                  times[1] / times[0], times[1], times[0]);
    } else {
      status = Report(tree, folder / "site", perFile, style);
    }
    if (remove) fs::remove_all(folder);
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "famreport_bench: %s\n", e.what());
  }
  std::error_code ec;
  if (remove) fs::remove_all(folder, ec);
  return 1;
}
