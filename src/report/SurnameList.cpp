// The surname list and the index of names.
#include "report/SurnameList.h"

#include <memory>
#include <optional>

#include "common/Names.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "report/FamReport.h"
#include "report/Gendex.h"
#include "report/Person.h"
#include "report/ReportRun.h"

namespace kw::report {

namespace {

using common::HtmlEscape;
using common::Trim;

constexpr std::size_t kSurnameLineLength = 80;

// Writes the surname list; false when cancelled.
bool WriteSurnameList(ReportRun& gs, db::Recordset& indi) {
  // The index's page name is used below for links to its I<RIN> anchors, one per surname, pointing
  // at the first person of that surname's run.
  gs.OpenPage(gs.PageName("surn"));
  gs.HtmlHead();
  gs.WriteHTMLLine("<CENTER><FONT SIZE='+3'>List of Surnames</FONT></CENTER>");
  gs.WriteHTMLLine("<UL><BR>");

  const std::string index = gs.PageName("indx");
  SurnameLine line;
  // Skipping a surname's run below relies on this index placing equal surnames next to each other.
  // A surname met again later would be listed again.
  indi.Index("Name");
  indi.MoveFirst();
  while (!indi.Eof()) {
    // The page is closed before returning, and the false result stops FamReportSurnameList before
    // it writes the index.
    if (gs.CancelPressed()) {
      gs.ClosePage();
      return false;
    }
    std::string surname(Trim(indi["Surname"].AsText()));
    std::string link = "<A HREF='" + index + "#I" + std::to_string(indi["RIN"].AsLong()) + "'>" +
                       HtmlEscape(surname) + "</A>  ";
    // A link is returned only when this surname does not fit; that link's line is written and this
    // link starts the next one.
    if (std::optional<std::string> full = line.Add(surname, link)) gs.WriteHTMLLine(*full);
    // The run of this surname ends at the first surname that differs in any way.
    do {
      indi.MoveNext();
    } while (!indi.Eof() && Trim(indi["Surname"].AsText()) == surname);
  }
  // Writes the last, unfilled line.
  gs.WriteHTMLLine(line.Rest());
  gs.HtmlFoot();
  gs.ClosePage();
  return true;
}

// The dates after a name in the index: "  ( birth - death )", or nothing under the omission
// rule.
std::string IndexDates(const ReportRun& gs, const Person& p) {
  if (DatesOmitted(&p, gs.Rule())) return {};
  std::string_view birth = Trim(p.BirtDate);
  // With no birth date the baptism date stands in. Baptism "1850" and no death date give "  ( 1850
  // -  )".
  if (birth.empty()) birth = Trim(p.BapmDate);
  return "  ( " + HtmlEscape(birth) + " - " + HtmlEscape(Trim(p.DeatDate)) + " )";
}

// Writes the index page; with `gendex` open, the GENDEX file too, in the same walk (both list
// everybody in name order).
void WriteIndex(ReportRun& gs, db::Recordset& indi, const FamPages& pages,
                std::unique_ptr<PageSink> gendex) {
  gs.OpenPage(gs.PageName("indx"));
  gs.HtmlHead();
  gs.WriteHTMLLine("<CENTER><FONT SIZE='+3'>Index of Names</FONT></CENTER>");
  gs.WriteHTMLLine("<UL><BR>");

  // Lives outside the callback because `p` may refer to it after the call to Shown.
  Person withheld;
  const bool done = EachInNameOrder(
      *gs.Tree().Db, indi, *pages.numbers, [&](const Person& stored, long long seqNo) {
        // Returning false stops the walk, and EachInNameOrder then reports false in `done`.
        if (gs.CancelPressed()) return false;
        const bool hidden = gs.Hidden(stored.Rin);
        if (hidden) withheld = gs.Shown(stored);
        const Person& p = hidden ? withheld : stored;
        gs.WriteHTMLLine("<A NAME='I" + std::to_string(p.Rin) + "'></A><A HREF='" +
                         pages.Href(seqNo, p.Rin) + "'>" +
                         HtmlEscape(common::IndexedName(p.GivenNames, p.Surname, p.Titl)) + "</A>" +
                         IndexDates(gs, p) + "<BR>");
        if (gendex) {
          if (std::optional<std::string> line = GendexLineOf(gs, p, pages.PageOf(seqNo))) {
            gendex->WriteHTMLLine(*line);
          }
        }
        return true;
      });
  // The GENDEX file is told whether the walk finished before the page is closed.
  if (gendex) CloseGendexBeside(*gendex, done);
  // A cancelled index keeps the lines written so far but gets no back link or foot.
  if (!done) {
    gs.ClosePage();
    return;
  }
  gs.WriteHTMLLine("<BR><BR><CENTER>Back to the <A HREF='" + gs.PageName("surn") +
                   "'>Surname List</A></CENTER>");
  gs.HtmlFoot();
  gs.ClosePage();
}

}  // namespace

std::optional<std::string> SurnameLine::Add(std::string_view surname, std::string_view link) {
  std::optional<std::string> full;
  // Characters, not bytes, so accented surnames count by their shown width.
  const std::size_t chars = common::CharCount(surname);
  // Example: length_ 70 plus "Alvarado" (8) is 78, so it joins the line, making 80. The next
  // surname, "Li", gives 82 ≥ 80, so the line is returned and "Li" begins a new one of length 4.
  if (length_ + chars >= kSurnameLineLength) {
    full = std::move(buffer_);
    buffer_.clear();
    length_ = 0;
  }
  buffer_ += link;
  length_ += chars + 2;
  return full;
}

bool FamReportSurnameList(ReportRun& gs, const FamPages& pages, bool withGendex) {
  db::Recordset& indi = *gs.Tree().IndiTbl;
  if (!WriteSurnameList(gs, indi)) return false;
  std::unique_ptr<PageSink> gendex;
  if (withGendex) gendex = gs.OpenBeside("gendex.txt", PageSink::Kind::PlainText);
  const bool gendexWritten = gendex != nullptr;
  WriteIndex(gs, indi, pages, std::move(gendex));
  // True only when a GENDEX sink was opened, even if the index was then cancelled. A cancel during
  // the surname list also gives false.
  return gendexWritten;
}

}  // namespace kw::report
