// The modern renderers: the lineage reports as HTML5, with the words from the phrasebook.
// Every text of the content is escaped here, once.
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/Text.h"
#include "report/FamReport.h"
#include "report/Phrasebook.h"
#include "report/Renderer.h"
#include "report/ReportRun.h"
#include "report/SurnameList.h"

namespace kw::report {

namespace {

using common::HtmlEscape;

// Every word of these renderers comes from the English phrasebook.
const Phrasebook& Words() { return Phrasebook::English(); }

// How many generations of an outline indent; deeper ones stand at the same place, their
// generation number telling them apart, so a line of seventy generations fits a phone.
constexpr long long kIndentedGenerations = 8;

// Gives the phrasebook key of a fact's mark. A value outside the four cases falls back to the
// birth mark.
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
  // The date is escaped and the mark is taken from the phrasebook. A birth "1 Jan 1800" and a
  // death "1850" give " - " + birth mark + " 1 Jan 1800, " + death mark + " 1850". No facts give
  // "".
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

  // The first call for a RIN writes the entry with its id and search entry, and every later call
  // gives a link back to it.
  std::string Of(const Person& person, const std::string& page) {
    const std::string rin = std::to_string(person.Rin);
    std::string name = ReportRun::ShownName(person);
    // insert fails for a RIN already named, and that call returns only the link.
    if (!named_.insert(person.Rin).second) {
      return "<a class=\"name\" href=\"#I" + rin + "\">" + name + "</a>";
    }
    // The search points at the entry on the page the renderer is writing.
    run_.AddToSearch(person, page + "#I" + rin);
    const std::string outside = run_.PersonPage(person.Rin);
    if (!outside.empty()) name = "<a href=\"" + HtmlEscape(outside, true) + "\">" + name + "</a>";
    return "<span class=\"name\" id=\"I" + rin + "\">" + name + "</span>";
  }

 private:
  ReportRun& run_;
  // The RINs already written by this renderer. The set is never cleared, so it holds across the
  // pages of its run.
  std::unordered_set<long long> named_;
};

class ModernDescendancyRenderer final : public DescendancyRenderer {
 public:
  explicit ModernDescendancyRenderer(ReportRun& run) : run_(run), names_(run) {}

  // Sets the navigation label "lineage.of" with the start person's name, then opens the outline.
  void Begin(const PageHeading& page) override {
    page_ = page.file;
    run_.SetNav({{}, {}, Words().Format("lineage.of", {ReportRun::ShownNameText(*page.of)}), {}});
    run_.HtmlHead();
    run_.WriteHTMLLine("<div class=\"outline\">");
  }

  // Each line opens a list and item that Close ends. The caller nests descendants by calling Close
  // after a line's children. Generation 9 and deeper get class "deep" instead of a further indent.
  void Descendant(const DescLine& line) override {
    std::string text =
        line.generation > kIndentedGenerations ? "<ul class=\"deep\"><li>" : "<ul><li>";
    text += "<span class=\"gen\">" + std::to_string(line.generation) + ".</span> ";
    text += names_.Of(*line.person, page_);
    text += FactsHtml(line.facts);
    // Marks a descendant whose descent already stands above in the outline.
    if (line.shownAbove) text += " " + Words().Text("lineage.descent-above");
    run_.WriteHTMLLine(text);
  }

  void Spouse(const DescLine& line) override {
    // A spouse with no person shows the phrasebook's word for unknown.
    if (line.person == nullptr) {
      run_.WriteHTMLLine("<div class=\"spouse\">+ " + Words().Text("person.unknown") + "</div>");
      return;
    }
    run_.WriteHTMLLine("<div class=\"spouse\">+ " + names_.Of(*line.person, page_) +
                       FactsHtml(line.facts) + "</div>");
  }

  // Ends the list that one Descendant opened, so each Descendant call needs its own Close.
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
    run_.SetNav({{}, {}, Words().Format("lineage.of", {ReportRun::ShownNameText(*page.of)}), {}});
    run_.HtmlHead();
  }

