// The Family Group Records report: the numbering pass, the record pages and the steps that
// follow them. The parts of one record are in FamReportRecord.cpp.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/TableRows.h"
#include "db/Value.h"
#include "report/FamReport.h"
#include "report/Gendex.h"
#include "report/PageFrame.h"
#include "report/Renderer.h"
#include "report/ReportRun.h"
#include "report/Reports.h"
#include "report/SurnameList.h"

namespace kw::report {

// Builds a FamReport over the run's tables and drives the whole report through the given renderer.
// The FamReport lives only for this call, so its caches and walks last for one report.
void FamReportList(ReportRun& gs, RecordRenderer& out) { FamReport(gs).FamReportList(out); }

// Takes the renderer that RecordRendererFor picks for this run. The unique_ptr keeps it alive
// until the report returns.
void FamReportList(ReportRun& gs) {
  std::unique_ptr<RecordRenderer> out = RecordRendererFor(gs);
  FamReportList(gs, *out);
}

// Any text whose AsLong is below 1 is refused with invalid_argument, and the text is quoted in the
// message. Prefix and extension are copied from the run.
FamPages FamPages::FromRun(const ReportRun& gs, const std::string& text) {
  long long fileMax = db::Value(text).AsLong();
  if (fileMax < 1) {
    throw std::invalid_argument("Individuals Per File is not a number above 0: \"" + text + "\"");
  }
  return {gs.Prefix(), gs.Extension(), fileMax};
}

std::string FamPages::Page(long long pageNo) const {
  return report::PageName(prefix, PageNumberPart(pageNo), extension);
}

// Gives the file that holds the seqNo-th individual when each file holds fileMax of them.
std::string FamPages::PageOf(long long seqNo) const {
  return report::WhichFile(seqNo, fileMax, prefix, extension);
}

// A set personHref decides the link on its own. Otherwise the link is the page plus an anchor: rin
// 42 gives "<page>#I42".
std::string FamPages::Href(long long seqNo, long long rin) const {
  if (personHref) return personHref(rin);
  return PageOf(seqNo) + "#I" + std::to_string(rin);
}

// Holds references to the tree's four tables, so the tree must outlive this FamReport.
FamReport::FamReport(ReportRun& gs)
    : gs_(gs),
      indi_(*gs.Tree().IndiTbl),
      fam_(*gs.Tree().FamTbl),
      child_(*gs.Tree().ChildTbl),
      notes_(*gs.Tree().NotesTbl) {}

// Looks the field ids up once, so each record is read by id rather than by name.
void FamReport::FindFields() {
  fields_ = {.rin = indi_.FieldOf("RIN"),
             .sex = indi_.FieldOf("Sex"),
             .birtDate = indi_.FieldOf("BirtDate"),
             .birtPlac = indi_.FieldOf("BirtPlac"),
             .bapmDate = indi_.FieldOf("BapmDate"),
             .bapmPlac = indi_.FieldOf("BapmPlac"),
             .deatDate = indi_.FieldOf("DeatDate"),
             .deatPlac = indi_.FieldOf("DeatPlac"),
             .buriDate = indi_.FieldOf("BuriDate"),
             .buriPlac = indi_.FieldOf("BuriPlac"),
             .occu = indi_.FieldOf("Occu"),
             .refn = indi_.FieldOf("Refn")};
}

void FamReport::FamReportList(RecordRenderer& out) {
  const ReportSettings& settings = gs_.Settings();
  out_ = &out;

  FindFields();
  indi_.MoveLast();
  long count = indi_.RecordCount();
  // An empty tree keeps its option: a FileMax of 0 would be refused by the next run's checks.
  std::string fileMax = settings.FileMax;
  // FileMax is lowered to the count when it is larger. With FileMax "500" and 120 individuals it
  // becomes "120", so there is one page, and the run is told of the lowered value.
  if (count > 0 && db::Value(fileMax).AsLong() > count) {
    fileMax = std::to_string(count);
    gs_.SetLoweredFileMax(fileMax);
  }
  pages_ = FamPages::FromRun(gs_, fileMax);
  // This is a ceiling division: 250 individuals at 100 per file give (250 + 99) / 100 = 3 pages.
  // An empty tree still counts the one page that is opened.
  pageCount_ = count > 0 ? (count + pages_.fileMax - 1) / pages_.fileMax : 1;
  withSurnames_ = settings.SurnameList;
  gs_.SetTitle(ReportTypeName(settings.Type));

  gs_.ShowProgress();
  OpenPage(1);
  // WriteRecords runs only when numbering was not cancelled.
  bool finished = NumberIndividuals() && WriteRecords();
  // The walks and caches are freed whether or not the report finished, before the index and GENDEX
  // steps run.
  ReleaseLookups();
  if (finished) {
    bool gendexWritten = false;
    // The renderer's surname index may write the GENDEX list itself. DoGENDEXList runs only when
    // it did not.
    if (withSurnames_) gendexWritten = out_->Index(pages_, settings.Gendex);
    if (settings.Gendex && !gendexWritten) DoGENDEXList(gs_, pages_);
  } else {
    // After a cancel the page that is still open is closed here. A finished WriteRecords has
    // already closed its last page.
    gs_.ClosePage();
  }
}

void FamReport::OpenPage(long long pageNo) {
  // The file is opened before the renderer writes its page start, so that start goes into the new
  // file.
  gs_.OpenPage(pages_.Page(pageNo));
  out_->BeginPage(pages_, pageNo, pageCount_);
}

void FamReport::ClosePage() {
  // The renderer's page end is written while the file is still open.
  out_->EndPage(withSurnames_);
  gs_.ClosePage();
}

bool FamReport::NumberIndividuals() {
  gs_.ShowStatus("Initializing...");
  // Cancel is checked only when there are records; an empty tree goes on without checking.
  if (indi_.RecordCount() > 0 && gs_.CancelPressed()) return false;
  // The whole tree in the order of the RIN index (equal RINs in the order they were added).
  numbers_ = db::NumberIndividuals(*gs_.Tree().Db);
  // pages_ keeps a pointer to numbers_, so numbers_ must stay in place while pages_ is used.
  pages_.numbers = &numbers_;
  return true;
}

// Writes fileMax records per page in RIN order. With fileMax 2, the third record makes onPage 3,
// which is above 2, so page 1 is closed, page 2 is opened and onPage restarts at 1.
bool FamReport::WriteRecords() {
  long long pageNo = 1;
  long long onPage = 0;
  bool firstInPage = true;
  ClearLookups();
  // StartWalks sets walking_, which moves the lookups onto the forward walks. The caches are sized
  // beforehand.
  StartWalks();
  // The walks only move forward, so the main walk must go in ascending RIN order.
  indi_.Index("RIN");
  indi_.MoveFirst();
  while (!indi_.Eof()) {
    if (++onPage > pages_.fileMax) {
      ClosePage();
      OpenPage(++pageNo);
      onPage = 1;
      firstInPage = true;
    }
    // Returning here leaves the current page open; FamReportList closes it.
    if (gs_.CancelPressed()) return false;

    long long rin = indi_[fields_.rin].AsLong();
    // Only a trimmed "M" counts as male. Anything else, empty included, is looked up through the
    // wife walk.
    bool male = common::Trim(indi_[fields_.sex].AsText()) == "M";
    out_->Record(RecordOf(rin, male, firstInPage));
    firstInPage = false;

    // The parts look relatives up through a record set of their own: IndiTbl stays.
    indi_.MoveNext();
  }
  ClosePage();
  return true;
}

// Opens four record sets, each ordered by the index named, and notes each key field. With started
// false, the first Reach moves to the first row.
void FamReport::StartWalks() {
  db::Database& db = *gs_.Tree().Db;
  auto open = [&](Walk& walk, const char* table, const char* index, const char* key) {
    walk.rs = db.OpenRecordset(table);
    walk.rs->Index(index);
    walk.key = walk.rs->FieldOf(key);
    walk.started = false;
  };
  open(parentWalk_, "ChildTbl", "ChildRIN", "RIN");
  open(husbWalk_, "FamTbl", "HRIN", "Husb");
  open(wifeWalk_, "FamTbl", "WRIN", "Wife");
  open(notesWalk_, "NotesTbl", "Notes", "RIN");
  childMrin_ = parentWalk_.rs->FieldOf("MRIN");
  noteText_ = notesWalk_.rs->FieldOf("Notes");
  // These ids are taken from the husband walk's FamTbl set and are also used on the wife walk's
  // rows, which are opened on FamTbl too.
  const db::Recordset& fam = *husbWalk_.rs;
  famFields_ = {fam.FieldOf("MRIN"),   fam.FieldOf("Husb"),     fam.FieldOf("Wife"),
                fam.FieldOf("MarrNo"), fam.FieldOf("MarrDate"), fam.FieldOf("MarrPlac"),
                fam.FieldOf("Div")};
  ReadChildLinks();
  walking_ = true;
}

// On DbError childLinks_ stays empty, and ChildrenOf then queries each family's children
// separately.
void FamReport::ReadChildLinks() {
  childLinks_.reset();
  try {
    childLinks_.emplace(*gs_.Tree().Db);
  } catch (const db::DbError&) {
    // A number out of a Long's range: each family's children are sought as they are needed.
  }
}

// This is a forward-only merge, so each walk must be asked for RINs that never decrease. It
// returns true with the set on the first row whose key is rin. With keys 3, 5, 5, 8, Reach(5)
// stops on the first 5; Reach(6) then moves on to 8 and returns false, leaving 8 for a later call.
bool FamReport::Reach(Walk& walk, long long rin) {
  db::Recordset& rs = *walk.rs;
  if (!walk.started) {
    rs.MoveFirst();
    walk.started = true;
  }
  // Null keys come first in the index and match no RIN.
  while (!rs.Eof()) {
    const db::Value key = rs[walk.key];
    if (!key.IsNull() && key.AsLong() >= rin) return key.AsLong() == rin;
    rs.MoveNext();
  }
  return false;
}

// Outside the walk this is a query. Inside it, the MRIN of the first child row for rin is
// returned.
std::optional<long long> FamReport::ParentFamily(long long rin) {
  if (!walking_) return db::ParentFamilyOf(child_, rin);
  if (!Reach(parentWalk_, rin)) return std::nullopt;
  return (*parentWalk_.rs)[childMrin_].AsLong();
}

// Gathers every FamTbl row with this person as husband (male) or wife, and the loop leaves the
// walk past them. lastAsking is the highest spouse or child RIN. For rin 10 with spouse 12 and
// children 15 and 17 it is 17, so the person is kept until the walk passes 17.
std::vector<db::FamilyOfPerson> FamReport::Families(long long rin, bool male) {
  if (!walking_) return db::FamiliesOf(fam_, rin, male);
  Walk& walk = male ? husbWalk_ : wifeWalk_;
  std::vector<db::FamilyOfPerson> families;
  if (!Reach(walk, rin)) return families;
  db::Recordset& fam = *walk.rs;
  const FamFields& f = famFields_;
  long long lastAsking = 0;  // the last spouse or child whose record asks for this individual
  for (; !fam.Eof() && fam[walk.key].AsLong() == rin; fam.MoveNext()) {
    families.push_back({fam[f.mrin].AsLong(), fam[male ? f.wife : f.husb].AsLong(), fam[f.marrNo],
                        fam[f.marrDate], fam[f.marrPlac], fam[f.div]});
    lastAsking = std::max(lastAsking, families.back().spouse);
    for (long long child : ChildrenOf(families.back().mrin)) {
      lastAsking = std::max(lastAsking, child);
    }
  }
  KeepForLater(rin, lastAsking);
  return families;
}

// Only the first note row for rin is returned, whether it is read from the walk or found by a seek
// on NotesTbl.
std::optional<std::string> FamReport::NoteOf(long long rin) {
  if (walking_) {
    if (!Reach(notesWalk_, rin)) return std::nullopt;
    return (*notesWalk_.rs)[noteText_].AsText();
  }
  notes_.Index("Notes");
  notes_.Seek("=", {db::Value(rin)});
  if (notes_.NoMatch()) return std::nullopt;
  return notes_["Notes"].AsText();
}

}  // namespace kw::report
