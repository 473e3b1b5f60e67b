// The three lineage reports on trees whose shape is the hard part: a cycle (a man who is the
// child of his own grandchild), a line of more than twenty generations, and a line of 100,000
// generations, far deeper than a call stack would hold.
#include <gtest/gtest.h>

#include <algorithm>

#include "report/LineageTest.h"

namespace kw::test {
namespace {

class LineageDepthTest : public LineageTest {
 protected:
  long Count(const std::vector<std::string>& lines, const std::string& start) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.starts_with(start); });
  }
};

// Complete, finite pages: the walks stop where they meet a person again; the Ahnentafel lists
// the man again as his own great-grandfather and goes no further round the loop.
TEST_F(LineageDepthTest, Cycle) {
  AddCycle();
  Run({.type = kDescendancyList, .start = 1});
  ExpectGolden("desc-cycle");
  Run({.type = kModifiedRegister, .start = 1});
  ExpectGolden("reg-cycle");
  Run({.type = kAhnentafelList, .start = 1});
  ExpectGolden("ahnen-cycle");
}

// Generations beyond the twentieth get headers in the same style: "Twenty-first" ...
TEST_F(LineageDepthTest, MoreThanTwentyGenerations) {
  AddLine(23);
  Run({.type = kDescendancyList, .start = 1});
  ExpectGolden("desc-line23");
  Run({.type = kModifiedRegister, .start = 1});
  ExpectGolden("reg-line23");
  Run({.type = kAhnentafelList, .start = 23});
  ExpectGolden("ahnen-line23");
}

TEST_F(LineageDepthTest, HundredThousandGenerations) {
  const long n = 100000;
  AddLine(n);

  Run({.type = kDescendancyList, .start = 1});
  std::vector<std::string> lines = Lines(Written()["DL0001.htm"]);
  EXPECT_EQ(Count(lines, "<DL><DT>"), n);
  EXPECT_EQ(Count(lines, "</DL>"), n);  // n - 1 children closed, and the outline's own
  EXPECT_EQ(Count(lines, "<DT><FONT SIZE='+1' COLOR=#0000FF>+Unknown</FONT>"), n - 1);
  auto last = std::find_if(lines.rbegin(), lines.rend(),
                           [](const std::string& line) { return line.starts_with("<DL><DT>"); });
  ASSERT_NE(last, lines.rend());
  EXPECT_EQ(*last, "<DL><DT>100000. <FONT SIZE='+1' COLOR=#0000FF>Heir 100000 Line</FONT>");

  Run({.type = kModifiedRegister, .start = 1});
  Pages pages = Written();
  lines = Lines(pages["MR0001.htm"]);
  EXPECT_EQ(Count(lines, "<A NAME = 'G"), n - 1);
  EXPECT_EQ(Count(lines, "<P>He had the following children:"), n - 1);
  EXPECT_NE(pages["MR0001.htm"].find("<CENTER>Ninety-ninth Generation</CENTER>"),
            std::string::npos);
  EXPECT_NE(pages["MR0001.htm"].find("<CENTER>99999th Generation</CENTER>"), std::string::npos);
  EXPECT_NE(pages["MR0001.htm"].find("<LI> (M) - 100000  Heir 100000 Line"), std::string::npos);
  ExpectSoundPages(pages);

  Run({.type = kAhnentafelList, .start = n});
  lines = Lines(Written()["AH0001.htm"]);
  EXPECT_EQ(Count(lines, "<BR><BR>"), 31);
  EXPECT_EQ(Count(lines, "<CENTER><FONT SIZE='+1' COLOR='#0000FF'>Thirty-first Generation"), 1);
  EXPECT_EQ(Count(lines, "<BR>1073741824 <FONT"), 1);  // 2 to the 30th, the last number
}

}  // namespace
}  // namespace kw::test
