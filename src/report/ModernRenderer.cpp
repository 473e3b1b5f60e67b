// The modern renderers: the lineage reports as HTML5, with the words from the phrasebook.
// Every text of the content is escaped here, once.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/Text.h"
#include "report/Phrasebook.h"
#include "report/Renderer.h"
#include "report/ReportRun.h"

namespace kw::report {

namespace {

using common::HtmlEscape;

const Phrasebook& Words() { return Phrasebook::English(); }

// How many generations of an outline indent; deeper ones stand at the same place, their
// generation number telling them apart, so a line of seventy generations fits a phone.
constexpr long long kIndentedGenerations = 8;

std::string_view MarkKey(Fact::Kind kind) {
  switch (kind) {
    case Fact::Kind::Birth:
      return "lineage.mark.BIRT";
    case Fact::Kind::Christening:
      return "lineage.mark.BAPM";
    case Fact::Kind::Death:
      return "lineage.mark.DEAT";
    case Fact::Kind::Marriage:
      return "lineage.mark.MARR";
  }
  return "lineage.mark.BIRT";
}

// " - b. date, chr. date, d. date, m. date", escaped.
std::string FactsHtml(const std::vector<Fact>& facts) {
  std::string out;
  for (const Fact& fact : facts) {
    out += out.empty() ? " - " : ", ";
    out += Words().Text(MarkKey(fact.kind));
    out += ' ';
    out += HtmlEscape(fact.date);
  }
  return out;
}

// The name of a person met in a report: the first time it is their entry (an element with the
// id "I" + RIN, in the search index), later a link to it. A person with a page of their own
// outside the report (ReportRun::PersonPage) has the entry's name link there.
class Names {
 public:
  explicit Names(ReportRun& run) : run_(run) {}

  std::string Of(const Person& person, const std::string& page) {
    const std::string rin = std::to_string(person.Rin);
    std::string name = ReportRun::ShownName(person);
    if (!named_.insert(person.Rin).second) {
      return "<a class=\"name\" href=\"#I" + rin + "\">" + name + "</a>";
    }
    run_.AddToSearch(person, page + "#I" + rin);
    const std::string outside = run_.PersonPage(person.Rin);
    if (!outside.empty()) name = "<a href=\"" + HtmlEscape(outside, true) + "\">" + name + "</a>";
    return "<span class=\"name\" id=\"I" + rin + "\">" + name + "</span>";
  }

 private:
  ReportRun& run_;
  std::unordered_set<long long> named_;
};

class ModernDescendancyRenderer final : public DescendancyRenderer {
 public:
  explicit ModernDescendancyRenderer(ReportRun& run) : run_(run), names_(run) {}

  void Begin(const PageHeading& page) override {
    page_ = page.file;
    run_.Nav.label = Words().Format("lineage.of", {ReportRun::ShownNameText(*page.of)});
    run_.HtmlHead();
    run_.WriteHTMLLine("<div class=\"outline\">");
  }

  void Descendant(const DescLine& line) override {
    std::string text =
        line.generation > kIndentedGenerations ? "<ul class=\"deep\"><li>" : "<ul><li>";
    text += "<span class=\"gen\">" + std::to_string(line.generation) + ".</span> ";
    text += names_.Of(*line.person, page_);
    text += FactsHtml(line.facts);
    if (line.shownAbove) text += " " + Words().Text("lineage.descent-above");
    run_.WriteHTMLLine(text);
  }

  void Spouse(const DescLine& line) override {
    if (line.person == nullptr) {
      run_.WriteHTMLLine("<div class=\"spouse\">+ " + Words().Text("person.unknown") + "</div>");
      return;
    }
    run_.WriteHTMLLine("<div class=\"spouse\">+ " + names_.Of(*line.person, page_) +
                       FactsHtml(line.facts) + "</div>");
  }

  void Close() override { run_.WriteHTMLLine("</li></ul>"); }

  void End() override {
    run_.WriteHTMLLine("</div>");
    run_.HtmlFoot();
  }

 private:
  ReportRun& run_;
  Names names_;
  std::string page_;
};

// The Ahnentafel List: a list per generation. An ancestor met again (reached along a second
// line) reads "see" + the number of their entry, and the ancestry above that line is not
// repeated: it stands above the entry.
class ModernAncestryRenderer final : public AncestryRenderer {
 public:
  explicit ModernAncestryRenderer(ReportRun& run) : run_(run) {}

  void Begin(const PageHeading& page) override {
    page_ = page.file;
    run_.Nav.label = Words().Format("lineage.of", {ReportRun::ShownNameText(*page.of)});
    run_.HtmlHead();
  }

  // The heading waits for the generation's first line: a generation whose every line stands
  // above a reference has none.
  void Generation(long long generation) override { pending_ = generation; }

  void Ancestor(const AncestorLine& line) override {
    for (long long above = line.number / 2; above >= 1; above /= 2) {
      if (references_.contains(above)) return;  // stands above an entry already written
    }
    if (pending_ != 0) {
      CloseList();
      run_.WriteHTMLLine(
          "<h2 class=\"generation\">" +
          HtmlEscape(Words().Format("lineage.generation", {std::to_string(pending_)})) + "</h2>");
      run_.WriteHTMLLine("<ol class=\"ancestors\">");
      listOpen_ = true;
      pending_ = 0;
    }
    const Person& person = *line.person;
    const std::string rin = std::to_string(person.Rin);
    const std::string number = "<span class=\"num\">" + std::to_string(line.number) + ".</span> ";
    auto [known, isNew] = first_.try_emplace(person.Rin, line.number);
    if (!isNew) {
      references_.insert(line.number);
      run_.WriteHTMLLine("<li>" + number + ReportRun::ShownName(person) + ", " +
                         HtmlEscape(Words().Text("lineage.see")) + " <a href=\"#I" + rin + "\">" +
                         std::to_string(known->second) + "</a></li>");
      return;
    }
    run_.AddToSearch(person, page_ + "#I" + rin);
    std::string name = ReportRun::ShownName(person);
    const std::string outside = run_.PersonPage(person.Rin);
    if (!outside.empty()) name = "<a href=\"" + HtmlEscape(outside, true) + "\">" + name + "</a>";
    run_.WriteHTMLLine("<li id=\"I" + rin + "\">" + number + "<span class=\"name\">" + name +
                       "</span>" + FactsHtml(line.facts) + "</li>");
  }

  void End() override {
    CloseList();
    run_.HtmlFoot();
  }

 private:
  void CloseList() {
    if (listOpen_) run_.WriteHTMLLine("</ol>");
    listOpen_ = false;
  }

  ReportRun& run_;
  std::string page_;
  bool listOpen_ = false;
  long long pending_ = 0;  // the generation whose heading waits for its first line
  std::unordered_map<long long, long long> first_;  // RIN -> the number of their entry
  std::unordered_set<long long> references_;        // the numbers that read "see"
};

}  // namespace

std::unique_ptr<AncestryRenderer> ModernAncestry(ReportRun& run) {
  return std::make_unique<ModernAncestryRenderer>(run);
}

std::unique_ptr<DescendancyRenderer> ModernDescendancy(ReportRun& run) {
  return std::make_unique<ModernDescendancyRenderer>(run);
}

}  // namespace kw::report
