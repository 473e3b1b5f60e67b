// The report window: a small progress window (status line and Cancel) and everything the four
// reports share. GenerateReport runs one report of the type chosen in the options dialog into
// the output folder and then offers to open the first page in the web browser.
//
// A report body (DescList, ModiRegList, FamReportList, AhnenList; see Reports.h) works through
// this window in this order: set cHead; ShowProgress (shows the window, clears the cancel
// flag); OpenPage; HtmlHead; the body through WriteHTMLLine and the sentences (Sentences.h,
// inherited); HtmlFoot; ClosePage; further pages the same way; Hide. It reads the other options
// straight from app.Options() (Program()), and tests CancelPressed() in its loops. Any
// exception it lets out ends the report: GenerateReport closes the open page, keeps the pages
// written so far and tells the user the report ended early and why.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "report/PageFile.h"
#include "report/PageFrame.h"
#include "report/Sentences.h"
#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::report {

class GenStatus : public ui::Form, public Sentences {
 public:
  explicit GenStatus(app::App& app);
  ~GenStatus() override;

  // One complete run: the checks of the options, the images the pages use copied into the
  // output folder (CopyImages), deleting the old pages of the file prefix, the report, and the
  // offer to browse its first page.
  void GenerateReport();

  ui::Label FileInfo;       // "Initializing..." or "Creating " + page path
  ui::Button CancelButton;  // sets the cancel flag

  // Fields shared by the pages; they keep their values from one run to the next. LastFile
  // (the page of the previous generation) is inherited from Sentences.
  std::string cHead;      // the page title: the report type's name
  std::string Outfile;    // the file name of the register page being written
  std::string NextFile;   // the file name of the page of the next generation
  std::string GenString;  // the register's generation link line
  std::string TitleText;  // the banner title of the run, copied from BannTitle

  // The report procedures by RepType list index (0 "<none selected>" has none). Tests may put
  // a report of their own in a slot.
  using ReportProc = std::function<void(GenStatus&)>;
  std::array<ReportProc, 5> ReportProcs;

  // --- the progress window ---
  // Caption "Generate HTML Code", status "Initializing...", shown without being modal; clears
  // the cancel flag.
  void ShowProgress();
  // Lets pending window events run (where Cancel is pressed), then tells whether the cancel
  // flag is set.
  bool CancelPressed();

  // --- file names (options read from the dialog) ---
  // The trimmed FilePrefix and the selected FileExtension.
  std::string Prefix() const;
  std::string Extension() const;
  // Prefix + part + "." + extension: PageName("0001"), PageName("surn").
  std::string PageName(std::string_view part) const;
  // The output folder (DirName) / fileName.
  std::filesystem::path PagePath(std::string_view fileName) const;
  // The numbered page that holds entry `indiNo` with FileMax entries a page (PageFrame.h).
  std::string WhichFile(long long indiNo) const;

  // --- the page being written ---
  // Opens PagePath(fileName) (replacing a file of that name) as a web page, which starts with
  // the UTF-8 byte-order mark, and shows "Creating " + its path.
  void OpenPage(std::string_view fileName);
  // Closes the open page (see PageFile::Close).
  void ClosePage();
  // Appends a line to the open page unless it is blank.
  void WriteHTMLLine(std::string_view line);
  // The page frame with the options as they stand in the dialog.
  void HtmlHead();
  void HtmlFoot();
  // Writes FamRecLine(...) (Sentences.h); nothing when it is empty.
  void FamRecDatePlace(std::string_view event, std::string_view eventDate,
                       std::string_view eventPlace);
  PageFile& Page() { return page_; }
  // The page frame's options from the dialog, the colour texts and TitleText.
  PageOptions CurrentPageOptions() const;

  app::App& Program() const { return app_; }

  // The full path of the first page of the last run that completed ("" when none did).
  const std::string& FirstPage() const { return firstPage_; }

 protected:
  void Form_Load() override;
  // The "Omit Dates if born after" option as the dialog holds it.
  DateRule CurrentDateRule() override;

 private:
  // Copies the banner, background, home and e-mail images that the pages of this run will show
  // into the output folder, so that the site holds them. The pages name an image by the name in
  // its box, a bare file name as the Choose buttons give it; the file is the one the options'
  // checks found under that name, in the current folder. An image already in the output folder
  // (the very same file) stays as it is; one of the same name is replaced. A name with a folder
  // in it was typed so on purpose: the pages point at that place, and nothing is copied. Throws
  // PageError, naming the image and the system's reason, when a copy fails.
  void CopyImages();
  // Deletes the pages earlier runs wrote with the current prefix and extension.
  void DeleteOldPages();
  // The browse question, the browser setup while no browser is set, and the browser's start.
  void OfferBrowse(const std::string& firstPage);

  app::App& app_;
  PageFile page_;
  std::string firstPage_;
};

}  // namespace kw::report
