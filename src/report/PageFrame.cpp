// The frame of every report page and the names of the page files.
#include "report/PageFrame.h"

#include <array>
#include <stdexcept>

#include "common/Text.h"

namespace kw::report {

namespace {

using common::Trim;

// An option text inside a quoted attribute: its quotes cannot end the attribute.
std::string Quoted(std::string_view text) {
  // Only the apostrophe is replaced, because every attribute the frame writes is closed by one;
  // "&" and "<" pass as typed, so HTML in an option stays HTML.
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("&#39;") : std::string(1, c);
  return out;
}

// An address from the options as a page may carry it; one that would run script ends the run.
std::string SafeAddress(std::string_view address, const char* what) {
  // The check runs on the address as typed, before quoting. The runtime_error names `what` and the
  // address, so the user can see which option to change.
  if (common::IsScriptAddress(address)) {
    throw std::runtime_error(std::string(what) + " \"" + std::string(address) +
                             "\" would run a script in the pages; it is not written");
  }
  return Quoted(address);
}

// One home or e-mail link line. `imageTarget` is used with the image, `textTarget` with the
// link text.
void WriteLinkLine(PageLines& page, bool imageSel, bool textSel, std::string_view imageTarget,
                   std::string_view image, std::string_view textTarget, std::string_view text) {
  std::string line;
  // The image choice wins when both selectors are set. With neither set, `line` stays empty and
  // goes to the page as an empty line, which PageFile drops.
  if (imageSel) {
    // The space in front of the closing quote of the image source is part of the page.
    line = "<CENTER><A HREF='" + SafeAddress(imageTarget, "The link") + "'><IMG SRC='" +
           SafeAddress(Trim(image), "The image") + " '></A></CENTER>";
  } else if (textSel) {
    // The words around and between the marks are text; only the marks make the link.
    LinkText parts = SplitLinkText(text);
    // Unlike the addresses, the three parts of the link text are HTML-escaped, so marks typed in
    // them show as text.
    line = "<CENTER>" + common::HtmlEscape(parts.before) + "<A HREF='" +
           SafeAddress(textTarget, "The link") + "'>" + common::HtmlEscape(parts.inner) + "</A>" +
           common::HtmlEscape(parts.after) + "</CENTER>";
  }
  page.WriteHTMLLine(line);
}

}  // namespace

// cHead goes into TITLE unescaped, as do the version and TitleText; only the addresses pass
// through SafeAddress.
void HtmlHead(PageLines& page, const PageOptions& o, std::string_view cHead) {
  page.WriteHTMLLine("<!-- This document created by Kinweaver v" + o.Version + "-->");
  page.WriteHTMLLine("<!-- DOCTYPE HTML PUBLIC -//W3//DTD HTML 3.2//EN-->");
  page.WriteHTMLLine("<HTML>");
  page.WriteHTMLLine("<HEAD>");
  page.WriteHTMLLine(" <TITLE>" + std::string(cHead) + "</TITLE>");
  page.WriteHTMLLine(
      "<META NAME='keywords' CONTENT='Kinweaver, GEDCOM to HTML, Genealogy, Arborlyne'>");
  page.WriteHTMLLine("</HEAD>");
  // Colours are written unquoted, as the "#RRGGBB" texts of the options.
  std::string links = " TEXT=" + o.FGColor + " LINK=" + o.LKColor + " ALINK=" + o.ALColor +
                      " VLINK=" + o.VLColor + ">";
  // An empty BkgndFile selects the plain colour; otherwise the image takes the place of BGCOLOR
  // entirely.
  if (o.BkgndFile.empty()) {
    page.WriteHTMLLine("<BODY BGCOLOR=" + o.BGColor + links);
  } else {
    page.WriteHTMLLine("<BODY BACKGROUND='" + SafeAddress(o.BkgndFile, "The background image") +
                       "'" + links);
  }
  if (o.UseBanner) {
    page.WriteHTMLLine("<CENTER><IMG SRC='" + SafeAddress(o.BannFile, "The banner image") +
                       "'></CENTER>");
    page.WriteHTMLLine("<BR>");
  }
  if (o.UseTitle) {
    // BTFont 0 writes no SIZE attribute; BTFont 3 writes SIZE='+3' before the colour.
    std::string font =
        o.BTFont > 0 ? "<FONT SIZE='+" + std::to_string(o.BTFont) + "' COLOR=" + o.BTColor + ">"
                     : "<FONT COLOR=" + o.BTColor + ">";
    page.WriteHTMLLine("<CENTER>" + font + o.TitleText + "</FONT></CENTER>");
    page.WriteHTMLLine("<HR>");
  }
}

void HtmlFoot(PageLines& page, const PageOptions& o) {
  if (o.UseURLOption) {
    page.WriteHTMLLine("<BR><BR>");
    // The image link uses the trimmed URL, while the text link gets it as typed.
    WriteLinkLine(page, o.HomeImageSel, o.HomeTextSel, Trim(o.HomeURL), o.HomeImage, o.HomeURL,
                  o.HomeText);
  }
  if (o.UseEMailOption) {
    page.WriteHTMLLine("<BR><BR>");
    // The e-mail link works the same way: "mailto:" goes before the trimmed address for the image
    // and before the untrimmed one for the text.
    WriteLinkLine(page, o.EMailImageSel, o.EMailTextSel,
                  "mailto:" + std::string(Trim(o.EMailAddress)), o.EMailImage,
                  "mailto:" + o.EMailAddress, o.EMailText);
  }
  page.WriteHTMLLine("<HR><BR>");
  page.WriteHTMLLine("<CENTER><FONT SIZE='-1'>These pages were made with Kinweaver v" + o.Version +
                     "</FONT></CENTER>");
  page.WriteHTMLLine("</BODY>");
  page.WriteHTMLLine("</HTML>");
}

LinkText SplitLinkText(std::string_view text) {
  // Both marks are searched in the whole text. An npos for either one flows into substr, which
  // clamps it to the end of the text.
  std::size_t open = text.find('<');
  std::size_t close = text.find('>');
  LinkText parts;
  parts.before = text.substr(0, open);
  // The link text comes from the part before the first ">". For "See <my page> now", before is
  // "See ", inner is "my page" and after is " now".
  std::string_view front = text.substr(0, close);
  if (std::size_t innerOpen = front.find('<'); innerOpen != std::string_view::npos) {
    parts.inner = front.substr(innerOpen + 1);
  }
  if (close != std::string_view::npos) parts.after = text.substr(close + 1);
  return parts;
}

std::string PageNumberPart(long long page) {
  // Page 37 gives "0037"; pages above 9999 are written in full.
  return page > 9999 ? std::to_string(page) : common::ZeroPad(page, 4);
}

std::string PageName(std::string_view prefix, std::string_view part, std::string_view extension) {
  std::string name(prefix);
  name += part;
  name += '.';
  name += extension;
  return name;
}

std::string WhichFile(long long indiNo, long long fileMax, std::string_view prefix,
                      std::string_view extension) {
  // This check runs before the division and modulo below, so fileMax is never zero there.
  if (fileMax < 1) {
    throw std::invalid_argument("Individuals Per File must be a number above 0, not " +
                                std::to_string(fileMax));
  }
  // The page number rounds up. Entry 25 with 10 per page gives 2 + 1 = page 3, while entry 20
  // gives exactly page 2.
  long long page = indiNo / fileMax + (indiNo % fileMax > 0 ? 1 : 0);
  return PageName(prefix, PageNumberPart(page), extension);
}

std::string GenerationWord(long long g) {
  static constexpr std::array<std::string_view, 20> kWords = {
      "First",     "Second",      "Third",      "Fourth",     "Fifth",
      "Sixth",     "Seventh",     "Eighth",     "Ninth",      "Tenth",
      "Eleventh",  "Twelfth",     "Thirteenth", "Fourteenth", "Fifteenth",
      "Sixteenth", "Seventeenth", "Eighteenth", "Nineteenth", "Twentieth"};
  static constexpr std::array<std::string_view, 10> kTens = {
      "", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
  static constexpr std::array<std::string_view, 10> kTenths = {
      "",         "",         "Twentieth",  "Thirtieth", "Fortieth",
      "Fiftieth", "Sixtieth", "Seventieth", "Eightieth", "Ninetieth"};
  if (g < 1) throw std::invalid_argument("No generation " + std::to_string(g));
  // kWords is indexed from zero, hence g - 1.
  if (g <= 20) return std::string(kWords[g - 1]);
  if (g < 100) {
    // g = 47 gives kTens[4] "Forty" plus "seventh" from kWords[6], making "Forty-seventh". g = 60
    // takes kTenths[6], "Sixtieth".
    if (g % 10 == 0) return std::string(kTenths[g / 10]);
    return std::string(kTens[g / 10]) + "-" + common::ToLower(kWords[g % 10 - 1]);
  }
  std::string suffix = "th";
  // Numbers ending in 11 to 13 within each hundred keep "th": 112 gives "112th", while 101 gives
  // "101st" and 122 gives "122nd".
  if (g % 100 < 11 || g % 100 > 13) {
    if (g % 10 == 1) suffix = "st";
    if (g % 10 == 2) suffix = "nd";
    if (g % 10 == 3) suffix = "rd";
  }
  return std::to_string(g) + suffix;
}

}  // namespace kw::report
