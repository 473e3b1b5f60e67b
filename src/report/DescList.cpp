// The Descendancy List report: the start individual and every descendant as one outline on a
// single page. Each person's line is followed by a line for each spouse and, one level deeper,
// by the children of that couple with their own descent.
//
// A person whose descent is already on the page (reached again along another line, or a
// cycle in the tree) gets the line and no second walk; the line says the descent is shown
// above when the first walk wrote children under it.
//
// The body walks and decides what each line shows; the renderer of the run's style
// (Renderer.h) writes it.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Text.h"
#include "db/FamilyLinks.h"
#include "db/Recordset.h"
#include "db/TableRows.h"
#include "report/Content.h"
#include "report/Person.h"
#include "report/Renderer.h"
#include "report/ReportRun.h"
#include "report/Reports.h"

namespace kw::report {

namespace {

using common::Trim;

class Descendancy {
 public:
  Descendancy(ReportRun& gs, DescendancyRenderer& out)
      : gs_(gs),
        out_(out),
        links_(*gs.Tree().Db, false),
        people_(*gs.Tree().Db, &links_),
        marriages_(*gs.Tree().Db, "FamTbl", "rowid", {"MarrDate"}),
        walked_(links_.People()) {}

  void DescList() {
    gs_.SetTitle(ReportTypeName(gs_.Settings().Type));
    std::string page = gs_.PageName("0001");
    const Person start = CurrentPerson(*gs_.Tree().IndiTbl);
    gs_.ShowProgress();
    gs_.OpenPage(page);
    const Person shownStart = gs_.Shown(start);
    out_.Begin({page, &shownStart});
    DescGen(start);
    out_.End();
    gs_.ClosePage();
  }

 private:
  // A person whose descent is being written: the families and, of the family being walked,
  // the children.
  struct Level {
    long long rin = 0;
    long long gen = 0;
    bool male = false;
    std::span<const std::uint32_t> families;  // positions in the links
    std::size_t family = 0;                   // families started so far
    std::span<const db::FamilyLinks::Number> children;
    std::vector<std::optional<Person>> childPeople;  // read together as the family starts
    std::size_t child = 0;                           // children of the current family taken so far
  };

  // Writes the start individual (generation 1) and all descendants.
  void DescGen(const Person& start) {
    std::vector<Level> levels;
    if (!Enter(start, 1, levels)) return;
    while (!levels.empty()) {
      Level& top = levels.back();
      if (top.child < top.children.size()) {
        std::optional<Person> child = std::move(top.childPeople[top.child++]);
        if (!child) continue;  // a child link to nobody: no line
        std::size_t depth = levels.size();
        if (!Enter(*child, top.gen + 1, levels)) {
          // Cancelled: the outline ends here; the parts opened for children are closed.
          for (std::size_t open = 1; open < depth; ++open) out_.Close();
          return;
        }
        if (levels.size() == depth) out_.Close();  // a line without a walk
      } else if (top.family < top.families.size()) {
        const db::FamilyLinks::Family& family = links_.FamilyAt(top.families[top.family++]);
        const long long spouseRin = top.male ? family.wife : family.husb;
        if (std::optional<Person> spouse = people_.Load(spouseRin)) {
          marriages_.Find(family.row);
          std::string_view married = Trim(marriages_.Text(0));
          Print(*spouse, DescLine::Role::Spouse, top.gen, top.rin, married, false);
        } else {
          line_.role = DescLine::Role::Spouse;
          line_.generation = top.gen;
          line_.person = nullptr;
          line_.partner = top.rin;
          line_.facts.clear();
          line_.shownAbove = false;
          out_.Spouse(line_);
        }
        top.children = links_.ChildrenOf(family.mrin);
        top.childPeople = people_.LoadAll(top.children);
        top.child = 0;
      } else {
        levels.pop_back();
        if (!levels.empty()) out_.Close();  // the parent closes the child's part
      }
    }
  }

