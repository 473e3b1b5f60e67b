// The shared text, path, colour and help-path routines.
#include <gtest/gtest.h>

#include "common/Help.h"
#include "common/Text.h"
#include "support/Files.h"

namespace kw::common {
namespace {

// The cases show that RepeatText gives an empty string for a count of zero or below. ZeroPad drops
// surrounding spaces and keeps only the last `width` digits, so 12345 at width 4 gives "2345" and
// 10000 gives "0000". PadLeft puts the pad text, which may be several characters, in front (width
// − length) times: 7 at width 5 gets four "&nbsp;". A text already at or over the width is left as
// it is.
TEST(TextTest, FillingOut) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {RepeatText("ab", 3), "ababab"},
      {RepeatText("x", 0), ""},
      {RepeatText("x", -2), ""},
      {ZeroPad("3", 4), "0003"},
      {ZeroPad(7, 4), "0007"},
      {ZeroPad(10000, 4), "0000"},
      {ZeroPad(12345, 4), "2345"},
      {ZeroPad(" 42 ", 4), "0042"},
      {PadLeft(5, 3, " "), "  5"},
      {PadLeft("abcd", 2, "*"), "abcd"},
      {PadLeft(7, 5, "&nbsp;"), "&nbsp;&nbsp;&nbsp;&nbsp;7"},
      {PadLeft(12345, 5, "&nbsp;"), "12345"},
  };
  // Each case is checked on its own, so one wrong result does not hide the others.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Trim, TrimLeft and TrimRight remove only the space character, while StripWhiteSpace also removes
// tab, CR, LF, VT and FF. For " \tJohn \t ", Trim therefore removes just the outer spaces and
// leaves "\tJohn \t".
TEST(TextTest, TrimmingTakesSpacesOnlyStrippingAllWhiteSpace) {
  struct Case {
    std::string_view text, trimmed, left, right, stripped;
  } cases[] = {
      {"  a b  ", "a b", "a b  ", "  a b", "a b"},
      {" \tJohn \t ", "\tJohn \t", "\tJohn \t ", " \tJohn \t", "John"},
      {"\r\n x\v\f", "\r\n x\v\f", "\r\n x\v\f", "\r\n x\v\f", "x"},
      {"   ", "", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    // The input is printed with its control characters escaped, so a failing case can be told
    // apart from the others.
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(Trim(c.text), c.trimmed);
    EXPECT_EQ(TrimLeft(c.text), c.left);
    EXPECT_EQ(TrimRight(c.text), c.right);
    EXPECT_EQ(StripWhiteSpace(c.text), c.stripped);
  }
}

// IsLetter looks only at the first character, accepts the ASCII letters of either case, and gives
// false for an empty text.
TEST(TextTest, IsLetter) {
  EXPECT_TRUE(IsLetter("a1"));
  EXPECT_TRUE(IsLetter("Z"));
  EXPECT_FALSE(IsLetter("1a"));
  EXPECT_FALSE(IsLetter(""));
  EXPECT_FALSE(IsLetter("[x"));  // the character after "Z"
  EXPECT_FALSE(IsLetter("@x"));  // the character before "A"
}

// A path of 50 characters is kept whole, while 51 characters are shortened. The expected short
// forms keep the first three characters, then "...", then the tail from a separator when there is
// one (here the last two components), or nothing when there is none.
TEST(TextTest, ShortPath) {
  std::string fifty = "/" + std::string(49, 'a');
  EXPECT_EQ(ShortPath(fifty), fifty);
  EXPECT_EQ(ShortPath("/" + std::string(50, 'b')), "/bb...");
  EXPECT_EQ(ShortPath("C:/" + std::string(48, 'b')), "C:/...");
  EXPECT_EQ(ShortPath("/srv/archive/Family Files/2024 backups/Smith family tree.ged"),
            "/sr.../2024 backups/Smith family tree.ged");
}

// The colour number holds red in its low byte, green in the next byte and blue in the third, and
// it is written as #RRGGBB in upper-case hex. For 0x123456 that gives red 56, green 34 and blue
// 12, hence "#563412".
TEST(TextTest, HtmlColour) {
  struct Case {
    long long colour;
    const char* want;
  } cases[] = {{255, "#FF0000"}, {65280, "#00FF00"},    {16711680, "#0000FF"}, {15, "#0F0000"},
               {0, "#000000"},   {16777215, "#FFFFFF"}, {0x123456, "#563412"}};
  for (const auto& c : cases) EXPECT_EQ(HtmlColour(c.colour), c.want) << c.colour;
}

// HtmlEscape always replaces <, > and &, but it leaves quotes alone unless its second argument is
// true, in which case the apostrophe becomes &#39;. WithThousands puts a comma before each group
// of three digits.
TEST(TextTest, EscapingAndNumbers) {
  EXPECT_EQ(HtmlEscape("<script>&"), "&lt;script&gt;&amp;");
  EXPECT_EQ(HtmlEscape("O'Neil \"x\""), "O'Neil \"x\"");
  EXPECT_EQ(HtmlEscape("O'Neil", true), "O&#39;Neil");
  EXPECT_EQ(WithThousands(1204), "1,204");
  EXPECT_EQ(WithThousands(999), "999");
  EXPECT_EQ(WithThousands(1000000), "1,000,000");
}

// HelpFolderFor drops a trailing space and slash before it appends "help", so "/" gives "/help".
// HelpPage names context pages by topic number, and it names the contents and help-on-help pages
// by fixed names, whatever number it is given.
TEST(HelpTest, FolderAndPages) {
  EXPECT_EQ(HelpFolderFor("/opt/kinweaver"), "/opt/kinweaver/help");
  EXPECT_EQ(HelpFolderFor("/"), "/help");
  EXPECT_EQ(HelpFolderFor("/opt/kinweaver/ "), "/opt/kinweaver/help");
  EXPECT_EQ(HelpPage("/h", HelpCommand::Context, 110), "/h/110.html");
  EXPECT_EQ(HelpPage("/h", HelpCommand::Contents, 0), "/h/contents.html");
  EXPECT_EQ(HelpPage("/h", HelpCommand::HelpOnHelp, 0), "/h/howtohelp.html");
  EXPECT_NE(MissingHelpPage(HelpCommand::Context, 999).find("No help for this topic"),
            std::string::npos);
  // Contents and help on help carry no topic: their page never names "topic 0".
  for (HelpCommand command : {HelpCommand::Contents, HelpCommand::HelpOnHelp}) {
    std::string page = MissingHelpPage(command, 0);
    EXPECT_NE(page.find("No help contents"), std::string::npos);
    EXPECT_EQ(page.find("topic"), std::string::npos);
  }
}

TEST(HelpTest, FolderFoundFromTheProgramsFolder) {
  // <top>/usr/bin holds the program; which help folders exist decides which one is used:
  // installed before the build tree's copy beside the program before the source tree's.
  const std::string installed = "usr/share/kinweaver/help";
  const std::string beside = "usr/bin/help";
  const std::string source = "docs/help";
  struct Case {
    std::vector<std::string> present;
    std::string found;
  } cases[] = {
      {{installed, beside, source}, installed},
      {{beside, source}, beside},
      {{source}, source},
      {{"usr/docs/help", source}, "usr/docs/help"},  // the nearest source tree above
      {{}, installed},  // none: the installed place, whose pages then say there is no help
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.present));
    test::TempDir top;
    std::filesystem::create_directories(top / "usr/bin");
    for (const std::string& folder : c.present) std::filesystem::create_directories(top / folder);
    EXPECT_EQ(LocateHelpFolder(top / "usr/bin"), top / c.found);
    // A trailing slash on the program's folder must not change which help folder is chosen.
    EXPECT_EQ(LocateHelpFolder(top.Path().string() + "/usr/bin/"), top / c.found);
  }
}

TEST(HelpTest, EveryTopicHasAPage) {
  // The build copies the pages beside the programs, so a build folder anywhere has them.
  std::filesystem::path folder = HelpFolderFor(KW_BINARY_DIR);
  // On the build folder, the search must pick the copy beside the programs, which is the same
  // folder HelpFolderFor gives.
  EXPECT_EQ(LocateHelpFolder(KW_BINARY_DIR), folder);
  // This stops the test early when the folder has no pages, rather than letting every topic fail
  // one by one.
  ASSERT_TRUE(std::filesystem::exists(folder / "contents.html")) << folder;
  for (long topic : {10, 30, 40, 70, 80, 90, 110, 120, 130, 140, 160, 170, 260, 1510, 1520, 1530}) {
    EXPECT_TRUE(std::filesystem::exists(HelpPage(folder, HelpCommand::Context, topic))) << topic;
  }
  EXPECT_TRUE(std::filesystem::exists(HelpPage(folder, HelpCommand::HelpOnHelp, 0)));
}

}  // namespace
}  // namespace kw::common
