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
#include "report/Renderer.h"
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
  const Person shown = gs_.Shown(CurrentPerson(indi, *personFields_));
  slot.hidden = gs_.Hidden(rin);
  slot.text = out_->Name(shown);
  slot.nameLength = static_cast<std::uint32_t>(slot.text.size());
  slot.omitted = report::DatesOmitted(&shown, gs_.Rule());
  slot.text += out_->Dates(shown);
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

FamilyRecord FamReport::RecordOf(long long rin, bool male, bool firstOnPage) {
  FamilyRecord record;
  record_ = gs_.Shown(CurrentPerson(indi_, *personFields_));
  const bool hidden = gs_.Hidden(rin);
  record.person = &record_;
  record.href = pages_.Href(numbers_.Of(indi_.GetBookmark()), rin);
  record.firstOnPage = firstOnPage;
  record.datesShown = !hidden && !report::DatesOmitted(&record_, gs_.Rule());
  // Occupation and reference are no dates: the omission rule leaves them.
  if (!hidden) {
    record.occupation = PresentField(indi_, fields_.occu);
    record.reference = PresentField(indi_, fields_.refn);
  }

  if (std::optional<long long> mrin = ParentFamily(rin)) {
    const Family& family = FindFamily(*mrin);
    if (family.found) {
      const long long husb = family.husb, wife = family.wife;
      if (RecordRelative father = RelativeOf(husb); father.found) {
        record.parents.emplace_back(true, std::move(father));
      }
      if (RecordRelative mother = RelativeOf(wife); mother.found) {
        record.parents.emplace_back(false, std::move(mother));
      }
    }
  }

  for (const db::FamilyOfPerson& family : Families(rin, male)) {
    RecordFamily told;
    told.marrNo = family.marrNo.AsText();
    told.spouse = RelativeOf(family.spouse);
    // The spouse's birth year decides whether the date shows; without a spouse it always does.
    // A couple's marriage is a detail of both: withheld when either of them is.
    if (!told.spouse.omitted && !hidden && !told.spouse.hidden) {
      told.married = true;
      told.marrDate = family.marrDate.AsText();
      told.marrPlac = family.marrPlac.AsText();
    }
    told.divorced = family.div.AsText() == "Y";
    const std::vector<long long> children = ChildrenOf(family.mrin);
    told.childRows = !children.empty();
    for (long long child : children) {
      // A child row without its individual is left out.
      if (RecordRelative relative = RelativeOf(child); relative.found) {
        told.children.push_back(std::move(relative));
      }
    }
    record.families.push_back(std::move(told));
  }
  if (gs_.Settings().InclNotes && !hidden) record.notes = NoteOf(rin);
  return record;
}

RecordRelative FamReport::RelativeOf(long long rin) {
  const Relative& found = FindRelative(rin);
  RecordRelative relative;
  relative.found = found.found;
  if (!found.found) return relative;
  relative.omitted = found.omitted;
  relative.hidden = found.hidden;
  relative.href = pages_.Href(found.seqNo, found.rin);
  relative.name = found.Name();
  relative.dates = found.Dates();
  return relative;
}

}  // namespace kw::report
