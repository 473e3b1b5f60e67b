// The page file of a report: one text file written line by line. Every line ends in CR LF, a
// line that is empty after trimming never reaches the file, and bytes are written as they
// come: the tree holds UTF-8, so pages are UTF-8, and a web page starts with the UTF-8
// byte-order mark, which tells a browser so without a line of the page changing. Failures to
// create, write or close a page throw PageError with the page's path and the system's reason.
#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/PageLines.h"

namespace kw::report {

class PageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The files a run must never write over or delete, whatever their names: the open tree, the
// GEDCOM file being read. Known by their device and inode, so that another name for the same
// file (a hard link, a symbolic link, "./x") is the same file.
class ProtectedFiles {
 public:
  // Adds the file at `path` (when there is one), described as `what` ("the open tree").
  void Add(const std::filesystem::path& path, std::string what);
  // What the file with this device and inode is ("the open tree"), or nullptr.
  const std::string* Find(unsigned long long device, unsigned long long inode) const;

 private:
  struct Entry {
    unsigned long long device;
    unsigned long long inode;
    std::string what;
  };
  std::vector<Entry> entries_;
};

// Why the file at `path` may not be replaced by an output file: it is a protected file ("it is
// the open tree"), or something other than a regular file or a symbolic link ("it is a FIFO").
// Empty when nothing is there or it may be replaced. Never opens the file.
std::string RefusalToReplace(const std::filesystem::path& path, const ProtectedFiles* keep);

// Copies the file `from` to `to` the way pages are written: a link planted at `to` is replaced,
// never written through; what RefusalToReplace refuses is never touched. Throws
// std::system_error with the system's reason, or PageError with the refusal, when it fails.
void CopyReplacingLinks(const std::filesystem::path& from, const std::filesystem::path& to,
                        const ProtectedFiles* keep = nullptr);

class PageFile final : public PageLines {
 public:
  PageFile() = default;
  // Closes an open page without reporting errors (see Abandon).
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // What a new page starts with.
  enum class Start { Plain, ByteOrderMark };

  // Creates the file at `path` for writing, replacing an existing file of that name: a link of
  // that name is replaced, never written through; with ByteOrderMark its first bytes are
  // EF BB BF. A page still open is closed first (see Close). Throws PageError when the file
  // cannot be created, or when RefusalToReplace(path, keep) refuses what is there (a protected
  // file, a FIFO, a socket, a device: never opened, so never waited on).
  void Open(const std::filesystem::path& path, Start start = Start::Plain,
            const ProtectedFiles* keep = nullptr);

  // Appends `line` and CR LF unless the line is empty or only spaces (a tab is text); the line
  // keeps its own leading and trailing spaces. Throws PageError without an open page or when
  // writing fails (the page is closed then).
  void WriteHTMLLine(std::string_view line) override;

  // Writes out what is buffered and closes the file. Throws PageError when that fails (a full
  // disk); the file is closed either way. Does nothing without an open page.
  void Close();

  // Closes the file without reporting errors: used when an error already ends the report. The
  // lines written so far stay in the file as far as the system took them.
  void Abandon() noexcept;

  bool IsOpen() const { return file_ != nullptr; }
  // The path of the open (or last opened) page.
  const std::filesystem::path& Path() const { return path_; }

 private:
  [[noreturn]] void Fail(std::string_view action);

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
};

}  // namespace kw::report
