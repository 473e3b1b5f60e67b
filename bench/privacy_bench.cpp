// privacy_bench: how fast the living are found in a tree and the written files audited for them.
//
//   privacy_bench [N] [--seed S] [--year Y] [--keep FOLDER]
//
// 1. gedgen (beside this program) writes about N individuals (default 100,000; seed S, default
//    1), and the command-line program's commands make a tree of them and write the Family Group
//    Records with surname list and index into site/ (the classic pages: every person shown).
// 2. FindLiving in the year Y (default 2024, the year gedgen's tree ends in), timed.
// 3. The audit: its automaton built from the tree, timed; then two scans of every file, timed:
//    a) site/, where the living are not hidden: each file is scanned until its first finding
//       and the files with a finding are counted;
//    b) hidden/, a site of the same size made here from the published people only (names and
//       dates of everybody not living, as pages that hid the living would hold them): the clean
//       case, every byte read and no finding expected.
//
// Everything lies in a temporary folder that is removed afterwards, or in FOLDER with --keep.
// Build with optimisation. Times are wall-clock.

#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Tree.h"
#include "db/TreeFiles.h"
#include "report/Privacy.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

std::vector<std::string> FilesOf(const fs::path& folder, std::uintmax_t& bytes) {
  std::vector<std::string> files;
  bytes = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    files.push_back(entry.path().filename().string());
    bytes += entry.file_size();
  }
  return files;
}

// Pages of the published people alone: a paragraph per person with the name and dates, about
// `targetBytes` in all, 200 people to a page (the people repeat when the tree is smaller).
void WriteHiddenSite(kw::db::Tree& tree, const kw::report::Living& living, const fs::path& folder,
                     std::uintmax_t targetBytes) {
  fs::create_directories(folder);
  kw::db::detail::Statement people(
      tree.Db->Handle(),
      "SELECT RIN, trim(GivenNames), trim(Surname), trim(BirtDate), trim(DeatDate) FROM IndiTbl");
  std::uintmax_t written = 0;
  long page = 0;
  long onPage = 0;
  std::ofstream out;
  bool anyPublished = false;
  while (written < targetBytes) {
    if (!people.Step()) {
      if (!anyPublished) break;
      people.Reset();
      continue;
    }
    if (living.Contains(people.ColumnInt(0))) continue;
    anyPublished = true;
    if (onPage == 0)
      out.open(folder / ("page" + std::to_string(++page) + ".htm"), std::ios::binary);
    std::string line = "<p><a name=\"" + std::to_string(people.ColumnInt(0)) + "\"></a><b>" +
                       kw::common::HtmlEscape(std::string(people.ColumnText(1)) + " " +
                                              std::string(people.ColumnText(2))) +
                       "</b> was born " + kw::common::HtmlEscape(people.ColumnText(3)) +
                       " and died " + kw::common::HtmlEscape(people.ColumnText(4)) + ".</p>\r\n";
    out << line;
    written += line.size();
    if (++onPage == 200) {
      out.close();
      onPage = 0;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string count = "100000";
  std::string seed = "1";
  int year = 2024;
  fs::path keep;
  for (std::size_t i = 0; i < args.size(); ++i) {
    bool hasValue = i + 1 < args.size();
    if (args[i] == "--seed" && hasValue) {
      seed = args[++i];
    } else if (args[i] == "--year" && hasValue) {
      year = std::stoi(args[++i]);
    } else if (args[i] == "--keep" && hasValue) {
      keep = fs::absolute(args[++i]);
    } else if (!args[i].starts_with("-")) {
      count = args[i];
    } else {
      std::fprintf(stderr, "usage: privacy_bench [N] [--seed S] [--year Y] [--keep FOLDER]\n");
      return 2;
    }
  }
  fs::path folder = keep;
  try {
    if (folder.empty()) {
      std::string name = (fs::temp_directory_path() / "kwbench-XXXXXX").string();
      if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a folder");
      folder = name;
    }
    fs::create_directories(folder);
    fs::path ged = folder / ("gedgen-" + count + ".ged");
    fs::path treePath = folder / "bench.kwt";
    fs::path site = folder / "site";
    fs::path gedgen = fs::canonical("/proc/self/exe").parent_path() / "gedgen";
    std::string command =
        gedgen.string() + " " + count + " --seed " + seed + " --quiet > '" + ged.string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("gedgen failed");

    std::ostringstream quiet;
    kw::cli::Streams io{quiet, std::cerr};
    fs::remove(treePath);
    if (kw::cli::NewCommand(io, treePath, true) != 0 ||
        kw::cli::ImportCommand(io, treePath, ged) != 0) {
      throw std::runtime_error("the import failed");
    }
    kw::cli::GenerateOptions options;
    options.type = "family";
    options.out = site.string();
    options.prefix = "fam";
    options.surnames = true;
    options.privacy = "none";  // every person shown
    fs::create_directories(site);
    if (kw::cli::GenerateCommand(io, treePath, options) != 0) {
      throw std::runtime_error("the report failed");
    }

    auto tree = kw::db::OpenTree(treePath, kw::db::Database::Access::ReadOnly);
    auto start = Clock::now();
    kw::report::Living living = kw::report::FindLiving(*tree, year);
    std::printf("find living   %7.3f s   %zu of %s individuals living in %d\n", Seconds(start),
                living.Count(), count.c_str(), year);

    start = Clock::now();
    kw::report::PrivacyAudit audit(*tree, living);
    std::printf("audit setup   %7.3f s   %zu withheld texts in all their forms\n", Seconds(start),
                audit.Patterns());

    std::uintmax_t bytes = 0;
    std::vector<std::string> files = FilesOf(site, bytes);
    long withFinding = 0;
    start = Clock::now();
    for (const std::string& file : files) {
      if (audit.ScanFiles(site, {file})) ++withFinding;
    }
    double seconds = Seconds(start);
    std::printf("classic site  %7.3f s   %zu files, %.1f MB, %ld with a living person's detail\n",
                seconds, files.size(), static_cast<double>(bytes) / 1e6, withFinding);

    fs::path hidden = folder / "hidden";
    WriteHiddenSite(*tree, living, hidden, bytes);
    files = FilesOf(hidden, bytes);
    kw::report::PrivacyAudit clean(*tree, living);
    start = Clock::now();
    auto finding = clean.ScanFiles(hidden, files);
    seconds = Seconds(start);
    std::printf(
        "hidden site   %7.3f s   %lld files, %.1f MB read, %.0f MB/s, %s\n", seconds,
        clean.FilesScanned(), static_cast<double>(bytes) / 1e6,
        static_cast<double>(bytes) / 1e6 / seconds,
        finding ? ("FOUND " + finding->text + " in " + finding->file).c_str() : "nothing found");
    std::printf(
        "%s\n",
        kw::report::PrivacySummary(living.Count(), finding ? 1 : 0, clean.FilesScanned()).c_str());
    kw::db::CloseTree(tree);
    if (keep.empty()) fs::remove_all(folder);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "privacy_bench: %s\n", e.what());
  }
  std::error_code ec;
  if (keep.empty() && !folder.empty()) fs::remove_all(folder, ec);
  return 1;
}
