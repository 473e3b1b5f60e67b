// The detail tables filled from kept records.
#include "gedcom/RecordTables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/GedDate.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/TableRows.h"
#include "db/Tree.h"
#include "gedcom/GedcomError.h"
#include "gedcom/XrefNumbers.h"

namespace kw::gedcom {

namespace {

using db::RecordAppender;
using db::RecordUpdater;

// A table that already holds this many rows keeps its indexes through an import: rebuilding them
// would cost more than keeping them up to date.
constexpr long kDeferBelow = 200'000;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// The kinds of records pointers name.
enum class Kind : std::uint8_t {
  Unseen,
  Individual,
  Family,
  Source,
  Repository,
  Note,
  Media,
  Other
};

Kind KindOf(std::string_view tag) {
  if (tag == "INDI") return Kind::Individual;
  if (tag == "FAM") return Kind::Family;
  if (tag == "SOUR") return Kind::Source;
  if (tag == "REPO") return Kind::Repository;
  if (tag == "NOTE" || tag == "SNOTE") return Kind::Note;
  if (tag == "OBJE") return Kind::Media;
  return Kind::Other;
}

// The identifier a value points to ("@S1@" -> "S1"); empty when the value is no pointer.
std::string_view PointerOf(std::string_view value) {
  if (value.size() < 3 || value.front() != '@' || value.back() != '@' || value[1] == '#') return {};
  std::string_view inner = value.substr(1, value.size() - 2);
  if (inner.find_first_of(" @") != std::string_view::npos) return {};
  return inner;
}

// Events and attributes of individuals and families (LDS ordinances included).
bool IsFactTag(std::string_view tag) {
  static const std::unordered_set<std::string_view> tags = {
      // events of individuals
      "BIRT", "CHR", "DEAT", "BURI", "CREM", "ADOP", "BAPM", "BARM", "BASM", "BLES", "CHRA", "CONF",
      "FCOM", "ORDN", "NATU", "EMIG", "IMMI", "CENS", "PROB", "WILL", "GRAD", "RETI", "EVEN",
      "BAPL", "CONL", "ENDL", "INIL", "SLGC",
      // attributes of individuals
      "CAST", "DSCR", "EDUC", "IDNO", "NATI", "NCHI", "NMR", "OCCU", "PROP", "RELI", "RESI", "SSN",
      "TITL", "FACT",
      // events of families
      "ANUL", "DIV", "DIVF", "ENGA", "MARB", "MARC", "MARR", "MARL", "MARS", "SLGS"};
  return tags.count(tag) > 0;
}

bool IsFactDetail(std::string_view tag) {
  return tag == "DATE" || tag == "PLAC" || tag == "TYPE" || tag == "AGE" || tag == "CAUS" ||
         tag == "AGNC" || tag == "ADDR";
}

using common::Trim;

// A latitude or longitude as written ("N18.150944", "W0.5", "-12.25") as signed decimal degrees
// ("18.150944", "-0.5", "-12.25"): N and E positive, S and W negative. "" when it is no number
// or lies outside -limit..limit.
std::string Degrees(std::string_view written, char positive, char negative, double limit) {
  std::string_view text = Trim(written);
  bool minus = false;
  if (!text.empty()) {
    const char first = text.front() >= 'a' && text.front() <= 'z'
                           ? static_cast<char>(text.front() - 'a' + 'A')
                           : text.front();
    if (first == positive || first == negative) {
      minus = first == negative;
      text = Trim(text.substr(1));
    } else if (text.front() == '-' || text.front() == '+') {
      minus = text.front() == '-';
      text = text.substr(1);
    }
  }
  bool digit = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return {};
    }
  }
  if (!digit) return {};
  std::string number = text.front() == '.' ? "0" + std::string(text) : std::string(text);
  if (std::strtod(number.c_str(), nullptr) > limit) return {};
  return minus ? "-" + number : number;
}

// 128 bits of hash of a place's text: two unrelated 64-bit hashes, so that two places are taken
// for one only by a chance that never comes up.
struct PlaceKey {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  friend bool operator==(const PlaceKey&, const PlaceKey&) = default;
};

struct PlaceKeyHash {
  std::size_t operator()(const PlaceKey& key) const { return static_cast<std::size_t>(key.a); }
};

PlaceKey KeyOf(std::string_view text) {
  std::uint64_t fnv = 0xCBF29CE484222325ULL;
  for (unsigned char c : text) fnv = (fnv ^ c) * 0x100000001B3ULL;
  return {std::hash<std::string_view>{}(text), fnv};
}

