// One report run as the report bodies see it: the tree, the settings, the progress, the page
// being written and the fields the pages share. Generate (Generate.h) makes one for each run.
//
// A report body (DescList, ModiRegList, FamReportList, AhnenList; see Reports.h) works in this
// order: set cHead; ShowProgress; OpenPage; HtmlHead; the body through WriteHTMLLine and the
// sentences (Sentences.h, inherited); HtmlFoot; ClosePage; further pages the same way. It asks
// CancelPressed() in its loops, exactly where the user may stop the run, and stops when told
// to. Any exception it lets out ends the run: Generate closes the open page, keeps the pages
// written so far and reports the failure.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/Progress.h"
#include "db/Tree.h"
#include "report/PageSink.h"
#include "report/PageStyle.h"
#include "report/ReportSettings.h"
#include "report/Sentences.h"

namespace kw::report {

// The name of a report type as the options dialog lists it: the title of its pages.
std::string ReportTypeName(ReportType type);

class ReportRun : public Sentences {
 public:
  // The pages go to `pages` in `style`.
  ReportRun(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
            PageSink& pages, const PageStyle& style);

  db::Tree& Tree() const { return tree_; }
  const ReportSettings& Settings() const { return settings_; }

  // Fields shared by the pages. LastFile (the page of the previous generation) is inherited
  // from Sentences.
  std::string cHead;      // the page title: the report type's name
  std::string Outfile;    // the file name of the register page being written
  std::string NextFile;   // the file name of the page of the next generation
  std::string GenString;  // the register's generation link line

  // "Individuals Per File" as the Family Group Records used it, when they lowered it to the
  // number of individuals; "" otherwise.
  std::string LoweredFileMax;

  // --- progress ---
  // The status "Initializing...".
  void ShowProgress();
  // A status text: "Creating " + a page's path and the like.
  void ShowStatus(std::string_view text);
  // Asks the progress whether to stop (a window lets its events run here). Once it has said
  // stop, the answer stays true for the rest of the run.
  bool CancelPressed();
  bool WasCancelled() const { return cancelled_; }

  // --- file names ---
  // The trimmed prefix and the extension of the settings.
  const std::string& Prefix() const { return prefix_; }
  const std::string& Extension() const { return settings_.Extension; }
  // Prefix + part + "." + extension: PageName("0001"), PageName("surn").
  std::string PageName(std::string_view part) const;
  // The output folder / fileName.
  std::filesystem::path PagePath(std::string_view fileName) const;

  // --- the page being written ---
  // Shows "Creating " + the page's path and opens it as a web page, which starts with the UTF-8
  // byte-order mark (see OpenFile).
  void OpenPage(std::string_view fileName);
  // Opens the page `fileName` of the sink and counts it as written.
  void OpenFile(std::string_view fileName, PageSink::Kind kind = PageSink::Kind::PlainText);
  // Closes the open page (see PageSink::Close).
  void ClosePage();
  // Appends a line to the open page unless it is blank.
  void WriteHTMLLine(std::string_view line);
  // The page style's head (with cHead as the title) and foot.
  void HtmlHead();
  void HtmlFoot();
  PageSink& Page() { return page_; }
  long long PagesWritten() const { return pagesWritten_; }

  // "<FONT SIZE='+n' COLOR=#RRGGBB>" for names: n is the INFont list index + 1, the colour that
  // of INColor.
  const std::string& NameFont() const { return nameFont_; }
  // The GNFont size (list index + 1) and the GNColor colour text of generation headers.
  int GenFontSize() const { return settings_.GNFont + 1; }
  const std::string& GenColour() const { return genColour_; }

 private:
  db::Tree& tree_;
  const ReportSettings& settings_;
  common::Progress& progress_;
  PageSink& page_;
  const PageStyle& style_;
  std::string prefix_;
  std::string nameFont_;
  std::string genColour_;
  bool cancelled_ = false;
  long long pagesWritten_ = 0;
};

}  // namespace kw::report
