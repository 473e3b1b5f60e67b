// The parts of one family group record: the head with the events, the parents, the family
// blocks and the notes.
#include <algorithm>
#include <string>

#include "app/App.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "db/Value.h"
#include "options/Options.h"
#include "report/FamReport.h"
#include "report/GenStatus.h"

namespace kw::report {

namespace {

using common::HtmlEscape;
using common::Trim;

constexpr std::size_t kNoteWidth = 81;

// A field of the current record, trimmed.
std::string Field(const db::Recordset& rs, std::string_view name) {
  return std::string(Trim(rs[name].AsText()));
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the next note line at the start of `rest` (its line break included).
std::size_t NextNoteLine(std::string_view rest) {
  std::string_view piece = rest.substr(0, kNoteWidth);
  if (std::size_t lineBreak = piece.find("\r\n"); lineBreak != std::string_view::npos) {
    return lineBreak + 2;
  }
  if (rest.size() <= kNoteWidth) return rest.size();
  if (std::size_t space = piece.rfind(' '); space != std::string_view::npos) return space + 1;

  // No break point within the width: cut, keeping CR LF together and UTF-8 characters whole.
  std::size_t cut = kNoteWidth;
  if (rest[cut - 1] == '\r' && rest[cut] == '\n') return cut + 1;
  for (int step = 0; step < 3 && cut > 1 && IsContinuationByte(rest[cut]); ++step) --cut;
  return IsContinuationByte(rest[cut]) ? kNoteWidth : cut;
}

}  // namespace

std::vector<std::string> NoteLines(std::string_view note) {
  std::vector<std::string> lines;
  std::size_t offset = 0;
  while (offset < note.size()) {
    std::size_t length = NextNoteLine(note.substr(offset));
    std::string_view line = note.substr(offset, length);
    if (line.ends_with("\r\n")) line.remove_suffix(2);
    lines.emplace_back(Trim(line));
    offset += length;
  }
  return lines;
}

std::string FamReport::LinkToCurrent() {
  return "<A HREF='" + pages_.Href(indi_["SeqNo"].AsLong(), indi_["RIN"].AsLong()) + "'>" +
         gs_.IndiName() + "</A>";
}

void FamReport::FamRepIndiPrint(bool FirstInFile) {
  if (!FirstInFile) {
    gs_.WriteHTMLLine("<BR>");
    gs_.WriteHTMLLine("<HR>");
  }
  gs_.WriteHTMLLine("<A NAME='I" + std::to_string(indi_["RIN"].AsLong()) + "'></A>");
  int fontSize = gs_.Program().Options().INFont.ListIndex() + 1;
  gs_.WriteHTMLLine("<FONT SIZE='+" + std::to_string(fontSize) +
                    "' COLOR=" + gs_.Program().Colours.IN + ">" + gs_.IndiName() + "</FONT>");
  gs_.WriteHTMLLine("<P>");

  gs_.FamRecDatePlace("Born.........: ", indi_["BirtDate"].AsText(), indi_["BirtPlac"].AsText());
  gs_.FamRecDatePlace("Christeneded.: ", indi_["BapmDate"].AsText(), indi_["BapmPlac"].AsText());
  gs_.FamRecDatePlace("Died.........: ", indi_["DeatDate"].AsText(), indi_["DeatPlac"].AsText());
  gs_.FamRecDatePlace("Buried.......: ", indi_["BuriDate"].AsText(), indi_["BuriPlac"].AsText());

  // Occupation and reference are no dates: the omission rule leaves them.
  if (std::string occupation = Field(indi_, "Occu"); !occupation.empty()) {
    gs_.WriteHTMLLine("<I>Occupation...:</I>" + HtmlEscape(occupation) + "<BR>");
  }
  if (std::string reference = Field(indi_, "Refn"); !reference.empty()) {
    gs_.WriteHTMLLine("<I>Reference...:</I>" + HtmlEscape(reference) + "<BR>");
  }
}

void FamReport::FamRepParentsPrint() {
  gs_.WriteHTMLLine("<P>");
  child_.Index("ChildRIN");
  child_.Seek("=", {db::Value(indi_["RIN"].AsLong())});
  if (child_.NoMatch()) return;
  fam_.Index("MRIN");
  fam_.Seek("=", {db::Value(child_["MRIN"].AsLong())});
  if (fam_.NoMatch()) return;

  db::Recordset::Bookmark individual = indi_.GetBookmark();
  db::Value mother(fam_["Wife"].AsLong());
  indi_.Index("RIN");
  indi_.Seek("=", {db::Value(fam_["Husb"].AsLong())});
  if (!indi_.NoMatch()) gs_.WriteHTMLLine("<I>Father..: </I>" + LinkToCurrent() + "<BR>");
  indi_.Seek("=", {mother});
  if (!indi_.NoMatch()) gs_.WriteHTMLLine("<I>Mother..: </I>" + LinkToCurrent() + "<BR>");
  indi_.SetBookmark(individual);
}

void FamReport::FamRepFamilyPrint() {
  db::Recordset::Bookmark individual = indi_.GetBookmark();
  bool male = Field(indi_, "Sex") == "M";
  gs_.WriteHTMLLine("<P>");
  gs_.WriteHTMLLine("<U><I>Family </I>(" + fam_["MarrNo"].AsText() + ")</U>");
  gs_.WriteHTMLLine("<P>");

  indi_.Index("RIN");
  indi_.Seek("=", {db::Value(fam_[male ? "Wife" : "Husb"].AsLong())});
  std::string spouse = indi_.NoMatch() ? "UNKNOWN" : LinkToCurrent();
  gs_.WriteHTMLLine("<I>Spouse..: </I>" + spouse + "<BR>");
  // IndiTbl stands on the spouse: the spouse's birth year decides whether the date shows.
  gs_.FamRecDatePlace("Married.: ", fam_["MarrDate"].AsText(), fam_["MarrPlac"].AsText());

  if (fam_["Div"].AsText() == "Y") gs_.WriteHTMLLine("<I>   Divorced: </I>Y<BR>");

  long long mrin = fam_["MRIN"].AsLong();
  child_.Index("ChildMRIN");
  child_.Seek("=", {db::Value(mrin)});
  if (!child_.NoMatch()) {
    gs_.WriteHTMLLine("<P><UL>");
    for (; !child_.Eof() && child_["MRIN"].AsLong() == mrin; child_.MoveNext()) {
      indi_.Seek("=", {db::Value(child_["RIN"].AsLong())});
      if (indi_.NoMatch()) continue;  // a child row without its individual is left out
      std::string dates;
      if (!gs_.DatesOmitted()) {
        dates = "(" + HtmlEscape(Field(indi_, "BirtDate")) + "  - " +
                HtmlEscape(Field(indi_, "DeatDate")) + ")";
      }
      gs_.WriteHTMLLine("<LI>" + LinkToCurrent() + " " + dates);
    }
  }
  gs_.WriteHTMLLine("</UL><P><BR>");
  indi_.SetBookmark(individual);
}

void FamReport::FamRepNotesPrint() {
  notes_.Index("Notes");
  notes_.Seek("=", {db::Value(indi_["RIN"].AsLong())});
  if (notes_.NoMatch()) return;
  gs_.WriteHTMLLine("<P><U><I>Notes</I></U><P>");
  for (const std::string& line : NoteLines(notes_["Notes"].AsText())) {
    gs_.WriteHTMLLine(HtmlEscape(line) + "<BR>");
  }
}

}  // namespace kw::report
