// import_bench: how fast the GEDCOM import runs, beside the time it takes merely to read the
// same file and split it into lines, and beside SQLite's own bulk load of what the import wrote.
//
//   import_bench N [--seed S] [--full] [--runs K]
//                                            generates about N individuals with gedgen (found
//                                            beside this program; --full: the whole records,
//                                            `gedgen --full`) into a temporary file and imports it
//   import_bench --file tree.ged [--runs K]  imports an existing file
//
// The import runs into a fresh tree in a temporary folder, through the import window as the
// Start button runs it; the bench prints the file's size and lines, the time to read and split
// it, the time to import it (lines and megabytes per second), the counts of the tree and the
// peak resident memory.
//
// The baseline: every row the import wrote, loaded by SQLite into a second new tree with the
// program's settings (the same tables, indexes, collation and pragmas) in one transaction, one
// prepared INSERT per table, rowids kept. It takes every table the imported tree holds - the
// fixed tables, the line tables and the detail tables - as the tree lists them. The rows stream
// from the imported tree, which has just been read once so that it comes from the page cache; that
// read is timed and shown on its own (it is part of the baseline's time, as parsing a text file is
// part of a shell's .import).
//
// The import and the baseline each run in a process of their own (this program again, with
// --import or --load-rows), as the program and a shell's .import would: neither starts with
// memory another measurement has already touched. They take turns, K times each (3 unless
// given); the best time of each counts and every run's time is shown. The ratio is import time
// over baseline time. Times are wall-clock; the processor time beside them shows what the run
// cost when other programs share the processor. Build with optimisation (the default
// RelWithDebInfo, -O2).

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/App.h"
#include "common/Progress.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/TreeFiles.h"
#include "forms/ImportStatus.h"
#include "forms/TreeCommands.h"
#include "gedcom/GedReader.h"

namespace {

namespace fs = std::filesystem;
using kw::bench::Clock;
using kw::bench::CpuSeconds;
using kw::bench::MakeTempFolder;
using kw::bench::PeakMegabytes;
using kw::bench::Seconds;
using kw::bench::Spawn;

// A host without windows: nothing is shown, no question is asked twice.
class BenchHost : public kw::ui::Host {
 public:
  kw::ui::Answer MsgBox(const std::string& text, int, const std::string& title) override {
    std::fprintf(stderr, "import_bench: message \"%s\": %s\n", title.c_str(), text.c_str());
    return kw::ui::Answer::No;
  }
  void ShowModal(kw::ui::Form&) override {}
  void Show(kw::ui::Form&) override {}
  void Hide(kw::ui::Form&) override {}
  void DoEvents() override {}
  void SetPointer(kw::ui::Pointer) override {}
  std::optional<std::string> ShowOpen(const kw::ui::FileRequest&) override { return std::nullopt; }
  std::optional<std::string> ShowSave(const kw::ui::FileRequest&) override { return std::nullopt; }
  std::optional<long> ShowColor(long) override { return std::nullopt; }
  bool StartProgram(const std::vector<std::string>&) override { return false; }
  bool OpenDocument(const std::string&) override { return false; }
  std::string GetSetting(const std::string&, const std::string&, const std::string&,
                         const std::string& fallback) override {
    return fallback;
  }
  void SaveSetting(const std::string&, const std::string&, const std::string&,
                   const std::string&) override {}
  void Help(const std::string&, kw::common::HelpCommand, long) override {}
  void PopupMenu(kw::ui::MenuItem&) override {}
  void EndProgram() override { throw kw::ui::ProgramEnded{}; }
  kw::ui::ScreenSize Screen() const override { return {15360, 11520}; }
};

// Runs gedgen (beside this program) with standard output into `out`.
// With `full`, gedgen writes the whole records (sources, citations, events, places, notes...).
void Generate(const fs::path& self, const std::string& count, const std::string& seed, bool full,
              const fs::path& out) {
  fs::path gedgen = fs::canonical(self).parent_path() / "gedgen";
  std::vector<std::string> args = {gedgen.string(), count, "--seed", seed, "--quiet"};
  if (full) args.emplace_back("--full");
  Spawn(std::move(args), out);
}

// A new tree at `path` as File > New builds it (every table: the fixed ones, the line tables and
// the detail tables, with their indexes).
void CreateTreeFile(const fs::path& path) {
  kw::common::NoProgress quiet;
  kw::db::CreateTree(path, quiet, true);
}

void CreateTree(kw::app::App& app, const fs::path& path) {
  CreateTreeFile(path);
  app.SetDbPath(path.string());
  kw::forms::OpenTables(app);
}

// The tables of the tree `db` that hold rows: every table but SQLite's own and the store's table
// of field descriptions (which a new tree already holds), in the order they were created.
std::vector<std::string> TablesOf(sqlite3* db) {
  std::vector<std::string> tables;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                         "'sqlite\\_%' ESCAPE '\\' AND name <> 'KwMeta' ORDER BY rowid",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(db));
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  }
  sqlite3_finalize(stmt);
  return tables;
}