// The lines of one record with the line each stands under.
class Lines {
 public:
  explicit Lines(const KeptRecord& record) : record_(record) {
    const std::size_t count = record.lines.size();
    parent_.assign(count + 1, 0);
    end_.assign(count + 1, static_cast<int>(count) + 1);
    std::vector<int> open = {0};  // the open line of each level, from level 0 (the record)
    for (std::size_t i = 1; i <= count; ++i) {
      const int level = std::max(1, record.lines[i - 1].level);
      while (open.size() > 1 && Level(open.back()) >= level) {
        end_[static_cast<std::size_t>(open.back())] = static_cast<int>(i);
        open.pop_back();
      }
      parent_[i] = open.back();
      open.push_back(static_cast<int>(i));
    }
  }

  int Count() const { return static_cast<int>(record_.lines.size()); }
  const KeptLine& operator[](int lineNo) const {
    return record_.lines[static_cast<std::size_t>(lineNo - 1)];
  }
  int Level(int lineNo) const { return lineNo == 0 ? 0 : std::max(1, (*this)[lineNo].level); }
  int Parent(int lineNo) const { return parent_[static_cast<std::size_t>(lineNo)]; }

  // Calls `visit(lineNo)` for each line directly under `lineNo` (0: the record).
  template <class Visit>
  void EachChild(int lineNo, Visit&& visit) const {
    const int end = end_[static_cast<std::size_t>(lineNo)];
    for (int child = lineNo + 1; child < end; child = end_[static_cast<std::size_t>(child)]) {
      visit(child);
    }
  }

  // The first line tagged `tag` directly under `lineNo`; 0 when there is none.
  int Child(int lineNo, std::string_view tag) const {
    int found = 0;
    EachChild(lineNo, [&](int child) {
      if (found == 0 && (*this)[child].tag == tag) found = child;
    });
    return found;
  }

  // The value of that line; "" when there is none.
  std::string_view ChildValue(int lineNo, std::string_view tag) const {
    const int child = Child(lineNo, tag);
    return child == 0 ? std::string_view() : std::string_view((*this)[child].value);
  }

 private:
  const KeptRecord& record_;
  std::vector<int> parent_;  // by line number; 0 for the lines under the record
  std::vector<int> end_;     // by line number: the first line after the line's structure
};

// Whether the line is an event or attribute: a tag of the standard's, or an extension's with a
// detail of a fact under it.
bool IsFact(const Lines& lines, int line) {
  const std::string& tag = lines[line].tag;
  if (IsFactTag(tag)) return true;
  if (!tag.starts_with('_')) return false;
  bool detail = false;
  lines.EachChild(line, [&](int child) { detail = detail || IsFactDetail(lines[child].tag); });
  return detail;
}

// An address: the lines of the ADDR value, then each of its parts not already found in them,
// joined with ", ".
std::string Address(const Lines& lines, int addr) {
  std::string text;
  auto append = [&](std::string_view part) {
    part = Trim(part);
    if (part.empty()) return;
    if (!text.empty()) text += ", ";
    text += part;
  };
  std::string_view value = lines[addr].value;
  while (!value.empty()) {
    const auto cut = value.find('\n');
    append(value.substr(0, cut));
    value = cut == std::string_view::npos ? std::string_view() : value.substr(cut + 1);
  }
  const std::size_t written = text.size();
  for (std::string_view tag : {"ADR1", "ADR2", "ADR3", "CITY", "STAE", "POST", "CTRY"}) {
    const std::string_view part = Trim(lines.ChildValue(addr, tag));
    if (!part.empty() && std::string_view(text).substr(0, written).find(part) == std::string::npos)
      append(part);
  }
  return text;
}

// A personal name's parts taken from its value: given names before the first slash, the surname
// up to the next slash (or the end), the suffix after it; all trimmed. Without a slash the whole
// value is the given names.
struct NameParts {
  std::string_view given, surname, suffix;
};

NameParts SplitName(std::string_view name) {
  const auto open = name.find('/');
  if (open == std::string_view::npos) return {Trim(name), {}, {}};
  const auto close = name.find('/', open + 1);
  NameParts parts;
  parts.given = Trim(name.substr(0, open));
  if (close == std::string_view::npos) {
    parts.surname = Trim(name.substr(open + 1));
  } else {
    parts.surname = Trim(name.substr(open + 1, close - open - 1));
    parts.suffix = Trim(name.substr(close + 1));
  }
  return parts;
}

}  // namespace

