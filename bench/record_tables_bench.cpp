// record_tables_bench: how fast the detail tables (facts, names, sources, citations, notes,
// media, places, associations, children) are filled from whole records, beside the time it takes
// merely to read the same file and make its records.
//
//   record_tables_bench N [--seed S]   generates about N individuals with `gedgen N --full`
//                                      (gedgen found beside this program) into a temporary
//                                      file
//   record_tables_bench --file tree.ged
//
// The file's records are made here as the import hands them over (every line of a record, CONT
// and CONC joined; RINs and MRINs 1, 2, ... in file order) and added to a fresh tree in one
// transaction, then Finish and the commit. Printed: the time to read the records, the time to
// add them (records and lines per second), Finish, the commit, the rows of each table and the
// peak resident memory. Build with optimisation (the default RelWithDebInfo, -O2).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "common/Progress.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/TreeFiles.h"
#include "gedcom/KeptRecord.h"
#include "gedcom/RecordTables.h"

namespace {

namespace fs = std::filesystem;
using kw::bench::Clock;
using kw::bench::PeakMegabytes;
using kw::bench::Seconds;
using kw::gedcom::KeptRecord;

// Reads `path` record by record and hands each, complete, to `take`. Returns the lines read.
long ReadRecords(const fs::path& path, const std::function<void(const KeptRecord&)>& take) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  KeptRecord record;
  bool open = false;
  long rins = 0, mrins = 0, lines = 0, recNo = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++lines;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto levelEnd = line.find(' ');
    if (levelEnd == std::string::npos) continue;
    const int level = std::atoi(line.c_str());
    std::string_view rest = std::string_view(line).substr(levelEnd + 1);
    std::string_view xref;
    if (!rest.empty() && rest.front() == '@') {
      const auto close = rest.find('@', 1);
      if (close == std::string_view::npos) continue;
      xref = rest.substr(1, close - 1);
      rest = rest.substr(std::min(rest.size(), close + 2));
    }
    const auto tagEnd = rest.find(' ');
    const std::string_view tag = rest.substr(0, tagEnd);
    const std::string_view value =
        tagEnd == std::string_view::npos ? std::string_view() : rest.substr(tagEnd + 1);
    if (level == 0) {
      if (open) take(record);
      record.lines.clear();
      record.recNo = ++recNo;
      record.tag = tag;
      record.xref = xref;
      record.value = value;
      record.rin = tag == "INDI" ? ++rins : tag == "FAM" ? ++mrins : 0;
      open = true;
    } else if (open && (tag == "CONT" || tag == "CONC")) {
      std::string& into = record.lines.empty() ? record.value : record.lines.back().value;
      if (tag == "CONT") into += '\n';
      into += value;
    } else if (open) {
      record.lines.push_back({level, std::string(xref), std::string(tag), std::string(value)});
    }
  }
  if (open) take(record);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  std::string count;
  std::string seed = "1";
  fs::path file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seed" && i + 1 < argc) {
      seed = argv[++i];
    } else if (arg == "--file" && i + 1 < argc) {
      file = argv[++i];
    } else if (count.empty() && file.empty() && !arg.empty() && arg[0] != '-') {
      count = arg;
    } else {
      std::fputs("usage: record_tables_bench N [--seed S] | record_tables_bench --file tree.ged\n",
                 stderr);
      return 2;
    }
  }
  if (count.empty() && file.empty()) count = "100000";

  const fs::path folder =
      fs::temp_directory_path() / ("record_tables_bench." + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Cleanup {
    fs::path folder;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } cleanup{folder};

  try {
    if (file.empty()) {
      file = folder / "tree.ged";
      const fs::path gedgen = fs::canonical("/proc/self/exe").parent_path() / "gedgen";
      kw::bench::Spawn({gedgen.string(), count, "--seed", seed, "--full", "--quiet"}, file);
    }
    std::printf("file: %s, %.1f MB\n", file.c_str(),
                static_cast<double>(fs::file_size(file)) / 1e6);

    long records = 0;
    auto start = Clock::now();
    const long lines = ReadRecords(file, [&](const KeptRecord&) { ++records; });
    const double readTime = Seconds(start);
    std::printf("read: %ld records, %ld lines in %.2f s\n", records, lines, readTime);

    kw::common::NoProgress quiet;
    const fs::path treePath = folder / "tree.kwt";
    kw::db::CreateTree(treePath, quiet, false);
    auto tree = kw::db::OpenTree(treePath);
    start = Clock::now();
    double addTime = 0, finishTime = 0;
    {
      kw::db::Transaction transaction(*tree->Db);
      kw::gedcom::RecordTables tables(*tree);
      ReadRecords(file, [&](const KeptRecord& record) { tables.Add(record); });
      addTime = Seconds(start);
      const auto finishing = Clock::now();
      tables.Finish();
      finishTime = Seconds(finishing);
      const auto committing = Clock::now();
      transaction.Commit();
      std::printf(
          "add: %.2f s (with the read; %.0f records/s, %.0f lines/s), finish: %.2f s, commit: "
          "%.2f s\n",
          addTime, static_cast<double>(records) / addTime, static_cast<double>(lines) / addTime,
          finishTime, Seconds(committing));
    }
    for (const kw::db::TableDef& table : kw::db::DetailTables()) {
      std::printf("  %-12s %10ld rows\n", table.name.c_str(),
                  tree->Db->OpenRecordset(table.name)->RecordCount());
    }
    std::printf("peak memory: %.0f MB\n", PeakMegabytes());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "record_tables_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
