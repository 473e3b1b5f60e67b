// Where a report's pages go. A run opens a page by its file name, writes its lines and closes
// it; the sink decides what a page is. FolderPages, the one a run into an output folder uses,
// makes each page a file of that folder (see PageFile); a test or another front end can keep
// the pages in memory or send them elsewhere.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "report/PageFile.h"
#include "report/PageLines.h"

namespace kw::report {

class PageSink : public PageLines {
 public:
  // A web page starts with the UTF-8 byte-order mark; a plain text file (gendex.txt) does not.
  enum class Kind { WebPage, PlainText };

  // Starts the page `name` (a file name such as "FR0001.htm"), closing one still open. Throws
  // PageError when it cannot be started.
  virtual void Open(std::string_view name, Kind kind) = 0;
  // Ends the open page, if any. Throws PageError when it cannot be ended.
  virtual void Close() = 0;
  // Ends the open page, if any, after a failure: never throws.
  virtual void Abandon() noexcept = 0;
  // A sink of its own into the same place, for a file written while this one's page stays open
  // (a walk that feeds two files at once); nothing when the sink has no such thing, and the
  // caller writes the files one after the other.
  virtual std::unique_ptr<PageSink> Beside() { return nullptr; }
};

// Each page a file of `folder`, written through PageFile (a file of that name is replaced, a
// link in its place never written through).
class FolderPages final : public PageSink {
 public:
  // `keep`: the files the pages may never replace (see PageFile::Open); may be null.
  explicit FolderPages(std::filesystem::path folder,
                       std::shared_ptr<const ProtectedFiles> keep = nullptr)
      : folder_(std::move(folder)), keep_(std::move(keep)) {}

  void Open(std::string_view name, Kind kind) override {
    file_.Open(folder_ / name,
               kind == Kind::WebPage ? PageFile::Start::ByteOrderMark : PageFile::Start::Plain,
               keep_.get());
  }
  void WriteHTMLLine(std::string_view line) override { file_.WriteHTMLLine(line); }
  void Close() override { file_.Close(); }
  void Abandon() noexcept override { file_.Abandon(); }
  std::unique_ptr<PageSink> Beside() override {
    return std::make_unique<FolderPages>(folder_, keep_);
  }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<const ProtectedFiles> keep_;
  PageFile file_;
};

}  // namespace kw::report
