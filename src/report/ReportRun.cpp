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

ReportRun::ReportRun(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
                     PageSink& pages, const PageStyle& style)
    : Sentences(tree),
      tree_(tree),
      settings_(settings),
      progress_(progress),
      page_(pages),
      style_(style),
      prefix_(common::Trim(settings.Prefix)),
      nameFont_("<FONT SIZE='+" + std::to_string(settings.INFont + 1) +
                "' COLOR=" + common::HtmlColour(settings.INColor) + ">"),
      genColour_(common::HtmlColour(settings.GNColor)) {
  Rule = {settings.OmitDates, settings.AftYear};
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
  OpenFile(fileName, PageSink::Kind::WebPage);  // the browser reads the page as UTF-8
}

void ReportRun::OpenFile(std::string_view fileName, PageSink::Kind kind) {
  page_.Open(fileName, kind);
  ++pagesWritten_;
}

void ReportRun::ClosePage() { page_.Close(); }

void ReportRun::WriteHTMLLine(std::string_view line) { page_.WriteHTMLLine(line); }

void ReportRun::HtmlHead() { style_.Head(page_, cHead); }

void ReportRun::HtmlFoot() { style_.Foot(page_); }

}  // namespace kw::report
