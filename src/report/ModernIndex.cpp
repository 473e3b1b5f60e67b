// The modern surname list and index of names.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Collation.h"
#include "common/Names.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "report/FamReport.h"
#include "report/Gendex.h"
#include "report/Person.h"
#include "report/Phrasebook.h"
#include "report/ReportRun.h"
#include "report/SurnameList.h"

namespace kw::report {

namespace {

using common::HtmlEscape;
using common::Trim;

// Section key for empty or blank surnames and for surnames that sort before "A". SectionLabel
// shows it as "#", and it becomes the anchor "L0" and the page name "indx-0".
constexpr std::string_view kBefore = "0";  // names that sort before A
// Section key for names that sort after "Z" but do not start with a z. SectionLabel shows the
// phrasebook's "index.other" for it.
constexpr std::string_view kOther = "1";   // names after the Z ones in other scripts

// The A-Z bar: a link for every section that has names, the current one marked.
std::string LetterBar(const std::vector<std::string>& used, std::string_view current,
                      const std::function<std::string(const std::string&)>& href) {
  // The bar lists the sections in the order of `used`. HtmlEscape's second argument is true
  // wherever the text goes inside a quoted attribute.
  std::string bar = "<nav aria-label=\"" +
                    HtmlEscape(Phrasebook::English().Text("index.letters"), true) +
                    "\"><ul class=\"letters\">";
  for (const std::string& key : used) {
    std::string label = HtmlEscape(SectionLabel(key));
    // The current section is plain text marked with aria-current instead of a link. An empty
    // `current`, as on the surname list and the index's first page, marks none.
    if (key == current) {
      bar += "<li><strong aria-current=\"page\">" + label + "</strong></li>";
    } else {
      bar += "<li><a href=\"" + HtmlEscape(href(key), true) + "\">" + label + "</a></li>";
    }
  }
  return bar + "</ul></nav>";
}

// One pass over the names in name order: for every person the section and the snapshot.
template <typename Visit>
bool EachName(ReportRun& gs, db::Recordset& indi, const FamPages& pages, Visit visit) {
  // The last section is kept across callbacks and handed to IndexSection as its hint, so the walk
  // starts its letter search from the section it is already in.
  std::string section;
  // A cancel makes the callback return false, which stops the walk. Callers treat a false result
  // as not done and stop their pass.
  return EachInNameOrder(*gs.Tree().Db, indi, *pages.numbers,
                         [&](const Person& person, long long seqNo) {
                           if (gs.CancelPressed()) return false;
                           section = IndexSection(person.Surname, section);
                           // The visitor gets the person as gs.Shown gives them, not the raw
                           // record, together with the sequence number that FamPages maps to a
                           // page and link.
                           visit(section, gs.Shown(person), seqNo);
                           return true;
                         });
}

// The index page of one section, built from "indx-" plus the key. Key "B" gives PageName("indx-B")
// and key "0" gives PageName("indx-0").
std::string IndexPage(const ReportRun& gs, std::string_view key) {
  return gs.PageName("indx-" + std::string(key));
}

}  // namespace

// A name belongs to the last letter L for which the one-letter text L sorts at or before it.
// "Baker": "A" and "B" sort at or before it, "C" does not, so the section is "B". A name that
// climbs to "Z" without starting with z goes to kOther.
std::string IndexSection(std::string_view surname, std::string_view hint) {
  std::string_view name = Trim(surname);
  auto sortsFrom = [&](char letter) {
    return common::CompareText(std::string_view(&letter, 1), name) <= 0;
  };
  // An empty or blank surname, or one that sorts before "A", goes to kBefore.
  if (name.empty() || !sortsFrom('A')) return std::string(kBefore);
  // Walking in name order the section is that of the name before, or a later one.
  char letter = 'A';
  // The hint is used only when it is a single letter A to Z that still sorts at or before the
  // name. Otherwise the climb starts at "A", as it does after kBefore or kOther.
  if (hint.size() == 1 && hint[0] >= 'A' && hint[0] <= 'Z' && sortsFrom(hint[0])) letter = hint[0];
  while (letter < 'Z' && sortsFrom(static_cast<char>(letter + 1))) ++letter;
  if (letter == 'Z' && !common::StartsWithText(name, "z")) return std::string(kOther);
  return std::string(1, letter);
}

// Maps a section key to its visible text: kBefore as "#", kOther as the phrasebook word, and a
// letter as itself.
std::string SectionLabel(std::string_view key) {
  if (key == kBefore) return "#";
  if (key == kOther) return Phrasebook::English().Text("index.other");
  return std::string(key);
}

// Makes three passes: one walk to collect the surnames and sections, writing of the surname list
// and index pages, then a second walk that writes the section pages, the search entries and
// gendex.txt. It returns false only when the first walk is cancelled. Otherwise it returns whether
// a gendex sink was opened, even after a later cancel.
bool ModernSurnameList(ReportRun& gs, const FamPages& pages, bool withGendex) {
  db::Recordset& indi = *gs.Tree().IndiTbl;

  // First pass: the surnames with their counts and years, and the sections in use.
  struct Surname {
    std::string name, section;
    // The first person with this surname in name order. The surname list links to their entry "I"
    // + RIN on the section page.
    long long firstRin = 0;
    long long people = 0;
    // Zero means no year found, so the years column stays empty.
    int from = 0, to = 0;
  };
  std::vector<Surname> surnames;
  std::vector<std::pair<std::string, long long>> sections;  // key, names
  bool done =
      EachName(gs, indi, pages, [&](const std::string& section, const Person& person, long long) {
        std::string name(Trim(person.Surname));
        // Rows are grouped by adjacent equal trimmed surnames, so the grouping relies on the
        // walk's name order keeping each surname together.
        if (surnames.empty() || surnames.back().name != name) {
          surnames.push_back({name, section, person.Rin, 0, 0, 0});
        }
        Surname& s = surnames.back();
        ++s.people;
        // Hidden people and people whose dates the rule omits still count in `people`, but they
        // give no years.
        if (!gs.Hidden(person.Rin) && !report::DatesOmitted(&person, gs.Rule())) {
          for (std::string_view date :
               {person.BirtDate, person.BapmDate, person.DeatDate, person.BuriDate}) {
            // Only positive years count. Birth 1820, burial 1891 and death 1890 give from 1820 and
            // to 1891, shown as "1820–1891".
            if (int year = common::DateYear(date); year > 0) {
              s.from = s.from == 0 ? year : std::min(s.from, year);
              s.to = std::max(s.to, year);
            }
          }
        }
        // Sections are kept in the order met, each with its count of names. That order becomes
        // `used` and the order of the pages.
        if (sections.empty() || sections.back().first != section) sections.emplace_back(section, 0);
        ++sections.back().second;
      });
  // A cancel in the first walk writes no page at all.
  if (!done) return false;
  std::vector<std::string> used;
  for (const auto& [key, count] : sections) used.push_back(key);

  // The surname list.
  gs.OpenPage(gs.PageName("surn"));
  gs.SetNav({{}, {}, Phrasebook::English().Text("nav.surnames"), {}});
  gs.HtmlHead();
  // On the surname list the bar links to anchors on the same page, "#L" + key, matching the h2 ids
  // written below.
  gs.WriteHTMLLine(LetterBar(used, {}, [](const std::string& key) { return "#L" + key; }));
  std::string open;
  for (const Surname& s : surnames) {
    // A change of section closes the previous table and opens a heading and table of its own.
    if (s.section != open) {
      if (!open.empty()) gs.WriteHTMLLine("</tbody></table>");
      open = s.section;
      gs.WriteHTMLLine("<h2 id=\"L" + open + "\">" + HtmlEscape(SectionLabel(open)) + "</h2>");
      const Phrasebook& words = Phrasebook::English();
      gs.WriteHTMLLine("<table><thead><tr><th scope=\"col\">" +
                       HtmlEscape(words.Text("index.surname")) + "</th><th scope=\"col\">" +
                       HtmlEscape(words.Text("index.people")) + "</th><th scope=\"col\">" +
                       HtmlEscape(words.Text("index.years")) + "</th></tr></thead><tbody>");
    }
    // A surname of white space alone would make a link nobody can see or press.
    std::string shown =
        common::StripWhiteSpace(s.name).empty() ? std::string("[no surname]") : HtmlEscape(s.name);
    std::string years;
    // Years show only when some year was found. from == to gives one year, for example "1850".
    if (s.from > 0) {
      years = s.from == s.to ? std::to_string(s.from)
                             : std::to_string(s.from) + "\u2013" + std::to_string(s.to);
    }
    // Links to the first bearer's list item on their section's page, the "I" + RIN id written in
    // the last pass.
    gs.WriteHTMLLine(
        "<tr><td><a href=\"" +
        HtmlEscape(IndexPage(gs, s.section) + "#I" + std::to_string(s.firstRin), true) + "\">" +
        shown + "</a></td><td>" + std::to_string(s.people) + "</td><td>" + years + "</td></tr>");
  }
  if (!open.empty()) gs.WriteHTMLLine("</tbody></table>");
  gs.HtmlFoot();
  gs.ClosePage();
  // The surname rows are no longer needed, so their memory is freed before the second walk.
  surnames.clear();
  surnames.shrink_to_fit();

  // The index: the letters, then a page for each.
  gs.OpenPage(gs.PageName("indx"));
  gs.SetNav({{}, {}, Phrasebook::English().Text("nav.index"), {}});
  gs.HtmlHead();
  gs.WriteHTMLLine(
      LetterBar(used, {}, [&gs](const std::string& key) { return IndexPage(gs, key); }));
  gs.WriteHTMLLine(
      "<table><thead><tr><th scope=\"col\">" +
      HtmlEscape(Phrasebook::English().Text("index.letter")) + "</th><th scope=\"col\">" +
      HtmlEscape(Phrasebook::English().Text("index.names")) + "</th></tr></thead><tbody>");
  for (const auto& [key, count] : sections) {
    gs.WriteHTMLLine("<tr><td><a href=\"" + HtmlEscape(IndexPage(gs, key), true) + "\">" +
                     HtmlEscape(SectionLabel(key)) + "</a></td><td>" + std::to_string(count) +
                     "</td></tr>");
  }
  gs.WriteHTMLLine("</tbody></table>");
  gs.HtmlFoot();
  gs.ClosePage();

  // The walk of the letter pages writes gendex.txt too.
  std::unique_ptr<PageSink> gendex;
  // Without withGendex `gendex` stays null, and every gendex step below is skipped.
  if (withGendex) gendex = gs.OpenBeside("gendex.txt", PageSink::Kind::PlainText);

  // `at` indexes `used`. The second walk meets the sections in the same name order, so `at` only
  // moves forward.
  std::size_t at = 0;  // the section whose page is open
  bool pageOpen = false;
  auto close = [&] {
    if (!pageOpen) return;
    gs.WriteHTMLLine("</ul>");
    gs.HtmlFoot();
    gs.ClosePage();
    pageOpen = false;
  };
  done = EachName(
      gs, indi, pages, [&](const std::string& section, const Person& person, long long seqNo) {
        // A section page is opened on the first name and whenever the section changes, closing the
        // page before it.
        if (!pageOpen || used[at] != section) {
          if (pageOpen) {
            close();
            ++at;
          }
          while (at < used.size() && used[at] != section) ++at;
          gs.OpenPage(IndexPage(gs, section));
          PageNav nav;
          nav.label = Phrasebook::English().Format("nav.index.section", {SectionLabel(section)});
          if (at > 0) nav.prev = IndexPage(gs, used[at - 1]);
          if (at + 1 < used.size()) nav.next = IndexPage(gs, used[at + 1]);
          gs.SetNav(std::move(nav));
          gs.HtmlHead();
          gs.WriteHTMLLine(LetterBar(used, section,
                                     [&gs](const std::string& key) { return IndexPage(gs, key); }));
          gs.WriteHTMLLine("<ul class=\"names\">");
          pageOpen = true;
        }
        if (gendex) {
          // The living are withheld from it: `person` as shown is the whole person for the others.
          if (std::optional<std::string> line = GendexLineOf(gs, person, pages.PageOf(seqNo))) {
            gendex->WriteHTMLLine(*line);
          }
        }
        // Every name is added to the search here. ModernRecordRenderer::Record leaves the search
        // to this walk when the surname list is on.
        gs.AddToSearch(person, pages.Href(seqNo, person.Rin));
        // "SURNAME, Given names Title"; without a surname the display name.
        std::string name(
            Trim(Trim(person.Surname).empty()
                     ? common::IndiName(person.GivenNames, person.Surname, person.Titl)
                     : common::IndexedName(person.GivenNames, person.Surname, person.Titl)));
        const std::string years = gs.Years(person);
        // The item's id "I" + RIN is the target of the surname list's links.
        gs.WriteHTMLLine("<li id=\"I" + std::to_string(person.Rin) + "\"><a href=\"" +
                         HtmlEscape(pages.Href(seqNo, person.Rin), true) + "\">" +
                         (name.empty() ? std::string("[no name]") : HtmlEscape(name)) + "</a>" +
                         (years.empty() ? "" : " <span class=\"years\">" + years + "</span>") +
                         "</li>");
      });
  // Gendex is closed whether or not the walk finished, and is told which.
  if (gendex) CloseGendexBeside(*gendex, done);
  if (!done) {
    // The section page being written is closed without its foot.
    gs.ClosePage();  // a cancel closes the page being written without its foot
    return gendex != nullptr;
  }
  close();
  return gendex != nullptr;
}

}  // namespace kw::report
