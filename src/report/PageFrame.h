// The frame of every report page (the head with title, body colours, banner and title, the foot
// with the home and e-mail links and the credit line) and the names of the page files. The
// frame takes the options as a plain struct, so that it does not depend on the options dialog;
// the report run fills the struct from its settings.
//
// Option texts are written as the user typed them (they may hold HTML on purpose); nothing
// here comes from the tree.
#pragma once

#include <string>
#include <string_view>

#include "report/PageLines.h"

namespace kw::report {

// The options the page frame reads. Check boxes are true when checked, option buttons when
// selected; colours are the "#RRGGBB" texts of the options dialog.
struct PageOptions {
  std::string Version;    // the program's version text
  std::string TitleText;  // the banner title of the run
  std::string BGColor, FGColor, LKColor, ALColor, VLColor, BTColor;
  std::string BkgndFile;  // empty: plain background colour
  bool UseBanner = false;
  std::string BannFile;
  bool UseTitle = false;
  int BTFont = 0;  // list index: 0 "Normal", 1 "+1" ... 4 "+4"
  bool UseURLOption = false;
  bool HomeImageSel = false;
  bool HomeTextSel = false;
  std::string HomeURL, HomeImage, HomeText;
  bool UseEMailOption = false;
  bool EMailImageSel = false;
  bool EMailTextSel = false;
  std::string EMailAddress, EMailImage, EMailText;
};

// Writes the head of a page and the top of its body; `cHead` is the page title.
void HtmlHead(PageLines& page, const PageOptions& options, std::string_view cHead);

// Writes the links block, the credit line and the end of the page.
void HtmlFoot(PageLines& page, const PageOptions& options);

// A link text cut at its first "<" and its first ">": the text in front of the "<", the link
// text between the marks and the text behind the ">". A ">" standing before the first "<"
// gives an empty link text. A missing "<" leaves everything in front; a missing ">" takes the
// rest as the link text.
struct LinkText {
  std::string before, inner, after;
};
LinkText SplitLinkText(std::string_view text);

// The number part of a page's file name: four digits with leading zeros, or all of the digits
// when there are more than four (page 10000 is "10000", never "0000").
std::string PageNumberPart(long long page);

// The file name prefix + part + "." + extension.
std::string PageName(std::string_view prefix, std::string_view part, std::string_view extension);

// The name of the numbered page that holds entry `indiNo` when each page holds `fileMax`
// entries: entries 1 to fileMax are on page 1, and so on. Throws std::invalid_argument when
// fileMax is not above 0.
std::string WhichFile(long long indiNo, long long fileMax, std::string_view prefix,
                      std::string_view extension);

// The word of generation g for the generation headers: "First" ... "Twentieth", then
// "Twenty-first" ... "Ninety-ninth", then "100th", "101st", "102nd", "111th"... Throws
// std::invalid_argument for g below 1.
std::string GenerationWord(long long g);

}  // namespace kw::report
