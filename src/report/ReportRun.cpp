// One report run as the report bodies see it.
#include "report/ReportRun.h"

#include "common/Names.h"
#include "common/Text.h"
#include "report/Privacy.h"
#include "report/SearchIndex.h"

namespace kw::report {

// The prefix is trimmed once here for every PageName. The name font comes from INFont + 1: INFont
// 2 gives "<FONT SIZE='+3' COLOR=" plus the colour of INColor.
ReportRun::ReportRun(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
                     PageSink& pages, const PageStyle& style)
    : tree_(tree),
      settings_(settings),
      progress_(progress),
      page_(pages),
      style_(style),
      prefix_(common::Trim(settings.Prefix)),
      nameFont_("<FONT SIZE='+" + std::to_string(settings.INFont + 1) +
                "' COLOR=" + common::HtmlColour(settings.INColor) + ">"),
      genColour_(common::HtmlColour(settings.GNColor)) {
  // Years hands this rule to DatesOmitted to decide whether a person's years are left out.
  rule_ = {settings.OmitDates, settings.AftYear};
}

void ReportRun::ShowProgress() { ShowStatus("Initializing..."); }

void ReportRun::ShowStatus(std::string_view text) { progress_.Step(text, 0, 0); }

bool ReportRun::CancelPressed() {
  // The progress is asked every time, so a window lets its events run at every such point.
  if (progress_.Cancelled()) cancelled_ = true;
  // Once set, cancelled_ stays true, so the run stays cancelled even if a later poll of the
  // progress reports otherwise.
  return cancelled_;
}

std::string ReportRun::PageName(std::string_view part) const {
  return report::PageName(prefix_, part, Extension());
}

std::filesystem::path ReportRun::PagePath(std::string_view fileName) const {
  return std::filesystem::path(settings_.Folder) / fileName;
}

void ReportRun::OpenPage(std::string_view fileName) {
  // HtmlHead hands nav_ to the style, so clearing it keeps the previous page's navigation out of
  // this page's head.
  nav_ = {};
  ShowStatus("Creating " + PagePath(fileName).string());
  OpenFile(fileName, PageSink::Kind::WebPage);  // the browser reads the page as UTF-8
}

void ReportRun::OpenFile(std::string_view fileName, PageSink::Kind kind) {
  page_.Open(fileName, kind);
  // Every file opened is recorded in written_, in the order opened.
  written_.emplace_back(fileName);
}

std::unique_ptr<PageSink> ReportRun::OpenBeside(std::string_view fileName, PageSink::Kind kind) {
  std::unique_ptr<PageSink> sink = page_.Beside();
  // When the sink cannot open a file beside the current one, nothing is opened or recorded.
  if (sink == nullptr) return nullptr;
  sink->Open(fileName, kind);
  written_.emplace_back(fileName);
  return sink;
}

void ReportRun::AddWritten(const std::vector<std::string>& fileNames) {
  written_.insert(written_.end(), fileNames.begin(), fileNames.end());
}

void ReportRun::ClosePage() { page_.Close(); }

void ReportRun::WriteHTMLLine(std::string_view line) { page_.WriteHTMLLine(line); }

void ReportRun::HtmlHead() { style_.Head(page_, title_, nav_); }

void ReportRun::HtmlFoot() { style_.Foot(page_); }

// Without a living list nobody is hidden.
bool ReportRun::Hidden(long long rin) const { return living_ != nullptr && living_->Contains(rin); }

// A hidden person keeps only the RIN, surname and sex, with "Living" as given names. Dates, places
// and title are left at a default Person's values.
Person ReportRun::Shown(Person person) const {
  if (!Hidden(person.Rin)) return person;
  Person shown;
  shown.Rin = person.Rin;
  shown.GivenNames = "Living";
  shown.Surname = std::move(person.Surname);
  shown.Sex = std::move(person.Sex);
  return shown;
}

std::optional<Person> ReportRun::Load(long long rin) {
  std::optional<Person> person = LoadPerson(*tree_.IndiTbl, rin);
  if (person) *person = Shown(std::move(*person));
  return person;
}

std::string ReportRun::ShownName(const Person& person) {
  return common::HtmlEscape(ShownNameText(person));
}

// The parts are trimmed and joined: " John ", "Smith", "Jr." gives "John Smith, Jr.". With no part
// present the result is "[no name]". The result is not escaped; ShownName escapes it.
std::string ReportRun::ShownNameText(const Person& person) {
  // A part of white space alone counts as missing: it would leave a gap before the comma.
  auto present = [](std::string_view part) { return !common::StripWhiteSpace(part).empty(); };
  std::string name;
  if (present(person.GivenNames)) name = common::Trim(person.GivenNames);
  if (std::string_view surname = common::Trim(person.Surname); present(surname)) {
    if (!name.empty()) name += ' ';
    name += surname;
  }
  if (std::string_view title = common::Trim(person.Titl); present(title)) {
    if (!name.empty()) name += ", ";
    name += title;
  }
  return name.empty() ? std::string("[no name]") : name;
}

// Baptism stands in for a missing birth year and burial for a missing death year, with 0 meaning
// none. This gives "1850–1920", "b. 1850" or "d. 1920".
std::string ReportRun::Years(const Person& person) const {
  if (report::DatesOmitted(&person, rule_)) return {};
  auto year = [](std::string_view first, std::string_view second) {
    int y = common::DateYear(first);
    return y != 0 ? y : common::DateYear(second);
  };
  const int born = year(person.BirtDate, person.BapmDate);
  const int died = year(person.DeatDate, person.BuriDate);
  if (born != 0 && died != 0) return std::to_string(born) + "\u2013" + std::to_string(died);
  if (born != 0) return "b. " + std::to_string(born);
  if (died != 0) return "d. " + std::to_string(died);
  return {};
}

void ReportRun::AddToSearch(const Person& person, std::string_view href) {
  // Nothing is added without a search index, and a hidden person never is.
  if (search_ == nullptr || Hidden(person.Rin)) return;
  search_->Add(person.Surname, person.GivenNames, Years(person), href);
}

}  // namespace kw::report
