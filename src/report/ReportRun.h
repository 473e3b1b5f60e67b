// One report run as the report bodies see it: the tree, the settings, the progress, the page
// being written and what the pages share. Generate (Generate.h) makes one for each run.
//
// A report body (DescList, ModiRegList, FamReportList, AhnenList; see Reports.h) works in this
// order: SetTitle; ShowProgress; OpenPage; the page through its renderer (Renderer.h), which
// writes the head, the body and the foot; ClosePage; further pages the same way. It asks
// CancelPressed() in its loops, exactly where the user may stop the run, and stops when told
// to. Any exception it lets out ends the run: Generate closes the open page, keeps the pages
// written so far and reports the failure.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Progress.h"
#include "db/Tree.h"
#include "report/PageSink.h"
#include "report/PageStyle.h"
#include "report/Person.h"
#include "report/ReportSettings.h"
#include "report/ReportTypes.h"
#include "report/Sentences.h"

namespace kw::report {

class Living;
class SearchIndex;

class ReportRun {
 public:
  // The pages go to `pages` in `style`.
  ReportRun(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
            PageSink& pages, const PageStyle& style);

  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  db::Tree& Tree() const { return tree_; }
  // The "Omit Dates if born after" option of the run.
  const DateRule& Rule() const { return rule_; }
  const ReportSettings& Settings() const { return settings_; }
  // The style the pages are written in (the renderers are chosen by it: Renderer.h).
  const PageStyle& Style() const { return style_; }

  // The pages' title: the report type's name, or the banner title when the pages use it.
  void SetTitle(std::string title) { title_ = std::move(title); }
  const std::string& Title() const { return title_; }

  // "Individuals Per File" as the Family Group Records used it, when they lowered it to the
  // number of individuals; "" otherwise.
  void SetLoweredFileMax(std::string fileMax) { loweredFileMax_ = std::move(fileMax); }
  const std::string& LoweredFileMax() const { return loweredFileMax_; }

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
  // Opens the file `fileName` beside the open page (PageSink::Beside), counted as written; the
  // caller writes and closes it. Nothing when the sink cannot hold two files at once.
  std::unique_ptr<PageSink> OpenBeside(std::string_view fileName, PageSink::Kind kind);
  // Closes the open page (see PageSink::Close).
  void ClosePage();
  // Appends a line to the open page unless it is blank.
  void WriteHTMLLine(std::string_view line);
  // The page style's head (with the title and the page's place) and foot.
  void HtmlHead();
  void HtmlFoot();
  // The open page's place in the report, for the modern style's navigation; OpenPage empties it.
  void SetNav(PageNav nav) { nav_ = std::move(nav); }
  const PageNav& Nav() const { return nav_; }
  // The names of the pages and files opened so far, in order.
  const std::vector<std::string>& Written() const { return written_; }
  // Counts files written through Page() directly (the search index's) as opened.
  void AddWritten(const std::vector<std::string>& fileNames);
  PageSink& Page() { return page_; }
  long long PagesWritten() const { return static_cast<long long>(written_.size()); }

  // "<FONT SIZE='+n' COLOR=#RRGGBB>" for names: n is the INFont list index + 1, the colour that
  // of INColor.
  const std::string& NameFont() const { return nameFont_; }
  // The GNFont size (list index + 1) and the GNColor colour text of generation headers.
  int GenFontSize() const { return settings_.GNFont + 1; }
  const std::string& GenColour() const { return genColour_; }

  // --- the modern style ---
  // The living people whose details the modern pages withhold; null shows everybody.
  void SetLiving(const Living* living) { living_ = living; }
  // True when the modern pages withhold the person's details.
  bool Hidden(long long rin) const;
  // True when the run withholds the living (whoever they are).
  bool HidesAnyone() const { return living_ != nullptr; }
  // The person `rin` as the pages may show them: a hidden person has the given names "Living"
  // and no title, dates or places. Nothing when not in the tree.
  std::optional<Person> Load(long long rin);
  // `person` as the pages may show them (see Load).
  Person Shown(Person person) const;
  // The person's name for a modern page, escaped: the display name, "Living" + the surname for a
  // hidden person, "[no name]" for a person without one.
  static std::string ShownName(const Person& person);
  // The same name not escaped: given names, surname and ", " + title, each only when present
  // ("Albert, Prince" for a prince without a surname), "[no name]" for a person without one.
  static std::string ShownNameText(const Person& person);
  // The page of the person `rin` outside the report ("" for none), where a modern renderer
  // links the person's name to; by default nobody has one.
  void SetPersonPages(std::function<std::string(long long rin)> pageOf) {
    personPages_ = std::move(pageOf);
  }
  std::string PersonPage(long long rin) const { return personPages_ ? personPages_(rin) : ""; }
  // "1820–1890", "b. 1820", "d. 1890" or "" from the person's birth (or christening) and death
  // (or burial) years, under the run's date rule.
  std::string Years(const Person& person) const;
  // The search index of the run (modern pages only; null otherwise).
  void SetSearch(SearchIndex* search) { search_ = search; }
  // Adds the person, whose entry is at `href`, to the search index unless hidden.
  void AddToSearch(const Person& person, std::string_view href);

 private:
  db::Tree& tree_;
  const ReportSettings& settings_;
  common::Progress& progress_;
  PageSink& page_;
  const PageStyle& style_;
  std::string prefix_;
  DateRule rule_;
  std::string title_;
  std::string loweredFileMax_;
  PageNav nav_;
  std::string nameFont_;
  std::string genColour_;
  bool cancelled_ = false;
  std::vector<std::string> written_;
  const Living* living_ = nullptr;
  SearchIndex* search_ = nullptr;
  std::function<std::string(long long rin)> personPages_;
};

}  // namespace kw::report
