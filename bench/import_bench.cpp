// import_bench: how fast the GEDCOM import runs, beside the time it takes merely to read the
// same file and split it into lines.
//
//   import_bench N [--seed S]     generates about N individuals with gedgen (found beside this
//                                 program) into a temporary file and imports it
//   import_bench --file tree.ged  imports an existing file
//
// Each run imports into a fresh tree in a temporary folder, through the import window as the
// Start button runs it, and prints the file's size and lines, the time to read and split it,
// the time to import it (lines and megabytes per second), the counts of the tree and the
// process's peak resident memory. Times are wall-clock; the processor time beside them shows
// what the run cost when other programs share the processor. Build with optimisation (the
// default RelWithDebInfo, -O2). Run one size per process: the peak memory is the process's.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/App.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/TreeCommands.h"
#include "gedcom/GedReader.h"
#include "gedcom/ImportStatus.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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
  std::optional<long> ShowColor(long) override { return std::nullopt; }
  bool StartProgram(const std::vector<std::string>&) override { return false; }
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

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The processor time this process has used so far (user and system), in seconds.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

fs::path MakeTempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path folder = fs::temp_directory_path() / ("kwbench-" + std::to_string(random()));
    if (fs::create_directory(folder)) return folder;
  }
  throw std::runtime_error("cannot make a temporary folder");
}

// Runs gedgen (beside this program) with standard output into `out`.
void Generate(const fs::path& self, const std::string& count, const std::string& seed,
              const fs::path& out) {
  fs::path gedgen = fs::canonical(self).parent_path() / "gedgen";
  std::vector<std::string> args = {gedgen.string(), count, "--seed", seed, "--quiet"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int error = posix_spawn(&pid, gedgen.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (error != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error("gedgen failed: " + gedgen.string());
  }
}

void CreateTree(kw::app::App& app, const fs::path& path) {
  {
    auto db = kw::db::Database::CreateDatabase(path, ";LANGID=0x0409;CP=1252;COUNTRY=0");
    for (auto build : {kw::db::CreateIndiTbl, kw::db::CreateChildTbl, kw::db::CreateFamTbl,
                       kw::db::CreateNotesTbl, kw::db::CreateRegiTbl, kw::db::CreateOptionsTbl,
                       kw::db::CreateStatsTbl, kw::db::CreateAhnenTbl, kw::db::CreateXrefTbl}) {
      build(*db);
    }
  }
  app.DbPath = path.string();
  kw::db::OpenTables(app);
}

int Run(const fs::path& gedFile, const fs::path& folder) {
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

  BenchHost host;
  kw::app::App app(host, folder);
  CreateTree(app, folder / "bench.kwt");
  kw::gedcom::ImportStatus& window = app.ImportStatus();
  window.GedFile = gedFile.string();
  window.Load();
  app.Armed = true;
  start = Clock::now();
  cpu = CpuSeconds();
  window.OkButton.Press();
  const double importSeconds = Seconds(start);
  const double importCpu = CpuSeconds() - cpu;

  long individuals = app.Tables().IndiTbl->RecordCount();
  long families = app.Tables().FamTbl->RecordCount();
  long children = app.Tables().ChildTbl->RecordCount();
  long notes = app.Tables().NotesTbl->RecordCount();
  std::printf("file          %s\n", gedFile.filename().c_str());
  std::printf("size          %.1f MB, %ld lines (%zu bytes in lines)\n", megabytes, lines, bytes);
  std::printf("read+split    %7.3f s   %9.0f lines/s   %6.1f MB/s   (processor time %.3f s)\n",
              readSeconds, static_cast<double>(lines) / readSeconds, megabytes / readSeconds,
              readCpu);
  std::printf("import        %7.3f s   %9.0f lines/s   %6.1f MB/s   (processor time %.3f s)\n",
              importSeconds, static_cast<double>(window.LinesRead) / importSeconds,
              megabytes / importSeconds, importCpu);
  std::printf("tree          %ld individuals, %ld families, %ld child links, %ld notes\n",
              individuals, families, children, notes);
  std::printf("peak memory   %.0f MB\n", PeakMegabytes());
  return window.LinesRead == lines ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fprintf(stderr, "usage: import_bench N [--seed S] | import_bench --file tree.ged\n");
    return 2;
  }
  fs::path folder;
  try {
    folder = MakeTempFolder();
    fs::path gedFile;
    if (args[0] == "--file" && args.size() == 2) {
      gedFile = fs::absolute(args[1]);
    } else {
      std::string seed = args.size() == 3 && args[1] == "--seed" ? args[2] : "1";
      gedFile = folder / ("gedgen-" + args[0] + ".ged");
      auto start = Clock::now();
      Generate(argv[0], args[0], seed, gedFile);
      std::printf("generated     %s individuals (seed %s) in %.1f s\n", args[0].c_str(),
                  seed.c_str(), Seconds(start));
    }
    int result = Run(gedFile, folder);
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
