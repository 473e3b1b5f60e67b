// The lineage reports' content is style-neutral: a renderer of a kind the program does not have
// (plain text) writes the Descendancy List through the same body.
#include <gtest/gtest.h>

#include <string>

#include "common/Progress.h"
#include "db/TreeQueries.h"
#include "report/DialogSettings.h"
#include "report/LineageTest.h"
#include "report/ModernStyle.h"
#include "report/PageSink.h"
#include "report/PageStyle.h"
#include "report/Renderer.h"
#include "report/ReportRun.h"
#include "report/Reports.h"

namespace kw::test {
namespace {

// The outline as indented plain text: two spaces a level, the facts in brackets.
class PlainTextDescendancy final : public report::DescendancyRenderer {
 public:
  std::string text;

  void Begin(const report::PageHeading& page) override {
    text += "Descendants of " + report::ReportRun::ShownNameText(*page.of) + "\n";
  }
  void Descendant(const report::DescLine& line) override {
    Write(std::to_string(line.generation) + ". ", line);
    ++depth_;
  }
  void Spouse(const report::DescLine& line) override { Write("+ ", line); }
  void Close() override { --depth_; }
  void End() override { text += "end\n"; }

 private:
  void Write(const std::string& lead, const report::DescLine& line) {
    text += std::string(2 * depth_, ' ') + lead;
    text += line.person != nullptr ? report::ReportRun::ShownNameText(*line.person) : "Unknown";
    std::string facts;
    for (const report::Fact& fact : line.facts) {
      static const char* const kMarks[] = {"born", "christened", "died", "married"};
      facts += (facts.empty() ? "" : "; ") + std::string(kMarks[static_cast<int>(fact.kind)]);
      if (!fact.date.empty()) facts += " " + fact.date;
    }
    if (!facts.empty()) text += " (" + facts + ")";
    if (line.shownAbove) text += " [above]";
    text += "\n";
  }

  int depth_ = 0;
};

class RendererTest : public LineageTest {};

TEST_F(RendererTest, APlainTextRendererWritesTheDescendancyList) {
  AddSmiths();
  report::ReportSettings settings =
      DialogSettings(Tree(), static_cast<report::ReportType>(kDescendancyList), out);
  report::MemoryPages pages;
  report::ClassicStyle style(settings);
  common::NoProgress progress;
  report::ReportRun body(Tree(), settings, progress, pages, style);
  ASSERT_TRUE(db::SeekPerson(*Tree().IndiTbl, 1));
  PlainTextDescendancy plain;
  report::DescList(body, plain);
  EXPECT_EQ(plain.text,
            "Descendants of John Smith\n"
            "1. John Smith (born 3 MAR 1850; christened 7 MAR 1850; died)\n"
            "  + Mary Jones (born ABT 1852; died 1 JAN 1920; married 4 JUN 1875)\n"
            "  2. William Smith (christened 9 MAY 1876)\n"
            "    + Jane Brown (born 1880)\n"
            "    3. George Smith, Sir (born 1905)\n"
            "      + Ellen Green (born 1907; married 1930)\n"
            "      4. Henry Smith (born 1932)\n"
            "  2. Ann <Nan> Smith (born 1878; died 12 DEC 1950)\n"
            "  + Unknown\n"
            "  2. Thomas Smith (born 1892)\n"
            "  2. Peter Smith\n"
            "end\n");
  // The body wrote nothing of its own: the page it opened holds its byte-order mark alone.
  ASSERT_EQ(pages.Pages().size(), 1u);
  EXPECT_EQ(pages.Pages().begin()->second, "\xEF\xBB\xBF");
}

// The modern renderer links a name to the person's page outside the report where the run has
// one, and leaves the other names as they are.
TEST_F(RendererTest, TheModernRendererLinksNamesToPersonPages) {
  AddSmiths();
  report::ReportSettings settings =
      DialogSettings(Tree(), static_cast<report::ReportType>(kDescendancyList), out);
  report::MemoryPages pages;
  report::ModernStyle style(settings, "DL", "htm", false, "1 January 2026");
  common::NoProgress progress;
  report::ReportRun body(Tree(), settings, progress, pages, style);
  body.SetPersonPages([](long long rin) { return rin == 1 ? "people/i1 & co.html" : ""; });
  ASSERT_TRUE(db::SeekPerson(*Tree().IndiTbl, 1));
  report::DescList(body, *report::ModernDescendancy(body));
  ASSERT_EQ(pages.Pages().size(), 1u);
  const std::string& page = pages.Pages().begin()->second;
  EXPECT_NE(page.find("<span class=\"name\" id=\"I1\"><a href=\"people/i1 &amp; co.html\">"
                      "John Smith</a></span>"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("people/", page.find("people/") + 1), std::string::npos) << page;
}

}  // namespace
}  // namespace kw::test