struct BulkLoad {
  double readSeconds = 0;  // one pass over every row of the source alone
  double loadSeconds = 0;  // the load, reading included
  double loadCpu = 0;
  long long rows = 0;
};

// A prepared statement, finalised when it goes.
using Stmt = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Loads every row of the tree `source` into a new tree at `target` in one transaction.
BulkLoad LoadRows(const fs::path& source, const fs::path& target) {
  BulkLoad result;
  auto from = kw::db::Database::OpenDatabase(source);
  sqlite3* in = from->Handle();
  auto check = [](sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
      throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
  };
  auto prepare = [&](sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), sql.c_str());
    return Stmt(stmt, &sqlite3_finalize);
  };
  auto select = [&](const std::string& table) {
    return prepare(in, "SELECT rowid, * FROM \"" + table + "\" ORDER BY rowid");
  };
  const std::vector<std::string> tables = TablesOf(in);

  // The read alone (and the source into the page cache).
  auto start = Clock::now();
  for (const std::string& table : tables) {
    Stmt rows = select(table);
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(rows.get()); ++c) {
        (void)sqlite3_column_value(rows.get(), c);
      }
    }
    check(in, rc, table.c_str());
  }
  result.readSeconds = Seconds(start);

  {
    CreateTreeFile(target);
    auto to = kw::db::Database::OpenDatabase(target);
    sqlite3* out = to->Handle();
    if (TablesOf(out) != tables) throw std::runtime_error("the trees have different tables");
    // A new tree starts with an options record: the load brings the imported tree's own.
    for (const std::string& table : tables) {
      const std::string sql = "DELETE FROM \"" + table + "\"";
      check(out, sqlite3_exec(out, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
    }
    start = Clock::now();
    const double cpu = CpuSeconds();
    check(out, sqlite3_exec(out, "BEGIN", nullptr, nullptr, nullptr), "BEGIN");
    for (const std::string& table : tables) {
      Stmt rows = select(table);
      const int columns = sqlite3_column_count(rows.get());
      std::string names = "rowid";
      std::string params = "?";
      for (int c = 1; c < columns; ++c) {
        names += std::string(", \"") + sqlite3_column_name(rows.get(), c) + "\"";
        params += ", ?";
      }
      Stmt insert =
          prepare(out, "INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + params + ")");
      int rc;
      while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
          sqlite3_bind_value(insert.get(), c + 1, sqlite3_column_value(rows.get(), c));
        }
        check(out, sqlite3_step(insert.get()), table.c_str());
        sqlite3_reset(insert.get());
        ++result.rows;
      }
      check(in, rc, table.c_str());
    }
    check(out, sqlite3_exec(out, "COMMIT", nullptr, nullptr, nullptr), "COMMIT");
    result.loadSeconds = Seconds(start);
    result.loadCpu = CpuSeconds() - cpu;
  }
  return result;
}

// What a process of its own measured: an import (--import) or the baseline (--load-rows).
struct Measure {
  double seconds = 0;
  double cpu = 0;
  double peak = 0;     // megabytes
  double read = 0;     // the baseline: reading the rows alone
  long long rows = 0;  // the baseline: rows loaded; the import: lines read
  long individuals = 0, families = 0, children = 0, notes = 0;  // the import's tree
};

