// The Descendancy List report: the start individual and every descendant as one outline of
// nested definition lists on a single page. Each person's line is followed by a "+" line for
// each spouse and, one list deeper, by the children of that couple with their own descent.
//
// A person whose descent is already on the page (reached again along another line, or a
// cycle in the tree) gets the line and no second walk; the line ends in
// " (descendants shown above)" when the first walk wrote children under it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/Text.h"
#include "db/FamilyLinks.h"
#include "db/Recordset.h"
#include "db/TableRows.h"
#include "report/DescListWalk.h"
#include "report/Person.h"
#include "report/ReportRun.h"
#include "report/Reports.h"

namespace kw::report {

namespace {

using common::HtmlEscape;
using common::Trim;

constexpr std::string_view kShownAbove = " (descendants shown above)";

class Descendancy {
 public:
  explicit Descendancy(ReportRun& gs)
      : gs_(gs),
        links_(*gs.Tree().Db, false),
        people_(*gs.Tree().Db, &links_),
        marriages_(*gs.Tree().Db, "FamTbl", "rowid", {"MarrDate"}),
        walked_(links_.People()) {}

  void DescList() {
    gs_.cHead = ReportTypeName(gs_.Settings().Type);
    std::string page = gs_.PageName("0001");
    const Person start = CurrentPerson(*gs_.Tree().IndiTbl);
    gs_.ShowProgress();
    gs_.OpenPage(page);
    page_ = page;
    if (gs_.Modern()) {
      gs_.Nav.label = "of " + ReportRun::ShownName(gs_.Shown(start));
      gs_.HtmlHead();
      gs_.WriteHTMLLine("<div class=\"outline\">");
      DescGen(start);
      gs_.WriteHTMLLine("</div>");
    } else {
      gs_.HtmlHead();
      gs_.WriteHTMLLine("<DL>");
      DescGen(start);
      gs_.WriteHTMLLine("</DL>");
    }
    gs_.HtmlFoot();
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
          // Cancelled: the outline ends here; the lists opened for children are closed.
          for (std::size_t open = 1; open < depth; ++open) gs_.WriteHTMLLine(EndList());
          return;
        }
        if (levels.size() == depth) gs_.WriteHTMLLine(EndList());  // a line without a walk
      } else if (top.family < top.families.size()) {
        const db::FamilyLinks::Family& family = links_.FamilyAt(top.families[top.family++]);
        const long long spouseRin = top.male ? family.wife : family.husb;
        if (std::optional<Person> spouse = people_.Load(spouseRin)) {
          spouseOf_ = top.rin;
          marriages_.Find(family.row);
          std::string_view married = Trim(marriages_.Text(0));
          DescIndiPrint(*spouse, "<DT>", top.gen, &married);
        } else if (gs_.Modern()) {
          gs_.WriteHTMLLine("<div class=\"spouse\">+ Unknown</div>");
        } else {
          gs_.WriteHTMLLine("<DT>" + gs_.NameFont() + "+Unknown</FONT>");
        }
        top.children = links_.ChildrenOf(family.mrin);
        top.childPeople = people_.LoadAll(top.children);
        top.child = 0;
      } else {
        levels.pop_back();
        if (!levels.empty()) gs_.WriteHTMLLine(EndList());  // the parent closes the child's list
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
      bool hadChildren = HasChildInTree(rin, sex);
      DescIndiPrint(person, "<DL><DT>", gen, nullptr,
                    hadChildren ? kShownAbove : std::string_view());
      return true;
    }
    walked = true;
    DescIndiPrint(person, "<DL><DT>", gen, nullptr);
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

