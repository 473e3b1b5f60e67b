// A page style: what every page of a run has around its body. The classic style writes the
// frame the pages have always had (PageFrame), line for line.
#pragma once

#include <string_view>

#include "report/PageFrame.h"
#include "report/PageLines.h"
#include "report/ReportSettings.h"

namespace kw::report {

class PageStyle {
 public:
  virtual ~PageStyle() = default;
  // The head of a page and the top of its body; `title` is the page's title.
  virtual void Head(PageLines& page, std::string_view title) const = 0;
  // The end of a page's body and of the page.
  virtual void Foot(PageLines& page) const = 0;
};

class ClassicStyle final : public PageStyle {
 public:
  explicit ClassicStyle(const ReportSettings& settings);

  void Head(PageLines& page, std::string_view title) const override {
    HtmlHead(page, frame_, title);
  }
  void Foot(PageLines& page) const override { HtmlFoot(page, frame_); }

 private:
  PageOptions frame_;  // the frame's options, the same for every page of the run
};

}  // namespace kw::report
