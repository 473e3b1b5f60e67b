// The classic renderers: the lineage reports' pages as the program has always written them,
// byte for byte (font tags, definition lists, the English words in the markup).
#include <string>
#include <string_view>
#include <tuple>

#include "common/Text.h"
#include "report/FamReport.h"
#include "report/PageFrame.h"
#include "report/Renderer.h"
#include "report/ReportRun.h"
#include "report/Sentences.h"
#include "report/SurnameList.h"

namespace kw::report {

namespace {

using common::HtmlEscape;

// " - b. date, chr. date, d. date" (", m. date" for a marriage), escaped.
void AppendFacts(std::string& out, const std::vector<Fact>& facts) {
  // Fact texts are appended to the caller's buffer, so start marks where they begin: the first
  // fact gets " - " and each later one ", ". With no facts nothing is added. Birth "1 JAN 1900"
  // and Death "2 FEB 1950" give " - b. 1 JAN 1900, d. 2 FEB 1950".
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

// Begin opens an outer list that End closes, and each Descendant line opens a nested "<DL>" that
// only Close ends. The nesting of the page follows the order of the calls, and the markup balances
// only when a Close follows each Descendant.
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
    // The generation number leads the line, e.g. generation 3 gives "<DL><DT>3. ".
    line_ += std::to_string(line.generation);
    line_ += ". ";
    Rest(line);
  }

  void Spouse(const DescLine& line) override {
    // A spouse with no person is written as "+Unknown" in the name font, with no facts and no note
    // about descendants shown above.
    if (line.person == nullptr) {
      run_.WriteHTMLLine("<DT>" + run_.NameFont() + "+Unknown</FONT>");
      return;
    }
    // Unlike a descendant, a spouse opens no list and carries no generation number, only "+"
    // before the name.
    line_.assign("<DT>+");
    Rest(line);
  }

  void Close() override { run_.WriteHTMLLine("</DL>"); }

  void End() override {
    run_.WriteHTMLLine("</DL>");
    run_.HtmlFoot();
  }

 private:
  // Descendant and Spouse assign the buffer before calling this, so no text of the previous line
  // survives. The line gets the name, its facts, and the note when the descendants were already
  // listed, and is written as one line.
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

// Ancestors are written as plain lines with no enclosing list, and Generation writes a centred
// heading between them.
class ClassicAncestryRenderer final : public AncestryRenderer {
 public:
  explicit ClassicAncestryRenderer(ReportRun& run) : run_(run) {}

  void Begin(const PageHeading& /*page*/) override { run_.HtmlHead(); }

