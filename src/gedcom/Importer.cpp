// The line dispatcher and the record routines of the import.
#include "gedcom/Importer.h"

#include <exception>
#include <iterator>
#include <optional>

#include "common/Text.h"

namespace kw::gedcom {

namespace {

using common::Trim;
using common::TrimLeft;
using common::TrimRight;

// An empty head, separator or suffix for Trap: the pieces it stands for add nothing to the
// message.
constexpr std::string_view kNone;

// A NOTE value that points to a note record: one identifier between two at signs ("@N1@").
bool IsPointer(std::string_view value) {
  // "@N1@" passes: size 4, the first '@' after the front is at 3, the last place, and there is no
  // space. "@A@B@" fails (second '@' at 2), as do "@N 1@" and "@@".
  return value.size() > 2 && value.front() == '@' && value.find('@', 1) == value.size() - 1 &&
         value.find(' ') == std::string_view::npos;
}

}  // namespace

Importer::Importer(db::Tree& tree, std::string lineBreak)
    : writer_(tree), noteRecords_(*tree.Db), lineBreak_(std::move(lineBreak)) {}

template <class Body>
auto Importer::Trap(std::string_view head, std::string_view separator, Body&& body,
                    std::string_view suffix) {
  try {
    return body();
  } catch (const ImportFailure&) {
    throw;
  } catch (const std::exception& e) {
    std::string message = std::string(head) + std::string(separator) + "line " +
                          std::to_string(lineNumber_) + ": " + e.what();
    if (!suffix.empty()) message += std::string(separator) + std::string(suffix);
    throw ImportFailure(message);
  }
}

// Indexes are deferred before anything is written. The work tables start empty for this file. New
// numbers continue after the tree's highest: with a highest RIN of 40, the first individual read
// becomes 41.
void Importer::Start() {
  writer_.DeferIndexes();
  writer_.EmptyWorkTables();
  rin_ = writer_.GetLastIndi();
  mrin_ = writer_.GetLastFam();
  noteRecords_.Start();
}

// A note record that is the file's last record has no later level-0 line to end it, so it is ended
// here before the pointers are filled.
void Importer::Finish() {
  if (inNoteRecord_) EndNoteRecord();
  writer_.Flush();
  FillNotePointers();
  writer_.Flush();
  noteRecords_.Drop();
  writer_.EmptyWorkTables();
  // With the cross-references' memory given back: each deferred index takes a sort of its keys.
  writer_.BuildDeferredIndex();
}

// lineNumber_ counts every line handed in, empty ones too, and is the number Trap's messages give.
// A line Dispatch reports as storing nothing is counted in unstored_.
void Importer::ProcessLine(std::string_view cLine) {
  ++lineNumber_;
  const LineParts line = ParseLine(cLine);
  if (!Dispatch(line)) CountUnstored(line);
}

// --- dispatch ------------------------------------------------------------------------------

// Tried in order; the first whose tag the line holds at column 3 takes it.
const Importer::Route Importer::kLevel1[] = {
    {Code("NAME"), false, &Importer::UpdateName}, {Code("TITL"), false, &Importer::UpdateTitl},
    {Code("REFN"), false, &Importer::UpdateRefn}, {Code("SEX"), true, &Importer::UpdateSex},
    {Code("OCCU"), false, &Importer::UpdateOccu}, {Code("NOTE"), false, &Importer::NewNote},
    {Code("HUSB"), false, &Importer::UpdateHusb}, {Code("WIFE"), false, &Importer::UpdateWife},
    {Code("CHIL"), false, &Importer::AddChil},    {Code("DIV"), true, &Importer::UpdateDiv},
    {Code("FAMS"), false, &Importer::UpdateFams},
};

// CONT and CONC share Continue, which tells them apart by code4. AGE is compared on three
// characters because its value starts at column 7.
const Importer::Route Importer::kLevel2[] = {
    {Code("PLAC"), false, &Importer::UpdatePlac}, {Code("DATE"), false, &Importer::UpdateDate},
    {Code("AGE"), true, &Importer::UpdateAge},    {Code("CONT"), false, &Importer::Continue},
    {Code("CONC"), false, &Importer::Continue},
};

namespace {

// The level-1 tags that open an event.
struct EventTag {
  std::uint32_t code;
  Event event;
};
// Event-opening tags, looked up by Level1 on the four-letter code.
constexpr EventTag kEvents[] = {{Code("BIRT"), Event::Birt},
                                {Code("BAPM"), Event::Bapm},
                                {Code("DEAT"), Event::Deat},
                                {Code("BURI"), Event::Buri},
                                {Code("MARR"), Event::Marr}};

// The individual's date and place fields of each event but MARR (a family's).
struct EventFields {
  IndiField date;
  IndiField place;
};
// Indexed by Event's value, so a padding row sits at Event::None's place 0 and Birt (1) to Buri
// (4) line up. Marr (5) has no row: UpdateEvent sends it to the family before indexing.
constexpr EventFields kEventFields[] = {
    {IndiField::BirtDate, IndiField::BirtPlac},  // None: not used
    {IndiField::BirtDate, IndiField::BirtPlac}, {IndiField::BapmDate, IndiField::BapmPlac},
    {IndiField::DeatDate, IndiField::DeatPlac}, {IndiField::BuriDate, IndiField::BuriPlac},
};

}  // namespace

// The first route whose code matches wins; three-letter routes compare code3 and the others code4.
// Returns nullptr when no route takes the tag.
Importer::Routine Importer::Find(const Route* routes, std::size_t count, const LineParts& line) {
  for (std::size_t i = 0; i < count; ++i) {
    if ((routes[i].threeLetters ? line.code3 : line.code4) == routes[i].code) {
      return routes[i].routine;
    }
  }
  return nullptr;
}

// Inside a note record a level-1 line feeds the record's text, yet skipping_ is set, so it still
// returns false and is counted unstored. FillNotePointers later takes back the lines of records a
// pointer used.
bool Importer::Dispatch(const LineParts& line) {
  switch (line.level) {
    case '0':
      return Level0(line);
    case '1':
      if (inNoteRecord_) NoteRecordLine(line);
      return !skipping_ && Level1(line);
    case '2':
      return !skipping_ && Level2(line);
    default:
      return false;
  }
}

// "INDI" and "FAM" are searched anywhere in the line, not at a fixed column. A line holding both
// is read as an individual, while inFam_ still records the "FAM".
bool Importer::Level0(const LineParts& line) {
  if (inNoteRecord_) EndNoteRecord();
  event_ = Event::None;
  under_ = Under::Other;
  level1Tag_.clear();
  const bool indi = line.text.find("INDI") != std::string_view::npos;
  inFam_ = line.text.find("FAM") != std::string_view::npos;
  inFamRecord_ = !indi && inFam_;
  if (indi) {
    SetRecordKind("INDI");
    marriageNo_ = 0;
    AddIndi(line);
    skipping_ = false;
    return true;
  }
  if (inFam_) {
    SetRecordKind("FAM");
    // A family first named by an individual's FAMS line already has an MRIN, which the family
    // record reuses. A failure's message ends with the level-0 line itself.
    auto known = Trap(
        "Error in Process Line", lineBreak_, [&] { return writer_.FindFam(line.Xref()); },
        line.text);
    currFam_ = known ? *known : AddFam(line);
    skipping_ = false;
    return true;
  }
  // Any other record is skipped under its own tag as kind. Only a NOTE record with an identifier
  // keeps its text.
  SetRecordKind(line.Tag());
  skipping_ = true;
  if (recordKind_ == "NOTE" && !line.Id().empty()) StartNoteRecord(line);
  return false;
}

// For "1 BIRT", "1 OCCU", "2 DATE": BIRT has no route, so carriedEvent_ becomes Birt. OCCU has a
// route, so event_ is cleared while carriedEvent_ stays Birt. The DATE is then counted under
// {"DATE", "OCCU"} and stores nothing.
bool Importer::Level1(const LineParts& line) {
  // Every level-1 line ends what the lines before it opened.
  Event opened = Event::None;
  for (const EventTag& e : kEvents) {
    if (line.code4 == e.code) opened = e.event;
  }
  event_ = opened;
  under_ = Under::Other;
  level1Tag_.assign(line.Tag());
  if (Routine routine = Find(kLevel1, std::size(kLevel1), line)) return (this->*routine)(line);
  // Reached only when no route takes the tag: event-opening lines count as stored, any other
  // unrouted tag as unstored.
  carriedEvent_ = opened;
  return opened != Event::None;
}

bool Importer::Level2(const LineParts& line) {
  Routine routine = Find(kLevel2, std::size(kLevel2), line);
  return routine && (this->*routine)(line);
}

// --- records -------------------------------------------------------------------------------

void Importer::AddIndi(const LineParts& line) {
  // rin_ advances only after Xref returns, so a line whose cross-reference fails takes no number.
  Trap("Error in AddIndi ", kNone, [&] {
    const long xref = line.Xref();
    currRin_ = ++rin_;
    writer_.AddIndiXref(xref, rin_);
    writer_.NewIndi(rin_);
  });
}

// A known cross-reference returns its MRIN, so the FAMS lines of both spouses and the family
// record share one family. marriageNo_ is the one current when the family is first made:
// UpdateFams raises it before calling, so an individual's first FAMS gives 1.
long Importer::AddFam(const LineParts& line) {
  return Trap("Error in AddFam ", lineBreak_, [&] {
    long x = line.Xref();
    if (auto known = writer_.FindFam(x)) return *known;
    ++mrin_;
    writer_.NewFam(mrin_, marriageNo_);
    writer_.AddFamXref(x, mrin_);
    return mrin_;
  });
}

bool Importer::UpdateFams(const LineParts& line) {
  ++marriageNo_;
  AddFam(line);
  return true;
}

// "John /Smith/" gives given names "John " (everything before the first slash) and surname "Smith"
// (up to the next slash). Without a slash the surname is empty. If the given names are refused,
// the surname is not tried.
bool Importer::UpdateName(const LineParts& line) {
  return Trap("Error in UpdateName ", lineBreak_, [&] {
    std::string_view v = Trim(line.From(8));
    std::size_t slash = v.find('/');
    std::string_view surname;
    if (slash != std::string_view::npos) {
      std::string_view rest = v.substr(slash + 1);
      surname = Trim(rest.substr(0, rest.find('/')));
    }
    // A name without a slash is all given names.
    if (!writer_.SetIndi(currRin_, IndiField::GivenNames, v.substr(0, slash))) return false;
    return writer_.SetSurname(currRin_, surname);
  });
}

bool Importer::UpdateTitl(const LineParts& line) {
  return Trap("Error in UpdateTitl ", lineBreak_, [&] {
    return writer_.SetIndi(currRin_, IndiField::Titl, Trim(CutChars(line.From(8), 15)));
  });
}

bool Importer::UpdateRefn(const LineParts& line) {
  return Trap("Error In UpdateRefn ", lineBreak_, [&] {
    return writer_.SetIndi(currRin_, IndiField::Refn, Trim(CutChars(line.From(8), 15)));
  });
}

// The value starts at column 7 after a three-letter tag: "1 SEX M" gives "M".
bool Importer::UpdateSex(const LineParts& line) {
  return Trap("Error in UpdateSex ", lineBreak_, [&] {
    return writer_.SetIndi(currRin_, IndiField::Sex, Trim(FirstChar(line.From(7))));
  });
}

bool Importer::UpdateOccu(const LineParts& line) {
  return Trap("Error in UpdateOccu ", lineBreak_,
              [&] { return writer_.SetIndi(currRin_, IndiField::Occu, Trim(line.From(7))); });
}

bool Importer::UpdateDiv(const LineParts& line) {
  return Trap("Error in UpdateDiv ", lineBreak_,
              [&] { return writer_.SetFam(currFam_, FamField::Div, FirstChar(line.From(7))); });
}

// MARR writes to the current family, the other events to the current individual's fields through
// kEventFields.
bool Importer::UpdateEvent(std::string_view value, bool place) {
  switch (event_) {
    case Event::None:
      return false;
    case Event::Marr:
      return writer_.SetFam(currFam_, place ? FamField::MarrPlac : FamField::MarrDate, value);
    default: {
      const EventFields& f = kEventFields[static_cast<std::size_t>(event_)];
      return writer_.SetIndi(currRin_, place ? f.place : f.date, value);
    }
  }
}

void Importer::CountKept(const LineParts& line, bool carried) {
  if (event_ == Event::None && carried) {
    ++reading_.KeptFromEvent[{std::string(line.Tag()), level1Tag_}];
  }
}

bool Importer::UpdateDate(const LineParts& line) {
  CountKept(line, carriedEvent_ != Event::None);
  return Trap("Error in Update Date ", lineBreak_,
              [&] { return UpdateEvent(line.From(8), false); });
}

bool Importer::UpdatePlac(const LineParts& line) {
  CountKept(line, carriedEvent_ != Event::None);
  return Trap("Error in UpdatePlac ", lineBreak_, [&] { return UpdateEvent(line.From(8), true); });
}

// Only a death takes an age, so only a death carried across other lines makes an AGE line count as
// kept from its event.
bool Importer::UpdateAge(const LineParts& line) {
  CountKept(line, carriedEvent_ == Event::Deat);
  return Trap("Error in UpdateAge ", lineBreak_, [&] {
    return event_ == Event::Deat && writer_.SetIndi(currRin_, IndiField::DeatAge, line.From(7));
  });
}

// --- notes ---------------------------------------------------------------------------------

bool Importer::NewNote(const LineParts& line) {
  // Under::FamNote makes the CONT and CONC lines under it store nothing without counting them as
  // ContElsewhere.
  if (inFamRecord_) {
    // NotesTbl holds individuals' notes: a family's note is nobody's.
    under_ = Under::FamNote;
    ++reading_.FamilyNotes;
    return false;
  }
  under_ = Under::IndiNote;
  AddNote();
  if (!UpdateNote(line)) return false;
  const std::string_view value = Trim(line.From(8));
  // UpdateNote appended the trimmed value and one space, so the pointer starts value.size() + 1
  // before the note's end. With "Born in town " then "@N1@ " held (18 characters), it starts at
  // 13.
  if (IsPointer(value)) {
    // Where "@id@" stands in the note now: its text goes there at the end of the import.
    Trap("Error in Add Note", lineBreak_, [&] {
      noteRecords_.AddPointer(rin_, writer_.HeldNoteSize() - value.size() - 1,
                              value.substr(1, value.size() - 2));
    });
  }
  return true;
}

// An individual's second and later NOTE lines start a new paragraph after two line breaks; the
// first creates the note record.
void Importer::AddNote() {
  Trap("Error in AddNote", "\r\n", [&] {
    if (writer_.HasNote(rin_)) {
      writer_.AppendToNote(rin_, lineBreak_ + lineBreak_, kNone);
    } else {
      writer_.AddNoteRecord(rin_);
    }
  });
}

// Spaces after the value are kept aside only when the line was stored; a refused line leaves
// noteLineStored_ false, so no CONC joins to it.
bool Importer::UpdateNote(const LineParts& line) {
  return Trap("Error in Add Note", lineBreak_, [&] {
    const std::string_view value = TrimLeft(line.From(8));
    const std::string_view kept = TrimRight(value);
    noteLineStored_ = writer_.AppendToNote(rin_, kept, " ");
    if (noteLineStored_) noteTrailing_.assign(value.substr(kept.size()));
    return noteLineStored_;
  });
}

// With "1 NOTE abc  " held as "abc " and its two trailing spaces kept aside, "2 CONC def" joins "
// def" to give "abc  def ".
bool Importer::JoinNote(const LineParts& line) {
  return Trap("Error in Add Note", lineBreak_, [&] {
    if (!noteLineStored_) return false;  // the line it continues was not stored
    const std::string_view value = line.From(8);
    const std::string_view kept = TrimRight(value);
    noteLineStored_ = writer_.JoinToNote(rin_, noteTrailing_ + std::string(kept));
    if (!noteLineStored_) return false;
    noteTrailing_.assign(value.substr(kept.size()));
    ++reading_.JoinedLines;
    return true;
  });
}

// A CONT under an individual's NOTE adds its value as a further line of the same paragraph, a
// space between. Elsewhere only CONT is counted as ContElsewhere; a stray CONC is only counted
// unstored.
bool Importer::Continue(const LineParts& line) {
  const bool join = line.code4 == Code("CONC");
  switch (under_) {
    case Under::IndiNote:
      return join ? JoinNote(line) : UpdateNote(line);
    case Under::FamNote:
      return false;
    case Under::Other:
      if (!join) ++reading_.ContElsewhere;
      return false;
  }
  return false;
}

// --- note records --------------------------------------------------------------------------

namespace {

// Adds a line to a note record's text as an individual's note is built (see Importer.h):
// `join` for a CONC line. `trailing` holds the spaces the last line ended with, `stored` whether
// it was added. False when the line is not added.
bool AddRecordLine(std::string& text, std::string& trailing, bool& stored, std::string_view raw,
                   bool join) {
  // added counts no space for a join, since the space dropped by pop_back is put back by
  // push_back. With text "Ab ", one trailing space and the CONC value "cd  ": added is 1 + 2 = 3,
  // text becomes "Ab cd ", and two spaces are kept aside. A join needs stored text before it.
  if (join && !stored) return false;
  const std::string_view value = join ? raw : TrimLeft(raw);
  const std::string_view kept = TrimRight(value);
  const std::size_t added = (join ? trailing.size() : 0) + kept.size() + (join ? 0 : 1);
  stored = text.size() + added <= kMaxNoteLength && (!join || !text.empty());
  if (!stored) return false;
  if (join) {
    text.pop_back();
    text.append(trailing);
  }
  text.append(kept);
  text.push_back(' ');
  trailing.assign(value.substr(kept.size()));
  return true;
}

}  // namespace

// The text after the tag is the first line: "0 @N1@ NOTE First line" starts the text with "First
// line ".
void Importer::StartNoteRecord(const LineParts& line) {
  inNoteRecord_ = true;
  noteId_.assign(line.Id());
  noteText_.clear();
  noteCont_ = 0;
  noteConc_ = 0;
  // The text follows the record's tag.
  const std::string_view tag = line.Tag();
  const std::string_view rest =
      line.text.substr(static_cast<std::size_t>(tag.data() - line.text.data()) + tag.size());
  AddRecordLine(noteText_, noteRecordTrailing_, noteRecordLineStored_, rest, false);
}

void Importer::NoteRecordLine(const LineParts& line) {
  const bool cont = line.code4 == Code("CONT");
  const bool conc = line.code4 == Code("CONC");
  // Other level-1 lines of the record add nothing to its text. Only added lines are counted, as
  // these counts are later taken off the unstored ones.
  if (!cont && !conc) return;
  if (AddRecordLine(noteText_, noteRecordTrailing_, noteRecordLineStored_, line.From(8), conc)) {
    ++(conc ? noteConc_ : noteCont_);
  }
}

void Importer::EndNoteRecord() {
  inNoteRecord_ = false;
  std::string_view text = noteText_;
  // Empty when no line was stored, e.g. a first line over kMaxNoteLength.
  if (!text.empty()) text.remove_suffix(1);  // the space after the last line
  Trap("Error in Process Line", lineBreak_,
       [&] { noteRecords_.AddRecord(noteId_, text, noteCont_, noteConc_); });
}

void Importer::FillNotePointers() {
  long rin = 0;
  // shift is reset whenever the individual changes, so it only carries between consecutive
  // pointers of one note. Two pointers at 10 and 30, the first growing the note by 96, put the
  // second at 126.
  long shift = 0;  // how much longer the earlier pointers of the individual's note made it
  const NoteRecords::Resolved resolved = Trap("Error in AddNote", lineBreak_, [&] {
    return noteRecords_.Resolve(
        [&](long pointerRin, std::size_t at, std::string_view id, std::string_view text) {
          if (pointerRin != rin) {
            rin = pointerRin;
            shift = 0;
          }
          const std::string pointer = "@" + std::string(id) + "@";
          const auto place = static_cast<std::size_t>(static_cast<long>(at) + shift);
          if (std::optional<long> grown = writer_.ReplaceInNote(rin, place, pointer, text)) {
            shift += *grown;
          }
        });
  });
  reading_.NotesFilled = resolved.filled;
  reading_.NotesMissing = resolved.missing;
  // The lines of the note records taken were counted as not stored when they were read.
  if (auto kind = unstored_.find(std::string_view("NOTE")); kind != unstored_.end()) {
    for (const auto& [tag, taken] : {std::pair<std::string_view, long>{"NOTE", resolved.records},
                                     {"CONT", resolved.contLines},
                                     {"CONC", resolved.concLines}}) {
      if (auto count = kind->second.find(tag); count != kind->second.end()) count->second -= taken;
    }
  }
}

// --- links ---------------------------------------------------------------------------------

bool Importer::UpdateHusb(const LineParts& line) {
  return Trap("Error in UpdateHusb ", kNone, [&] { return LinkSpouse(line, true); });
}

bool Importer::UpdateWife(const LineParts& line) {
  return Trap("Error in UpdateWife", lineBreak_, [&] { return LinkSpouse(line, false); });
}

// An unknown cross-reference still goes to SetSpouse as 0, but the line then counts as storing
// nothing.
bool Importer::LinkSpouse(const LineParts& line, bool husband) {
  long x = line.Xref();
  if (!inFam_) return false;
  long r = writer_.FindIndi(x).value_or(0);  // 0: nobody read so far has that number
  return writer_.SetSpouse(currFam_, husband, r) && r != 0;
}

bool Importer::AddChil(const LineParts& line) {
  return Trap("Error in Add Child", "\n\r", [&] {
    auto rin = writer_.FindIndi(line.Xref());
    if (!rin) return false;  // nobody read so far has that number: no link to RIN 0
    writer_.AddChild(currFam_, *rin);
    return true;
  });
}

// --- counts --------------------------------------------------------------------------------

void Importer::SetRecordKind(std::string_view kind) {
  // References to an unordered_map's elements survive rehashing, so kindCounts_ and the pointers
  // in recentCounts_ stay usable as more kinds and tags are added.
  if (kindCounts_ != nullptr && kind == recordKind_) return;
  recordKind_.assign(kind);
  auto it = unstored_.find(kind);
  if (it == unstored_.end()) it = unstored_.emplace(recordKind_, TextMap<long>()).first;
  kindCounts_ = &it->second;  // stays valid as the outer map grows
}

void Importer::CountUnstored(const LineParts& line) {
  if (kindCounts_ == nullptr) SetRecordKind("");  // a line before the first level-0 line
  const std::string_view tag = line.Tag();
  auto countOf = [&]() -> long& {
    auto it = kindCounts_->find(tag);
    if (it == kindCounts_->end()) it = kindCounts_->emplace(std::string(tag), 0).first;
    return it->second;
  };
  // A tag of more than seven bytes does not fit beside its length in 64 bits and always goes
  // through the map.
  if (tag.size() > 7) {
    ++countOf();
    return;
  }
  // "SEX" packs its three bytes into the low 24 bits and 3 into the top byte, so tags differing
  // only by leading zero bytes stay apart.
  std::uint64_t packed = 0;
  for (char c : tag) packed = packed << 8 | static_cast<unsigned char>(c);
  packed |= static_cast<std::uint64_t>(tag.size()) << 56;
  const std::uint64_t mix =
      (packed ^ reinterpret_cast<std::uintptr_t>(kindCounts_)) * 0x9E3779B97F4A7C15ull;
  // The top 6 bits of the mix pick one of the 64 slots. A slot held by another kind or tag is
  // taken over, its count found once through the map and then bumped directly.
  RecentCount& slot = recentCounts_[mix >> 58];
  if (slot.kind != kindCounts_ || slot.tag != packed) slot = {kindCounts_, packed, &countOf()};
  ++*slot.count;
}

UnstoredCounts Importer::Unstored() const {
  UnstoredCounts counts;
  for (const auto& [kind, tags] : unstored_) {
    for (const auto& [tag, count] : tags) {
      // Counts taken down to zero by FillNotePointers are left out.
      if (count > 0) counts[{kind, tag}] += count;
    }
  }
  return counts;
}

}  // namespace kw::gedcom
