// The GEDCOM file reader.
#include "gedcom/GedReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/Charset.h"
#include "common/Text.h"
#include "gedcom/GedcomError.h"

namespace kw::gedcom {

namespace {

std::string Describe(int error) { return std::strerror(error); }

}  // namespace

GedReader::GedReader(const std::filesystem::path& path, std::size_t chunkSize)
    : path_(path), chunkSize_(std::max<std::size_t>(chunkSize, 4)) {
  std::error_code ec;
  auto status = std::filesystem::status(path_, ec);
  if (!std::filesystem::exists(status)) Fail("the file does not exist");
  if (std::filesystem::is_directory(status)) Fail("this is a folder, not a GEDCOM file");
  if (!std::filesystem::is_regular_file(status)) Fail("this is not a regular file");

  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) Fail("the file cannot be opened: " + Describe(errno));
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail("the file cannot be read: " + Describe(errno));
  fileLength_ = static_cast<std::uint64_t>(info.st_size);
  // A small file needs no buffer of the full chunk (one byte more sees the end at once).
  if (fileLength_ < chunkSize_) chunkSize_ = std::max<std::size_t>(fileLength_ + 1, 4);

  // A UTF-16 byte-order mark says how to read the rest of the file; a UTF-8 one at the very
  // start is not part of the first line.
  unsigned char mark[2] = {};
  if (::pread(fd_, mark, 2, 0) == 2 &&
      ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))) {
    encoding_ = mark[0] == 0xFF ? Encoding::Utf16Le : Encoding::Utf16Be;
    if (::lseek(fd_, 2, SEEK_SET) != 2) Fail("the file cannot be read: " + Describe(errno));
    bytesRead_ = 2;
    markLength_ = 2;
  }
  while (end_ < 3 && Fill()) {
  }
  if (end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) {
    begin_ = 3;
    if (encoding_ == Encoding::Unmarked) {
      encoding_ = Encoding::Utf8Bom;
      markLength_ = 3;
    }
  }
  if (begin_ == end_ && !Fill()) Fail("the file is empty");

  // The first CR or LF decides the terminator mode.
  std::size_t scanned = 0;
  for (;;) {
    const char* from = buffer_.data() + begin_ + scanned;
    const char* to = buffer_.data() + end_;
    const char* hit = std::find_if(from, to, [](char c) { return c == '\r' || c == '\n'; });
    if (hit != to) {
      mode_ = *hit == '\r' ? Mode::CR : Mode::LF;
      break;
    }
    scanned = end_ - begin_;
    if (scanned > kMaxLineLength) {
      Fail("line 1 is longer than " + common::WithThousands(kMaxLineLength) +
           " bytes: this is not a GEDCOM file");
    }
    if (!Fill()) Fail("the file holds no line break (no CR and no LF): this is not a GEDCOM file");
  }
}

GedReader::~GedReader() { Close(); }

void GedReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void GedReader::Fail(const std::string& what) const {
  throw GedcomError(path_.string() + ": " + what);
}

std::size_t GedReader::Read(char* to) {
  // No further than the size the file had when it was opened: a file still being written is
  // read as it was then, not on until its writer stops. (A file that gives no size, as those
  // of /proc, is read to its end.)
  const std::uint64_t left =
      fileLength_ == 0 ? chunkSize_ : fileLength_ - std::min(bytesRead_, fileLength_);
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize_, left));
  ssize_t got = 0;
  while (want > 0) {
    got = ::read(fd_, to, want);
    if (got >= 0 || errno != EINTR) break;
  }
  if (got < 0) Fail("the file cannot be read: " + Describe(errno));
  if (got == 0) {
    eof_ = true;
    if (bytesRead_ < fileLength_) {
      Fail("the file got shorter while it was read (" +
           common::WithThousands(static_cast<long long>(bytesRead_)) + " of " +
           common::WithThousands(static_cast<long long>(fileLength_)) + " bytes)");
    }
    return 0;
  }
  bytesRead_ += static_cast<std::uint64_t>(got);
  return static_cast<std::size_t>(got);
}

std::size_t GedReader::DecodeUtf16(std::size_t size, bool last) {
  const bool little = encoding_ == Encoding::Utf16Le;
  std::string text;
  text.reserve(size * 3 / 2 + 8);
  std::size_t i = 0;
  for (; i + 1 < size; i += 2) {
    const auto b0 = static_cast<unsigned char>(raw_[i]);
    const auto b1 = static_cast<unsigned char>(raw_[i + 1]);
    const char32_t unit = little ? (b0 | (b1 << 8)) : ((b0 << 8) | b1);
    if (highSurrogate_ != 0) {
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        common::AppendUtf8(text, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
        highSurrogate_ = 0;
        continue;
      }
      common::AppendUtf8(text, 0xFFFD);
      highSurrogate_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      highSurrogate_ = unit;
    } else {
      common::AppendUtf8(text, unit);  // a lone second half becomes U+FFFD
    }
  }
  rawKept_ = size - i;  // 0 or 1
  if (rawKept_ == 1) raw_[0] = raw_[i];
  if (last && (rawKept_ == 1 || highSurrogate_ != 0)) {
    common::AppendUtf8(text, 0xFFFD);
    rawKept_ = 0;
    highSurrogate_ = 0;
  }
  if (buffer_.size() < end_ + text.size()) buffer_.resize(end_ + text.size());
  std::memcpy(buffer_.data() + end_, text.data(), text.size());
  return text.size();
}

