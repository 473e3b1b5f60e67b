// What the reliability tests share.
#include "reliability/Reliability.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "app/App.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "forms/ImportStatus.h"
#include "forms/Menu.h"
#include "forms/Options.h"
#include "support/TreeDump.h"

// Declared so that posix_spawn hands the child the test's own environment.
extern char** environ;

namespace kw::test {

namespace fs = std::filesystem;

namespace {

// Joins the host's messages from index `from` to the end with "|", e.g. messages "A", "B", "C"
// from 1 give "B|C"; no messages give "". A separator is added only once the text is non-empty.
std::string Joined(const FakeHost& host, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < host.messages.size(); ++i) {
    text += (text.empty() ? "" : "|") + host.messages[i].text;
  }
  return text;
}

// Reads errno, so it must be called right after the failing system call, before anything else can
// change it.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

ProcessResult Cli(std::vector<std::string> args) {
  // The program's path becomes argv[0], ahead of the caller's arguments.
  args.insert(args.begin(), KW_CLI_PATH);
  return RunProcess(args);
}

pid_t StartCli(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
  std::vector<std::string> argv = {KW_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // The pointers point into `argv`'s strings, so `argv` must stay alive until posix_spawn returns.
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null, so the child never waits for input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const std::string outName = out.empty() ? "/dev/null" : out.string();
  const std::string errName = err.empty() ? "/dev/null" : err.string();
  posix_spawn_file_actions_addopen(&actions, 1, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  // posix_spawn takes raw[0] as a path and does not search PATH. It returns an error number rather
  // than setting errno, which is why SystemError is not used here.
  int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  // The actions are destroyed before the possible throw, so they are released on both paths.
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " KW_CLI_PATH);
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A child killed by signal 9 gives 137. A waitpid failure, such as a pid that is not a child or
  // was already reaped, gives -1.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

void Generate(const fs::path& ged, long individuals) {
  ProcessResult r = RunProcess({KW_GEDGEN_PATH, std::to_string(individuals), "--quiet"});
  // A failed ASSERT returns from Generate only, and the file is then not written.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  WriteFile(ged, r.out);
}

std::string ImportThroughWindow(WindowFixture& fx, const fs::path& ged) {
  // Counted before anything is shown, so that only this import's messages are returned.
  std::size_t before = fx.host.messages.size();
  fx.host.ChooseFile(ged.string());
  // Into a tree that holds people the user agrees to add to them; the question is not counted.
  if (fx.app.Tables().IndiTbl->RecordCount() > 0) {
    fx.host.AnswerNext(ui::Answer::Yes);
    ++before;
  }
  // Registered before the click, because the modal window opens and is handled inside Click.
  fx.host.OnModal("ImportStatus", [&fx](ui::Form& w) {
    auto& window = static_cast<forms::ImportStatus&>(w);
    window.OkButton.Press();
    // The statistics window follows a completed import; a failed one goes back to the main
    // window after its message.
    if (!window.Failed) fx.host.OnModal("DbStats", [](ui::Form& stats) { stats.Unload(); });
  });
  fx.app.Menu().ImportGEDCOM.Click();
  return Joined(fx.host, before);
}

std::string GenerateThroughWindow(WindowFixture& fx, const ReportRun& run) {
  std::size_t before = fx.host.messages.size();
  fx.host.OnModal("Options", [&fx, &run, before](ui::Form& f) {
    auto& o = static_cast<forms::Options&>(f);
    o.RepType.SetListIndex(run.type);
    o.DirName.SetText(run.dir.string());
    if (run.perPage > 0) o.FileMax.SetText(std::to_string(run.perPage));
    // What the browse window writes when the user picks the start individual there.
    o.StartNameTag = run.start;
    o.StartName.SetCaption("RIN " + std::to_string(run.start));
    o.OkButton.Press();
    // A window still visible after OK means its checks refused the settings. This ASSERT returns
    // from the handler only.
    ASSERT_FALSE(o.IsVisible()) << "the options were refused: " << Joined(fx.host, before);
    if (run.during) fx.host.AtDoEvents(run.at, run.during);
  });
  // Queued before the click, because the question is asked inside it.
  if (run.completes) fx.host.AnswerNext(ui::Answer::No);  // "Browse File Now"
  fx.app.Menu().GenHTML.Click();
  std::string shown = Joined(fx.host, before);
  const std::string browse = "Browse File Now";
  if (run.completes) {
    EXPECT_TRUE(shown.ends_with(browse)) << "the report did not complete: " << shown;
    // Strips the "Browse File Now" message and, on the next line, its separator. The size check
    // keeps the length from going below zero.
    shown = shown.substr(0, shown.size() >= browse.size() ? shown.size() - browse.size() : 0);
    if (shown.ends_with("|")) shown.pop_back();
  }
  return shown;
}

std::string Rows(WindowFixture& fx) { return DumpTables(*fx.app.Tables().Db); }

std::unique_ptr<SmallDisk> SmallDisk::Mount(const fs::path& where, long bytes, std::string& why) {
  fs::create_directories(where);
  // A namespace of our own, whose mounts do not propagate back to the system's.
  if (::unshare(CLONE_NEWNS) != 0) {
    why = SystemError("no mount namespace of our own (unshare)");
    return nullptr;
  }
  // Marks every mount private, so the tmpfs mounted below does not propagate to peers outside the
  // new namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why = SystemError("cannot make the mounts private");
    return nullptr;
  }
  // The size is in bytes, e.g. 256 << 10 gives "size=262144,mode=0755".
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("kwsmall", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why = SystemError("cannot mount a small tmpfs");
    return nullptr;
  }
  // The constructor is private, hence new rather than make_unique.
  return std::unique_ptr<SmallDisk>(new SmallDisk(where));
}

// A lazy unmount, which succeeds even while files on the disk are still open.
SmallDisk::~SmallDisk() { ::umount2(where_.c_str(), MNT_DETACH); }

void SmallDisk::Fill(long leave) {
  std::ofstream filler(where_ / "filler", std::ios::binary);
  std::string block(4096, 'x');
  fs::space_info space = fs::space(where_);
  // Free space is read once and counted down by 4096 per block. With 20000 available and `leave`
  // 8192, three blocks are written (20000, 15904, 11808). A failed write, meaning the disk is
  // full, also ends the loop. Buffered data reaches the disk when `filler` closes.
  for (long free = static_cast<long>(space.available); free > leave; free -= 4096) {
    if (!filler.write(block.data(), static_cast<std::streamsize>(block.size()))) break;
  }
}

std::unique_ptr<ImmutableFile> ImmutableFile::Mark(const fs::path& file, std::string& why) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = SystemError("cannot open " + file.string());
    return nullptr;
  }
  int flags = 0;
  // The current flags are read first, so setting immutable keeps the file's other flags.
  bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (marked) {
    flags |= FS_IMMUTABLE_FL;
    marked = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  // errno is that of whichever ioctl failed.
  if (!marked) why = SystemError("the file system does not mark files immutable");
  ::close(fd);
  return marked ? std::unique_ptr<ImmutableFile>(new ImmutableFile(file)) : nullptr;
}

ImmutableFile::~ImmutableFile() {
  int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  int flags = 0;
  // Clears only the immutable flag. Failures are ignored, since a destructor has no way to report
  // them.
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
}

}  // namespace kw::test
