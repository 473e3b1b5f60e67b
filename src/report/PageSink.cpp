// Reading pages back, and the pages kept in memory.
#include "report/PageSink.h"

#include <algorithm>
#include <fstream>

#include "common/Text.h"

namespace kw::report {

// The call throws for every name, so `part` is never called.
void PageSink::ReadBack(std::string_view name,
                        const std::function<void(std::string_view)>& /*part*/) const {
  throw PageError("Cannot read back the written file " + std::string(name) +
                  ": its pages are not kept");
}

void FolderPages::ReadBack(std::string_view name,
                           const std::function<void(std::string_view)>& part) const {
  // A file of any size takes the same memory.
  constexpr std::size_t kPart = std::size_t{4} << 20;
  const std::filesystem::path path = folder_ / name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PageError("Cannot read the written file " + path.string());
  // A small page takes a buffer of its own size: zeroing 4 MiB for each of a hundred thousand
  // pages would cost more than reading them.
  std::error_code ec;
  // One byte more than the file lets the first read reach the end: a 1,000-byte file gets a
  // 1,001-byte buffer, one read returns 1,000 and sets eof, and the loop makes one pass. If the
  // size cannot be found, a full part is used.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  std::string buffer(
      ec ? kPart : static_cast<std::size_t>(std::min<std::uintmax_t>(kPart, size + 1)), '\0');
  // A short read sets failbit and eofbit, which ends the loop once its bytes are passed on; an
  // empty file never reaches `part`.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.bad()) throw PageError("Cannot read the written file " + path.string());
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > 0) part(std::string_view(buffer.data(), got));
  }
}

void FolderPages::MakeFolders(std::string_view name) {
  // Only called for a name holding '/', so "person/1/1234.html" gives "person/1".
  const std::string_view folder = name.substr(0, name.rfind('/'));
  if (folder == madeFolder_) return;
  std::error_code ec;
  std::filesystem::create_directories(folder_ / folder, ec);
  if (ec) {
    throw PageError("Cannot make the folder " + (folder_ / folder).string() + ": " + ec.message());
  }
  madeFolder_ = folder;
}

void MemoryPages::Open(std::string_view name, Kind kind) {
  // The entry is made or reused, and the assignment drops what an earlier write left; `open_`
  // stays valid as pages are added, since std::map insertion moves no element.
  std::string& page = pages_[std::string(name)];
  page = kind == Kind::WebPage ? "\xEF\xBB\xBF" : "";
  open_ = &page;
}

void MemoryPages::WriteHTMLLine(std::string_view line) {
  // The blank test comes first, so a blank line with no page open is dropped instead of throwing.
  if (common::Trim(line).empty()) return;
  if (open_ == nullptr) {
    throw PageError("No page is open to write the line \"" + std::string(line) + "\"");
  }
  open_->append(line).append("\r\n");
}

void MemoryPages::ReadBack(std::string_view name,
                           const std::function<void(std::string_view)>& part) const {
  auto it = pages_.find(name);
  if (it == pages_.end()) throw PageError("Cannot read the written file " + std::string(name));
  // The whole page goes to `part` in one call.
  part(it->second);
}

}  // namespace kw::report