  // Writes the line of `person`: a descendant ("<DL><DT>1. " + name) when `married` is null,
  // else a spouse ("<DT>+" + name) with the family's marriage date (trimmed).
  void DescIndiPrint(const Person& found, std::string_view prefix, long long gen,
                     const std::string_view* married, std::string_view suffix = {}) {
    if (gs_.Modern()) {
      ModernPrint(found, gen, married, suffix);
      return;
    }
    // A withheld person as the pages show them; a couple's marriage withheld with either.
    std::optional<Person> withheld;
    if (gs_.Hidden(found.Rin) || (married != nullptr && gs_.Hidden(spouseOf_))) {
      withheld = gs_.Shown(found);
      static constexpr std::string_view kNone;
      if (married != nullptr) married = &kNone;
    }
    const Person& person = withheld ? *withheld : found;
    // The line is built in one buffer kept for the run: a million of them are written.
    std::string& line = line_;
    line.assign(prefix);
    if (married != nullptr) {
      line += '+';
    } else {
      line += std::to_string(gen);
      line += ". ";
    }
    line += gs_.NameFont();
    line += DisplayName(person);
    line += "</FONT>";
    // For a spouse the spouse's own birth year decides, and the marriage date goes too.
    if (!report::DatesOmitted(&person, gs_.Rule)) {
      const std::size_t start = line.size();
      AppendDates(line, person.BirtDate, person.BapmDate, person.DeatDate);
      if (married != nullptr && !married->empty()) {
        line += line.size() == start ? " - m. " : ", m. ";
        line += HtmlEscape(*married);
      }
    }
    line += suffix;
    gs_.WriteHTMLLine(line);
  }

  // " - b. date, chr. date, d. date" from the dates as stored.
  static std::string DatesText(std::string_view birthDate, std::string_view christeningDate,
                               const std::string& death) {
    std::string dates;
    AppendDates(dates, birthDate, christeningDate, death);
    return dates;
  }

  // Appends the dates text (see DatesText) to `out`.
  static void AppendDates(std::string& out, std::string_view birthDate,
                          std::string_view christeningDate, const std::string& death) {
    const std::size_t start = out.size();
    auto mark = [&](std::string_view word) {
      out += out.size() == start ? " - " : ", ";
      out += word;
      out += ' ';
    };
    std::string_view birth = Trim(birthDate);
    std::string_view christening = Trim(christeningDate);
    if (!birth.empty()) {
      mark("b.");
      out += HtmlEscape(birth);
    }
    if (!christening.empty()) {
      mark("chr.");
      out += HtmlEscape(christening);
    }
    if (!Trim(death).empty()) {
      mark("d.");
      // Exactly these words stand for a death without a date: the mark alone is written.
      if (death != "DECEASED" && death != "DEAD") out += HtmlEscape(Trim(death));
    }
  }

  // The end of a descendant's list.
  std::string EndList() const { return gs_.Modern() ? "</li></ul>" : "</DL>"; }

  // The modern line of `found` (see DescIndiPrint): the first time a person is named the name
  // is their entry, later it links to it.
  void ModernPrint(const Person& found, long long gen, const std::string_view* married,
                   std::string_view suffix) {
    const Person person = gs_.Shown(found);
    const bool hidden = gs_.Hidden(person.Rin);
    std::string dates = DatesText(person.BirtDate, person.BapmDate, person.DeatDate);
    std::string name = ReportRun::ShownName(person);
    std::string rin = std::to_string(person.Rin);
    if (named_.insert(person.Rin).second) {
      name = "<span class=\"name\" id=\"I" + rin + "\">" + name + "</span>";
      gs_.AddToSearch(person, page_ + "#I" + rin);
    } else {
      name = "<a class=\"name\" href=\"#I" + rin + "\">" + name + "</a>";
    }
    std::string line;
    if (married != nullptr) {
      line = "<div class=\"spouse\">+ " + name;
      // A couple's marriage is a detail of both: withheld when either of them is.
      if (!married->empty() && !hidden && !gs_.Hidden(spouseOf_)) {
        dates += DateMark(dates, "m.") + HtmlEscape(*married);
      }
    } else {
      line = "<ul><li>" + std::to_string(gen) + ". " + name;
    }
    if (report::DatesOmitted(&person, gs_.Rule)) dates.clear();
    gs_.WriteHTMLLine(line + dates + std::string(suffix) + (married != nullptr ? "</div>" : ""));
  }

  ReportRun& gs_;
  std::string page_;
  std::string line_;  // the classic line being built
  // The people named so far (the modern pages give each an entry once).
  std::unordered_set<long long> named_;
  long long spouseOf_ = 0;  // the descendant whose spouse is being written
  db::FamilyLinks links_;
  PersonReader people_;
  db::KeyedRows marriages_;  // a family's MarrDate by bookmark
  // The people whose descent has been walked, by position in the links.
  std::vector<bool> walked_;
  // HasChildInTree's answers by RIN.
  std::unordered_map<long long, bool> hadChildren_;
};

}  // namespace

void DescList(ReportRun& gs) { Descendancy(gs).DescList(); }

}  // namespace kw::report
