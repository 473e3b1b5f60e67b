// Reads a GEDCOM file line by line without holding more of it than one buffer: opens and checks
// the file, skips a UTF-8 byte-order mark, tells which line terminator the file uses and hands
// out its lines without their terminators. A file that starts with a UTF-16 byte-order mark
// (little- or big-endian) is turned into UTF-8 as it is read, so its lines come out as UTF-8
// (a unit that is not valid UTF-16, such as a lone surrogate, becomes U+FFFD); every other file's
// lines come out as the bytes they are, for the import to decode (common/Charset.h).
//
// Lines end at a CR LF pair, a lone CR or a lone LF, whatever the file's first terminator was:
// files that mix them (hand-edited ones) lose no line. The last line may end at the end of the
// file. Lines are neither trimmed nor skipped when empty. The terminator mode, decided by the
// first CR or LF of the file, gives the length the progress count adds per line.
//
// Refused, with a GedcomError that says why: a path that is missing, a folder or not a regular
// file, a file that cannot be opened or read, an empty file, a file without any CR or LF, a
// file holding NUL bytes (binary data, or UTF-16 or UTF-32 text without a byte-order mark), a
// line longer than kMaxLineLength bytes, and a file that gets shorter while it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace kw::gedcom {

class GedReader {
 public:
  enum class Mode { CR, LF };
  // What the start of the file said of its characters.
  enum class Encoding { Unmarked, Utf8Bom, Utf16Le, Utf16Be };

  // The longest line the reader takes, in bytes (GEDCOM lines are at most a few hundred).
  static constexpr std::size_t kMaxLineLength = 1 << 20;

  // Opens the file, checks it and detects its terminator mode. `chunkSize` is how many bytes
  // one read asks for (tests make it small).
  explicit GedReader(const std::filesystem::path& path, std::size_t chunkSize = 1 << 20);
  ~GedReader();
  GedReader(const GedReader&) = delete;
  GedReader& operator=(const GedReader&) = delete;

  Mode GetMode() const { return mode_; }
  // 2 in CR mode, 1 in LF mode: what the progress count adds per line.
  int TerminatorLength() const { return mode_ == Mode::CR ? 2 : 1; }
  Encoding GetEncoding() const { return encoding_; }
  // The bytes of the byte-order mark skipped before the first line (0 without one).
  int MarkLength() const { return markLength_; }
  // Bytes of the file per byte handed out, near enough for a progress count: 2 for UTF-16.
  int FileBytesPerByte() const { return IsUtf16() ? 2 : 1; }
  // The file's length in bytes when it was opened.
  std::uint64_t FileLength() const { return fileLength_; }
  // True when every line has been handed out.
  bool AtEnd();

  // The next line without its terminator, valid until the next call. Only when !AtEnd().
  std::string_view NextLine();
  // True when the line handed out last holds only ASCII bytes (below 0x80): it reads the same
  // in every character set, and needs no decoding.
  bool LineIsAscii() const { return lineAscii_; }

  // The number of the line handed out last (1 for the first).
  long LineNumber() const { return lineNumber_; }

  // Closes the file (the destructor does too).
  void Close();

 private:
  // Reads more of the file behind the unread bytes; false at the end of the file.
  bool Fill();
  // The place in the buffer of the first byte `c` (or, for kHighByte, of the first byte from
  // 0x80 up) at `from` or after it, end_ when there is none.
  static constexpr int kHighByte = -1;
  std::size_t Find(std::size_t from, int c) const;
  // Reads up to one chunk of the file to `to`; 0 at its end.
  std::size_t Read(char* to);
  // Appends the UTF-8 form of the UTF-16 bytes raw_[0, size) to the buffer from end_ on (without
  // moving end_); returns the bytes appended. `last`: the file ends after them.
  std::size_t DecodeUtf16(std::size_t size, bool last);
  bool IsUtf16() const { return encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be; }
  [[noreturn]] void Fail(const std::string& what) const;

  std::filesystem::path path_;
  int fd_ = -1;
  std::uint64_t fileLength_ = 0;
  std::uint64_t bytesRead_ = 0;
  bool eof_ = false;
  Mode mode_ = Mode::LF;
  std::size_t chunkSize_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // the unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  // The first LF, CR and byte from 0x80 up at begin_ or after it, found once for as many lines
  // as they lie beyond (most files hold no CR, or nothing but ASCII); kUnknown after a refill.
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  std::size_t nextLf_ = kUnknown;
  std::size_t nextCr_ = kUnknown;
  std::size_t nextHigh_ = kUnknown;
  bool lineAscii_ = true;
  long lineNumber_ = 0;
  Encoding encoding_ = Encoding::Unmarked;
  int markLength_ = 0;
  std::vector<char> raw_;       // UTF-16 bytes read, before they are turned into UTF-8
  std::size_t rawKept_ = 0;     // a byte of a UTF-16 unit that the last read cut in two
  char32_t highSurrogate_ = 0;  // the first half of a pair whose second half is still to come
};

}  // namespace kw::gedcom
