// The Ahnentafel List report: the start individual's ancestors on one page, numbered the
// Ahnentafel way (the start individual 1, the father of n 2n, the mother 2n + 1), by number,
// with a header before each generation.
//
// Two passes: the fill walks up from the start individual, father's side first, and finds one
// row per ancestor, which go into AhnenTbl in the order found; the writing pass takes the rows
// in number order. The
// numbers are 32-bit: a branch whose parents would need 2^31 or more ends there, which also
// bounds the rows a tree with many cousin marriages gives. An ancestor reached along two lines
// is listed under both numbers; one met again on their own line (a cycle) is listed, and the
// walk does not go round the cycle again.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/TableRows.h"
#include "db/TreeQueries.h"
#include "report/Content.h"
#include "report/Person.h"
#include "report/Renderer.h"
#include "report/ReportRun.h"
#include "report/Reports.h"

namespace kw::report {

namespace {

using common::Trim;

constexpr long long kLargestNumber = std::numeric_limits<std::int32_t>::max();

class Ahnentafel {
 public:
  Ahnentafel(ReportRun& gs, AncestryRenderer& out)
      : gs_(gs),
        out_(out),
        indi_(*gs.Tree().IndiTbl),
        ahnen_(*gs.Tree().AhnenTbl),
        people_(*gs.Tree().Db),
        families_(*gs.Tree().Db, "FamTbl", "MRIN", {"Wife", "MarrDate"}) {}

  void AhnenList() {
    gs_.SetTitle(ReportTypeName(gs_.Settings().Type));
    std::string page = gs_.PageName("0001");
    long long start = indi_["RIN"].AsLong();

    gs_.ShowProgress();
    gs_.ShowStatus("Creating " + gs_.PagePath(page).string());
    if (!ClearTable()) return;  // cancelled: no page
    gs_.ShowProgress();
    gs_.ShowStatus("Creating " + gs_.PagePath(page).string());

    AhnenGen(1, start, 0);  // a cancel ends the fill; the rows found so far are written
    AddToTable();
    std::sort(rows_.begin(), rows_.end(),
              [](const Pending& a, const Pending& b) { return a.seqNo < b.seqNo; });

    gs_.OpenPage(page);
    const Person shownStart = gs_.Shown(*Cached(start));
    out_.Begin({page, &shownStart});
    long long g = 0;
    for (const Pending& row : rows_) {
      const long long seqNo = row.seqNo;
      if (seqNo >= (1LL << g)) {
        // Every generation up to the last has a row, so the headings come one by one.
        while (seqNo >= (1LL << (g + 1))) ++g;
        out_.Generation(++g);
      }
      AhnenIndiPrint(row, *Cached(row.rin));  // the fill found everybody listed
    }
    out_.End();
    gs_.ClosePage();
  }

 private:
  // An ancestor still to be added: the number, the RIN and the family through which the
  // person is a parent in the list.
  struct Pending {
    long long seqNo;
    long long rin;
    long long familyNo;
  };

  // Deletes the rows of the last run, in number order with a question for Cancel each; false
  // when cancelled (the rows not yet reached stay).
  bool ClearTable() {
    return db::ClearTable(*gs_.Tree().Db, "AhnenTbl", "SeqNo",
                          [this] { return gs_.CancelPressed(); });
  }

  // Adds the rows the fill found to AhnenTbl, in the order it found them.
  void AddToTable() {
    db::RowAppender rows(*gs_.Tree().Db, "AhnenTbl", {"SeqNo", "RIN", "Family"});
    for (const Pending& row : rows_) rows.Add({row.seqNo, row.rin, row.familyNo});
  }

  // The parents of `rin` (db::ParentsOf), asked once however often the person is listed.
  const std::optional<db::Parents>& ParentsOf(long long rin) {
    auto [at, added] = parents_.try_emplace(rin);
    if (added) at->second = db::ParentsOf(gs_.Tree(), rin);
    return at->second;
  }

  // The person `rin` as stored, read once for all the rows that list them; null when not in the
  // tree.
  const Person* Cached(long long rin) {
    auto [at, added] = cache_.try_emplace(rin);
    if (added) {
      at->second = people_.Load(rin);
      if (at->second) at->second = gs_.Shown(std::move(*at->second));
    }
    return at->second ? &*at->second : nullptr;
  }

