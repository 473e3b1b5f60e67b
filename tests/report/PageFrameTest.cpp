// The page file, the page frame and the names of the page files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "common/Text.h"
#include "report/PageFile.h"
#include "report/PageFrame.h"
#include "report/PageStyle.h"
#include "support/Files.h"

namespace kw::report {
namespace {

using Lines = std::vector<std::string>;

// Writes a page through `write` and returns its lines; every line must end in CR LF.
Lines WritePage(const std::function<void(PageFile&)>& write) {
  // Each call writes into its own temporary folder, so pages from different cases never mix.
  test::TempDir dir;
  PageFile page;
  page.Open(dir / "page.htm");
  write(page);
  // Close comes before the read-back so that lines still buffered by the page reach the file;
  // FailuresNameThePage shows that a failed write may only surface at this point.
  page.Close();
  std::string bytes = test::ReadFile(dir / "page.htm");
  Lines lines;
  std::size_t start = 0;
  // The page is split on CR LF only. For "a\r\nb\r\n" the loop yields "a", then "b", and stops
  // with start at 6, the size, so a page ending in CR LF gives no empty last line.
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    // Text left over with no CR LF after it is reported as a failure rather than returned as a
    // last line.
    if (end == std::string::npos) {
      ADD_FAILURE() << "the page does not end in CR LF: " << bytes.substr(start);
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    // A lone LF inside a line means that line was ended wrongly; checking each line shows which
    // one.
    EXPECT_EQ(lines.back().find('\n'), std::string::npos) << "a bare line feed in a line";
    start = end + 2;
  }
  return lines;
}

// These are the options every case starts from. The colours are the ones kBody expects, and
// Version matches the first line of kTop and the credit, so a case sets only the fields it varies.
PageOptions Plain() {
  PageOptions o;
  o.Version = "1.3";
  o.TitleText = "Descendants of John Smith";
  o.BGColor = "#FFFFFF";
  o.FGColor = "#000000";
  o.LKColor = "#0000FF";
  o.ALColor = "#FF0000";
  o.VLColor = "#FF00FF";
  o.BTColor = "#008000";
  return o;
}

// The head always begins with these lines. The TITLE holds the argument given to HtmlHead, not
// TitleText, which is written only when UseTitle is set.
const Lines kTop = {
    "<!-- This document created by Kinweaver v1.3-->",
    "<!-- DOCTYPE HTML PUBLIC -//W3//DTD HTML 3.2//EN-->",
    "<HTML>",
    "<HEAD>",
    " <TITLE>Modified Register</TITLE>",
    "<META NAME='keywords' CONTENT='Kinweaver, GEDCOM to HTML, Genealogy, Arborlyne'>",
    "</HEAD>",
};
// This is the BODY line when no background file is set. When BkgndFile is set, BACKGROUND takes
// the place of BGCOLOR and the other attributes stay.
const std::string kBody =
    "<BODY BGCOLOR=#FFFFFF TEXT=#000000 LINK=#0000FF ALINK=#FF0000 VLINK=#FF00FF>";
const std::string kCredit =
    "<CENTER><FONT SIZE='-1'>These pages were made with Kinweaver v1.3</FONT></CENTER>";

// a is taken by value, so the caller's list is left as it is; the result is a followed by b.
Lines Join(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The cases fix the order after BODY: the banner image and a BR, then the title and an HR. The
// default BTFont writes no SIZE, while BTFont 2 writes SIZE='+2'.
TEST(PageFrameTest, Head) {
  struct Case {
    const char* name;
    std::function<void(PageOptions&)> set;
    Lines rest;  // after the lines every head starts with
  } cases[] = {
      {"plain", [](PageOptions&) {}, {kBody}},
      {"background image",
       [](PageOptions& o) { o.BkgndFile = "paper.gif"; },
       {"<BODY BACKGROUND='paper.gif' TEXT=#000000 LINK=#0000FF ALINK=#FF0000 VLINK=#FF00FF>"}},
      {"banner",
       [](PageOptions& o) {
         o.UseBanner = true;
         o.BannFile = "banner.jpg";
       },
       {kBody, "<CENTER><IMG SRC='banner.jpg'></CENTER>", "<BR>"}},
      {"title at Normal",
       [](PageOptions& o) { o.UseTitle = true; },
       {kBody, "<CENTER><FONT COLOR=#008000>Descendants of John Smith</FONT></CENTER>", "<HR>"}},
      {"title at +2",
       [](PageOptions& o) {
         o.UseTitle = true;
         o.BTFont = 2;
       },
       {kBody, "<CENTER><FONT SIZE='+2' COLOR=#008000>Descendants of John Smith</FONT></CENTER>",
        "<HR>"}},
      {"banner and title",
       [](PageOptions& o) {
         o.UseBanner = true;
         o.BannFile = "b.gif";
         o.UseTitle = true;
         o.BTFont = 4;
       },
       {kBody, "<CENTER><IMG SRC='b.gif'></CENTER>", "<BR>",
        "<CENTER><FONT SIZE='+4' COLOR=#008000>Descendants of John Smith</FONT></CENTER>", "<HR>"}},
  };
  // Each case starts from a fresh copy of Plain(), so the fields one case sets cannot carry into
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageOptions o = Plain();
    c.set(o);
    EXPECT_EQ(WritePage([&](PageFile& p) { HtmlHead(p, o, "Modified Register"); }),
              Join(kTop, c.rest));
  }
}

TEST(PageFrameTest, Foot) {
  // Every foot ends with these four lines, after any home or e-mail links.
  const Lines end = {"<HR><BR>", kCredit, "</BODY>", "</HTML>"};
  // This builds a setter for a home link with the given text. The URL's trailing space reappears
  // inside the expected HREF.
  auto homeText = [](const char* text) {
    return [text](PageOptions& o) {
      o.UseURLOption = true;
      o.HomeTextSel = true;
      o.HomeURL = "http://example.org/ ";
      o.HomeText = text;
    };
  };
  struct Case {
    const char* name;
    std::function<void(PageOptions&)> set;
    Lines links;  // before the lines every foot ends with
  } cases[] = {
      {"neither option", [](PageOptions&) {}, {}},
      {"home text",
       homeText("Back to <my home> page"),
       {"<BR><BR>", "<CENTER>Back to <A HREF='http://example.org/ '>my home</A> page</CENTER>"}},
      {"home text all link",
       homeText("<Home>"),
       {"<BR><BR>", "<CENTER><A HREF='http://example.org/ '>Home</A></CENTER>"}},
      {"home text with > before <",
       homeText("a>b<c>d"),
       {"<BR><BR>", "<CENTER>a&gt;b<A HREF='http://example.org/ '></A>b&lt;c&gt;d</CENTER>"}},
      // Words around the marks are text, never markup; quotes cannot leave an attribute.
      {"home text with markup",
       homeText("Go <home> <img src=x onerror=alert(2)> & back"),
       {"<BR><BR>",
        "<CENTER>Go <A HREF='http://example.org/ '>home</A> &lt;img src=x "
        "onerror=alert(2)&gt; &amp; back</CENTER>"}},
      {"e-mail address with a quote",
       [](PageOptions& o) {
         // The quotes in the address are written as &#39;, so they stay inside the single-quoted
         // HREF, and only the text between < and > becomes the link.
         o.UseEMailOption = true;
         o.EMailTextSel = true;
         o.EMailAddress = "me@x.org' onmouseover='alert(3)";
         o.EMailText = "<me>";
       },
       {"<BR><BR>",
        "<CENTER><A HREF='mailto:me@x.org&#39; onmouseover=&#39;alert(3)'>me</A></CENTER>"}},
      {"home image",
       [](PageOptions& o) {
         // The URL loses its spaces at both ends in the HREF. In the expected SRC, the image name
         // is followed by exactly one space, as 'h.gif' in the "both" case also shows.
         o.UseURLOption = true;
         o.HomeImageSel = true;
         o.HomeURL = " http://example.org/ ";
         o.HomeImage = " home.gif ";
       },
       {"<BR><BR>", "<CENTER><A HREF='http://example.org/'><IMG SRC='home.gif '></A></CENTER>"}},
      {"e-mail text",
       [](PageOptions& o) {
         // EMailText is split like HomeText: "Write to " comes before the link, "me" is the link
         // and "!" follows it. The address gets mailto: in front.
         o.UseEMailOption = true;
         o.EMailTextSel = true;
         o.EMailAddress = "me@example.org";
         o.EMailText = "Write to <me>!";
       },
       {"<BR><BR>", "<CENTER>Write to <A HREF='mailto:me@example.org'>me</A>!</CENTER>"}},
      {"e-mail image",
       [](PageOptions& o) {
         o.UseEMailOption = true;
         o.EMailImageSel = true;
         o.EMailAddress = " me@example.org ";
         o.EMailImage = "mail.gif";
       },
       {"<BR><BR>", "<CENTER><A HREF='mailto:me@example.org'><IMG SRC='mail.gif '></A></CENTER>"}},
      {"both",
       [](PageOptions& o) {
         // With both options set, the home link comes first, and each link has its own <BR><BR>
         // before it.
         o.UseURLOption = true;
         o.HomeImageSel = true;
         o.HomeURL = "h.htm";
         o.HomeImage = "h.gif";
         o.UseEMailOption = true;
         o.EMailImageSel = true;
         o.EMailAddress = "me@example.org";
         o.EMailImage = "m.gif";
       },
       {"<BR><BR>", "<CENTER><A HREF='h.htm'><IMG SRC='h.gif '></A></CENTER>", "<BR><BR>",
        "<CENTER><A HREF='mailto:me@example.org'><IMG SRC='m.gif '></A></CENTER>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageOptions o = Plain();
    c.set(o);
    EXPECT_EQ(WritePage([&](PageFile& p) { HtmlFoot(p, o); }), Join(c.links, end));
  }
}

// Each case puts a script address into one field of the head or the foot. Writing both in one page
// must throw std::runtime_error.
TEST(PageFrameTest, AddressesThatRunScriptEndTheRun) {
  struct Case {
    const char* name;
    std::function<void(PageOptions&)> set;
  } cases[] = {
      {"home URL",
       [](PageOptions& o) {
         // The comma operator chains the assignments into one statement, and UseURLOption =
         // HomeTextSel = true sets both flags.
         o.UseURLOption = o.HomeTextSel = true, o.HomeText = "<h>",
         o.HomeURL = "javascript:alert(1)";
       }},
      {"home URL, spaced and in capitals",
       [](PageOptions& o) {
         // Leading blanks, mixed case and a newline inside the scheme name still count as a script
         // address.
         o.UseURLOption = o.HomeTextSel = true, o.HomeText = "<h>", o.HomeURL = " \tJava\nScript:x";
       }},
      {"home image",
       [](PageOptions& o) {
         o.UseURLOption = o.HomeImageSel = true, o.HomeURL = "h.htm",
         o.HomeImage = "data:image/svg+xml,x";
       }},
      {"e-mail image",
       [](PageOptions& o) {
         o.UseEMailOption = o.EMailImageSel = true, o.EMailAddress = "a@b",
         o.EMailImage = "vbscript:x";
       }},
      {"banner", [](PageOptions& o) { o.UseBanner = true, o.BannFile = "javascript:x"; }},
      {"background", [](PageOptions& o) { o.BkgndFile = "DATA:x"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageOptions o = Plain();
    c.set(o);
    // Head and foot go into one page, so a case passes whichever of the two uses the field it set.
    EXPECT_THROW(WritePage([&](PageFile& p) {
                   HtmlHead(p, o, "T");
                   HtmlFoot(p, o);
                 }),
                 std::runtime_error);
  }
  // Read as a browser reads an attribute: character references decoded, with or without their
  // ";", before the scheme is looked at.
  for (const char* script :
       {"&#106;avascript:x", "&#x6A;avascript:x", "&#X6a;avascript:x", "&#106avascript:x",
        "java&#x09;script:x", "java&#9;script:x", "javascript&colon;x", "javascript&COLON;x",
        "jav&#x0A;ascript:x", "&#0000106;avascript:x", "java&Tab;script:x", "&#32;javascript:x",
        "vbscript&#58;x", "data&#x3a;text/html,x"}) {
    // Each of these turns into a script scheme once its character reference is read: with or
    // without ";", with leading zeros, with either case of x, or by a named reference.
    EXPECT_TRUE(common::IsScriptAddress(script)) << script;
  }
  for (const char* fine :
       {"http://example.org/javascript:x", "datafile.gif", "java.gif", "mailto:me",
        "http://example.org/?a=1&amp;b=2", "&#104;ttp://example.org", "java&script:x"}) {
    // After decoding, the scheme must stand at the start. A script scheme deep inside a path, a
    // name that merely begins with java or data, a reference that yields an ordinary scheme, and a
    // bare "&" that is no reference all pass.
    EXPECT_FALSE(common::IsScriptAddress(fine)) << fine;
  }
}

// The banner title is text: a "<" in it, typed or from a name, starts no markup on a classic
// page; "&" stays as typed.
TEST(PageFrameTest, TheBannerTitleIsWrittenAsText) {
  // ClassicStyle takes the banner title from ReportSettings. The expected text escapes < and > but
  // keeps & as typed, while the foot writes &amp;.
  ReportSettings s;
  s.UseTitle = true;
  s.BannTitle = "Descendants of <img src=x onerror=alert(1)> & <script>alert('T')</script>";
  ClassicStyle style(s);
  // The lines are joined with LF, so that one find can search the whole page.
  std::string page;
  for (const std::string& line : WritePage([&](PageFile& p) { style.Head(p, "T"); })) {
    page += line + "\n";
  }
  EXPECT_NE(page.find("Descendants of &lt;img src=x onerror=alert(1)&gt; & "
                      "&lt;script&gt;alert('T')&lt;/script&gt;</FONT>"),
            std::string::npos)
      << page;
  // No raw tag may appear anywhere on the page, not only in the title line.
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

// before runs up to the first "<", inner from there to the first ">", and after follows that ">".
// In "a>b<c" the ">" is at index 1, so after is "b<c". With no ">", inner runs to the end.
TEST(PageFrameTest, SplitLinkText) {
  struct Case {
    const char *text, *before, *inner, *after;
  } cases[] = {
      {"Back to <my home> page", "Back to ", "my home", " page"},
      {"<Home>", "", "Home", ""},
      {"a>b<c", "a>b", "", "b<c"},  // a ">" before the "<" leaves the link text empty
      {"no marks", "no marks", "", ""},
      {"open <only", "open ", "only", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LinkText parts = SplitLinkText(c.text);
    EXPECT_EQ(parts.before, c.before);
    EXPECT_EQ(parts.inner, c.inner);
    EXPECT_EQ(parts.after, c.after);
  }
}

// The cases fit page number (indiNo - 1) / fileMax + 1, padded to four digits. For 51 with 50 this
// gives 50 / 50 + 1 = 2, so fam0002.htm. From 10000 on, the number is written in full.
TEST(PageFrameTest, WhichFile) {
  struct Case {
    long long indiNo, fileMax;
    const char* page;
  } cases[] = {
      {1, 50, "fam0001.htm"},     {50, 50, "fam0001.htm"},    {51, 50, "fam0002.htm"},
      {100, 50, "fam0002.htm"},   {101, 50, "fam0003.htm"},   {9999, 1, "fam9999.htm"},
      {10000, 1, "fam10000.htm"}, {10001, 1, "fam10001.htm"},  // never "0000" / "0001" again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indiNo);
    EXPECT_EQ(WhichFile(c.indiNo, c.fileMax, "fam", "htm"), c.page);
  }
  // A fileMax of zero throws instead of naming a page.
  EXPECT_THROW(WhichFile(1, 0, "fam", "htm"), std::invalid_argument);
}

// Up to 99 the ordinal is spelled out, with a hyphen between the tens and the unit. From 100 on it
// is written in digits with a suffix: 111 to 113 take "th" because their last two digits are 11 to
// 13, while 121 takes "st".
TEST(PageFrameTest, GenerationWords) {
  struct Case {
    long long g;
    const char* word;
  } cases[] = {
      {1, "First"},         {2, "Second"},         {12, "Twelfth"},   {20, "Twentieth"},
      {21, "Twenty-first"}, {22, "Twenty-second"}, {30, "Thirtieth"}, {43, "Forty-third"},
      {99, "Ninety-ninth"}, {100, "100th"},        {101, "101st"},    {102, "102nd"},
      {103, "103rd"},       {111, "111th"},        {112, "112th"},    {113, "113th"},
      {121, "121st"},       {1000, "1000th"},
  };
  for (const Case& c : cases) EXPECT_EQ(GenerationWord(c.g), c.word) << c.g;
  // Generations start at 1, so zero throws.
  EXPECT_THROW(GenerationWord(0), std::invalid_argument);
}

// Only lines made of spaces are dropped. Trailing spaces in a kept line are written unchanged.
TEST(PageFileTest, BlankLinesNeverReachThePage) {
  Lines lines = WritePage([](PageFile& p) {
    p.WriteHTMLLine("<HTML>");
    p.WriteHTMLLine("");
    p.WriteHTMLLine("     ");
    p.WriteHTMLLine(" <TITLE>x</TITLE>");
    p.WriteHTMLLine("tail  ");
    p.WriteHTMLLine(" \t ");  // a tab is text, not a blank
  });
  EXPECT_EQ(lines, (Lines{"<HTML>", " <TITLE>x</TITLE>", "tail  ", " \t "}));
}

TEST(PageFileTest, FailuresNameThePage) {
  test::TempDir dir;
  PageFile page;
  try {
    // The folder does not exist, so Open throws a PageError whose message holds the file name.
    page.Open(dir / "missing" / "page.htm");
    ADD_FAILURE() << "opened a page in a missing folder";
  } catch (const PageError& e) {
    EXPECT_NE(std::string(e.what()).find("page.htm"), std::string::npos) << e.what();
  }
  // A failed Open leaves the page closed. A non-blank line then throws, while a blank one is
  // dropped before any page is needed.
  EXPECT_FALSE(page.IsOpen());
  EXPECT_THROW(page.WriteHTMLLine("<HTML>"), PageError);
  page.WriteHTMLLine("  ");  // a blank line needs no page

  // A write that fails (here: past a file-size limit, as on a full disk) shows when the buffered
  // lines are written out at the latest.
  struct rlimit before {};
  // The file-size limit is saved so it can be put back once the test is done.
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct sigaction quiet {
  }, was{};
  // SIGXFSZ is ignored while the limit is low. Passing RLIMIT_FSIZE would otherwise send it, and
  // by default that ends the process; ignored, the write simply fails and PageError can be seen.
  quiet.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &quiet, &was);
  struct rlimit small = before;
  // The limit is 64 << 10, or 65,536 bytes. 100,000 lines of 29 characters plus CR LF come to
  // 3,100,000 bytes, far past it.
  small.rlim_cur = 64 << 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  page.Open(dir / "big.htm");
  // The throw may come from a write or from Close, whichever pushes the file past the limit, so
  // both sit inside one EXPECT_THROW.
  EXPECT_THROW(
      {
        for (int i = 0; i < 100000; ++i) page.WriteHTMLLine("<P>a line that fills the disk");
        page.Close();
      },
      PageError);
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::sigaction(SIGXFSZ, &was, nullptr);
  // The failed write has closed the page.
  EXPECT_FALSE(page.IsOpen());

  // A device (or a FIFO, or a socket) is never opened as a page.
  if (std::filesystem::exists("/dev/full")) {
    try {
      page.Open("/dev/full");
      ADD_FAILURE() << "opened a device as a page";
    } catch (const PageError& e) {
      EXPECT_STREQ(e.what(), "Cannot write the page /dev/full: it is a device");
    }
    EXPECT_FALSE(page.IsOpen());
  }
}

// A web page starts with the UTF-8 byte-order mark and its lines follow unchanged; a plain file
// (gendex.txt) has no mark.
TEST(PageFileTest, AWebPageStartsWithTheByteOrderMark) {
  test::TempDir dir;
  PageFile page;
  // Only an Open with Start::ByteOrderMark writes the mark. The second Open uses the default and
  // writes none.
  page.Open(dir / "page.htm", PageFile::Start::ByteOrderMark);
  page.WriteHTMLLine("<A>Ševčík</A>");
  page.Open(dir / "gendex.txt");  // closes the page first
  page.WriteHTMLLine("p.htm|ŠEVČÍK|");
  page.Close();
  // The mark is the three bytes before the first line. The UTF-8 text follows byte for byte,
  // ending in CR LF.
  EXPECT_EQ(test::ReadFile(dir / "page.htm"), "\xEF\xBB\xBF<A>Ševčík</A>\r\n");
  EXPECT_EQ(test::ReadFile(dir / "gendex.txt"), "p.htm|ŠEVČÍK|\r\n");
}

}  // namespace
}  // namespace kw::report
