// The Family Group Records in the modern style: each record an article with real headings, the
// events and the parents as description lists, each family a section with its children as a
// list, the notes as paragraphs. The walk, the numbers and the lookups are the classic report's.
#include <string>
#include <vector>

#include "common/Text.h"
#include "db/Recordset.h"
#include "db/TreeQueries.h"
#include "db/Value.h"
#include "report/FamReport.h"
#include "report/Person.h"
#include "report/Renderer.h"
#include "report/ReportRun.h"

namespace kw::report {

namespace {

using common::HtmlEscape;
using common::Trim;

// "<dt>label</dt><dd>date, place</dd>", or nothing when both are empty.
std::string EventRow(std::string_view label, std::string_view date, std::string_view place) {
  std::string_view d = Trim(date), p = Trim(place);
  if (d.empty() && p.empty()) return {};
  std::string text = HtmlEscape(d);
  if (!p.empty()) text += (d.empty() ? "" : ", ") + HtmlEscape(p);
  return "<dt>" + std::string(label) + "</dt><dd>" + text + "</dd>";
}

}  // namespace

std::string FamReport::ModernLink(const Relative& relative) const {
  return "<a href=\"" + HtmlEscape(pages_.Href(relative.seqNo, relative.rin), true) + "\">" +
         std::string(relative.Name()) + "</a>";
}

void FamReport::SetNav(long long pageNo) {
  PageNav nav;
  nav.label = "Page " + std::to_string(pageNo);
  if (pageNo > 1) nav.prev = pages_.Page(pageNo - 1);
  if (pageNo < pageCount_) nav.next = pages_.Page(pageNo + 1);
  gs_.SetNav(std::move(nav));
}

void FamReport::ModernRecord(long long rin, bool male) {
  const Person self = gs_.Shown(CurrentPerson(indi_, *personFields_));
  const bool hidden = gs_.Hidden(rin);
  // With the index the search takes everybody in name order there; otherwise here.
  if (!withSurnames_) gs_.AddToSearch(self, pages_.Href(numbers_.Of(indi_.GetBookmark()), rin));
  // What the record shows of the current record is read before a lookup moves IndiTbl.
  std::vector<std::string> facts;
  if (!hidden) {
    if (!report::DatesOmitted(&self, gs_.Rule)) {
      for (std::string row : {EventRow("Born", self.BirtDate, self.BirtPlac),
                              EventRow("Christened", self.BapmDate, self.BapmPlac),
                              EventRow("Died", self.DeatDate, self.DeatPlac),
                              EventRow("Buried", self.BuriDate, self.BuriPlac)}) {
        if (!row.empty()) facts.push_back(std::move(row));
      }
    }
    if (std::string occupation(Trim(indi_[fields_.occu].AsText())); !occupation.empty()) {
      facts.push_back("<dt>Occupation</dt><dd>" + HtmlEscape(occupation) + "</dd>");
    }
    if (std::string reference(Trim(indi_[fields_.refn].AsText())); !reference.empty()) {
      facts.push_back("<dt>Reference</dt><dd>" + HtmlEscape(reference) + "</dd>");
    }
  }

  gs_.WriteHTMLLine("<article class=\"record\" id=\"I" + std::to_string(rin) + "\">");
  gs_.WriteHTMLLine("<h2 class=\"name\">" + ReportRun::ShownName(self) + "</h2>");
  if (!facts.empty()) {
    gs_.WriteHTMLLine("<dl class=\"facts\">");
    for (const std::string& row : facts) gs_.WriteHTMLLine(row);
    gs_.WriteHTMLLine("</dl>");
  }

  if (std::optional<long long> mrin = ParentFamily(rin)) {
    const Family& family = FindFamily(*mrin);
    if (family.found) {
      std::vector<std::string> parents;
      if (const Relative& father = FindRelative(family.husb); father.found) {
        parents.push_back("<dt>Father</dt><dd>" + ModernLink(father) + "</dd>");
      }
      if (const Relative& mother = FindRelative(family.wife); mother.found) {
        parents.push_back("<dt>Mother</dt><dd>" + ModernLink(mother) + "</dd>");
      }
      if (!parents.empty()) {
        gs_.WriteHTMLLine("<dl class=\"facts parents\">");
        for (const std::string& row : parents) gs_.WriteHTMLLine(row);
        gs_.WriteHTMLLine("</dl>");
      }
    }
  }

  for (const db::FamilyOfPerson& family : Families(rin, male)) {
    ModernFamily(family, hidden);
  }
  if (gs_.Settings().InclNotes && !hidden) ModernNotes(rin);
  gs_.WriteHTMLLine("</article>");
}

void FamReport::ModernFamily(const db::FamilyOfPerson& family, bool hidden) {
  std::string number(Trim(family.marrNo.AsText()));
  gs_.WriteHTMLLine("<section class=\"family\">");
  gs_.WriteHTMLLine("<h3>Family" + (number.empty() ? "" : " (" + HtmlEscape(number) + ")") +
                    "</h3>");
  gs_.WriteHTMLLine("<dl class=\"facts\">");
  const Relative& spouse = FindRelative(family.spouse);
  gs_.WriteHTMLLine("<dt>Spouse</dt><dd>" + (spouse.found ? ModernLink(spouse) : "Unknown") +
                    "</dd>");
  // A couple's marriage is a detail of both: withheld when either of them is.
  if (!spouse.omitted && !hidden && !spouse.hidden) {
    gs_.WriteHTMLLine(EventRow("Married", family.marrDate.AsText(), family.marrPlac.AsText()));
  }
  if (family.div.AsText() == "Y") gs_.WriteHTMLLine("<dt>Divorced</dt><dd>Yes</dd>");
  gs_.WriteHTMLLine("</dl>");

  const std::vector<long long>& children = ChildrenOf(family.mrin);
  std::vector<std::string> lines;
  for (long long rin : children) {
    const Relative& child = FindRelative(rin);
    if (!child.found) continue;  // a child row without its individual is left out
    lines.push_back("<li>" + ModernLink(child) +
                    (child.Dates().empty()
                         ? ""
                         : " <span class=\"years\">" + std::string(child.Dates()) + "</span>") +
                    "</li>");
  }
  if (!lines.empty()) {
    gs_.WriteHTMLLine("<h4>Children</h4>");
    gs_.WriteHTMLLine("<ol class=\"children\">");
    for (const std::string& line : lines) gs_.WriteHTMLLine(line);
    gs_.WriteHTMLLine("</ol>");
  }
  gs_.WriteHTMLLine("</section>");
}

void FamReport::ModernNotes(long long rin) {
  const std::optional<std::string> stored = NoteOf(rin);
  if (!stored) return;
  const std::vector<std::string> paragraphs = ModernNoteParagraphs(*stored);
  if (paragraphs.empty()) return;
  gs_.WriteHTMLLine("<section class=\"notes\">");
  gs_.WriteHTMLLine("<h3>Notes</h3>");
  for (const std::string& paragraph : paragraphs) gs_.WriteHTMLLine("<p>" + paragraph + "</p>");
  gs_.WriteHTMLLine("</section>");
}

}  // namespace kw::report
