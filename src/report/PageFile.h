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

#include "report/PageLines.h"

namespace kw::report {

class PageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Copies the file `from` to `to` the way pages are written: a link planted at `to` is replaced,
// never written through. Throws std::system_error with the system's reason when it fails.
void CopyReplacingLinks(const std::filesystem::path& from, const std::filesystem::path& to);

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
  // cannot be created.
  void Open(const std::filesystem::path& path, Start start = Start::Plain);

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