struct RecordTables::State {
  // A record a pointer may name: its number and RIN (0 until it is read), and its kind.
  struct Target {
    std::int32_t recNo = 0;
    std::int32_t rin = 0;
    Kind kind = Kind::Unseen;
  };

  // The tables whose pointer fields Finish may complete.
  enum Pointing : std::size_t { kCitation, kNote, kMediaLink, kAssociation, kSource, kPointing };

  // A row whose pointer named a record not read yet. A file of a million people has millions of
  // them, so a row is kept as its distance from the table's first such row (rows are added in
  // order, so the distance only grows).
  struct Pending {
    std::uint32_t offset;
    std::uint32_t target;
  };
  struct PendingChild {
    std::uint32_t offset;
    std::uint32_t child;
    std::uint32_t family;
  };

  // The distance of `row` from `base`, which the first row of a table sets.
  static std::uint32_t Offset(std::int64_t& base, bool first, std::int64_t row) {
    if (first) base = row;
    const std::int64_t offset = row - base;
    if (offset < 0 || offset > std::numeric_limits<std::uint32_t>::max()) {
      throw GedcomError("the file has more records than a tree can hold");
    }
    return static_cast<std::uint32_t>(offset);
  }

  struct PlaceEntry {
    std::int64_t row = 0;
    std::uint32_t count = 0;    // facts that name it, in the table and in this import
    std::uint32_t written = 0;  // the count its row holds
    bool coordinates = false;
  };

  explicit State(db::Database& database);

  db::Database& db;
  RecordAppender facts{
      db,
      "Fact",
      {"RecNo", "LineNo", "Rin", "OnFamily", "Tag", "Type", "Value", "Date", "Place", "PlaceNo",
       "Age", "HusbAge", "WifeAge", "Cause", "Address", "Agency", "SortKey"}};
  RecordAppender names{db,
                       "PersonName",
                       {"RecNo", "LineNo", "Rin", "Seq", "Variant", "Name", "Given", "Surname",
                        "Prefix", "Suffix", "SurnamePrefix", "Nickname", "Type"}};
  RecordAppender sources{db,
                         "Source",
                         {"RecNo", "XRef", "Title", "Author", "Publication", "Abbreviation", "Text",
                          "RepoXRef", "RepoRecNo", "CallNumber", "RepoName"}};
  RecordAppender citations{db,
                           "Citation",
                           {"RecNo", "LineNo", "OwnerLineNo", "SourceXRef", "SourceRecNo", "Text",
                            "Page", "Quality", "Date"}};
  RecordAppender repositories{db, "Repository", {"RecNo", "XRef", "Name", "Address"}};
  RecordAppender notes{db, "Note", {"RecNo", "LineNo", "OwnerLineNo", "XRef", "NoteRecNo", "Text"}};
  RecordAppender media{
      db, "Media", {"RecNo", "LineNo", "OwnerLineNo", "Seq", "XRef", "File", "Form", "Title"}};
  RecordAppender mediaLinks{
      db, "MediaLink", {"RecNo", "LineNo", "OwnerLineNo", "MediaXRef", "MediaRecNo"}};
  RecordAppender places{db,
                        "Place",
                        {"PlaceNo", "Place", "Jurisdictions", "Latitude", "Longitude",
                         "LatitudeText", "LongitudeText", "Count"}};
  RecordAppender associations{
      db,
      "Association",
      {"RecNo", "LineNo", "OwnerLineNo", "Rin", "TargetXRef", "TargetRin", "Relation"}};
  RecordAppender children{
      db, "FamilyChild", {"RecNo", "LineNo", "Mrin", "Seq", "ChildXRef", "ChildRin", "Pedigree"}};
  RecordUpdater placeCoordinates{
      db, "Place", {"Latitude", "Longitude", "LatitudeText", "LongitudeText"}};

  XrefNumbers xrefNumbers;
  // These grow with the file; a deque grows in blocks, never holding an old copy beside a new
  // one twice its size as a growing vector does (tens of MiB for a million people).
  std::deque<Target> targets;  // by the identifier's number
  std::array<std::deque<Pending>, kPointing> pending;
  std::array<std::int64_t, kPointing> pendingBase{};
  std::deque<PendingChild> pendingChildren;
  std::int64_t pendingChildBase = 0;
  // The pedigree given under an individual's FAMC line, by (child, family) target numbers, as an
  // index into `pedigrees`.
  std::unordered_map<std::uint64_t, std::uint32_t> pedigreeOf;
  std::vector<std::string> pedigrees;
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> pedigreeNumbers;

