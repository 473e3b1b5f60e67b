// The export of the kept records as a GEDCOM file or a GEDZIP archive.
#include "gedcom/ExportFile.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/Progress.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/RecordLines.h"
#include "db/Tree.h"
#include "gedcom/GedZip.h"
#include "gedcom/GedcomError.h"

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
// unique, else a new one; the pointers of an import go to the identifiers of its records.
class XrefPlan {
 public:
  XrefPlan(const db::Database& db, GedcomVersion version) {
    std::vector<std::pair<long, std::string>> renamed;  // record, key
    db::EachRecordXref(db, [&](long recNo, long importNo, std::string_view xref) {
      if (xref.empty()) return;
      std::string key = Key(importNo, xref);
      const bool first = byImport_.find(key) == byImport_.end();
      if (first && ValidXref(xref, version) && used_.insert(std::string(xref)).second) {
        byImport_.emplace(std::move(key), std::string(xref));
        return;
      }
      renamed.emplace_back(recNo, first ? std::move(key) : std::string());
    });
    long next = 0;
    for (auto& [recNo, key] : renamed) {
      std::string fresh;
      do {
        fresh = "X" + std::to_string(++next);
      } while (used_.count(fresh) > 0);
      used_.insert(fresh);
      byRecord_.emplace(recNo, fresh);
      // A record whose identifier its import gave another record before keeps the pointers
      // with the first.
      if (!key.empty()) byImport_.emplace(std::move(key), fresh);
    }
  }

  long NewCount() const { return static_cast<long>(byRecord_.size()); }

  const std::string& OfRecord(const db::StoredRecord& record) const {
    if (auto at = byRecord_.find(record.recNo); at != byRecord_.end()) return at->second;
    return record.xref;
  }

  // True when the value is a pointer: "@VOID@", or the identifier of a record of the import
  // between "@"s (a text such as "@home@" is none, and 7.0 writes it with its "@" doubled).
  bool IsPointer(long importNo, std::string_view value) const {
    std::string_view id = PointerOf(value);
    return id == "VOID" || (!id.empty() && byImport_.count(Key(importNo, id)) > 0);
  }

  // The pointer turned to the identifier written.
  std::string_view Pointer(long importNo, std::string_view value, std::string& scratch) const {
    auto at = byImport_.find(Key(importNo, PointerOf(value)));
    if (at == byImport_.end()) return value;
    scratch = "@" + at->second + "@";
    return scratch;
  }

  // Writes a line of an import's record with its value, pointers turned.
  void Line(Writer& writer, long importNo, long level, std::string_view xref, std::string_view tag,
            std::string_view value) const;

 private:
  static std::string Key(long importNo, std::string_view xref) {
    std::string key = std::to_string(importNo);
    key += ':';
    key += xref;
    return key;
  }
  std::unordered_map<std::string, std::string> byImport_;
  std::unordered_map<long, std::string> byRecord_;
  std::unordered_set<std::string> used_;
};

class Writer {
 public:
  Writer(std::ostream& out, GedcomVersion version) : out_(out), version_(version) {}

  long Lines() const { return lines_; }

  // One line with its value: over CONT lines at its line breaks, CONC lines where a 5.5.1 line
  // would grow too long. `pointer`: the value is a pointer, written as it is.
  void Line(long level, std::string_view xref, std::string_view tag, std::string_view value,
            bool pointer) {
    std::string head = std::to_string(level);
    if (!xref.empty()) {
      head += " @";
      head += xref;
      head += '@';
    }
    head += ' ';
    head += tag;
    if (pointer) {
      Put(head, value);
      return;
    }
    const std::string next = std::to_string(level + 1);
    bool first = true;
    for (;;) {
      const std::size_t end = value.find('\n');
      Segment(first ? head : next + " CONT", value.substr(0, end), next);
      first = false;
      if (end == std::string_view::npos) break;
      value.remove_prefix(end + 1);
    }
  }

  void Plain(std::string_view line) {
    out_ << line << kEnd;
    ++lines_;
  }

 private:
  void Segment(const std::string& head, std::string_view text, const std::string& next) {
    std::string escaped;
    if (version_ == GedcomVersion::V70) {
      // A value that starts with "@" has it doubled, so that it cannot read as a pointer.
      if (!text.empty() && text.front() == '@') {
        escaped = "@" + std::string(text);
        text = escaped;
      }
      Put(head, text);
      return;
    }
    std::string_view lineHead = head;
    const std::string conc = next + " CONC";
    for (;;) {
      const std::size_t room =
          kMaxLine551 > lineHead.size() + 1 ? kMaxLine551 - lineHead.size() - 1 : 1;
      if (text.size() <= room) break;
      const std::size_t cut = CutPlace(text, room);
      Put(lineHead, text.substr(0, cut));
      text.remove_prefix(cut);
      lineHead = conc;
    }
    Put(lineHead, text);
  }

  void Put(std::string_view head, std::string_view value) {
    out_ << head;
    if (!value.empty()) out_ << ' ' << value;
    out_ << kEnd;
    ++lines_;
  }

  std::ostream& out_;
  GedcomVersion version_;
  long lines_ = 0;
};

void XrefPlan::Line(Writer& writer, long importNo, long level, std::string_view xref,
                    std::string_view tag, std::string_view value) const {
  if (IsPointer(importNo, value)) {
    std::string scratch;
    writer.Line(level, xref, tag, Pointer(importNo, value, scratch), true);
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

// Writes the GEDCOM file at `to`; false when cancelled.
bool WriteGedcom(const db::Tree& tree, const std::filesystem::path& to, GedcomVersion version,
                 const std::string& shown, common::Progress& progress, ExportResult& result) {
  const db::Database& db = *tree.Db;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!out) throw GedcomError(to.string() + ": the file cannot be made");
  std::vector<char> buffer(1 << 20);
  out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  Writer writer(out, version);
  if (!db::HasKeptTables(db)) {
    throw GedcomError(
        "the tree keeps no GEDCOM records: it was made by an earlier version; open it for "
        "writing and import the file again");
  }
  const XrefPlan plan(db, version);
  db::RecordLinesReader reader(db);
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
  out.flush();
  out.close();
  if (!out) throw GedcomError(to.string() + ": the file cannot be written");
  progress.Step(text, total, total);
  result.Lines = writer.Lines();
  result.NewXrefs = plan.NewCount();
  return true;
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
