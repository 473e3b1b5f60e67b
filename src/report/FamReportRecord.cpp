// The parts of one family group record: the head with the events, the parents, the family
// blocks and the notes.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/TreeQueries.h"
#include "db/Value.h"
#include "report/FamReport.h"
#include "report/Person.h"
#include "report/ReportRun.h"
#include "report/Sentences.h"

namespace kw::report {

namespace {

using common::HtmlEscape;
using common::Trim;

constexpr std::size_t kNoteWidth = 81;
constexpr std::size_t kRelatives = std::size_t{1} << 18;
constexpr std::size_t kFamilies = 8192;

// A field of the current record as stored, or "" when it is empty after trimming.
std::string PresentField(const db::Recordset& rs, db::Recordset::FieldId field) {
  std::string value = rs[field].AsText();
  return Trim(value).empty() ? std::string() : value;
}

// The length in bytes of the next note line at the start of `rest` (its line break included):
// the window is kNoteWidth characters.
std::size_t NextNoteLine(std::string_view rest) {
  const std::size_t width = common::CharBytes(rest, kNoteWidth);
  std::string_view piece = rest.substr(0, width);
  if (std::size_t lineBreak = piece.find("\r\n"); lineBreak != std::string_view::npos) {
    return lineBreak + 2;
  }
  if (width == rest.size()) return rest.size();
  if (std::size_t space = piece.rfind(' '); space != std::string_view::npos) return space + 1;

  // No break point within the width: cut after its last character, keeping CR LF together.
  if (rest[width - 1] == '\r' && rest[width] == '\n') return width + 1;
  return width;
}

}  // namespace

std::vector<std::string> NoteLines(std::string_view note) {
  std::vector<std::string> lines;
  std::size_t offset = 0;
  while (offset < note.size()) {
    std::size_t length = NextNoteLine(note.substr(offset));
    std::string_view line = note.substr(offset, length);
    if (line.ends_with("\r\n")) line.remove_suffix(2);
    lines.emplace_back(Trim(line));
    offset += length;
  }
  return lines;
}

void FamReport::ClearLookups() {
  const auto people = static_cast<std::size_t>(std::max(indi_.RecordCount(), 1L));
  relatives_.assign(std::min(kRelatives, people), Relative{});
  kept_.clear();
  keptUntil_ = {};
  families_.assign(std::min(kFamilies, people), Family{});
  relativeTbl_ = gs_.Tree().Db->OpenRecordset("IndiTbl");
  relativeTbl_->Index("RIN");
  personFields_.emplace(*relativeTbl_);
  aheadTbl_ = gs_.Tree().Db->OpenRecordset("IndiTbl");
  aheadTbl_->Index("RIN");
  aheadTbl_->MoveFirst();
}

void FamReport::ReleaseLookups() {
  walking_ = false;
  std::vector<Relative>().swap(relatives_);
  std::unordered_map<long long, Relative>().swap(kept_);
  keptUntil_ = {};
  std::vector<Family>().swap(families_);
  childLinks_.reset();
  relativeTbl_.reset();
  aheadTbl_.reset();
  personFields_.reset();
  for (Walk* walk : {&parentWalk_, &husbWalk_, &wifeWalk_, &notesWalk_}) walk->rs.reset();
}

void FamReport::FillRelative(Relative& slot, const db::Recordset& indi, long long rin) {
  slot = Relative{.filled = true, .found = true, .rin = rin};
  slot.seqNo = numbers_.Of(indi.GetBookmark());
  const Person person = gs_.Shown(CurrentPerson(indi, *personFields_));
  slot.hidden = gs_.Hidden(rin);
  if (gs_.Modern()) {
    slot.text = ReportRun::ShownName(person);
    slot.nameLength = static_cast<std::uint32_t>(slot.text.size());
    slot.omitted = report::DatesOmitted(&person, gs_.Rule);
    slot.text += gs_.Years(person);
    return;
  }
  slot.text = DisplayName(person);
  slot.nameLength = static_cast<std::uint32_t>(slot.text.size());
  slot.omitted = report::DatesOmitted(&person, gs_.Rule);
  // The dates as stored, untrimmed: " 9 NOV 1841" keeps its leading space.
  slot.text += "(" + HtmlEscape(person.BirtDate) + "  - " + HtmlEscape(person.DeatDate) + ")";
}

const FamReport::Relative& FamReport::FindRelative(long long rin) {
  const std::size_t size = relatives_.size();
  Relative& slot = relatives_[static_cast<std::size_t>(rin) % size];
  if (slot.filled && slot.rin == rin) return slot;
  if (auto kept = kept_.find(rin); kept != kept_.end()) return kept->second;

  // Nearly everybody is met as somebody's relative, most first a generation ahead of the
  // record walk: reading IndiTbl in RIN order up to the person fills the table in one pass
  // instead of a seek each. The people behind the walk who are still asked for are kept (see
  // KeepForLater), so the table may run far ahead: a person further ahead than seven eighths
  // of it is sought.
  db::Recordset& ahead = *aheadTbl_;
  if (!ahead.Eof()) {
    const long long next = ahead[fields_.rin].AsLong();
    if (rin >= next && static_cast<std::size_t>(rin - next) < size - size / 8) {
      for (; !ahead.Eof(); ahead.MoveNext()) {
        const long long at = ahead[fields_.rin].AsLong();
        if (at > rin) break;
        FillRelative(relatives_[static_cast<std::size_t>(at) % size], ahead, at);
      }
      if (slot.filled && slot.rin == rin) return slot;
    }
  }

  db::Recordset& indi = *relativeTbl_;
  if (!db::SeekPerson(indi, rin)) {
    slot = Relative{.filled = true, .rin = rin};
    return slot;
  }
  FillRelative(slot, indi, rin);
  return slot;
}

void FamReport::KeepForLater(long long rin, long long until) {
  while (!keptUntil_.empty() && keptUntil_.top().first < rin) {
    kept_.erase(keptUntil_.top().second);
    keptUntil_.pop();
  }
  if (until <= rin || kept_.contains(rin)) return;
  const Relative& slot = relatives_[static_cast<std::size_t>(rin) % relatives_.size()];
  if (slot.filled && slot.rin == rin) {
    kept_.emplace(rin, slot);
  } else {
    FillRelative(kept_[rin], indi_, rin);
  }
  keptUntil_.emplace(until, rin);
}

FamReport::Family& FamReport::FamilySlot(long long mrin) {
  Family& slot = families_[static_cast<std::size_t>(mrin) % families_.size()];
  if (slot.mrin != mrin) slot = Family{.mrin = mrin};
  return slot;
}

const FamReport::Family& FamReport::FindFamily(long long mrin) {
  Family& slot = FamilySlot(mrin);
  if (slot.spousesRead) return slot;
  slot.spousesRead = true;
  if (std::optional<db::Parents> spouses = db::SpousesOf(fam_, mrin)) {
    slot.found = true;
    slot.husb = spouses->husb;
    slot.wife = spouses->wife;
  }
  return slot;
}

const std::vector<long long>& FamReport::ChildrenOf(long long mrin) {
  Family& slot = FamilySlot(mrin);
  if (slot.childrenRead) return slot.children;
  slot.childrenRead = true;
  if (!walking_ || !childLinks_) {
    slot.children = db::ChildrenOf(child_, mrin);
    return slot.children;
  }
  std::span<const db::ChildLinks::Number> children = childLinks_->ChildrenOf(mrin);
  slot.children.assign(children.begin(), children.end());
  return slot.children;
}

std::string FamReport::Link(const Relative& relative) const {
  return "<A HREF='" + pages_.Href(relative.seqNo, relative.rin) + "'>" +
         std::string(relative.Name()) + "</A>";
}

void FamReport::FamRepIndiPrint(bool FirstInFile) {
  if (!FirstInFile) {
    gs_.WriteHTMLLine("<BR>");
    gs_.WriteHTMLLine("<HR>");
  }
  const long long rin = indi_[fields_.rin].AsLong();
  gs_.WriteHTMLLine("<A NAME='I" + std::to_string(rin) + "'></A>");
  if (gs_.Hidden(rin)) {
    // A withheld person: the shown name and nothing else of theirs.
    gs_.WriteHTMLLine(gs_.NameFont() +
                      DisplayName(gs_.Shown(CurrentPerson(indi_, *personFields_))) + "</FONT>");
    gs_.WriteHTMLLine("<P>");
    return;
  }
  gs_.WriteHTMLLine(gs_.NameFont() + gs_.IndiName() + "</FONT>");
  gs_.WriteHTMLLine("<P>");

  if (!gs_.DatesOmitted()) {
    for (auto [label, date, place] :
         {std::tuple{"Born.........: ", fields_.birtDate, fields_.birtPlac},
          {"Christeneded.: ", fields_.bapmDate, fields_.bapmPlac},
          {"Died.........: ", fields_.deatDate, fields_.deatPlac},
          {"Buried.......: ", fields_.buriDate, fields_.buriPlac}}) {
      gs_.WriteHTMLLine(ReportRun::FamRecText(label, indi_[date].AsText(), indi_[place].AsText()));
    }
  }

  // Occupation and reference are no dates: the omission rule leaves them. Both are written as
  // stored.
  if (std::string occupation = PresentField(indi_, fields_.occu); !occupation.empty()) {
    gs_.WriteHTMLLine("<I>Occupation...:</I>" + HtmlEscape(occupation) + "<BR>");
  }
  if (std::string reference = PresentField(indi_, fields_.refn); !reference.empty()) {
    gs_.WriteHTMLLine("<I>Reference...:</I>" + HtmlEscape(reference) + "<BR>");
  }
}

void FamReport::FamRepParentsPrint(long long rin) {
  gs_.WriteHTMLLine("<P>");
  std::optional<long long> mrin = ParentFamily(rin);
  if (!mrin) return;
  const Family& family = FindFamily(*mrin);
  if (!family.found) return;

  if (const Relative& father = FindRelative(family.husb); father.found) {
    gs_.WriteHTMLLine("<I>Father..: </I>" + Link(father) + "<BR>");
  }
  if (const Relative& mother = FindRelative(family.wife); mother.found) {
    gs_.WriteHTMLLine("<I>Mother..: </I>" + Link(mother) + "<BR>");
  }
}

void FamReport::FamRepFamilyPrint(const db::FamilyOfPerson& family, bool hidden) {
  gs_.WriteHTMLLine("<P>");
  gs_.WriteHTMLLine("<U><I>Family </I>(" + family.marrNo.AsText() + ")</U>");
  gs_.WriteHTMLLine("<P>");

  const Relative& spouse = FindRelative(family.spouse);
  gs_.WriteHTMLLine("<I>Spouse..: </I>" + (spouse.found ? Link(spouse) : "UNKNOWN") + "<BR>");
  // The spouse's birth year decides whether the date shows; without a spouse it always does. A
  // couple's marriage is a detail of both: withheld when either of them is.
  if (!spouse.omitted && !spouse.hidden && !hidden) {
    gs_.WriteHTMLLine(
        ReportRun::FamRecText("Married.: ", family.marrDate.AsText(), family.marrPlac.AsText()));
  }

  if (family.div.AsText() == "Y") gs_.WriteHTMLLine("<I>   Divorced: </I>Y<BR>");

  const std::vector<long long>& children = ChildrenOf(family.mrin);
  if (!children.empty()) {
    gs_.WriteHTMLLine("<P><UL>");
    for (long long rin : children) {
      const Relative& child = FindRelative(rin);
      if (!child.found) continue;  // a child row without its individual is left out
      std::string line = "<LI>" + Link(child) + " ";
      if (!child.omitted) line += child.Dates();
      gs_.WriteHTMLLine(line);
    }
  }
  gs_.WriteHTMLLine("</UL><P><BR>");
}

void FamReport::FamRepNotesPrint(long long rin) {
  const std::optional<std::string> note = NoteOf(rin);
  if (!note) return;
  gs_.WriteHTMLLine("<P><U><I>Notes</I></U><P>");
  for (const std::string& line : NoteLines(*note)) {
    gs_.WriteHTMLLine(HtmlEscape(line) + "<BR>");
  }
}

}  // namespace kw::report
