// One report run as the report bodies see it.
#include "report/ReportRun.h"

#include "common/Text.h"

namespace kw::report {

std::string ReportTypeName(ReportType type) {
  switch (type) {
    case ReportType::DescendancyList:
      return "Descendancy List";
    case ReportType::ModifiedRegister:
      return "Modified Register";
    case ReportType::FamilyGroupRecords:
      return "Family Group Records";
    case ReportType::AhnentafelList:
      return "Ahnentafel List";
    case ReportType::None:
      break;
  }
  return "<none selected>";
}

ReportRun::ReportRun(db::Tree& tree, const ReportSettings& settings, common::Progress& progress)
    : Sentences(tree),
      tree_(tree),
      settings_(settings),
      progress_(progress),
      prefix_(common::Trim(settings.Prefix)),
      nameColour_(common::HtmlColour(settings.INColor)),
      genColour_(common::HtmlColour(settings.GNColor)) {
  Rule = {settings.OmitDates, settings.AftYear};
  const ReportSettings& s = settings;
  frame_.Version = std::string(common::kVersion);
  frame_.TitleText = s.BannTitle;
  frame_.BGColor = common::HtmlColour(s.BGColor);
  frame_.FGColor = common::HtmlColour(s.FGColor);
  frame_.LKColor = common::HtmlColour(s.LKColor);
  frame_.ALColor = common::HtmlColour(s.ALColor);
  frame_.VLColor = common::HtmlColour(s.VLColor);
  frame_.BTColor = common::HtmlColour(s.BTColor);
  frame_.BkgndFile = s.BkgndFile;
  frame_.UseBanner = s.UseBanner;
  frame_.BannFile = s.BannFile;
  frame_.UseTitle = s.UseTitle;
  frame_.BTFont = s.BTFont;
  frame_.UseURLOption = s.UseURLOption;
  frame_.HomeImageSel = s.HomeImageSel;
  frame_.HomeTextSel = s.HomeTextSel;
  frame_.HomeURL = s.HomeURL;
  frame_.HomeImage = s.HomeImage;
  frame_.HomeText = s.HomeText;
  frame_.UseEMailOption = s.UseEMailOption;
  frame_.EMailImageSel = s.EMailImageSel;
  frame_.EMailTextSel = s.EMailTextSel;
  frame_.EMailAddress = s.EMailAddress;
  frame_.EMailImage = s.EMailImage;
  frame_.EMailText = s.EMailText;
}

void ReportRun::ShowProgress() { ShowStatus("Initializing..."); }

void ReportRun::ShowStatus(std::string_view text) { progress_.Step(text, 0, 0); }

bool ReportRun::CancelPressed() {
  // The progress is asked every time, so a window lets its events run at every such point.
  if (progress_.Cancelled()) cancelled_ = true;
  return cancelled_;
}

std::string ReportRun::PageName(std::string_view part) const {
  return report::PageName(prefix_, part, Extension());
}

std::filesystem::path ReportRun::PagePath(std::string_view fileName) const {
  return std::filesystem::path(settings_.Folder) / fileName;
}

void ReportRun::OpenPage(std::string_view fileName) {
  ShowStatus("Creating " + PagePath(fileName).string());
  OpenFile(fileName, PageFile::Start::ByteOrderMark);  // the browser reads the page as UTF-8
}

void ReportRun::OpenFile(std::string_view fileName, PageFile::Start start) {
  page_.Open(PagePath(fileName), start);
  ++pagesWritten_;
}

void ReportRun::ClosePage() { page_.Close(); }

void ReportRun::WriteHTMLLine(std::string_view line) { page_.WriteHTMLLine(line); }

void ReportRun::HtmlHead() { report::HtmlHead(page_, frame_, cHead); }

void ReportRun::HtmlFoot() { report::HtmlFoot(page_, frame_); }

std::string ReportRun::NameFont() const {
  return "<FONT SIZE='+" + std::to_string(settings_.INFont + 1) + "' COLOR=" + nameColour_ + ">";
}

}  // namespace kw::report