  // The heading waits for the generation's first line: a generation whose every line stands
  // above a reference has none.
  void Generation(long long generation) override { pending_ = generation; }

  // An ancestor numbered n is a parent of number n / 2. Halving walks down the line: 13 checks 6,
  // 3 and 1. If 6 was a "see" reference, 13 stands above it and is skipped.
  void Ancestor(const AncestorLine& line) override {
    for (long long above = line.number / 2; above >= 1; above /= 2) {
      if (references_.contains(above)) return;  // stands above an entry already written
    }
    // The heading waiting from Generation is written before the first line that is kept. The
    // previous generation's list is closed first.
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
    // The first entry for a RIN keeps its number. A later line for the same RIN becomes a
    // reference.
    auto [known, isNew] = first_.try_emplace(person.Rin, line.number);
    if (!isNew) {
      // Recording the reference's number makes every line above it (its ancestors) skip.
      references_.insert(line.number);
      // The reference shows the first entry's number and links to that entry's "I" + RIN id.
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

  // Closes the last generation's list, if any, before the foot.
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
  // Zero means no heading waits. Generation sets it and the first kept Ancestor clears it.
  long long pending_ = 0;  // the generation whose heading waits for its first line
  std::unordered_map<long long, long long> first_;  // RIN -> the number of their entry
  std::unordered_set<long long> references_;        // the numbers that read "see"
};

// A sentence as HTML: the words from the phrasebook, everything else escaped.
std::string SentenceHtml(const Sentence& sentence) {
  // Words are escaped, and plain parts are escaped in the default case. Names come from ShownName,
  // and notes from ModernNoteParagraphs, which escapes them.
  std::string out;
  for (const Part& part : sentence.parts) {
    switch (part.kind) {
      case Part::Kind::Word:
        out += HtmlEscape(Words().Text(part.key));
        break;
      case Part::Kind::Person: {
        // A Person is built from the part's name fields alone so the name is formatted as
        // ShownName does for everyone else.
        Person named;
        named.GivenNames = part.text;
        named.Surname = part.surname;
        named.Titl = part.title;
        const std::string name = ReportRun::ShownName(named);
        out += part.target.empty()
                   ? name
                   : "<a href=\"" + HtmlEscape(part.target, true) + "\">" + name + "</a>";
        break;
      }
      case Part::Kind::Break:
        out += "<br>";
        break;
      // Inside a sentence the note's paragraphs are joined by line breaks, since the whole
      // sentence ends up in one paragraph.
      case Part::Kind::Note: {
        std::string lines;
        for (const std::string& paragraph : ModernNoteParagraphs(part.text)) {
          lines += (lines.empty() ? "" : "<br>") + paragraph;
        }
        out += lines;
        break;
      }
      default:
        out += HtmlEscape(part.text);
        break;
    }
  }
  return out;
}

// Sentences one after another, without the space the last one ends with.
std::string SentencesHtml(std::initializer_list<const Sentence*> sentences) {
  // Trailing spaces are stripped, so a row of empty sentences gives "" and Paragraph then writes
  // nothing.
  std::string out;
  for (const Sentence* sentence : sentences) out += SentenceHtml(*sentence);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The Modified Register: a section per entry with a heading, paragraphs of sentences and the
// children as an ordered list; the generation links and the turn of the pages in navigation
// paragraphs.
class ModernRegisterRenderer final : public RegisterRenderer {
 public:
  explicit ModernRegisterRenderer(ReportRun& run) : run_(run) {}

  // The navigation is set only for pages of a generation (above 0). Each generation link points at
  // its page and its "G" anchor: generations {"a", "a", "b"} give a#G1, a#G2 and b#G3.
  void BeginPage(const RegisterPage& page) override {
    page_ = page.file;
    if (page.generation > 0) {
      run_.SetNav({page.previous,
                   {},
                   Words().Format("lineage.generation", {std::to_string(page.generation)}),
                   {}});
    }
    run_.HtmlHead();
    std::string links;
    for (std::size_t g = 1; g <= page.generations->size(); ++g) {
      links += " <a href=\"" + HtmlEscape((*page.generations)[g - 1], true) + "#G" +
               std::to_string(g) + "\">" + std::to_string(g) + "</a>";
    }
    run_.WriteHTMLLine("<p class=\"generations\">" +
                       HtmlEscape(Words().Text("lineage.generations")) + links + "</p>");
  }

  void Generation(long long generation) override {
    const std::string gen = std::to_string(generation);
    // The id "G" + number is the anchor the generation links point at.
    run_.WriteHTMLLine("<h2 class=\"generation\" id=\"G" + gen + "\">" +
                       HtmlEscape(Words().Format("lineage.generation", {gen})) + "</h2>");
  }

  // The section's id is the entry's number and the name's id is "I" + RIN, the target of the
  // search entry.
  void Entry(const RegisterEntry& entry) override {
    const Person& self = *entry.person;
    const std::string number = std::to_string(entry.number);
    const std::string rin = std::to_string(self.Rin);
    run_.AddToSearch(self, page_ + "#I" + rin);
    std::string name = ReportRun::ShownName(self);
    const std::string outside = run_.PersonPage(self.Rin);
    if (!outside.empty()) name = "<a href=\"" + HtmlEscape(outside, true) + "\">" + name + "</a>";
    run_.WriteHTMLLine("<section class=\"entry\" id=\"" + number + "\">");
    run_.WriteHTMLLine("<h3><span class=\"num\">" + number +
                       ".</span> <span class=\"name\" id=\"I" + rin + "\">" + name +
                       "</span></h3>");
    // Parents, birth and death form one paragraph, left out when all three are empty.
    Paragraph(SentencesHtml({&entry.parents, &entry.birth, &entry.death}));
    for (const RegisterFamily& family : entry.families) {
      Paragraph(MarriageHtml(family.marriage));
      // A family without children gets its marriage paragraph alone.
      if (!family.withChildren) continue;
      // Without a spouse the children's heading follows the entry person's sex. Otherwise the
      // couple's wording is used.
      Paragraph(HtmlEscape(family.marriage.noSpouse
                               ? Words().Text("lineage.children", GenderOf(self.Sex))
                               : Words().Text("lineage.children.couple")));
      run_.WriteHTMLLine("<ol class=\"children\">");
      for (const RegisterChild& child : family.children) Child(child);
      run_.WriteHTMLLine("</ol>");
    }
    if (entry.notes) {
      std::vector<std::string> paragraphs = ModernNoteParagraphs(*entry.notes);
      // Notes that give no paragraph write no notes section.
      if (!paragraphs.empty()) {
        run_.WriteHTMLLine("<section class=\"notes\">");
        run_.WriteHTMLLine("<h4>" + HtmlEscape(Words().Text("lineage.notes")) + "</h4>");
        for (const std::string& paragraph : paragraphs) Paragraph(paragraph);
        run_.WriteHTMLLine("</section>");
      }
    }
    run_.WriteHTMLLine("</section>");
  }

  // The next-generation link comes before the previous one, and the two are joined by a middle
  // dot. A page with neither writes no paragraph.
  void EndPage(const RegisterPage& page) override {
    std::vector<std::string> links;
    if (!page.next.empty()) {
      links.push_back("<a rel=\"next\" href=\"" + HtmlEscape(page.next, true) + "\">" +
                      HtmlEscape(Words().Text("lineage.next-generation")) + "</a>");
    }
    if (!page.previous.empty()) {
      links.push_back("<a rel=\"prev\" href=\"" + HtmlEscape(page.previous, true) + "\">" +
                      HtmlEscape(Words().Text("lineage.previous-generation")) + "</a>");
    }
    if (!links.empty()) {
      std::string line = "<p class=\"turn\">";
      for (std::size_t i = 0; i < links.size(); ++i) line += (i > 0 ? " \u00b7 " : "") + links[i];
      run_.WriteHTMLLine(line + "</p>");
    }
    run_.HtmlFoot();
  }

 private:
  // Empty HTML writes no paragraph.
  void Paragraph(const std::string& html) {
    if (!html.empty()) run_.WriteHTMLLine("<p>" + html + "</p>");
  }

  static std::string MarriageHtml(const RegisterMarriage& marriage) {
    return SentencesHtml({&marriage.marriage, &marriage.spouseParents, &marriage.spouseBirth,
                          &marriage.spouseDeath});
  }

  // A child with a target links there and gets no id. Birth, death and marriage follow on lines of
  // their own when present.
  void Child(const RegisterChild& child) {
    const std::string name = ReportRun::ShownName(*child.person);
    std::string line = "<li><span class=\"num\">" + std::to_string(child.number) + ".</span> ";
    line += child.target.empty() ? "<span class=\"name\">" + name + "</span>"
                                 : "<a class=\"name\" href=\"" + HtmlEscape(child.target, true) +
                                       "\">" + name + "</a>";
    const std::string about = SentencesHtml({&child.birth, &child.death});
    if (!about.empty()) line += "<br>" + about;
    if (child.married) {
      const std::string married = MarriageHtml(child.marriage);
      if (!married.empty()) line += "<br>" + married;
    }
    run_.WriteHTMLLine(line + "</li>");
  }

  ReportRun& run_;
  std::string page_;
};

// "<dt>label</dt><dd>date, place</dd>", or nothing when both are empty.
std::string EventRow(std::string_view label, std::string_view date, std::string_view place) {
  // Date and place are trimmed. A date "" and a place "Boston" give a row with just "Boston". Both
  // empty give "", and the caller drops that row.
  std::string_view d = common::Trim(date), p = common::Trim(place);
  if (d.empty() && p.empty()) return {};
  std::string text = HtmlEscape(d);
  if (!p.empty()) text += (d.empty() ? "" : ", ") + HtmlEscape(p);
  return "<dt>" + HtmlEscape(label) + "</dt><dd>" + text + "</dd>";
}

// The Family Group Records: each record an article with a heading, the events and the parents
// as description lists, each family a section with its children as a list, the notes as
// paragraphs.
class ModernRecordRenderer final : public RecordRenderer {
 public:
  explicit ModernRecordRenderer(ReportRun& run) : run_(run) {}

  // Name and Dates let the shared record code format relatives as these pages do.
  std::string Name(const Person& person) const override { return ReportRun::ShownName(person); }
  std::string Dates(const Person& person) const override { return run_.Years(person); }

  // Previous and next follow the page numbers: page 1 of 3 links only next to Page(2), and page 3
  // of 3 links only back to Page(2).
  void BeginPage(const FamPages& pages, long long pageNo, long long pageCount) override {
    PageNav nav;
    nav.label = Words().Format("nav.page", {std::to_string(pageNo)});
    if (pageNo > 1) nav.prev = pages.Page(pageNo - 1);
    if (pageNo < pageCount) nav.next = pages.Page(pageNo + 1);
    run_.SetNav(std::move(nav));
    run_.HtmlHead();
  }

  void Record(const FamilyRecord& record) override {
    const Person& self = *record.person;
    // With the index the search takes everybody in name order there; otherwise here.
    if (!run_.Settings().SurnameList) run_.AddToSearch(self, record.href);
    std::vector<std::string> facts;
    // Events show only when record.datesShown allows. The occupation and reference rows are added
    // regardless.
    if (record.datesShown) {
      for (std::string row : {EventRow(Words().Text("event.BIRT"), self.BirtDate, self.BirtPlac),
                              EventRow(Words().Text("event.BAPM"), self.BapmDate, self.BapmPlac),
                              EventRow(Words().Text("event.DEAT"), self.DeatDate, self.DeatPlac),
                              EventRow(Words().Text("event.BURI"), self.BuriDate, self.BuriPlac)}) {
        if (!row.empty()) facts.push_back(std::move(row));
      }
    }
    if (std::string_view occupation = common::Trim(record.occupation); !occupation.empty()) {
      facts.push_back(Row("record.occupation", HtmlEscape(occupation)));
    }
    if (std::string_view reference = common::Trim(record.reference); !reference.empty()) {
      facts.push_back(Row("record.reference", HtmlEscape(reference)));
    }

    // The article's id "I" + RIN makes the record a target within its page.
    run_.WriteHTMLLine("<article class=\"record\" id=\"I" + std::to_string(self.Rin) + "\">");
    run_.WriteHTMLLine("<h2 class=\"name\">" + Outside(self.Rin, ReportRun::ShownName(self)) +
                       "</h2>");
    List("<dl class=\"facts\">", facts, "</dl>");
    std::vector<std::string> parents;
    // Each pair tells whether the parent is the father, and the relative to link.
    for (const auto& [father, parent] : record.parents) {
      parents.push_back(Row(father ? "record.father" : "record.mother", Link(parent)));
    }
    List("<dl class=\"facts parents\">", parents, "</dl>");

    for (const RecordFamily& family : record.families) Family(family);
    if (record.notes) {
      std::vector<std::string> paragraphs = ModernNoteParagraphs(*record.notes);
      for (std::string& paragraph : paragraphs) paragraph = "<p>" + paragraph + "</p>";
      // The '\n' in `open` makes List write the heading and the notes section's opening as two
      // lines.
      List("<section class=\"notes\">\n<h3>" + HtmlEscape(Words().Text("lineage.notes")) + "</h3>",
           paragraphs, "</section>");
    }
    run_.WriteHTMLLine("</article>");
  }

  // The foot is written the same way with or without the index.
  void EndPage(bool /*withIndex*/) override { run_.HtmlFoot(); }

  // Returns what ModernSurnameList returns: false when its first walk is cancelled, otherwise
  // whether gendex.txt was opened.
  bool Index(const FamPages& pages, bool withGendex) override {
    return ModernSurnameList(run_, pages, withGendex);
  }

 private:
  // The label is escaped. `html` must already be HTML.
  static std::string Row(std::string_view key, const std::string& html) {
    return "<dt>" + HtmlEscape(Words().Text(key)) + "</dt><dd>" + html + "</dd>";
  }

  // The href is escaped, and the relative's name is written as the caller prepared it.
  static std::string Link(const RecordRelative& relative) {
    return "<a href=\"" + HtmlEscape(relative.href, true) + "\">" + relative.name + "</a>";
  }

  // The name linked to the person's page outside the report, when there is one.
  std::string Outside(long long rin, const std::string& name) const {
    const std::string page = run_.PersonPage(rin);
    return page.empty() ? name : "<a href=\"" + HtmlEscape(page, true) + "\">" + name + "</a>";
  }

  // `open`, the lines and `close`, or nothing without lines.
  void List(const std::string& open, const std::vector<std::string>& lines,
            std::string_view close) {
    // No lines means no opening and no closing either, so no empty list or heading is written.
    if (lines.empty()) return;
    std::size_t from = 0;
    // `open` is written one line per '\n'-separated piece. "<h4>…</h4>\n<ol class=\"children\">"
    // gives two lines.
    for (std::size_t at = open.find('\n');; at = open.find('\n', from)) {
      run_.WriteHTMLLine(
          open.substr(from, at == std::string::npos ? std::string::npos : at - from));
      if (at == std::string::npos) break;
      from = at + 1;
    }
    for (const std::string& line : lines) run_.WriteHTMLLine(line);
    run_.WriteHTMLLine(close);
  }

  void Family(const RecordFamily& family) {
    // The marriage number shows in parentheses after the heading when it is not blank.
    std::string number(common::Trim(family.marrNo));
    run_.WriteHTMLLine("<section class=\"family\">");
    run_.WriteHTMLLine("<h3>" + HtmlEscape(Words().Text("record.family")) +
                       (number.empty() ? "" : " (" + HtmlEscape(number) + ")") + "</h3>");
    run_.WriteHTMLLine("<dl class=\"facts\">");
    // A spouse not found shows the phrasebook's word for unknown instead of a link.
    run_.WriteHTMLLine(Row("person.spouse", family.spouse.found
                                                ? Link(family.spouse)
                                                : HtmlEscape(Words().Text("person.unknown"))));
    if (family.married) {
      // EventRow gives "" when the marriage has neither a date nor a place, and that is written as
      // the line.
      run_.WriteHTMLLine(EventRow(Words().Text("event.MARR"), family.marrDate, family.marrPlac));
    }
    if (family.divorced)
      run_.WriteHTMLLine(Row("record.divorced", HtmlEscape(Words().Text("record.yes"))));
    run_.WriteHTMLLine("</dl>");
    std::vector<std::string> lines;
    for (const RecordRelative& child : family.children) {
      lines.push_back(
          "<li>" + Link(child) +
          (child.dates.empty() ? "" : " <span class=\"years\">" + child.dates + "</span>") +
          "</li>");
    }
    // Children go under a heading in an ordered list. With no children both the heading and the
    // list are left out.
    List("<h4>" + HtmlEscape(Words().Text("record.children")) + "</h4>\n<ol class=\"children\">",
         lines, "</ol>");
    run_.WriteHTMLLine("</section>");
  }

  ReportRun& run_;
};

}  // namespace

std::unique_ptr<RecordRenderer> ModernRecords(ReportRun& run) {
  return std::make_unique<ModernRecordRenderer>(run);
}

// Blank lines (after trimming) split the paragraphs. Other line breaks become <br>, and each line
// is escaped. "a\r\nb\n\n\nc" gives ["a<br>b", "c"], and an empty note gives no paragraph.
std::vector<std::string> ModernNoteParagraphs(std::string_view note) {
  // Paragraphs at empty lines; the other line breaks stay line breaks.
  std::vector<std::string> paragraphs(1);
  std::size_t start = 0;
  // Using <= handles the text after the last newline. start = end + 1 then passes the end and
  // stops the loop.
  while (start <= note.size()) {
    std::size_t end = note.find('\n', start);
    if (end == std::string_view::npos) end = note.size();
    std::string_view raw = note.substr(start, end - start);
    // A line ending in CRLF loses its carriage return.
    if (raw.ends_with('\r')) raw.remove_suffix(1);
    std::string_view line = common::Trim(raw);
    if (line.empty()) {
      // A run of blank lines opens only one new paragraph, since a paragraph is started only after
      // a non-empty one.
      if (!paragraphs.back().empty()) paragraphs.emplace_back();
    } else {
      if (!paragraphs.back().empty()) paragraphs.back() += "<br>";
      paragraphs.back() += HtmlEscape(line);
    }
    start = end + 1;
  }
  // A note ending in blank lines would leave an empty last paragraph, which is removed here.
  if (paragraphs.back().empty()) paragraphs.pop_back();
  return paragraphs;
}

std::unique_ptr<RegisterRenderer> ModernRegister(ReportRun& run) {
  return std::make_unique<ModernRegisterRenderer>(run);
}

std::unique_ptr<AncestryRenderer> ModernAncestry(ReportRun& run) {
  return std::make_unique<ModernAncestryRenderer>(run);
}

std::unique_ptr<DescendancyRenderer> ModernDescendancy(ReportRun& run) {
  return std::make_unique<ModernDescendancyRenderer>(run);
}

}  // namespace kw::report
