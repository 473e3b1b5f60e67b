// The export of the kept records as a GEDCOM file or a GEDZIP archive.
#include "gedcom/ExportFile.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/Progress.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/RecordLines.h"
#include "db/Tree.h"
#include "gedcom/GedZip.h"
#include "gedcom/GedcomError.h"
#include "gedcom/XrefNumbers.h"

namespace kw::gedcom {

namespace {

// The longest line of a 5.5.1 file, in bytes without its terminator.
constexpr std::size_t kMaxLine551 = 255;
constexpr const char* kEnd = "\r\n";

bool IsAsciiAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The identifier a value points to ("@I1@" -> "I1"), or "" when the value is no pointer.
std::string_view PointerOf(std::string_view value) {
  if (value.size() < 3 || value.front() != '@' || value.back() != '@' || value[1] == '#') return {};
  std::string_view id = value.substr(1, value.size() - 2);
  return id.find('@') == std::string_view::npos ? id : std::string_view();
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where to cut `text` so that the first piece has at most `room` bytes (room < text.size()):
// not inside a UTF-8 character and with no space on either side of the cut, when such a place
// exists; at least one character goes into the piece.
std::size_t CutPlace(std::string_view text, std::size_t room) {
  room = std::max<std::size_t>(room, 1);
  for (std::size_t cut = room; cut > 0; --cut) {
    if (IsUtf8Continuation(text[cut])) continue;
    if (text[cut] != ' ' && text[cut - 1] != ' ') return cut;
  }
  for (std::size_t cut = room; cut > 0; --cut) {
    if (!IsUtf8Continuation(text[cut])) return cut;
  }
  std::size_t cut = 1;  // one character longer than the room
  while (cut < text.size() && IsUtf8Continuation(text[cut])) ++cut;
  return cut;
}

class Writer;

// The cross-reference identifiers written: each record's as imported where it is valid and
// unique, else a new one; the pointers of an import go to the identifiers of its records. The
// identifiers are numbered per import (XrefNumbers: a few MiB for a million records, a look-up
// one step into an array), and only the renamed ones have a text of their own.
class XrefPlan {
 public:
  XrefPlan(const db::Database& db, GedcomVersion version) {
    struct Renamed {
      long recNo;
      long importNo;
      std::uint32_t number;
      bool first;  // the first record of its import with the identifier
    };
    std::vector<Renamed> renamed;
    XrefNumbers written;  // every identifier written
    auto take = [&](std::string_view xref) {
      if (written.Find(xref) != XrefNumbers::kNone) return false;
      written.Of(xref);
      return true;
    };
    db::EachRecordXref(db, [&](long recNo, long importNo, std::string_view xref) {
      if (xref.empty()) return;
      Import& ofImport = ImportOf(importNo);
      const std::uint32_t count = ofImport.numbers.Count();
      const std::uint32_t number = ofImport.numbers.Of(xref);
      const bool first = number == count;
      if (first) ofImport.state.push_back(kAsImported);
      if (first && ValidXref(xref, version) && take(xref)) return;
      renamed.push_back({recNo, importNo, number, first});
    });
    long next = 0;
    std::string fresh;
    for (const Renamed& r : renamed) {
      do {
        fresh.assign(1, 'X').append(std::to_string(++next));
      } while (!take(fresh));
      // A record whose identifier its import gave another record before keeps the pointers
      // with the first.
      if (r.first) {
        ImportOf(r.importNo).state[r.number] = static_cast<std::uint32_t>(names_.size()) + 1;
      }
      names_.push_back(fresh);
      byRecord_.emplace(r.recNo, names_.size() - 1);
    }
  }

  long NewCount() const { return static_cast<long>(byRecord_.size()); }

  std::string_view OfRecord(const db::StoredRecord& record) const {
    if (byRecord_.empty()) return record.xref;
    if (auto at = byRecord_.find(record.recNo); at != byRecord_.end()) return names_[at->second];
    return record.xref;
  }

  // Whether a value is a pointer: "@VOID@", or the identifier of a record of the import between
  // "@"s (a text such as "@home@" is none, and 7.0 writes it with its "@" doubled); `id` is then
  // the identifier written.
  bool Pointer(long importNo, std::string_view value, std::string_view& id) const {
    id = PointerOf(value);
    if (id.empty()) return false;
    if (id == "VOID") return true;
    if (importNo < 0 || static_cast<std::size_t>(importNo) >= imports_.size()) return false;
    const Import& ofImport = imports_[static_cast<std::size_t>(importNo)];
    const std::uint32_t number = ofImport.numbers.Find(id);
    if (number == XrefNumbers::kNone) return false;
    const std::uint32_t state = ofImport.state[number];
    if (state != kAsImported) id = names_[state - 1];
    return true;
  }

  // Writes a line of an import's record with its value, pointers turned.
  void Line(Writer& writer, long importNo, long level, std::string_view xref, std::string_view tag,
            std::string_view value) const;

 private:
  static constexpr std::uint32_t kAsImported = 0;

  struct Import {
    XrefNumbers numbers;
    // By number: kAsImported, or 1 + the index of its new identifier in names_.
    std::vector<std::uint32_t> state;
  };

  Import& ImportOf(long importNo) {
    const std::size_t at = importNo < 0 ? 0 : static_cast<std::size_t>(importNo);
    if (at >= imports_.size()) imports_.resize(at + 1);
    return imports_[at];
  }

  mutable std::string pointer_;                     // the pointer being written
  std::vector<Import> imports_;                     // by ImportNo
  std::vector<std::string> names_;                  // the new identifiers
  std::unordered_map<long, std::size_t> byRecord_;  // renamed record -> its index in names_
};

// Writes lines into a buffer of its own and the buffer to the file when it fills.
class Writer {
 public:
  Writer(std::FILE* out, GedcomVersion version) : out_(out), version_(version) {
    buffer_.reserve(kFlushAt + 64 * 1024);
  }

  long Lines() const { return lines_; }

  // One line with its value: over CONT lines at its line breaks, CONC lines where a 5.5.1 line
  // would grow too long. `pointer`: the value is a pointer "@" id "@", written as it is.
  void Line(long level, std::string_view xref, std::string_view tag, std::string_view value,
            bool pointer) {
    head_.clear();
    AppendLevel(head_, level);
    if (!xref.empty()) {
      head_ += " @";
      head_ += xref;
      head_ += '@';
    }
    head_ += ' ';
    head_ += tag;
    if (pointer) {
      Put(head_, value);
      return;
    }
    if (value.find('\n') == std::string_view::npos &&
        (version_ == GedcomVersion::V70 || head_.size() + 1 + value.size() <= kMaxLine551)) {
      if (version_ == GedcomVersion::V70 && !value.empty() && value.front() == '@') {
        PutDoubledAt(head_, value);
      } else {
        Put(head_, value);
      }
      return;
    }
    next_.clear();
    AppendLevel(next_, level + 1);
    bool first = true;
    for (;;) {
      const std::size_t end = value.find('\n');
      if (first) {
        Segment(head_, value.substr(0, end));
      } else {
        cont_.assign(next_).append(" CONT");
        Segment(cont_, value.substr(0, end));
      }
      first = false;
      if (end == std::string_view::npos) break;
      value.remove_prefix(end + 1);
    }
  }

  void Plain(std::string_view line) {
    buffer_ += line;
    buffer_ += kEnd;
    ++lines_;
    FlushIfFull();
  }

  // Writes what the buffer holds; false when the file could not take it.
  bool Flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
      failed_ = true;
    buffer_.clear();
    return !failed_;
  }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;

  static void AppendLevel(std::string& to, long level) {
    if (level >= 0 && level < 10) {
      to += static_cast<char>('0' + level);
    } else {
      to += std::to_string(level);
    }
  }

  void Segment(const std::string& head, std::string_view text) {
    if (version_ == GedcomVersion::V70) {
      // A value that starts with "@" has it doubled, so that it cannot read as a pointer.
      if (!text.empty() && text.front() == '@') {
        PutDoubledAt(head, text);
      } else {
        Put(head, text);
      }
      return;
    }
    std::string_view lineHead = head;
    conc_.assign(next_).append(" CONC");
    for (;;) {
      const std::size_t room =
          kMaxLine551 > lineHead.size() + 1 ? kMaxLine551 - lineHead.size() - 1 : 1;
      if (text.size() <= room) break;
      const std::size_t cut = CutPlace(text, room);
      Put(lineHead, text.substr(0, cut));
      text.remove_prefix(cut);
      lineHead = conc_;
    }
    Put(lineHead, text);
  }

  void PutDoubledAt(std::string_view head, std::string_view value) {
    buffer_ += head;
    buffer_ += " @";
    buffer_ += value;
    buffer_ += kEnd;
    ++lines_;
    FlushIfFull();
  }

  void Put(std::string_view head, std::string_view value) {
    buffer_ += head;
    if (!value.empty()) {
      buffer_ += ' ';
      buffer_ += value;
    }
    buffer_ += kEnd;
    ++lines_;
    FlushIfFull();
  }

  void FlushIfFull() {
    if (buffer_.size() >= kFlushAt) Flush();
  }

  std::FILE* out_;
  GedcomVersion version_;
  std::string buffer_;
  std::string head_, next_, cont_, conc_;  // the pieces of the line being written
  long lines_ = 0;
  bool failed_ = false;
};

void XrefPlan::Line(Writer& writer, long importNo, long level, std::string_view xref,
                    std::string_view tag, std::string_view value) const {
  std::string_view id;
  if (Pointer(importNo, value, id)) {
    pointer_.clear();
    pointer_ += '@';
    pointer_ += id;
    pointer_ += '@';
    writer.Line(level, xref, tag, pointer_, true);
  } else {
    writer.Line(level, xref, tag, value, false);
  }
}

// The header of our own, then the kept header's other lines.
void WriteHeader(Writer& writer, const db::StoredRecord* kept, const XrefPlan& plan,
                 GedcomVersion version) {
  const std::string ours = "2 VERS " + std::string(common::kVersion);
  writer.Plain("0 HEAD");
  if (version == GedcomVersion::V70) {
    writer.Plain("1 GEDC");
    writer.Plain("2 VERS 7.0");
    writer.Plain("1 SOUR Kinweaver");
    writer.Plain(ours);
  } else {
    writer.Plain("1 SOUR Kinweaver");
    writer.Plain(ours);
    writer.Plain("1 GEDC");
    writer.Plain("2 VERS 5.5.1");
    writer.Plain("2 FORM LINEAGE-LINKED");
    writer.Plain("1 CHAR UTF-8");
  }
  if (kept == nullptr) return;
  bool skip = false;
  for (const db::StoredLine& line : kept->lines) {
    if (line.level <= 1) {
      skip = line.level == 1 && (line.tag == "SOUR" || line.tag == "GEDC" || line.tag == "CHAR");
    }
    if (!skip) plan.Line(writer, kept->importNo, line.level, line.xref, line.tag, line.value);
  }
}

void WriteRecord(Writer& writer, const db::StoredRecord& record, const XrefPlan& plan) {
  plan.Line(writer, record.importNo, 0, plan.OfRecord(record), record.tag, record.value);
  for (const db::StoredLine& line : record.lines) {
    plan.Line(writer, record.importNo, line.level, line.xref, line.tag, line.value);
  }
}

// A name for the file being written beside `path`.
std::filesystem::path PartName(const std::filesystem::path& path) {
  return path.string() + ".part" + std::to_string(::getpid());
}

// Writes the GEDCOM file at `to` reading the kept lines in `order`; false when cancelled.
bool WriteGedcomIn(db::RecordLinesReader::Order order, const db::Tree& tree,
                   const std::filesystem::path& to, GedcomVersion version, const std::string& shown,
                   common::Progress& progress, ExportResult& result) {
  const db::Database& db = *tree.Db;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(to.c_str(), "wb"), &std::fclose);
  if (out == nullptr) throw GedcomError(to.string() + ": the file cannot be made");
  std::setvbuf(out.get(), nullptr, _IONBF, 0);  // the writer buffers
  Writer writer(out.get(), version);
  if (!db::HasKeptTables(db)) {
    throw GedcomError(
        "the tree keeps no GEDCOM records: it was made by an earlier version; open it for "
        "writing and import the file again");
  }
  const XrefPlan plan(db, version);
  db::RecordLinesReader reader(db, order);
  const long total = reader.Count();
  const long step = std::max<long>(total / 1000, 1);
  const std::string text = "Exporting " + common::ShortPath(shown);
  progress.Step(text, 0, total);
  db::StoredRecord record;
  long done = 0;
  bool header = false;
  bool pending = true;  // the header is still to be written
  while (true) {
    if (progress.Cancelled()) return false;
    const bool more = reader.Next(record);
    if (pending) {
      // The first kept record is the header when the tree's first file had one.
      WriteHeader(writer, more && record.tag == "HEAD" ? &record : nullptr, plan, version);
      pending = false;
      header = more && record.tag == "HEAD";
      if (header) {
        ++done;
        continue;
      }
    }
    if (!more) break;
    if (++done % step == 0) progress.Step(text, done, total);
    if (record.tag == "HEAD") continue;  // a later import's header
    WriteRecord(writer, record, plan);
    ++result.Records;
  }
  writer.Plain("0 TRLR");
  const bool written = writer.Flush();
  if (!written || std::fclose(out.release()) != 0) {
    throw GedcomError(to.string() + ": the file cannot be written");
  }
  progress.Step(text, total, total);
  result.Lines = writer.Lines();
  result.NewXrefs = plan.NewCount();
  return true;
}

// Writes the GEDCOM file at `to`; false when cancelled.
bool WriteGedcom(const db::Tree& tree, const std::filesystem::path& to, GedcomVersion version,
                 const std::string& shown, common::Progress& progress, ExportResult& result) {
  using Order = db::RecordLinesReader::Order;
  try {
    return WriteGedcomIn(Order::Stored, tree, to, version, shown, progress, result);
  } catch (const db::LinesOutOfOrder&) {
    result = ExportResult{};
    return WriteGedcomIn(Order::Keyed, tree, to, version, shown, progress, result);
  }
}

}  // namespace

