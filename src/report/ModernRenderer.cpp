// The modern renderers: the lineage reports as HTML5, with the words from the phrasebook.
// Every text of the content is escaped here, once.
#include <string>
#include <string_view>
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

}  // namespace

std::unique_ptr<DescendancyRenderer> ModernDescendancy(ReportRun& run) {
  return std::make_unique<ModernDescendancyRenderer>(run);
}

}  // namespace kw::report