  // `person` reached as a descendant in generation `gen`: the line, and a level for the walk
  // unless the person was walked before. False when cancelled.
  bool Enter(const Person& person, long long gen, std::vector<Level>& levels) {
    if (gs_.CancelPressed()) return false;
    const long long rin = person.Rin;
    const std::string& sex = person.Sex;
    std::vector<bool>::reference walked = walked_[links_.PositionOf(rin).value()];  // in the tree
    if (walked) {
      Print(person, DescLine::Role::Descendant, gen, 0, {}, HasChildInTree(rin, sex));
      return true;
    }
    walked = true;
    Print(person, DescLine::Role::Descendant, gen, 0, {}, false);
    Level level;
    level.rin = rin;
    level.gen = gen;
    level.male = sex == "M";
    if (sex == "M" || sex == "F") level.families = links_.FamiliesOf(rin, level.male);
    levels.push_back(level);
    return true;
  }

  // True when a family walked for the person (as husband for "M", as wife for "F") has a child
  // in IndiTbl, i.e. when the person's walk wrote at least one child line. The answer is kept: a
  // person met again thousands of times (listed over and over as a child of one family) costs one
  // look at the families, not one each time.
  bool HasChildInTree(long long rin, const std::string& sex) {
    if (sex != "M" && sex != "F") return false;
    auto [known, added] = hadChildren_.try_emplace(rin, false);
    if (!added) return known->second;
    for (std::uint32_t family : links_.FamiliesOf(rin, sex == "M")) {
      for (long long child : links_.ChildrenOf(links_.FamilyAt(family).mrin)) {
        if (links_.HasPerson(child)) return known->second = true;
      }
    }
    return false;
  }

  // Hands the line of `found` to the renderer: as the pages may show them, with the dates the
  // omission rule leaves (for a spouse the spouse's own birth year decides, and the marriage
  // date, trimmed, goes with the other dates). A couple's marriage is a detail of both: withheld
  // when either of them is.
  void Print(const Person& found, DescLine::Role role, long long gen, long long partner,
             std::string_view married, bool shownAbove) {
    // One line object is kept for the run: a million lines are written.
    const Person* person = &found;
    if (gs_.Hidden(found.Rin)) {
      shown_ = gs_.Shown(found);
      person = &shown_;
    }
    DescLine& line = line_;
    line.role = role;
    line.generation = gen;
    line.person = person;
    line.partner = partner;
    line.shownAbove = shownAbove;
    line.facts.clear();
    if (!report::DatesOmitted(person, gs_.Rule())) {
      auto add = [&line](Fact::Kind kind, std::string_view date) {
        line.facts.push_back({kind, std::string(date)});
      };
      if (std::string_view birth = Trim(person->BirtDate); !birth.empty()) {
        add(Fact::Kind::Birth, birth);
      }
      if (std::string_view christening = Trim(person->BapmDate); !christening.empty()) {
        add(Fact::Kind::Christening, christening);
      }
      const std::string& death = person->DeatDate;
      if (!Trim(death).empty()) {
        // Exactly these words stand for a death without a date.
        add(Fact::Kind::Death,
            death != "DECEASED" && death != "DEAD" ? Trim(death) : std::string_view());
      }
      if (role == DescLine::Role::Spouse && !married.empty() && !gs_.Hidden(found.Rin) &&
          !gs_.Hidden(partner)) {
        add(Fact::Kind::Marriage, married);
      }
    }
    if (role == DescLine::Role::Spouse) {
      out_.Spouse(line);
    } else {
      out_.Descendant(line);
    }
  }

  ReportRun& gs_;
  DescendancyRenderer& out_;
  DescLine line_;
  Person shown_;  // a withheld person as shown
  db::FamilyLinks links_;
  PersonReader people_;
  db::KeyedRows marriages_;  // a family's MarrDate by bookmark
  // The people whose descent has been walked, by position in the links.
  std::vector<bool> walked_;
  // HasChildInTree's answers by RIN.
  std::unordered_map<long long, bool> hadChildren_;
};

}  // namespace

void DescList(ReportRun& gs, DescendancyRenderer& out) { Descendancy(gs, out).DescList(); }

void DescList(ReportRun& gs) {
  std::unique_ptr<DescendancyRenderer> out = DescendancyRendererFor(gs);
  DescList(gs, *out);
}

}  // namespace kw::report
