// The Family Group Records report: one record for every individual in RIN order, spread over
// numbered pages of FileMax records, every name in a record a link to that person's own record.
// After the pages come the surname list and index of names (SurnameList.h) and the GENDEX file
// (Gendex.h) when the options ask for them.
//
// The report numbers the individuals first: IndiTbl.SeqNo = 1, 2, 3 ... in RIN order, which is
// also the order of the records, so SeqNo tells on which page a person's record lies. The
// numbers stay in the tree afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kw::db {
class Recordset;
}

namespace kw::report {

class GenStatus;

// The names of the report's numbered pages and the links to a person's record, fixed for one
// run: the trimmed file prefix, the extension and the number of records a page.
struct FamPages {
  std::string prefix;
  std::string extension;
  long long fileMax = 1;

  // Reads the options as the dialog holds them now. Throws std::invalid_argument when
  // "Individuals Per File" is not a whole number above 0.
  static FamPages FromOptions(const GenStatus& gs);

  // "fam0001.htm" for page 1; page numbers above 9999 keep all their digits ("fam10000.htm").
  std::string Page(long long pageNo) const;
  // The page that holds the record numbered `seqNo`.
  std::string PageOf(long long seqNo) const;
  // PageOf(seqNo) + "#I" + rin: the anchor of a person's record.
  std::string Href(long long seqNo, long long rin) const;
};

// A note as the lines of its notes block, each trimmed and without its line break (not yet
// escaped). A line ends at the first CR LF within 81 characters; otherwise it is the longest
// piece of at most 81 characters that ends with a space or at the end of the note. A run of
// more than 81 characters without either is cut after 81 characters (a little earlier rather
// than inside a UTF-8 character or between CR and LF), so nothing of the note is lost. An empty
// line of the note gives an empty line.
std::vector<std::string> NoteLines(std::string_view note);

class FamReport {
 public:
  explicit FamReport(GenStatus& gs);

  // The whole report: numbering, the record pages, then the surname list, the index and the
  // GENDEX file as chosen. A cancel ends it as the progress window's Cancel promises: the page
  // being written is closed without its foot and nothing more is written (a cancel during the
  // surname list or index leaves an empty gendex.txt when that file is chosen).
  void FamReportList();

  // The parts of one record. Each reads the current IndiTbl record (the individual of the
  // record) and leaves IndiTbl on it, with index "RIN", when it returns.
  // The record head: rule (unless first on the page), anchor, name, events, occupation,
  // reference.
  void FamRepIndiPrint(bool FirstInFile);
  // The father and mother lines of the individual's first family as a child.
  void FamRepParentsPrint();
  // One family block for the current FamTbl row: spouse, marriage, divorce, children.
  void FamRepFamilyPrint();
  // The notes block of the individual's first notes row.
  void FamRepNotesPrint();

 private:
  // Gives every individual its SeqNo; false when cancelled.
  bool NumberIndividuals();
  // Writes every record; false when cancelled.
  bool WriteRecords();
  // Every family of the individual (as husband for Sex "M", else as wife), lowest MarrNo
  // first, a family without MarrNo before the numbered ones.
  void PrintFamilies(long long rin, bool male);
  // Starts page `pageNo` with its head.
  void OpenPage(long long pageNo);
  // The back links (with the surname list), the foot, and the file closed.
  void ClosePage();
  // "<A HREF='page#I<rin>'>" + the display name + "</A>" for the current IndiTbl record.
  std::string LinkToCurrent();

  GenStatus& gs_;
  db::Recordset& indi_;
  db::Recordset& fam_;
  db::Recordset& child_;
  db::Recordset& notes_;
  FamPages pages_;
  bool withSurnames_ = false;
};

}  // namespace kw::report
