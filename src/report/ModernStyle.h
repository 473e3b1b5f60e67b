// The modern page style: HTML5 pages for today's browsers and phones, one stylesheet for the
// whole folder, a header with the banner, the title, a navigation bar and the search box, and a
// footer with the home and e-mail links, the day the site was made and the credit line.
//
// Option texts (banner title, link texts, addresses) are escaped here: a modern page stays valid
// whatever was typed. The classic style writes them as typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/Environment.h"
#include "report/PageStyle.h"
#include "report/ReportSettings.h"

namespace kw::report {

class ModernStyle final : public PageStyle {
 public:
  // The files every modern run shares: the stylesheet and the entry page.
  static constexpr std::string_view kStyleSheet = "kinweaver.css";
  static constexpr std::string_view kEntryPage = "index.html";

  // `prefix` and `extension` name the run's pages (as ReportRun::PageName does); `withIndex`:
  // the run writes a surname list and an index of names; `made`: the day the site was made, as
  // the footer shows it.
  ModernStyle(const ReportSettings& settings, std::string prefix, std::string extension,
              bool withIndex, std::string made);

  void Head(PageLines& page, std::string_view title) const override { Head(page, title, {}); }
  void Head(PageLines& page, std::string_view title, const PageNav& nav) const override;
  void Foot(PageLines& page) const override;
  std::unique_ptr<DescendancyRenderer> Descendancy(ReportRun& run) const override;
  std::unique_ptr<AncestryRenderer> Ancestry(ReportRun& run) const override;
  std::unique_ptr<RegisterRenderer> Register(ReportRun& run) const override;
  std::unique_ptr<RecordRenderer> Records(ReportRun& run) const override;

  // The stylesheet: the options' colours and fonts as CSS variables, then the rules.
  std::vector<std::string> StyleSheet() const;

  // The day the site was made, as the footer shows it.
  const std::string& Made() const { return made_; }

  // "14 December 2026": a day as the footer shows it.
  static std::string DayText(const Date& day);

 private:
  std::string Page(std::string_view part) const;

  const ReportSettings& s_;
  std::string prefix_, extension_;
  bool withIndex_;
  std::string made_;
  mutable std::string root_;  // the open page's way up to the site's folder (PageNav::root)
};

}  // namespace kw::report