bool GedReader::Fill() {
  if (eof_) return false;
  // The bytes move and more come: what was found in them is found again.
  nextLf_ = nextCr_ = nextHigh_ = kUnknown;
  // Keep the unread bytes at the front and read behind them.
  std::size_t unread = end_ - begin_;
  if (begin_ > 0 && unread > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, unread);
  begin_ = 0;
  end_ = unread;
  for (;;) {
    const std::uint64_t start = bytesRead_;
    std::size_t got = 0;
    if (IsUtf16()) {
      if (raw_.size() < chunkSize_ + 1) raw_.resize(chunkSize_ + 1);
      const std::size_t read = Read(raw_.data() + rawKept_);
      got = DecodeUtf16(rawKept_ + read, eof_);
      if (got == 0) {
        if (eof_) return false;
        continue;  // half a character so far
      }
    } else {
      if (buffer_.size() < end_ + chunkSize_) buffer_.resize(end_ + chunkSize_);
      got = Read(buffer_.data() + end_);
      if (got == 0) return false;
    }
    const char* fresh = buffer_.data() + end_;
    if (const void* nul = std::memchr(fresh, '\0', got)) {
      if (IsUtf16()) Fail("the file holds a NUL character: it is binary data, not a GEDCOM file");
      auto at = start + static_cast<std::uint64_t>(static_cast<const char*>(nul) - fresh);
      Fail("the file holds a NUL byte (at byte " +
           common::WithThousands(static_cast<long long>(at)) +
           "): it is binary data or UTF-16 text without a byte-order mark, not a GEDCOM file");
    }
    end_ += got;
    return true;
  }
}

bool GedReader::AtEnd() {
  if (begin_ < end_) return false;
  Fill();
  return begin_ == end_;
}

std::size_t GedReader::Find(std::size_t from, int c) const {
  const char* data = buffer_.data();
  if (c != kHighByte) {
    const void* hit = std::memchr(data + from, c, end_ - from);
    return hit == nullptr ? end_ : static_cast<std::size_t>(static_cast<const char*>(hit) - data);
  }
  std::size_t at = from;
  for (; at + 8 <= end_; at += 8) {  // eight bytes at a time up to the word that holds one
    std::uint64_t word;
    std::memcpy(&word, data + at, 8);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  while (at < end_ && static_cast<unsigned char>(data[at]) < 0x80) ++at;
  return at;
}

std::string_view GedReader::NextLine() {
  std::size_t scanned = 0;  // bytes after begin_ known to hold no terminator
  for (;;) {
    const std::size_t from = begin_ + scanned;
    if (nextLf_ == kUnknown || nextLf_ < from) nextLf_ = Find(from, '\n');
    // Each is searched for again only once a line has gone past it.
    if (nextCr_ == kUnknown || nextCr_ < from) nextCr_ = Find(from, '\r');
    const std::size_t hit = std::min(nextLf_, nextCr_);
    if (hit < end_) {
      std::size_t length = hit - begin_;
      if (length > kMaxLineLength) break;
      const bool isCr = hit == nextCr_;
      if (isCr && hit + 1 == end_) Fill();  // is the CR followed by an LF? (begin_ becomes 0)
      if (nextHigh_ == kUnknown || nextHigh_ < begin_) nextHigh_ = Find(begin_, kHighByte);
      lineAscii_ = nextHigh_ >= begin_ + length;
      const char* data = buffer_.data();
      std::string_view line(data + begin_, length);
      begin_ += length + 1;
      if (isCr && begin_ < end_ && data[begin_] == '\n') ++begin_;
      ++lineNumber_;
      return line;
    }
    scanned = end_ - begin_;
    if (scanned > kMaxLineLength) break;
    if (!Fill()) {  // the last line ends at the end of the file
      if (nextHigh_ == kUnknown || nextHigh_ < begin_) nextHigh_ = Find(begin_, kHighByte);
      lineAscii_ = nextHigh_ >= end_;
      std::string_view line(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      ++lineNumber_;
      return line;
    }
  }
  Fail("line " + common::WithThousands(lineNumber_ + 1) + " is longer than " +
       common::WithThousands(kMaxLineLength) + " bytes: this is not a GEDCOM file");
}

}  // namespace kw::gedcom