// Runs this program again with `args` and reads back the figures it prints.
Measure SpawnMeasure(const fs::path& folder, std::vector<std::string> args) {
  const fs::path figures = folder / "figures.txt";
  args.insert(args.begin(), fs::read_symlink("/proc/self/exe").string());
  Spawn(std::move(args), figures);
  Measure m;
  std::FILE* in = std::fopen(figures.c_str(), "r");
  const int read = in == nullptr ? 0
                                 : std::fscanf(in, "%lf %lf %lf %lf %lld %ld %ld %ld %ld",
                                               &m.seconds, &m.cpu, &m.peak, &m.read, &m.rows,
                                               &m.individuals, &m.families, &m.children, &m.notes);
  if (in != nullptr) std::fclose(in);
  if (read != 9) throw std::runtime_error("a measuring process gave no figures");
  return m;
}

void PrintMeasure(const Measure& m) {
  std::printf("%.6f %.6f %.1f %.6f %lld %ld %ld %ld %ld\n", m.seconds, m.cpu, m.peak, m.read,
              m.rows, m.individuals, m.families, m.children, m.notes);
}

// The import of `gedFile` into a new tree at `tree`, as the Start button runs it.
Measure ImportOnce(const fs::path& gedFile, const fs::path& tree) {
  BenchHost host;
  auto app = std::make_unique<kw::app::App>(host, tree.parent_path());
  CreateTree(*app, tree);
  kw::forms::ImportStatus& window = app->ImportStatus();
  window.GedFile = gedFile.string();
  window.Load();
  window.Flags.Armed = true;
  Measure m;
  const auto start = Clock::now();
  const double cpu = CpuSeconds();
  window.OkButton.Press();
  m.seconds = Seconds(start);
  m.cpu = CpuSeconds() - cpu;
  m.rows = window.LinesRead;
  m.individuals = app->Tables().IndiTbl->RecordCount();
  m.families = app->Tables().FamTbl->RecordCount();
  m.children = app->Tables().ChildTbl->RecordCount();
  m.notes = app->Tables().NotesTbl->RecordCount();
  m.peak = PeakMegabytes();
  return m;
}

int Run(const fs::path& gedFile, const fs::path& folder, int runs) {
  const double megabytes = static_cast<double>(fs::file_size(gedFile)) / 1e6;

  // Reading and splitting alone.
  auto start = Clock::now();
  double cpu = CpuSeconds();
  long lines = 0;
  std::size_t bytes = 0;
  {
    kw::gedcom::GedReader reader(gedFile);
    while (!reader.AtEnd()) {
      bytes += reader.NextLine().size();
      ++lines;
    }
  }
  const double readSeconds = Seconds(start);
  const double readCpu = CpuSeconds() - cpu;

  // The import and the baseline take turns, each in a process of its own; the first import's
  // tree is the baseline's source. The best run of each counts.
  const fs::path source = folder / "bench.kwt";
  std::vector<Measure> imports, loads;
  for (int run = 0; run < runs; ++run) {
    const fs::path tree = run == 0 ? source : folder / "again.kwt";
    imports.push_back(SpawnMeasure(folder, {"--import", gedFile.string(), tree.string()}));
    if (run > 0) fs::remove(tree);
    const fs::path target = folder / "baseline.kwt";
    loads.push_back(SpawnMeasure(folder, {"--load-rows", source.string(), target.string()}));
    fs::remove(target);
  }
  auto best = [](const std::vector<Measure>& all) {
    Measure m = all.front();
    for (const Measure& other : all) {
      m.seconds = std::min(m.seconds, other.seconds);
      m.cpu = std::min(m.cpu, other.cpu);
      m.read = std::min(m.read, other.read);
      m.peak = std::max(m.peak, other.peak);
    }
    return m;
  };
  const Measure import = best(imports), baseline = best(loads);
  auto times = [](const std::vector<Measure>& all) {
    std::string text;
    for (const Measure& m : all) {
      char figure[32];
      std::snprintf(figure, sizeof figure, "%s%.3f", text.empty() ? "" : ", ", m.seconds);
      text += figure;
    }
    return text;
  };

  std::printf("file          %s\n", gedFile.filename().c_str());
  std::printf("size          %.1f MB, %ld lines (%zu bytes in lines)\n", megabytes, lines, bytes);
  std::printf("read+split    %7.3f s   %9.0f lines/s   %6.1f MB/s   (processor time %.3f s)\n",
              readSeconds, static_cast<double>(lines) / readSeconds, megabytes / readSeconds,
              readCpu);
  std::printf("import        %7.3f s   %9.0f lines/s   %6.1f MB/s   (processor time %.3f s)\n",
              import.seconds, static_cast<double>(import.rows) / import.seconds,
              megabytes / import.seconds, import.cpu);
  std::printf("tree          %ld individuals, %ld families, %ld child links, %ld notes\n",
              import.individuals, import.families, import.children, import.notes);
  std::printf("peak memory   %.0f MB (import), %.0f MB (baseline)\n", import.peak, baseline.peak);
  std::printf(
      "baseline      %7.3f s   %lld rows loaded by SQLite in one transaction "
      "(reading them alone %.3f s; processor time %.3f s)\n",
      baseline.seconds, baseline.rows, baseline.read, baseline.cpu);
  std::printf("ratio         %7.2f   import / baseline (processor time %.2f)\n",
              import.seconds / baseline.seconds, import.cpu / baseline.cpu);
  std::printf("runs          %d each, the best counts: import %s s; baseline %s s\n", runs,
              times(imports).c_str(), times(loads).c_str());
  return import.rows == lines ? 0 : 1;
}