  std::unordered_map<PlaceKey, std::uint32_t, PlaceKeyHash> placeOf;  // -> index into placeList
  std::vector<PlaceEntry> placeList;
  std::vector<std::int64_t> placeNumbers;  // the PlaceNo of each entry of placeList
  std::int64_t nextPlaceNo = 1;

  // The target of an identifier, made on first sight.
  std::uint32_t TargetOf(std::string_view xref) {
    const std::uint32_t index = xrefNumbers.Of(xref);
    if (index == targets.size()) targets.emplace_back();
    return index;
  }

  // What a pointer to `xref` stands for now: the record number (with `rin`, the RIN) of the
  // record it names when that record was read and is of `kind`; else 0. `later` is the target
  // to look at again in Finish (a record not read yet), or kNone.
  std::int64_t Lookup(std::string_view xref, Kind kind, bool rin, std::uint32_t& later) {
    later = kNone;
    if (xref.empty()) return 0;
    const std::uint32_t index = TargetOf(xref);
    const Target& target = targets[index];
    if (target.kind == Kind::Unseen) {
      later = index;
      return 0;
    }
    if (target.kind != kind) return 0;
    return rin ? target.rin : target.recNo;
  }

  void Later(Pointing table, std::int64_t row, std::uint32_t later) {
    if (later == kNone) return;
    std::deque<Pending>& rows = pending[table];
    rows.push_back({Offset(pendingBase[table], rows.empty(), row), later});
  }

  std::uint32_t PedigreeNumber(std::string_view text) {
    auto found = pedigreeNumbers.find(text);
    if (found != pedigreeNumbers.end()) return found->second;
    const auto number = static_cast<std::uint32_t>(pedigrees.size());
    pedigrees.emplace_back(text);
    pedigreeNumbers.emplace(std::string(text), number);
    return number;
  }

  void Record(const KeptRecord& record);
  void Individual(const KeptRecord& record, const Lines& lines);
  void Family(const KeptRecord& record, const Lines& lines);
  void Fact(const KeptRecord& record, const Lines& lines, int line, bool onFamily);
  void Names(const KeptRecord& record, const Lines& lines, int line, long seq);
  void NameRow(const KeptRecord& record, const Lines& lines, int line, long seq,
               std::string_view variant);
  void SourceRecord(const KeptRecord& record, const Lines& lines);
  void MediaObject(const KeptRecord& record, const Lines& lines, int line);
  void Citation(const KeptRecord& record, const Lines& lines, int line);
  void Note(const KeptRecord& record, const Lines& lines, int line);
  void Association(const KeptRecord& record, const Lines& lines, int line);
  std::int64_t Place(const Lines& lines, int plac);
  void Finish();
};

RecordTables::State::State(db::Database& database) : db(database) {
  // The places the tree holds already, so that each stays one row.
  db::KeyedRows read(db, "Place", "rowid",
                     {"PlaceNo", "Place", "LatitudeText", "Count", "LongitudeText"});
  read.Range(1, std::numeric_limits<std::int64_t>::max());
  while (read.Next()) {
    PlaceEntry entry;
    entry.row = read.Bookmark();
    entry.count = entry.written = static_cast<std::uint32_t>(read.Field(3).AsLong());
    entry.coordinates = !read.Text(2).empty() || !read.Text(4).empty();
    const std::int64_t number = read.Field(0).AsLong();
    nextPlaceNo = std::max(nextPlaceNo, number + 1);
    placeOf.emplace(KeyOf(read.Text(1)), static_cast<std::uint32_t>(placeList.size()));
    placeList.push_back(entry);
    placeNumbers.push_back(number);
  }
  for (const db::TableDef& table : db::DetailTables()) {
    if (db.OpenRecordset(table.name)->RecordCount() >= kDeferBelow) continue;
    for (const db::IndexDef& index : table.indexes) {
      db.DeferIndex(table.name, index.name);
    }
  }
}

