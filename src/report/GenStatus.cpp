// The report window and the report run.
#include "report/GenStatus.h"

#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "app/App.h"
#include "forms/Browser.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/Value.h"
#include "forms/Options.h"
#include "report/Reports.h"

namespace kw::report {

namespace fs = std::filesystem;
using common::Trim;

namespace {

// This is the index of FamReportList in ReportProcs, whose entries are nullptr, DescList,
// ModiRegList, FamReportList.
constexpr int kFamilyGroupRecords = 3;
constexpr const char* kRunTitle = "Generate HTML";

// Empty text is false. "0012" is true and "12a" is false.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// True for the file names a report with this prefix and extension writes: prefix + page or
// generation number, "surn" or "indx", "." + extension (letter case counts, as it does for the
// links between the pages).
bool IsOldPage(std::string_view name, std::string_view prefix, std::string_view extension) {
  std::string tail = "." + std::string(extension);
  // With prefix "fam" and extension "htm", "fam0001.htm" and "famsurn.htm" match. "fam.htm" fails
  // the length check, and "Fam0001.htm" fails the prefix check.
  if (name.size() <= prefix.size() + tail.size() || !name.starts_with(prefix) ||
      !name.ends_with(tail)) {
    return false;
  }
  std::string_view part = name.substr(prefix.size(), name.size() - prefix.size() - tail.size());
  return AllDigits(part) || part == "surn" || part == "indx";
}

}  // namespace

GenStatus::GenStatus(app::App& app)
    : Form(app.host, "GenStatus", "Generate HTML Code", 4800, 1215, 0),
      Sentences(app),
      FileInfo(*this, "FileInfo", {120, 120, 4560, 495}, ""),
      CancelButton(*this, "CancelButton", {1800, 720, 1200, 375}, "Cancel"),
      ReportProcs{nullptr, DescList, ModiRegList, FamReportList, AhnenList},
      app_(app) {
  FixedDialog = true;
  ControlBox = false;
  CancelButton.SetCancel(true);
  // The flag set here is what CancelPressed polls between records.
  CancelButton.Click = [this] { app_.Cancel = true; };
  EndDesign();
}

GenStatus::~GenStatus() = default;

void GenStatus::Form_Load() { ui::CenterForm(*this); }

DateRule GenStatus::CurrentDateRule() {
  const forms::Options& opt = app_.Options();
  // Dates are omitted only when the box's value is exactly 1.
  return {opt.OmitDates.Value() == 1, opt.AftYear.Text()};
}

// The steps run in order: validate, copy images, delete old pages, run the report inside a
// transaction, then commit. The first page is prefix + "surn" + extension for Family Group Records
// with a surname list, otherwise the "0001" page.
void GenStatus::GenerateReport() {
  forms::Options& opt = app_.Options();
  if (!opt.ValidateOptions()) return;
  host_.SetPointer(ui::Pointer::ArrowHourglass);

  int type = opt.RepType.ListIndex();
  std::string firstPage;
  firstPage_.clear();
  // A type out of range or a null slot writes nothing, and firstPage stays empty, so no browse is
  // offered.
  if (type >= 1 && type < static_cast<int>(ReportProcs.size()) && ReportProcs[type]) {
    try {
      CopyImages();
      DeleteOldPages();
      TitleText = opt.BannTitle.Text();
      // The report's work fields and numbers are written in one transaction.
      db::Transaction transaction(*app_.Tables().Db);
      ReportProcs[type](*this);
      // Commit is reached only when the report returns without throwing.
      transaction.Commit();
      firstPage = PageName(type == kFamilyGroupRecords && opt.GenSurnameList.Value() == 1
                               ? "surn"
                               : "0001");
    } catch (const std::exception& error) {
      // The pages written so far stay; the user learns that the report is not complete.
      page_.Abandon();
      Hide();
      host_.SetPointer(ui::Pointer::Default);
      host_.MsgBox("The report ended early." + app_.LineBreak + error.what(),
                   ui::mb::OKOnly | ui::mb::Exclamation, kRunTitle);
      opt.Hide();
      return;
    }
  }
  host_.SetPointer(ui::Pointer::Default);

  // A cancelled or empty run offers no browser.
  if (!app_.Cancel && !firstPage.empty()) {
    firstPage_ = fs::absolute(PagePath(firstPage)).string();
    OfferBrowse(firstPage);
  }
  opt.Hide();
}

// Keeps showing the Browser form until the Path setting is non-blank; either cancel flag ends the
// offer. The flags are cleared before each showing, so an earlier cancel does not end the loop.
void GenStatus::OfferBrowse(const std::string& firstPage) {
  if (host_.MsgBox("Browse File Now", ui::mb::YesNo | ui::mb::Question, kRunTitle) !=
      ui::Answer::Yes) {
    return;
  }
  std::string browser = host_.GetSetting("Kinweaver", "Browser", "Path");
  while (common::StripWhiteSpace(browser).empty()) {
    app_.Cancel = false;
    app_.BrowserCancelled = false;
    app_.Browser().Load();
    app_.Browser().CancelButton.SetCaption("Cancel");
    app_.Browser().ShowModal();
    if (app_.Cancel || app_.BrowserCancelled) return;
    browser = host_.GetSetting("Kinweaver", "Browser", "Path");
  }
  // The path is made absolute so the browser gets it whatever its working folder.
  std::string page = fs::absolute(PagePath(firstPage)).string();
  std::string program(common::StripWhiteSpace(browser));
  if (!host_.StartProgram({program, page})) {
    host_.MsgBox("The browser " + program + " could not be started.",
                 ui::mb::OKOnly | ui::mb::Exclamation, kRunTitle);
  }
}

// Only bare file names are copied: "logo.gif" is copied, "img/logo.gif" is skipped. An image that
// is already the file in the output folder is not copied again. The home and e-mail images get
// trimmed names on the page, while the banner and background keep theirs as typed.
void GenStatus::CopyImages() {
  const forms::Options& opt = app_.Options();
  // Each image in use: the name the checks looked up, and the name the pages give it.
  std::vector<std::pair<std::string, std::string>> images;
  if (opt.UseBanner.Value() == 1) images.emplace_back(opt.BannFile.Text(), opt.BannFile.Text());
  // The background is used whenever its box names a file (the box is empty without "Use Image").
  images.emplace_back(opt.BkgndFile.Text(), opt.BkgndFile.Text());
  if (opt.UseURLOption.Value() == 1 && opt.HomeImageSel.Value()) {
    images.emplace_back(opt.HomeImage.Text(), Trim(opt.HomeImage.Text()));
  }
  if (opt.UseEMailOption.Value() == 1 && opt.EMailImageSel.Value()) {
    images.emplace_back(opt.EMailImage.Text(), Trim(opt.EMailImage.Text()));
  }

  fs::path dir(opt.DirName.Text());
  for (const auto& [checked, onPage] : images) {
    fs::path name(onPage);
    if (name.empty() || name != name.filename()) continue;
    fs::path from = fs::absolute(checked);
    fs::path to = dir / name;
    std::error_code ec;
    // An error from this check counts as "not the same file", so the copy is tried.
    if (fs::equivalent(from, to, ec)) continue;
    try {
      CopyReplacingLinks(from, to);
    } catch (const std::system_error& e) {
      // The copy error is reported with the system's message for its code.
      throw PageError("Cannot copy the image " + from.string() + " into " + dir.string() + ": " +
                      e.code().message());
    }
  }
}

void GenStatus::DeleteOldPages() {
  fs::path dir(app_.Options().DirName.Text());
  std::string prefix = Prefix();
  std::string extension = Extension();
  std::error_code missing;
  // A missing folder is left to OpenPage to report.
  if (!fs::is_directory(dir, missing)) return;  // opening the first page will tell
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::error_code ec;
    // is_directory follows links, so a link to a folder is skipped as well. An error counts as not
    // a folder.
    if (entry.is_directory(ec)) continue;  // never a folder, nor a link to one
    if (!IsOldPage(entry.path().filename().string(), prefix, extension)) continue;
    // This form of remove, like the directory iterator, throws filesystem_error, which
    // GenerateReport catches as std::exception.
    fs::remove(entry.path());
  }
}

