// The page file of a report.
#include "report/PageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "common/Text.h"

namespace kw::report {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// The kind of a file that is neither a regular file nor a symbolic link, in words.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISDIR(mode)) return "a folder";
  return "not a regular file";
}

std::string Refusal(const struct stat& info, const ProtectedFiles* keep) {
  if (S_ISLNK(info.st_mode)) return {};
  if (!S_ISREG(info.st_mode)) return std::string("it is ") + KindOf(info.st_mode);
  if (keep != nullptr) {
    if (const std::string* what = keep->Find(static_cast<unsigned long long>(info.st_dev),
                                             static_cast<unsigned long long>(info.st_ino))) {
      return "it is " + *what;
    }
  }
  return {};
}

// Opens `path` for writing from its start, creating it when missing. A link of that name that
// someone planted is removed and a file made in its place: a symbolic link is never followed,
// and a regular file with another name elsewhere (a hard link) is never written into. A
// protected file, or anything that is not a regular file (a FIFO, a socket, a device), is
// refused and left as it is (`refused` says why): such a file is never even opened, so a FIFO
// without a reader cannot stop the run. -1 with errno set (or `refused`) when it cannot be
// opened.
int OpenReplacingLinks(const std::filesystem::path& path, const ProtectedFiles* keep,
                       std::string& refused) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0) {
      if (errno == ENOENT) continue;  // gone meanwhile: make it
      return -1;
    }
    refused = Refusal(found, keep);
    if (!refused.empty()) return -1;
    if (S_ISLNK(found.st_mode)) {
      if (::unlink(path.c_str()) != 0) return -1;
      continue;
    }
    // Non-blocking, so that a FIFO put there since the look above cannot hold the run.
    fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ELOOP || ::unlink(path.c_str()) != 0) return -1;  // ELOOP: a symbolic link
      continue;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      ::close(fd);
      return -1;
    }
    refused = Refusal(info, keep);
    if (!refused.empty() || info.st_dev != found.st_dev || info.st_ino != found.st_ino) {
      ::close(fd);
      if (!refused.empty()) return -1;
      continue;  // replaced between the look and the opening: look again
    }
    if (info.st_nlink > 1) {
      ::close(fd);
      if (::unlink(path.c_str()) != 0) return -1;
      continue;
    }
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void ProtectedFiles::Add(const std::filesystem::path& path, std::string what) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return;
  entries_.push_back({static_cast<unsigned long long>(info.st_dev),
                      static_cast<unsigned long long>(info.st_ino), std::move(what)});
}

const std::string* ProtectedFiles::Find(unsigned long long device, unsigned long long inode) const {
  for (const Entry& e : entries_) {
    if (e.device == device && e.inode == inode) return &e.what;
  }
  return nullptr;
}

std::string RefusalToReplace(const std::filesystem::path& path, const ProtectedFiles* keep) {
  struct stat found {};
  if (::lstat(path.c_str(), &found) != 0) return {};
  return Refusal(found, keep);
}

void CopyReplacingLinks(const std::filesystem::path& from, const std::filesystem::path& to,
                        const ProtectedFiles* keep) {
  auto fail = [] { throw std::system_error(errno, std::generic_category()); };
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fail();
  std::string refused;
  int out = OpenReplacingLinks(to, keep, refused);
  if (out < 0) {
    int error = errno;
    ::close(in);
    if (!refused.empty()) throw PageError(to.string() + ": " + refused);
    throw std::system_error(error, std::generic_category());
  }
  std::string buffer(kBufferSize, '\0');
  int error = 0;
  for (;;) {
    ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; done < got && error == 0;) {
      ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno != EINTR) error = errno;
      if (put > 0) done += put;
    }
    if (error != 0) break;
  }
  ::close(in);
  if (::close(out) != 0 && error == 0) error = errno;
  if (error != 0) throw std::system_error(error, std::generic_category());
}

PageFile::~PageFile() { Abandon(); }

void PageFile::Fail(std::string_view action) {
  int error = errno;
  Abandon();
  std::string message = "Cannot " + std::string(action) + " the page " + path_.string();
  if (error != 0) message += ": " + std::string(std::strerror(error));
  throw PageError(message);
}

void PageFile::Open(const std::filesystem::path& path, Start start, const ProtectedFiles* keep) {
  Close();
  path_ = path;
  std::string refused;
  int fd = OpenReplacingLinks(path, keep, refused);
  if (!refused.empty()) throw PageError("Cannot write the page " + path.string() + ": " + refused);
  if (fd < 0) Fail("create");
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    Fail("create");
  }
  std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
  if (start == Start::ByteOrderMark && std::fwrite("\xEF\xBB\xBF", 1, 3, file_) != 3) Fail("write");
}

void PageFile::WriteHTMLLine(std::string_view line) {
  if (common::Trim(line).empty()) return;
  if (file_ == nullptr)
    throw PageError("No page is open to write the line \"" + std::string(line) + "\"");
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
      std::fwrite("\r\n", 1, 2, file_) != 2) {
    Fail("write");
  }
}

void PageFile::Close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  bool flushed = std::fflush(file) == 0;
  bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) Fail("finish");
}

void PageFile::Abandon() noexcept {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace kw::report