  // Adds the row of `rin` numbered `seqNo` and the rows of all that person's ancestors, person
  // n before the whole ancestry of 2n before that of 2n + 1. Stops at a cancel.
  void AhnenGen(long long seqNo, long long rin, long long familyNo) {
    std::vector<Pending> pending{{seqNo, rin, familyNo}};
    std::vector<Pending> line;  // the rows from the start individual down to the current one
    while (!pending.empty()) {
      Pending next = pending.back();
      pending.pop_back();
      // GenFather / GenMother: a parent who is not recorded ends the branch.
      if (Cached(next.rin) == nullptr) continue;
      if (gs_.CancelPressed()) return;
      rows_.push_back(next);
      // A person met again on their own line (a cycle in the tree) is listed and not walked
      // round again: with both parents in a loop every round would double the rows.
      while (!line.empty() && line.back().seqNo != next.seqNo / 2) line.pop_back();
      auto same = [&](const Pending& p) { return p.rin == next.rin; };
      if (std::any_of(line.begin(), line.end(), same)) continue;
      line.push_back(next);
      if (2 * next.seqNo > kLargestNumber) continue;  // the parents would need 2^31 or more
      const std::optional<db::Parents>& parents = ParentsOf(next.rin);
      if (!parents) continue;
      // Taken last, the father's line comes first.
      pending.push_back({2 * next.seqNo + 1, parents->wife, parents->mrin});
      pending.push_back({2 * next.seqNo, parents->husb, parents->mrin});
    }
  }

  // Hands the ancestor of an AhnenTbl row to the renderer, as the pages may show them, with
  // the dates the omission rule leaves and none of a withheld person's.
  void AhnenIndiPrint(const Pending& row, const Person& stored) {
    const Person* person = &stored;
    const bool hidden = gs_.Hidden(stored.Rin);
    if (hidden) {
      shown_ = gs_.Shown(stored);
      person = &shown_;
    }
    line_.number = row.seqNo;
    line_.person = person;
    line_.facts.clear();
    if (!hidden && !report::DatesOmitted(person, gs_.Rule())) AncestorFacts(row, *person);
    out_.Ancestor(line_);
  }

  // Birth, christening and death of the row's ancestor (a date counts when it is not empty as
  // stored; it is shown trimmed), and for a father (an even number) the marriage of the family
  // through which he is listed. A couple's marriage is a detail of both: withheld when the wife
  // is (the husband's own dates are not asked for when he is).
  void AncestorFacts(const Pending& row, const Person& person) {
    auto add = [this](Fact::Kind kind, std::string_view date) {
      line_.facts.push_back({kind, std::string(Trim(date))});
    };
    if (!person.BirtDate.empty()) add(Fact::Kind::Birth, person.BirtDate);
    if (!person.BapmDate.empty()) add(Fact::Kind::Christening, person.BapmDate);
    if (!person.DeatDate.empty()) add(Fact::Kind::Death, person.DeatDate);
    if (row.seqNo % 2 == 0) {
      auto [known, added] = marriages_.try_emplace(row.familyNo);
      Marriage& marriage = known->second;
      if (added && families_.Find(row.familyNo)) {
        marriage = {true, families_.Field(0).AsLong(), std::string(Trim(families_.Text(1)))};
      }
      if (marriage.found && !gs_.Hidden(marriage.wife) && !marriage.date.empty()) {
        add(Fact::Kind::Marriage, marriage.date);
      }
    }
  }

  ReportRun& gs_;
  AncestryRenderer& out_;
  AncestorLine line_;  // the line being handed over, kept for the run
  Person shown_;       // a withheld person as shown
  db::Recordset& indi_;
  db::Recordset& ahnen_;
  PersonReader people_;
  db::KeyedRows families_;  // a family's wife and MarrDate by MRIN
  // The rows found by the fill, in the order found; in number order once written to the table.
  std::vector<Pending> rows_;
  std::unordered_map<long long, std::optional<Person>> cache_;  // by RIN
  // The family through which a father is listed, read once: found in FamTbl, the wife and the
  // marriage date (trimmed).
  struct Marriage {
    bool found = false;
    long long wife = 0;
    std::string date;
  };
  std::unordered_map<long long, Marriage> marriages_;                  // by MRIN
  std::unordered_map<long long, std::optional<db::Parents>> parents_;  // by RIN
};

}  // namespace

void AhnenList(ReportRun& gs, AncestryRenderer& out) { Ahnentafel(gs, out).AhnenList(); }

void AhnenList(ReportRun& gs) {
  std::unique_ptr<AncestryRenderer> out = AncestryRendererFor(gs);
  AhnenList(gs, *out);
}

}  // namespace kw::report
