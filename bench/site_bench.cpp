// site_bench: how fast the family web site is written, how much memory it takes, and how its
// time compares with copying the folder it writes.
//
//   site_bench N [--seed S] [--runs K] [--keep FOLDER]
//
// 1. gedgen (beside this program) writes about N individuals with the whole record
//    (`gedgen N --full`, seed S, default 1).
// 2. A process of its own makes a new tree and imports the file.
// 3. K times (default 2), alternated: the family web site written by a process of its own
//    (Generate HTML through the command-line program's commands, the living withheld and the
//    audit run), then `cp -r` of the folder it wrote into a fresh folder. Printed: each run's
//    time, pages, bytes and peak resident memory, each copy's time, and the ratio of the best
//    site run to the best copy.
//
// Everything lies in a temporary folder that is removed afterwards, or in FOLDER with --keep.
// Build with optimisation. Times are wall-clock.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "cli/Commands.h"

namespace {

namespace fs = std::filesystem;
using kw::bench::Clock;
using kw::bench::MakeTempFolder;
using kw::bench::PeakMegabytes;
using kw::bench::Seconds;
using kw::bench::Spawn;

int Build(const fs::path& tree, const fs::path& ged) {
  std::ostringstream quiet;
  kw::cli::Streams io{quiet, std::cerr};
  if (kw::cli::NewCommand(io, tree, true) != 0) return 1;
  auto start = Clock::now();
  if (kw::cli::ImportCommand(io, tree, ged) != 0) return 1;
  std::printf("import        %7.1f s\n", Seconds(start));
  return 0;
}

// One run of the site, in this process: its time and peak memory on one line.
int Site(const fs::path& tree, const fs::path& site, const fs::path& media) {
  kw::cli::GenerateOptions options;
  options.type = "website";
  options.out = site.string();
  options.privacy = "living";
  options.mediaFolder = media.string();
  fs::create_directories(site);
  std::ostringstream quiet;
  kw::cli::Streams io{quiet, std::cerr};
  auto start = Clock::now();
  const int status = kw::cli::GenerateCommand(io, tree, options);
  const double seconds = Seconds(start);
  long files = 0;
  std::uintmax_t bytes = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(site)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    bytes += entry.file_size();
  }
  std::printf("site          %7.1f s   %ld files, %.1f MB, peak memory %.0f MB%s\n", seconds, files,
              static_cast<double>(bytes) / 1e6, PeakMegabytes(), status == 0 ? "" : "   FAILED");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 3 && args[0] == "--build") return Build(args[1], args[2]);
    if (args.size() == 4 && args[0] == "--site") return Site(args[1], args[2], args[3]);
    if (args.empty() || args[0].starts_with("-")) {
      std::fprintf(stderr, "usage: site_bench N [--seed S] [--runs K] [--keep FOLDER]\n");
      return 2;
    }
    const std::string count = args[0];
    std::string seed = "1";
    int runs = 2;
    fs::path keep;
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
      if (args[i] == "--seed") seed = args[i + 1];
      if (args[i] == "--runs") runs = std::max(1, std::stoi(args[i + 1]));
      if (args[i] == "--keep") keep = fs::absolute(args[i + 1]);
    }
    const fs::path folder = keep.empty() ? MakeTempFolder() : keep;
    fs::create_directories(folder);
    const fs::path self = fs::canonical("/proc/self/exe");
    const fs::path ged = folder / ("gedgen-" + count + ".ged");
    const fs::path tree = folder / "tree.kwt";
    Spawn({(self.parent_path() / "gedgen").string(), count, "--seed", seed, "--full", "--quiet"},
          ged);
    Spawn({self.string(), "--build", tree.string(), ged.string()});
    std::fflush(stdout);
    double bestSite = 0, bestCopy = 0;
    for (int run = 0; run < runs; ++run) {
      const fs::path site = folder / "site";
      const fs::path copy = folder / "copy";
      fs::remove_all(site);
      fs::remove_all(copy);
      auto start = Clock::now();
      Spawn({self.string(), "--site", tree.string(), site.string(), folder.string()});
      const double siteSeconds = Seconds(start);
      start = Clock::now();
      Spawn({"/bin/cp", "-r", site.string(), copy.string()});
      const double copySeconds = Seconds(start);
      std::printf("cp -r         %7.1f s   (the site run with its process: %.1f s)\n", copySeconds,
                  siteSeconds);
      std::fflush(stdout);
      bestSite = run == 0 ? siteSeconds : std::min(bestSite, siteSeconds);
      bestCopy = run == 0 ? copySeconds : std::min(bestCopy, copySeconds);
    }
    std::printf("ratio         %7.2f   (best site run %.1f s / best cp -r %.1f s)\n",
                bestCopy > 0 ? bestSite / bestCopy : 0.0, bestSite, bestCopy);
    if (keep.empty()) fs::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "site_bench: %s\n", e.what());
    return 1;
  }
}