  void Generation(long long generation) override {
    run_.WriteHTMLLine("<BR><BR>");
    // The size is a relative font size, e.g. GenFontSize 2 gives SIZE='+2'. Here the colour is
    // quoted, while the register heading leaves it unquoted; pages are kept byte for byte, so each
    // keeps its own form.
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

// BeginPage links each generation to the page that holds it, and Generation writes the "G" anchor
// those links point to, so both must use the same numbering.
class ClassicRegisterRenderer final : public RegisterRenderer {
 public:
  explicit ClassicRegisterRenderer(ReportRun& run) : run_(run) {}

  // The head and the generation links: "Generations: [ 1 ] [ 2 ] ...".
  void BeginPage(const RegisterPage& page) override {
    run_.HtmlHead();
    std::string links = "Generations: ";
    // Generations count from 1 while the page list counts from 0. With pages {"a.htm", "b.htm"}, g
    // = 2 gives "[<A HREF='b.htm#G2'> 2</A> ] ".
    for (std::size_t g = 1; g <= page.generations->size(); ++g) {
      links += "[<A HREF='" + (*page.generations)[g - 1] + "#G" + std::to_string(g) + "'> " +
               std::to_string(g) + "</A> ] ";
    }
    run_.WriteHTMLLine("<CENTER>" + links + "</CENTER>");
  }

  void Generation(long long generation) override {
    const std::string gen = std::to_string(generation);
    run_.WriteHTMLLine("<HR><BR>");
    // This anchor is the target of the "#G" links that BeginPage writes on every page.
    run_.WriteHTMLLine("<A NAME = 'G" + gen + "'>");
    run_.WriteHTMLLine("<FONT SIZE='+" + std::to_string(run_.GenFontSize()) +
                       "' COLOR=" + run_.GenColour() + "><CENTER>" + GenerationWord(generation) +
                       " Generation</CENTER></FONT><P>");
  }

  void Entry(const RegisterEntry& entry) override {
    const std::string number = std::to_string(entry.number);
    // The entry number is both shown before the name and used as the anchor name around it.
    run_.WriteHTMLLine("<P>" + run_.NameFont() + number + ". " + "<A NAME='" + number + "'>" +
                       DisplayName(*entry.person) + "</A></FONT>");
    run_.WriteHTMLLine("<P>" + ClassicText(entry.parents));
    run_.WriteHTMLLine(ClassicText(entry.birth));
    run_.WriteHTMLLine(ClassicText(entry.death));
    for (const RegisterFamily& family : entry.families) {
      Marriage(family.marriage, "<P>");
      // A family without children shows only its marriage. With no spouse the sentence uses "He"
      // for Sex "M" and "She" for any other value, including an empty one.
      if (!family.withChildren) continue;
      run_.WriteHTMLLine(family.marriage.noSpouse
                             ? std::string("<P>") + (entry.person->Sex == "M" ? "He " : "She ") +
                                   "had the following children:"
                             : std::string("<P>They had the following children:"));
      run_.WriteHTMLLine("<OL TYPE=i>");
      for (const RegisterChild& child : family.children) Child(child);
      run_.WriteHTMLLine("</OL>");
    }
    // Without notes the entry ends after its families. Otherwise each note line is escaped and
    // ended with "<BR>".
    if (!entry.notes) return;
    run_.WriteHTMLLine("<P><U><I>Notes</I></U><P>");
    for (const std::string& line : NoteLines(*entry.notes)) {
      run_.WriteHTMLLine(HtmlEscape(line) + "<BR>");
    }
  }

  // The links to the pages before and after, centred, and the foot.
  void EndPage(const RegisterPage& page) override {
    // Next comes before Previous, with two non-breaking spaces between them when both are present.
    // A page with neither gets no centred line, only the foot.
    std::string turn;
    if (!page.next.empty()) turn = "<A HREF='" + page.next + "'> Next Generation </A>";
    if (!page.previous.empty()) {
      if (!turn.empty()) turn += "&nbsp;&nbsp;";
      turn += "<A HREF='" + page.previous + "'> Previous Generation </A>";
    }
    if (!turn.empty()) run_.WriteHTMLLine("<BR><BR><CENTER>" + turn + "</CENTER>");
    run_.HtmlFoot();
  }

 private:
  // The lead is "<P>" for the entry's own families and empty for a child's marriage. A further
  // marriage adds another "<P>" after the lead.
  void Marriage(const RegisterMarriage& marriage, std::string_view lead) {
    std::string line(lead);
    if (marriage.further) line += "<P>";
    line += ClassicText(marriage.marriage);
    run_.WriteHTMLLine(line);
    run_.WriteHTMLLine(ClassicText(marriage.spouseParents));
    run_.WriteHTMLLine(ClassicText(marriage.spouseBirth));
    run_.WriteHTMLLine(ClassicText(marriage.spouseDeath));
  }

  void Child(const RegisterChild& child) {
    // The line is e.g. "<LI> (M) - 3  ", with two spaces before the name. The name is linked only
    // when the child has a target.
    std::string line =
        "<LI> (" + HtmlEscape(child.person->Sex) + ") - " + std::to_string(child.number) + "  ";
    std::string name = DisplayName(*child.person);
    run_.WriteHTMLLine(
        line + (child.target.empty() ? name : "<A HREF='" + child.target + "'>" + name + "</A>"));
    run_.WriteHTMLLine("<BR>" + ClassicText(child.birth));
    run_.WriteHTMLLine(ClassicText(child.death));
    if (child.married) Marriage(child.marriage, "");
  }

  ReportRun& run_;
};

class ClassicRecordRenderer final : public RecordRenderer {
 public:
  explicit ClassicRecordRenderer(ReportRun& run) : run_(run) {}

  std::string Name(const Person& person) const override { return DisplayName(person); }
  // The dates as stored, untrimmed: " 9 NOV 1841" keeps its leading space.
  std::string Dates(const Person& person) const override {
    // Both dates empty give "(  - )".
    return "(" + HtmlEscape(person.BirtDate) + "  - " + HtmlEscape(person.DeatDate) + ")";
  }

  void BeginPage(const FamPages& /*pages*/, long long /*pageNo*/,
                 long long /*pageCount*/) override {
    run_.HtmlHead();
  }

  void Record(const FamilyRecord& record) override {
    const Person& self = *record.person;
    // Every record after the first on a page is set off by a break and a rule.
    if (!record.firstOnPage) {
      run_.WriteHTMLLine("<BR>");
      run_.WriteHTMLLine("<HR>");
    }
    // Each record is anchored by "I" and its RIN, e.g. RIN 42 gives "<A NAME='I42'></A>".
    run_.WriteHTMLLine("<A NAME='I" + std::to_string(self.Rin) + "'></A>");
    run_.WriteHTMLLine(run_.NameFont() + DisplayName(self) + "</FONT>");
    run_.WriteHTMLLine("<P>");
    // When dates are not shown, all four dated lines are skipped. Otherwise each label is passed
    // with its date and place to Sentences::FamRecText.
    if (record.datesShown) {
      for (auto [label, date, place] :
           {std::tuple{"Born.........: ", &self.BirtDate, &self.BirtPlac},
            {"Christeneded.: ", &self.BapmDate, &self.BapmPlac},
            {"Died.........: ", &self.DeatDate, &self.DeatPlac},
            {"Buried.......: ", &self.BuriDate, &self.BuriPlac}}) {
        run_.WriteHTMLLine(Sentences::FamRecText(label, *date, *place));
      }
    }
    // Occupation and reference are written as stored.
    if (!record.occupation.empty()) {
      run_.WriteHTMLLine("<I>Occupation...:</I>" + HtmlEscape(record.occupation) + "<BR>");
    }
    if (!record.reference.empty()) {
      run_.WriteHTMLLine("<I>Reference...:</I>" + HtmlEscape(record.reference) + "<BR>");
    }

    run_.WriteHTMLLine("<P>");
    // The flag in each pair chooses the label: true gives Father, false gives Mother.
    for (const auto& [father, parent] : record.parents) {
      run_.WriteHTMLLine((father ? "<I>Father..: </I>" : "<I>Mother..: </I>") + Link(parent) +
                         "<BR>");
    }

    for (const RecordFamily& family : record.families) {
      run_.WriteHTMLLine("<P>");
      run_.WriteHTMLLine("<U><I>Family </I>(" + family.marrNo + ")</U>");
      run_.WriteHTMLLine("<P>");
      // A spouse not found is written as plain "UNKNOWN" with no link.
      run_.WriteHTMLLine("<I>Spouse..: </I>" +
                         (family.spouse.found ? Link(family.spouse) : "UNKNOWN") + "<BR>");
      if (family.married) {
        run_.WriteHTMLLine(Sentences::FamRecText("Married.: ", family.marrDate, family.marrPlac));
      }
      if (family.divorced) run_.WriteHTMLLine("<I>   Divorced: </I>Y<BR>");
      if (family.childRows) {
        run_.WriteHTMLLine("<P><UL>");
        for (const RecordRelative& child : family.children) {
          // An omitted child keeps the link but loses the dates, leaving only the trailing space.
          run_.WriteHTMLLine("<LI>" + Link(child) + " " + (child.omitted ? "" : child.dates));
        }
      }
      run_.WriteHTMLLine("</UL><P><BR>");
    }

    if (!record.notes) return;
    run_.WriteHTMLLine("<P><U><I>Notes</I></U><P>");
    for (const std::string& line : NoteLines(*record.notes)) {
      run_.WriteHTMLLine(HtmlEscape(line) + "<BR>");
    }
  }

  // The index links are built with PageName, so they follow the run's file prefix and extension.
  void EndPage(bool withIndex) override {
    if (withIndex) {
      run_.WriteHTMLLine("<BR><BR><CENTER>Back to the <A HREF='" + run_.PageName("indx") +
                         "'>Name Index</A></CENTER>");
      run_.WriteHTMLLine("<BR><BR><CENTER>Back to the <A HREF='" + run_.PageName("surn") +
                         "'>Surname List</A></CENTER>");
    }
    run_.HtmlFoot();
  }

  // The surname list and name index are written by FamReportSurnameList, and its result is
  // returned unchanged.
  bool Index(const FamPages& pages, bool withGendex) override {
    return FamReportSurnameList(run_, pages, withGendex);
  }

 private:
  static std::string Link(const RecordRelative& relative) {
    return "<A HREF='" + relative.href + "'>" + relative.name + "</A>";
  }

  ReportRun& run_;
};

}  // namespace

// Each factory returns a new renderer that holds only a reference to the run, so the run must
// outlive the renderer it is given to.
std::unique_ptr<RecordRenderer> ClassicRecords(ReportRun& run) {
  return std::make_unique<ClassicRecordRenderer>(run);
}

std::unique_ptr<RegisterRenderer> ClassicRegister(ReportRun& run) {
  return std::make_unique<ClassicRegisterRenderer>(run);
}

std::unique_ptr<AncestryRenderer> ClassicAncestry(ReportRun& run) {
  return std::make_unique<ClassicAncestryRenderer>(run);
}

std::unique_ptr<DescendancyRenderer> ClassicDescendancy(ReportRun& run) {
  return std::make_unique<ClassicDescendancyRenderer>(run);
}

}  // namespace kw::report
