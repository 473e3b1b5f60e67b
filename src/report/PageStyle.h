// A page style: what every page of a run has around its body. The classic style writes the
// frame the pages have always had (PageFrame), line for line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "report/PageFrame.h"
#include "report/PageLines.h"
#include "report/ReportSettings.h"

namespace kw::report {

class ReportRun;
class DescendancyRenderer;
class AncestryRenderer;
class RegisterRenderer;
class RecordRenderer;

// Where a page stands in its report, for the styles that link the pages to each other: the file
// names of the report's previous and next page ("" for none) and what the page holds ("Page 3",
// "Index: B"), which the page's title adds to the report's name.
struct PageNav {
  std::string prev, next, label;
  // The way from the page's folder up to the site's folder ("../../" for a page two folders
  // down, "" for a page of the site's folder), before every link of the page's frame.
  std::string root;
};

class PageStyle {
 public:
  virtual ~PageStyle() = default;
  // The head of a page and the top of its body; `title` is the page's title.
  virtual void Head(PageLines& page, std::string_view title) const = 0;
  // The same with the page's place in its report; the classic pages do not show it.
  virtual void Head(PageLines& page, std::string_view title, const PageNav& /*nav*/) const {
    Head(page, title);
  }
  // The end of a page's body and of the page.
  virtual void Foot(PageLines& page) const = 0;
  // The renderers that write the report bodies in this style (Renderer.h).
  virtual std::unique_ptr<DescendancyRenderer> Descendancy(ReportRun& run) const = 0;
  virtual std::unique_ptr<AncestryRenderer> Ancestry(ReportRun& run) const = 0;
  virtual std::unique_ptr<RegisterRenderer> Register(ReportRun& run) const = 0;
  virtual std::unique_ptr<RecordRenderer> Records(ReportRun& run) const = 0;
};

class ClassicStyle final : public PageStyle {
 public:
  explicit ClassicStyle(const ReportSettings& settings);

  using PageStyle::Head;
  void Head(PageLines& page, std::string_view title) const override {
    HtmlHead(page, frame_, title);
  }
  void Foot(PageLines& page) const override { HtmlFoot(page, frame_); }
  std::unique_ptr<DescendancyRenderer> Descendancy(ReportRun& run) const override;
  std::unique_ptr<AncestryRenderer> Ancestry(ReportRun& run) const override;
  std::unique_ptr<RegisterRenderer> Register(ReportRun& run) const override;
  std::unique_ptr<RecordRenderer> Records(ReportRun& run) const override;

 private:
  PageOptions frame_;  // the frame's options, the same for every page of the run
};

}  // namespace kw::report