void GenStatus::ShowProgress() {
  SetCaption("Generate HTML Code");
  FileInfo.SetCaption("Initializing...");
  Show();
  // Cancel is cleared when progress is shown, so a cancel from an earlier run does not end this
  // one.
  app_.Cancel = false;
}

bool GenStatus::CancelPressed() {
  // DoEvents lets a pending Cancel click run its handler before the flag is read.
  host_.DoEvents();
  return app_.Cancel;
}

std::string GenStatus::Prefix() const {
  // The prefix is trimmed, while the extension is used as the list shows it.
  return std::string(Trim(app_.Options().FilePrefix.Text()));
}

std::string GenStatus::Extension() const { return app_.Options().FileExtension.CurrentText(); }

std::string GenStatus::PageName(std::string_view part) const {
  return report::PageName(Prefix(), part, Extension());
}

fs::path GenStatus::PagePath(std::string_view fileName) const {
  return fs::path(app_.Options().DirName.Text()) / fileName;
}

std::string GenStatus::WhichFile(long long indiNo) const {
  // Reads FileMax from the options box on each call.
  long long fileMax = db::Value(app_.Options().FileMax.Text()).AsLong();
  return report::WhichFile(indiNo, fileMax, Prefix(), Extension());
}

void GenStatus::OpenPage(std::string_view fileName) {
  fs::path path = PagePath(fileName);
  FileInfo.SetCaption("Creating " + path.string());
  // The byte order mark comes first in the file.
  page_.Open(path, PageFile::Start::ByteOrderMark);  // the browser reads the page as UTF-8
}