void RecordTables::State::Record(const KeptRecord& record) {
  const Lines lines(record);
  const Kind kind = KindOf(record.tag);
  if (!record.xref.empty()) {
    Target& target = targets[TargetOf(record.xref)];
    if (target.kind == Kind::Unseen) {  // a second record of the same identifier is not named
      target.kind = kind;
      target.recNo = static_cast<std::int32_t>(record.recNo);
      target.rin = static_cast<std::int32_t>(record.rin);
    }
  }
  switch (kind) {
    case Kind::Individual:
      Individual(record, lines);
      break;
    case Kind::Family:
      Family(record, lines);
      break;
    case Kind::Source:
      SourceRecord(record, lines);
      break;
    case Kind::Repository:
      repositories.SetNumber(0, record.recNo);
      repositories.SetText(1, record.xref);
      repositories.SetText(2, lines.ChildValue(0, "NAME"));
      {
        const int addr = lines.Child(0, "ADDR");
        const std::string address = addr == 0 ? std::string() : Address(lines, addr);
        repositories.SetText(3, address);
        repositories.Add();
        break;
      }
    case Kind::Note:
      notes.SetNumber(0, record.recNo);
      notes.SetNumber(1, 0);
      notes.SetNumber(2, 0);
      notes.SetText(3, record.xref);
      notes.SetNumber(4, 0);
      notes.SetText(5, record.value);
      notes.Add();
      break;
    case Kind::Media:
      MediaObject(record, lines, 0);
      break;
    case Kind::Unseen:
    case Kind::Other:
      break;
  }
  // What may stand under any line of any record: citations, notes, media, associations.
  for (int line = 1; line <= lines.Count(); ++line) {
    const std::string& tag = lines[line].tag;
    if (tag == "SOUR") {
      Citation(record, lines, line);
    } else if (tag == "NOTE" || tag == "SNOTE") {
      Note(record, lines, line);
    } else if (tag == "OBJE") {
      if (const std::string_view xref = PointerOf(lines[line].value); !xref.empty()) {
        std::uint32_t later = kNone;
        mediaLinks.SetNumber(0, record.recNo);
        mediaLinks.SetNumber(1, line);
        mediaLinks.SetNumber(2, lines.Parent(line));
        mediaLinks.SetText(3, xref);
        mediaLinks.SetNumber(4, Lookup(xref, Kind::Media, false, later));
        Later(kMediaLink, mediaLinks.Add(), later);
      } else {
        MediaObject(record, lines, line);
      }
    } else if (tag == "ASSO") {
      Association(record, lines, line);
    }
  }
}

void RecordTables::State::Individual(const KeptRecord& record, const Lines& lines) {
  long seq = 0;
  const std::uint32_t self = record.xref.empty() ? kNone : TargetOf(record.xref);
  lines.EachChild(0, [&](int line) {
    const KeptLine& l = lines[line];
    if (l.tag == "NAME") {
      Names(record, lines, line, ++seq);
    } else if (l.tag == "FAMC") {
      const std::string_view family = PointerOf(l.value);
      const std::string_view pedigree = lines.ChildValue(line, "PEDI");
      if (self != kNone && !family.empty() && !pedigree.empty()) {
        const std::uint64_t key = std::uint64_t{self} << 32 | TargetOf(family);
        pedigreeOf.emplace(key, PedigreeNumber(pedigree));
      }
    } else if (IsFact(lines, line)) {
      Fact(record, lines, line, false);
    }
  });
}

void RecordTables::State::Family(const KeptRecord& record, const Lines& lines) {
  long seq = 0;
  const std::uint32_t self = record.xref.empty() ? kNone : TargetOf(record.xref);
  lines.EachChild(0, [&](int line) {
    const KeptLine& l = lines[line];
    if (l.tag == "CHIL") {
      const std::string_view child = PointerOf(l.value);
      std::uint32_t later = kNone;
      const std::int64_t rin = Lookup(child, Kind::Individual, true, later);
      std::string_view pedigree;
      if (later == kNone && !child.empty() && self != kNone) {
        const auto found = pedigreeOf.find(std::uint64_t{TargetOf(child)} << 32 | self);
        if (found != pedigreeOf.end()) pedigree = pedigrees[found->second];
      }
      children.SetNumber(0, record.recNo);
      children.SetNumber(1, line);
      children.SetNumber(2, record.rin);
      children.SetNumber(3, ++seq);
      children.SetText(4, child);
      children.SetNumber(5, rin);
      children.SetText(6, pedigree);
      const std::int64_t row = children.Add();
      if (later != kNone) {
        pendingChildren.push_back(
            {Offset(pendingChildBase, pendingChildren.empty(), row), later, self});
      }
    } else if (IsFact(lines, line)) {
      Fact(record, lines, line, true);
    }
  });
}

