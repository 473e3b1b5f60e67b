// Where a report's pages go, and where they are read back from. A run opens a page by its file
// name, writes its lines and closes it; the sink decides what a page is. FolderPages, the one a
// run into an output folder uses, makes each page a file of that folder (see PageFile);
// MemoryPages keeps them in memory, byte for byte as the files would be; a test or another front
// end can send them elsewhere. The privacy audit reads a run's files back through its sink.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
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
  // Reads back the file `name` written through this sink: `part` takes its bytes in order, a
  // part at a time. Throws PageError when it cannot be read (the default: a sink that keeps
  // nothing it could give back).
  virtual void ReadBack(std::string_view name,
                        const std::function<void(std::string_view part)>& part) const;
};

// Each page a file of `folder`, written through PageFile (a file of that name is replaced, a
// link in its place never written through).
class FolderPages final : public PageSink {
 public:
  // `keep`: the files the pages may never replace (see PageFile::Open); may be null.
  explicit FolderPages(std::filesystem::path folder,
                       std::shared_ptr<const ProtectedFiles> keep = nullptr)
      : folder_(std::move(folder)), keep_(std::move(keep)) {}

  // A name with folders in it ("person/1/1234.html") makes the folders it needs.
  void Open(std::string_view name, Kind kind) override {
    if (name.find('/') != std::string_view::npos) MakeFolders(name);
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
  // Reads the file of the folder in parts of 4 MiB.
  void ReadBack(std::string_view name,
                const std::function<void(std::string_view part)>& part) const override;

 private:
  void MakeFolders(std::string_view name);

  std::filesystem::path folder_;
  std::shared_ptr<const ProtectedFiles> keep_;
  PageFile file_;
  std::string madeFolder_;  // the last folder made, so a run of pages makes it once
};

// Each page kept in memory by its name, as its file would hold it (the byte-order mark of a web
// page, every line ended by CR LF, blank lines dropped). Writing a page again replaces it.
class MemoryPages final : public PageSink {
 public:
  void Open(std::string_view name, Kind kind) override;
  void WriteHTMLLine(std::string_view line) override;
  void Close() override { open_ = nullptr; }
  void Abandon() noexcept override { open_ = nullptr; }
  void ReadBack(std::string_view name,
                const std::function<void(std::string_view part)>& part) const override;

  // The pages by name (in the order of the names).
  const std::map<std::string, std::string, std::less<>>& Pages() const { return pages_; }

 private:
  std::map<std::string, std::string, std::less<>> pages_;
  std::string* open_ = nullptr;
};

}  // namespace kw::report