void GenStatus::ClosePage() { page_.Close(); }

void GenStatus::WriteHTMLLine(std::string_view line) { page_.WriteHTMLLine(line); }

void GenStatus::HtmlHead() { report::HtmlHead(page_, CurrentPageOptions(), cHead); }

void GenStatus::HtmlFoot() { report::HtmlFoot(page_, CurrentPageOptions()); }

void GenStatus::FamRecDatePlace(std::string_view event, std::string_view eventDate,
                                std::string_view eventPlace) {
  page_.WriteHTMLLine(FamRecLine(event, eventDate, eventPlace));
}

// Built afresh on each call, so each page head and foot uses the options and colours as they are
// then.
PageOptions GenStatus::CurrentPageOptions() const {
  const forms::Options& opt = app_.Options();
  const app::ColourTexts& colours = app_.Colours;
  PageOptions o;
  o.Version = app_.Version;
  o.TitleText = TitleText;
  o.BGColor = colours.BG;
  o.FGColor = colours.FG;
  o.LKColor = colours.LK;
  o.ALColor = colours.AL;
  o.VLColor = colours.VL;
  o.BTColor = colours.BT;
  o.BkgndFile = opt.BkgndFile.Text();
  o.UseBanner = opt.UseBanner.Value() == 1;
  o.BannFile = opt.BannFile.Text();
  o.UseTitle = opt.UseTitle.Value() == 1;
  o.BTFont = opt.BTFont.ListIndex();
  o.UseURLOption = opt.UseURLOption.Value() == 1;
  o.HomeImageSel = opt.HomeImageSel.Value();
  o.HomeTextSel = opt.HomeTextSel.Value();
  o.HomeURL = opt.HomeURL.Text();
  o.HomeImage = opt.HomeImage.Text();
  o.HomeText = opt.HomeText.Text();
  o.UseEMailOption = opt.UseEMailOption.Value() == 1;
  o.EMailImageSel = opt.EMailImageSel.Value();
  o.EMailTextSel = opt.EMailTextSel.Value();
  o.EMailAddress = opt.EMailAddress.Text();
  o.EMailImage = opt.EMailImage.Text();
  o.EMailText = opt.EMailText.Text();
  return o;
}

}  // namespace kw::report