void RecordTables::State::Fact(const KeptRecord& record, const Lines& lines, int line,
                               bool onFamily) {
  std::string_view type, date, place, age, husbAge, wifeAge, cause, agency;
  int plac = 0, addr = 0;
  lines.EachChild(line, [&](int child) {
    const KeptLine& l = lines[child];
    auto first = [&](std::string_view& field) {
      if (field.empty()) field = l.value;
    };
    if (l.tag == "TYPE") {
      first(type);
    } else if (l.tag == "DATE") {
      first(date);
    } else if (l.tag == "PLAC") {
      if (plac == 0) plac = child;
    } else if (l.tag == "AGE") {
      first(age);
    } else if (l.tag == "CAUS") {
      first(cause);
    } else if (l.tag == "AGNC") {
      first(agency);
    } else if (l.tag == "ADDR") {
      if (addr == 0) addr = child;
    } else if (l.tag == "HUSB") {
      if (husbAge.empty()) husbAge = lines.ChildValue(child, "AGE");
    } else if (l.tag == "WIFE") {
      if (wifeAge.empty()) wifeAge = lines.ChildValue(child, "AGE");
    }
  });
  if (plac != 0) place = lines[plac].value;
  const std::int64_t placeNo = plac == 0 ? 0 : Place(lines, plac);
  const std::string address = addr == 0 ? std::string() : Address(lines, addr);
  const KeptLine& l = lines[line];
  facts.SetNumber(0, record.recNo);
  facts.SetNumber(1, line);
  facts.SetNumber(2, record.rin);
  facts.SetBool(3, onFamily);
  facts.SetText(4, l.tag);
  facts.SetText(5, type);
  facts.SetText(6, l.value);
  facts.SetText(7, date);
  facts.SetText(8, place);
  facts.SetNumber(9, placeNo);
  facts.SetText(10, age);
  facts.SetText(11, husbAge);
  facts.SetText(12, wifeAge);
  facts.SetText(13, cause);
  facts.SetText(14, address);
  facts.SetText(15, agency);
  // The day the date's range starts (its end for BEF and TO), as a Julian Day Number, so that
  // facts sort by date across calendars; 0 for a date that does not parse, or none.
  std::int64_t sortKey = 0;
  if (!date.empty()) {
    if (auto key = common::ParseGedDate(date).SortKey()) sortKey = key->first;
  }
  facts.SetNumber(16, sortKey);
  facts.Add();
}

void RecordTables::State::Names(const KeptRecord& record, const Lines& lines, int line, long seq) {
  NameRow(record, lines, line, seq, "");
  lines.EachChild(line, [&](int child) {
    const std::string& tag = lines[child].tag;
    if (tag == "FONE" || tag == "ROMN" || tag == "TRAN") NameRow(record, lines, child, seq, tag);
  });
}

void RecordTables::State::NameRow(const KeptRecord& record, const Lines& lines, int line, long seq,
                                  std::string_view variant) {
  const std::string& name = lines[line].value;
  const NameParts parts = SplitName(name);
  auto part = [&](std::string_view tag, std::string_view fallback) {
    const int child = lines.Child(line, tag);
    return child == 0 ? fallback : std::string_view(lines[child].value);
  };
  names.SetNumber(0, record.recNo);
  names.SetNumber(1, line);
  names.SetNumber(2, record.rin);
  names.SetNumber(3, seq);
  names.SetText(4, variant);
  names.SetText(5, name);
  names.SetText(6, part("GIVN", parts.given));
  names.SetText(7, part("SURN", parts.surname));
  names.SetText(8, part("NPFX", {}));
  names.SetText(9, part("NSFX", parts.suffix));
  names.SetText(10, part("SPFX", {}));
  names.SetText(11, part("NICK", {}));
  names.SetText(12, part("TYPE", {}));
  names.Add();
}

void RecordTables::State::SourceRecord(const KeptRecord& record, const Lines& lines) {
  const int repo = lines.Child(0, "REPO");
  const std::string_view repoXref = repo == 0 ? std::string_view() : PointerOf(lines[repo].value);
  std::uint32_t later = kNone;
  sources.SetNumber(0, record.recNo);
  sources.SetText(1, record.xref);
  sources.SetText(2, lines.ChildValue(0, "TITL"));
  sources.SetText(3, lines.ChildValue(0, "AUTH"));
  sources.SetText(4, lines.ChildValue(0, "PUBL"));
  sources.SetText(5, lines.ChildValue(0, "ABBR"));
  sources.SetText(6, lines.ChildValue(0, "TEXT"));
  sources.SetText(7, repoXref);
  sources.SetNumber(8, Lookup(repoXref, Kind::Repository, false, later));
  sources.SetText(9, repo == 0 ? std::string_view() : lines.ChildValue(repo, "CALN"));
  sources.SetText(10, repo == 0 || !repoXref.empty() ? std::string_view()
                                                     : std::string_view(lines[repo].value));
  Later(kSource, sources.Add(), later);
}

