// What the reliability tests share: the command-line program and the GEDCOM generator run as
// processes, File > Import and Generate HTML through the program's own windows, and file
// systems of the test's own (a small one that fills up) where the system permits mounting.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/WindowFixture.h"

namespace kw::test {

inline constexpr int kDescendancyList = 1;
inline constexpr int kModifiedRegister = 2;
inline constexpr int kFamilyGroupRecords = 3;
inline constexpr int kAhnentafelList = 4;

// kinweaver-cli with `args`.
ProcessResult Cli(std::vector<std::string> args);
// kinweaver-cli with `args`, started and not waited for; its standard output and error go to
// the files `out` and `err` (nowhere when not given). Throws when it cannot be started.
pid_t StartCli(const std::vector<std::string>& args, const std::filesystem::path& out = {},
               const std::filesystem::path& err = {});
// Waits for a program started by StartCli: its exit status, or 128 + signal.
int WaitFor(pid_t pid);
// A GEDCOM file of about `individuals` people from the generator.
void Generate(const std::filesystem::path& ged, long individuals);

// File > Import of `ged`, Start pressed (into a tree that holds people, after Yes to adding to
// them). Returns the messages shown after that, joined by "|" ("" when the import completed
// without one; the statistics window is then closed again).
std::string ImportThroughWindow(WindowFixture& fx, const std::filesystem::path& ged);

// Generate HTML as a user runs it: report `type` into `dir`, from the individual `start`, with
// `perPage` individuals per page of the Family Group Records. `during` (when given) runs at the
// `at`-th DoEvents of the run. A run that `completes` must ask "Browse File Now", which is
// answered No; one that does not must not ask. Returns the other messages shown, joined by "|".
struct ReportRun {
  int type = kFamilyGroupRecords;
  std::filesystem::path dir;
  long start = 1;
  long perPage = 0;  // 0: as the options are
  long at = 0;
  std::function<void()> during;
  bool completes = true;
};
std::string GenerateThroughWindow(WindowFixture& fx, const ReportRun& run);

// Every row of every table of the open tree (see TreeDump.h).
std::string Rows(WindowFixture& fx);

// The folder `where` as the mount point of a file system of `bytes` bytes held in memory, in a
// mount namespace of this process alone (nothing shows outside the test, and the mount goes
// with the process). Null, with `why` set, when the system does not permit it.
class SmallDisk {
 public:
  static std::unique_ptr<SmallDisk> Mount(const std::filesystem::path& where, long bytes,
                                          std::string& why);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Fills the disk until `leave` bytes or fewer are free.
  void Fill(long leave);

 private:
  explicit SmallDisk(std::filesystem::path where) : where_(std::move(where)) {}
  std::filesystem::path where_;
};

// Marks a file immutable (no write, not even by the superuser) for its lifetime. Null, with
// `why` set, when the file system or the system does not permit it.
class ImmutableFile {
 public:
  static std::unique_ptr<ImmutableFile> Mark(const std::filesystem::path& file, std::string& why);
  ~ImmutableFile();
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;

 private:
  explicit ImmutableFile(std::filesystem::path file) : file_(std::move(file)) {}
  std::filesystem::path file_;
};

}  // namespace kw::test