bool ValidXref(std::string_view xref, GedcomVersion version) {
  if (xref.empty()) return false;
  if (version == GedcomVersion::V70) {
    if (xref == "VOID") return false;
    for (char c : xref) {
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
  }
  if (xref.size() > 20 || !IsAsciiAlnum(xref.front())) return false;
  for (char c : xref) {
    if (c <= ' ' || c > '~' || c == '@') return false;
  }
  return true;
}

ExportResult ExportFile(const db::Tree& tree, const std::filesystem::path& path,
                        GedcomVersion version, common::Progress& progress) {
  ExportResult result;
  const std::filesystem::path part = PartName(path);
  std::error_code ec;
  try {
    const bool zip = common::EqualsNoCase(path.extension().string(), ".gdz");
    bool complete = false;
    if (!zip) {
      complete = WriteGedcom(tree, part, version, path.string(), progress, result);
    } else {
      TemporaryFolder folder;
      const std::filesystem::path ged = folder.Path() / kGedzipGedcom;
      complete = WriteGedcom(tree, ged, version, path.string(), progress, result);
      if (complete) {
        std::vector<std::pair<std::string, std::string>> media;
        db::EachMediaFile(*tree.Db, [&](std::string_view name, std::string_view data) {
          media.emplace_back(std::string(name), std::string(data));
        });
        WriteGedzip(part, ged, media);
        result.MediaFiles = static_cast<long>(media.size());
      }
    }
    if (!complete) {
      std::filesystem::remove(part, ec);
      result = ExportResult{};
      result.outcome = ExportResult::Outcome::Cancelled;
      return result;
    }
    std::filesystem::rename(part, path);
    result.outcome = ExportResult::Outcome::Exported;
  } catch (const std::exception& e) {
    std::filesystem::remove(part, ec);
    result = ExportResult{};
    result.outcome = ExportResult::Outcome::Failed;
    result.Message = e.what();
  }
  return result;
}

}  // namespace kw::gedcom