void RecordTables::State::MediaObject(const KeptRecord& record, const Lines& lines, int line) {
  // FORM and TITL stand under each FILE, or (in older files) beside it.
  const std::string_view form = lines.ChildValue(line, "FORM");
  const std::string_view title = lines.ChildValue(line, "TITL");
  long seq = 0;
  auto add = [&](std::string_view file, std::string_view fileForm, std::string_view fileTitle) {
    media.SetNumber(0, record.recNo);
    media.SetNumber(1, line);
    media.SetNumber(2, line == 0 ? 0 : lines.Parent(line));
    media.SetNumber(3, ++seq);
    media.SetText(4, line == 0 ? std::string_view(record.xref) : std::string_view());
    media.SetText(5, file);
    media.SetText(6, fileForm.empty() ? form : fileForm);
    media.SetText(7, fileTitle.empty() ? title : fileTitle);
    media.Add();
  };
  lines.EachChild(line, [&](int child) {
    if (lines[child].tag == "FILE") {
      add(lines[child].value, lines.ChildValue(child, "FORM"), lines.ChildValue(child, "TITL"));
    }
  });
  if (seq == 0) add({}, {}, {});
}

void RecordTables::State::Citation(const KeptRecord& record, const Lines& lines, int line) {
  const std::string_view xref = PointerOf(lines[line].value);
  std::string text = xref.empty() ? lines[line].value : std::string();
  std::string_view date;
  auto addText = [&](std::string_view more) {
    if (more.empty()) return;
    if (!text.empty()) text += '\n';
    text += more;
  };
  lines.EachChild(line, [&](int child) {
    const KeptLine& l = lines[child];
    if (l.tag == "TEXT") {
      addText(l.value);
    } else if (l.tag == "DATA") {
      lines.EachChild(child, [&](int data) {
        const KeptLine& d = lines[data];
        if (d.tag == "TEXT") addText(d.value);
        if (d.tag == "DATE" && date.empty()) date = d.value;
      });
    }
  });
  std::uint32_t later = kNone;
  citations.SetNumber(0, record.recNo);
  citations.SetNumber(1, line);
  citations.SetNumber(2, lines.Parent(line));
  citations.SetText(3, xref);
  citations.SetNumber(4, Lookup(xref, Kind::Source, false, later));
  citations.SetText(5, text);
  citations.SetText(6, lines.ChildValue(line, "PAGE"));
  citations.SetText(7, lines.ChildValue(line, "QUAY"));
  citations.SetText(8, date);
  Later(kCitation, citations.Add(), later);
}

void RecordTables::State::Note(const KeptRecord& record, const Lines& lines, int line) {
  const KeptLine& l = lines[line];
  const std::string_view xref = PointerOf(l.value);
  std::uint32_t later = kNone;
  notes.SetNumber(0, record.recNo);
  notes.SetNumber(1, line);
  notes.SetNumber(2, lines.Parent(line));
  notes.SetText(3, xref);
  notes.SetNumber(4, Lookup(xref, Kind::Note, false, later));
  notes.SetText(5, xref.empty() ? std::string_view(l.value) : std::string_view());
  Later(kNote, notes.Add(), later);
}

void RecordTables::State::Association(const KeptRecord& record, const Lines& lines, int line) {
  const std::string_view xref = PointerOf(lines[line].value);
  std::string_view relation = lines.ChildValue(line, "RELA");
  if (relation.empty()) relation = lines.ChildValue(line, "ROLE");
  std::uint32_t later = kNone;
  associations.SetNumber(0, record.recNo);
  associations.SetNumber(1, line);
  associations.SetNumber(2, lines.Parent(line));
  associations.SetNumber(3, record.rin);
  associations.SetText(4, xref);
  associations.SetNumber(5, Lookup(xref, Kind::Individual, true, later));
  associations.SetText(6, relation);
  Later(kAssociation, associations.Add(), later);
}

