// The page file of a report.
#include "report/PageFile.h"

#include <cerrno>
#include <cstring>

#include "common/Text.h"

namespace kw::report {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

PageFile::~PageFile() { Abandon(); }

void PageFile::Fail(std::string_view action) {
  int error = errno;
  Abandon();
  std::string message = "Cannot " + std::string(action) + " the page " + path_.string();
  if (error != 0) message += ": " + std::string(std::strerror(error));
  throw PageError(message);
}

void PageFile::Open(const std::filesystem::path& path) {
  Close();
  path_ = path;
  errno = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) Fail("create");
  std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

void PageFile::WriteHTMLLine(std::string_view line) {
  if (common::Trim(line).empty()) return;
  if (file_ == nullptr) throw PageError("No page is open to write the line \"" + std::string(line) + "\"");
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