constexpr const char* kUsage =
    "usage: import_bench N [--seed S] [--full] [--runs K] | import_bench --file tree.ged "
    "[--runs K]\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The measuring processes: each prints its figures on one line.
  if (args.size() == 3 && (args[0] == "--load-rows" || args[0] == "--import")) {
    try {
      Measure m;
      if (args[0] == "--import") {
        m = ImportOnce(args[1], args[2]);
      } else {
        const BulkLoad load = LoadRows(args[1], args[2]);
        m.seconds = load.loadSeconds;
        m.cpu = load.loadCpu;
        m.read = load.readSeconds;
        m.rows = load.rows;
        m.peak = PeakMegabytes();
      }
      PrintMeasure(m);
      return 0;
    } catch (const kw::ui::ProgramEnded&) {
      std::fprintf(stderr, "import_bench: the import ended the program\n");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "import_bench: %s\n", e.what());
    }
    return 1;
  }
  int runs = 3;
  bool full = false;
  std::string count, seed = "1";
  fs::path gedFile;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--runs" && hasValue) {
      runs = std::max(1, std::atoi(args[++i].c_str()));
    } else if (args[i] == "--seed" && hasValue) {
      seed = args[++i];
    } else if (args[i] == "--file" && hasValue) {
      gedFile = fs::absolute(args[++i]);
    } else if (args[i] == "--full") {
      full = true;
    } else if (count.empty() && !args[i].empty() && args[i][0] != '-') {
      count = args[i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (count.empty() == gedFile.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  fs::path folder;
  try {
    folder = MakeTempFolder();
    if (gedFile.empty()) {
      gedFile = folder / ("gedgen-" + count + ".ged");
      auto start = Clock::now();
      Generate(argv[0], count, seed, full, gedFile);
      std::printf("generated     %s individuals (seed %s%s) in %.1f s\n", count.c_str(),
                  seed.c_str(), full ? ", --full" : "", Seconds(start));
    }
    int result = Run(gedFile, folder, runs);
    fs::remove_all(folder);
    return result;
  } catch (const kw::ui::ProgramEnded&) {
    std::fprintf(stderr, "import_bench: the import ended the program\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "import_bench: %s\n", e.what());
  }
  std::error_code ec;
  if (!folder.empty()) fs::remove_all(folder, ec);
  return 1;
}