std::int64_t RecordTables::State::Place(const Lines& lines, int plac) {
  const std::string& text = lines[plac].value;
  if (Trim(text).empty()) return 0;
  std::string_view latitude, longitude;
  if (const int map = lines.Child(plac, "MAP"); map != 0) {
    latitude = lines.ChildValue(map, "LATI");
    longitude = lines.ChildValue(map, "LONG");
  }
  const bool coordinates = !latitude.empty() || !longitude.empty();
  const std::string latitudeDegrees = Degrees(latitude, 'N', 'S', 90);
  const std::string longitudeDegrees = Degrees(longitude, 'E', 'W', 180);

  const PlaceKey key = KeyOf(text);
  if (auto found = placeOf.find(key); found != placeOf.end()) {
    PlaceEntry& entry = placeList[found->second];
    ++entry.count;
    if (coordinates && !entry.coordinates) {
      entry.coordinates = true;
      placeCoordinates.SetText(0, latitudeDegrees);
      placeCoordinates.SetText(1, longitudeDegrees);
      placeCoordinates.SetText(2, latitude);
      placeCoordinates.SetText(3, longitude);
      placeCoordinates.Update(entry.row);
    }
    return placeNumbers[found->second];
  }
  // The jurisdictions: the parts between commas, trimmed, joined with "|" (empty ones kept, as
  // their places count).
  std::string jurisdictions;
  std::string_view rest = text;
  for (bool first = true;; first = false) {
    const auto comma = rest.find(',');
    if (!first) jurisdictions += '|';
    jurisdictions += Trim(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  const std::int64_t number = nextPlaceNo++;
  places.SetNumber(0, number);
  places.SetText(1, text);
  places.SetText(2, jurisdictions);
  places.SetText(3, latitudeDegrees);
  places.SetText(4, longitudeDegrees);
  places.SetText(5, latitude);
  places.SetText(6, longitude);
  places.SetNumber(7, 1);
  PlaceEntry entry;
  entry.row = places.Add();
  entry.count = entry.written = 1;
  entry.coordinates = coordinates;
  placeOf.emplace(key, static_cast<std::uint32_t>(placeList.size()));
  placeList.push_back(entry);
  placeNumbers.push_back(number);
  return number;
}

void RecordTables::State::Finish() {
  struct Completion {
    Pointing table;
    const char* name;
    const char* field;
    Kind kind;
    bool rin;
  };
  static constexpr Completion kCompletions[] = {
      {kCitation, "Citation", "SourceRecNo", Kind::Source, false},
      {kNote, "Note", "NoteRecNo", Kind::Note, false},
      {kMediaLink, "MediaLink", "MediaRecNo", Kind::Media, false},
      {kAssociation, "Association", "TargetRin", Kind::Individual, true},
      {kSource, "Source", "RepoRecNo", Kind::Repository, false}};
  for (const Completion& completion : kCompletions) {
    std::deque<Pending>& rows = pending[completion.table];
    if (rows.empty()) continue;
    RecordUpdater update(db, completion.name, {completion.field});
    const std::int64_t base = pendingBase[completion.table];
    for (const Pending& row : rows) {
      const Target& target = targets[row.target];
      if (target.kind != completion.kind) continue;
      update.SetNumber(0, completion.rin ? target.rin : target.recNo);
      update.Update(base + row.offset);
    }
    std::deque<Pending>().swap(rows);
  }
  if (!pendingChildren.empty()) {
    RecordUpdater update(db, "FamilyChild", {"ChildRin", "Pedigree"});
    for (const PendingChild& row : pendingChildren) {
      const Target& target = targets[row.child];
      if (target.kind != Kind::Individual) continue;
      std::string_view pedigree;
      if (row.family != kNone) {
        const auto found = pedigreeOf.find(std::uint64_t{row.child} << 32 | row.family);
        if (found != pedigreeOf.end()) pedigree = pedigrees[found->second];
      }
      update.SetNumber(0, target.rin);
      update.SetText(1, pedigree);
      update.Update(pendingChildBase + row.offset);
    }
    std::deque<PendingChild>().swap(pendingChildren);
  }
  {
    RecordUpdater update(db, "Place", {"Count"});
    for (PlaceEntry& entry : placeList) {
      if (entry.count == entry.written) continue;
      update.SetNumber(0, entry.count);
      update.Update(entry.row);
      entry.written = entry.count;
    }
  }
  db.BuildDeferredIndexes();
}

RecordTables::RecordTables(db::Tree& tree) : state_(std::make_unique<State>(*tree.Db)) {}

RecordTables::~RecordTables() = default;

void RecordTables::Add(const KeptRecord& record) {
  if (record.tag == "HEAD" || record.tag == "TRLR") return;
  state_->Record(record);
}

void RecordTables::Finish() { state_->Finish(); }

}  // namespace kw::gedcom
