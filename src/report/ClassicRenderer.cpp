// The classic renderers: the lineage reports' pages as the program has always written them,
// byte for byte (font tags, definition lists, the English words in the markup).
#include <string>
#include <string_view>

#include "common/Text.h"
#include "report/PageFrame.h"
#include "report/Renderer.h"
#include "report/ReportRun.h"
#include "report/Sentences.h"

namespace kw::report {

namespace {

using common::HtmlEscape;

// " - b. date, chr. date, d. date" (", m. date" for a marriage), escaped.
void AppendFacts(std::string& out, const std::vector<Fact>& facts) {
  const std::size_t start = out.size();
  for (const Fact& fact : facts) {
    out += out.size() == start ? " - " : ", ";
    switch (fact.kind) {
      case Fact::Kind::Birth:
        out += "b. ";
        break;
      case Fact::Kind::Christening:
        out += "chr. ";
        break;
      case Fact::Kind::Death:
        out += "d. ";
        break;
      case Fact::Kind::Marriage:
        out += "m. ";
        break;
    }
    out += HtmlEscape(fact.date);
  }
}

class ClassicDescendancyRenderer final : public DescendancyRenderer {
 public:
  explicit ClassicDescendancyRenderer(ReportRun& run) : run_(run) {}

  void Begin(const PageHeading& /*page*/) override {
    run_.HtmlHead();
    run_.WriteHTMLLine("<DL>");
  }

  void Descendant(const DescLine& line) override {
    // The line is built in one buffer kept for the run: a million of them are written.
    line_.assign("<DL><DT>");
    line_ += std::to_string(line.generation);
    line_ += ". ";
    Rest(line);
  }

  void Spouse(const DescLine& line) override {
    if (line.person == nullptr) {
      run_.WriteHTMLLine("<DT>" + run_.NameFont() + "+Unknown</FONT>");
      return;
    }
    line_.assign("<DT>+");
    Rest(line);
  }

  void Close() override { run_.WriteHTMLLine("</DL>"); }

  void End() override {
    run_.WriteHTMLLine("</DL>");
    run_.HtmlFoot();
  }

 private:
  void Rest(const DescLine& line) {
    line_ += run_.NameFont();
    line_ += DisplayName(*line.person);
    line_ += "</FONT>";
    AppendFacts(line_, line.facts);
    if (line.shownAbove) line_ += " (descendants shown above)";
    run_.WriteHTMLLine(line_);
  }

  ReportRun& run_;
  std::string line_;
};

class ClassicAncestryRenderer final : public AncestryRenderer {
 public:
  explicit ClassicAncestryRenderer(ReportRun& run) : run_(run) {}

  void Begin(const PageHeading& /*page*/) override { run_.HtmlHead(); }

  void Generation(long long generation) override {
    run_.WriteHTMLLine("<BR><BR>");
    run_.WriteHTMLLine("<CENTER><FONT SIZE='+" + std::to_string(run_.GenFontSize()) + "' COLOR='" +
                       run_.GenColour() + "'>" + GenerationWord(generation) +
                       " Generation</FONT></CENTER>");
  }

  // "<BR>" + the number padded to 5 + " " + the name + " " + the dates.
  void Ancestor(const AncestorLine& line) override {
    std::string text = "<BR>" + common::PadLeft(line.number, 5, "&nbsp;") + " " + run_.NameFont() +
                       DisplayName(*line.person) + "</FONT> ";
    AppendFacts(text, line.facts);
    run_.WriteHTMLLine(text);
  }

  void End() override { run_.HtmlFoot(); }

 private:
  ReportRun& run_;
};

}  // namespace

std::unique_ptr<AncestryRenderer> ClassicAncestry(ReportRun& run) {
  return std::make_unique<ClassicAncestryRenderer>(run);
}

std::unique_ptr<DescendancyRenderer> ClassicDescendancy(ReportRun& run) {
  return std::make_unique<ClassicDescendancyRenderer>(run);
}

}  // namespace kw::report
