// The modern page style.
#include "report/ModernStyle.h"

#include <algorithm>
#include <array>

#include "common/Text.h"
#include "report/PageFrame.h"
#include "report/Phrasebook.h"
#include "report/Renderer.h"
#include "report/SearchIndex.h"

namespace kw::report {

namespace {

using common::HtmlEscape;
using common::Trim;

// A font option (list index 0 "Normal" .. 4 "+4") as a factor of the size its text has anyway.
std::string FontScale(int index, double step) {
  // Clamps the option to 0..4, so the factor runs from 1 to 1 + 4 × step. With step 0.25 and index
  // 2 the factor is 1.5; with step 0.125 and index 3 it is 1.375.
  const double scale = 1.0 + step * std::clamp(index, 0, 4);
  // std::to_string writes six decimals, e.g. "1.500000" or "1.375000".
  std::string text = std::to_string(scale);
  // Cuts the trailing zeros: "1.375000" becomes "1.375" and "1.000000" becomes "1.". The text
  // always starts with "1", so a non-zero character is always found.
  text.erase(text.find_last_not_of('0') + 1);
  // Drops a bare dot, so index 0 gives "1" and not "1.".
  if (text.ends_with('.')) text.pop_back();
  return text;
}

// A link of the footer: the text, or the image with the text (or the address) as its
// alternative text.
std::string FooterLink(std::string_view href, bool image, std::string_view imageFile,
                       std::string_view text, std::string_view fallback) {
  // A blank text falls back to the trimmed fallback (the address), which is then both the visible
  // label and the image's alt text.
  std::string label(Trim(text));
  if (label.empty()) label = Trim(fallback);
  // The image is used only when it is asked for and its file name isn't blank. Attribute values
  // are escaped with the second argument true; element text is escaped without it.
  std::string inner = image && !Trim(imageFile).empty()
                          ? "<img src=\"" + HtmlEscape(Trim(imageFile), true) + "\" alt=\"" +
                                HtmlEscape(label, true) + "\">"
                          : HtmlEscape(label);
  // The href is escaped as an attribute value too, so a quote typed in an address stays inside it.
  return "<a href=\"" + HtmlEscape(href, true) + "\">" + inner + "</a>";
}

}  // namespace

// Keeps only a reference to the settings, which must outlive the style: Head, Foot and StyleSheet
// read them on every call.
ModernStyle::ModernStyle(const ReportSettings& settings, std::string prefix, std::string extension,
                         bool withIndex, std::string made)
    : s_(settings),
      prefix_(std::move(prefix)),
      extension_(std::move(extension)),
      withIndex_(withIndex),
      made_(std::move(made)) {}

std::string ModernStyle::DayText(const Date& day) {
  // An out-of-range month is clamped, so the phrase key is always one of "month.1" .. "month.12".
  // The day and the year are written unchanged.
  const int month = std::clamp(day.Month, 1, 12);
  return std::to_string(day.Day) + " " +
         Phrasebook::English().Text("month." + std::to_string(month)) + " " +
         std::to_string(day.Year);
}

std::string ModernStyle::Page(std::string_view part) const {
  // Names pages from the run's prefix and extension, so the header's links match the files the run
  // writes.
  return PageName(prefix_, part, extension_);
}

// Stores nav.root in the mutable root_ because Foot gets no nav and builds its image paths from
// it. Foot must therefore follow the Head of the same page, or it uses the root of the page
// before.
void ModernStyle::Head(PageLines& page, std::string_view title, const PageNav& nav) const {
  // A page in a folder of the site reaches the site's files through nav.root.
  root_ = nav.root;
  const std::string& up = nav.root;
  // The banner title counts only when UseTitle is on; otherwise the site name is empty.
  std::string site(Trim(s_.UseTitle ? s_.BannTitle : std::string()));
  std::string full(title);
  // E.g. title "Index", label "Part 2" and site "Family" give "Index – Part 2 · Family".
  if (!nav.label.empty()) full += " \u2013 " + nav.label;
  // The site name is compared with the bare title and is left out when they match, so the entry
  // page doesn't repeat it.
  if (!site.empty() && site != title) full += " \u00b7 " + site;

  page.WriteHTMLLine("<!DOCTYPE html>");
  page.WriteHTMLLine("<html lang=\"en\">");
  page.WriteHTMLLine("<head>");
  page.WriteHTMLLine("<meta charset=\"utf-8\">");
  page.WriteHTMLLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  page.WriteHTMLLine("<meta name=\"generator\" content=\"Kinweaver " +
                     std::string(common::kVersion) + "\">");
  page.WriteHTMLLine("<title>" + HtmlEscape(full) + "</title>");
  // The stylesheet sits in the site's folder, so root leads back up to it from a subfolder.
  page.WriteHTMLLine("<link rel=\"stylesheet\" href=\"" + up + std::string(kStyleSheet) + "\">");
  page.WriteHTMLLine("</head>");
  page.WriteHTMLLine("<body>");
  const Phrasebook& words = Phrasebook::English();
  // The skip link is the first focusable element and jumps to the main element opened below. The
  // stylesheet keeps it off-screen until it has focus.
  page.WriteHTMLLine("<a class=\"skip\" href=\"#main\">" + HtmlEscape(words.Text("frame.skip")) +
                     "</a>");
  page.WriteHTMLLine("<header class=\"site\">");
  // Needs the option and a non-blank file. The alt text is the site title, or the phrasebook's
  // banner text when there is no title.
  if (s_.UseBanner && !Trim(s_.BannFile).empty()) {
    page.WriteHTMLLine("<img class=\"banner\" src=\"" +
                       HtmlEscape(up + std::string(Trim(s_.BannFile)), true) + "\" alt=\"" +
                       HtmlEscape(site.empty() ? words.Text("frame.banner") : site, true) + "\">");
  }
  if (!site.empty()) {
    // The title links to the entry page through root.
    page.WriteHTMLLine("<p class=\"site-title\"><a href=\"" + up + std::string(kEntryPage) + "\">" +
                       HtmlEscape(site) + "</a></p>");
  }
  page.WriteHTMLLine("<nav aria-label=\"" + HtmlEscape(words.Text("frame.site"), true) + "\"><ul>");
  page.WriteHTMLLine("<li><a href=\"" + up + std::string(kEntryPage) + "\">" +
                     HtmlEscape(words.Text("frame.home")) + "</a></li>");
  // The surname and index links are written only when the run writes those pages.
  if (withIndex_) {
    page.WriteHTMLLine("<li><a href=\"" + HtmlEscape(up + Page("surn"), true) + "\">" +
                       HtmlEscape(words.Text("nav.surnames")) + "</a></li>");
    page.WriteHTMLLine("<li><a href=\"" + HtmlEscape(up + Page("indx"), true) + "\">" +
                       HtmlEscape(words.Text("nav.index")) + "</a></li>");
  }
  // Previous and next hrefs are used as given, without root, and their labels are fixed English
  // text.
  if (!nav.prev.empty()) {
    page.WriteHTMLLine("<li><a rel=\"prev\" href=\"" + HtmlEscape(nav.prev, true) +
                       "\">\u2190 Previous</a></li>");
  }
  if (!nav.next.empty()) {
    page.WriteHTMLLine("<li><a rel=\"next\" href=\"" + HtmlEscape(nav.next, true) +
                       "\">Next \u2192</a></li>");
  }
  page.WriteHTMLLine("</ul></nav>");
  // The search box lines come built for this run's prefix and root, and are written in the order
  // returned.
  for (const std::string& line : SearchBoxLines(prefix_, up)) page.WriteHTMLLine(line);
  page.WriteHTMLLine("</header>");
  // This main is closed by Foot, so every Head needs its Foot on the same page.
  page.WriteHTMLLine("<main id=\"main\">");
  // The nav label shows again under the heading as small text.
  page.WriteHTMLLine("<h1>" + HtmlEscape(title) +
                     (nav.label.empty() ? "" : " <small>" + HtmlEscape(nav.label) + "</small>") +
                     "</h1>");
}

void ModernStyle::Foot(PageLines& page) const {
  page.WriteHTMLLine("</main>");
  page.WriteHTMLLine("<footer class=\"site\">");
  // The links are gathered first so that the separator goes only between them.
  std::vector<std::string> links;
  // Needs the option and a non-blank URL. The image path is prefixed with root_ from the last
  // Head. Without HomeTextSel the text is empty and FooterLink shows the URL.
  if (s_.UseURLOption && !Trim(s_.HomeURL).empty()) {
    links.push_back(FooterLink(
        Trim(s_.HomeURL), s_.HomeImageSel,
        Trim(s_.HomeImage).empty() ? std::string() : root_ + std::string(Trim(s_.HomeImage)),
        s_.HomeTextSel ? s_.HomeText : std::string(), s_.HomeURL));
  }
  if (s_.UseEMailOption && !Trim(s_.EMailAddress).empty()) {
    // Only the href gets "mailto:"; the fallback label is the bare address.
    links.push_back(FooterLink(
        "mailto:" + std::string(Trim(s_.EMailAddress)), s_.EMailImageSel,
        Trim(s_.EMailImage).empty() ? std::string() : root_ + std::string(Trim(s_.EMailImage)),
        s_.EMailTextSel ? s_.EMailText : std::string(), s_.EMailAddress));
  }
  if (!links.empty()) {
    std::string line = "<p class=\"links\">";
    // Two links give "home · mail"; one link gives no separator.
    for (std::size_t i = 0; i < links.size(); ++i) line += (i > 0 ? " \u00b7 " : "") + links[i];
    page.WriteHTMLLine(line + "</p>");
  }
  page.WriteHTMLLine(
      "<p class=\"credit\">" +
      HtmlEscape(Phrasebook::English().Format("frame.credit", {made_, common::kVersion})) + "</p>");
  page.WriteHTMLLine("</footer>");
  page.WriteHTMLLine("</body>");
  page.WriteHTMLLine("</html>");
}

std::vector<std::string> ModernStyle::StyleSheet() const {
  std::vector<std::string> css;
  // Colour options are numbers, turned into CSS colour text by common::HtmlColour.
  auto colour = [](long value) { return common::HtmlColour(value); };
  css.push_back("/* The pages' look. The colours and sizes come from the HTML output options. */");
  css.push_back(":root {");
  css.push_back("  --page: " + colour(s_.BGColor) + ";");
  css.push_back("  --text: " + colour(s_.FGColor) + ";");
  css.push_back("  --link: " + colour(s_.LKColor) + ";");
  css.push_back("  --link-active: " + colour(s_.ALColor) + ";");
  css.push_back("  --link-visited: " + colour(s_.VLColor) + ";");
  css.push_back("  --title: " + colour(s_.BTColor) + ";");
  css.push_back("  --name: " + colour(s_.INColor) + ";");
  css.push_back("  --generation: " + colour(s_.GNColor) + ";");
  // The title steps 0.25 per font option, names and generation headings 0.125. E.g. BTFont 4 gives
  // 2, and .site-title computes 1.5rem × 2 = 3rem.
  css.push_back("  --title-scale: " + FontScale(s_.BTFont, 0.25) + ";");
  css.push_back("  --name-scale: " + FontScale(s_.INFont, 0.125) + ";");
  css.push_back("  --generation-scale: " + FontScale(s_.GNFont, 0.125) + ";");
  if (s_.UseBkgnd && !Trim(s_.BkgndFile).empty()) {
    std::string file(Trim(s_.BkgndFile));
    std::string quoted;
    // Backslash-escapes quotes and backslashes and drops line breaks, so a file name keeps the
    // url("...") string intact on one line. The url resolves relative to the stylesheet, which
    // sits in the site's folder.
    for (char c : file) {
      if (c == '"' || c == '\\') quoted += '\\';
      if (c != '\n' && c != '\r') quoted += c;
    }
    css.push_back("  --background: url(\"" + quoted + "\");");
  } else {
    // "none" keeps var(--background) valid inside body's background shorthand.
    css.push_back("  --background: none;");
  }
  css.push_back("}");
  // These entries are output lines, not whole rules: the body rule spans two of them. The @media
  // blocks come last and override the layout for narrow screens and print.
  for (const char* rule : {
           "*, *::before, *::after { box-sizing: border-box; }",
           "html { font-size: 100%; -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }",
           "body { margin: 0; background: var(--page) var(--background); color: var(--text);",
           "  font: 1rem/1.5 system-ui, -apple-system, \"Segoe UI\", Roboto, \"Noto Sans\", "
           "sans-serif; overflow-wrap: anywhere; }",
           "a { color: var(--link); text-decoration: underline; text-underline-offset: 0.15em; }",
           "a:visited { color: var(--link-visited); }",
           "a:active { color: var(--link-active); }",
           "a:focus-visible, input:focus-visible { outline: 3px solid var(--link); "
           "outline-offset: 2px; }",
           ".skip { position: absolute; left: -999em; }",
           ".skip:focus { left: 1rem; top: 1rem; background: var(--page); padding: 0.5rem; "
           "z-index: 2; }",
           "header.site, main, footer.site { max-width: 60rem; margin: 0 auto; "
           "padding: 0 1rem; }",
           "header.site { border-bottom: 1px solid currentColor; padding-bottom: 0.5rem; }",
           "header.site .banner { display: block; max-width: 100%; height: auto; "
           "margin-top: 0.5rem; }",
           ".site-title { font-size: calc(1.5rem * var(--title-scale)); margin: 0.5rem 0; }",
           ".site-title a { color: var(--title); text-decoration: none; }",
           "nav ul { list-style: none; margin: 0.5rem 0; padding: 0; display: flex; "
           "flex-wrap: wrap; gap: 0.25rem 1rem; }",
           "nav a { display: inline-block; padding: 0.25rem 0; }",
           "form.kw-search { margin: 0.5rem 0; }",
           "form.kw-search label { display: block; font-weight: bold; }",
           "form.kw-search input { font: inherit; width: 100%; max-width: 28rem; "
           "padding: 0.4rem; }",
           "#kw-hits { margin: 0.25rem 0; padding-left: 1.5rem; }",
           "#kw-hits:empty { display: none; }",
           "#kw-hits li { margin: 0.25rem 0; }",
           ".kw-years { margin-left: 0.5em; }",
           ".kw-none, .kw-more { list-style: none; font-style: italic; }",
           "main { padding-bottom: 2rem; }",
           "h1 { font-size: 1.75rem; line-height: 1.25; }",
           "h1 small { font-size: 1rem; font-weight: normal; display: block; }",
           "h2 { font-size: 1.375rem; margin-top: 2rem; }",
           "h2.generation { color: var(--generation); "
           "font-size: calc(1.375rem * var(--generation-scale)); border-bottom: 1px solid; }",
           ".name { color: var(--name); font-size: calc(1em * var(--name-scale)); "
           "font-weight: bold; }",
           "article.record { border-top: 1px solid; padding-top: 0.5rem; margin-top: 1.5rem; }",
           "article.record h2 { margin-top: 0.5rem; }",
           "dl.facts { display: grid; grid-template-columns: max-content 1fr; "
           "gap: 0.125rem 1rem; margin: 0.5rem 0; }",
           "dl.facts dt { font-style: italic; }",
           "dl.facts dd { margin: 0; }",
           "section.family h3, section.notes h3 { font-size: 1.125rem; margin-bottom: 0.25rem; }",
           "table { border-collapse: collapse; }",
           "th, td { text-align: left; padding: 0.25rem 0.75rem 0.25rem 0; "
           "vertical-align: top; }",
           ".outline ul { list-style: none; padding-left: 1.25rem; margin: 0; "
           "border-left: 1px dotted; }",
           ".outline > ul { padding-left: 0; border-left: none; }",
           ".outline ul.deep { padding-left: 0; border-left: none; }",
           ".outline .gen { color: var(--generation); font-weight: bold; }",
           ".outline li { margin: 0.25rem 0; }",
           ".spouse { padding-left: 1.25rem; }",
           "ol.ancestors { list-style: none; padding-left: 0; }",
           ".num { display: inline-block; min-width: 3.5em; text-align: right; "
           "margin-right: 0.5em; }",
           ".letters { display: flex; flex-wrap: wrap; gap: 0.25rem 0.75rem; list-style: none; "
           "padding: 0; font-size: 1.125rem; }",
           "ul.names { list-style: none; padding-left: 0; }",
           ".years { white-space: nowrap; }",
           "footer.site { border-top: 1px solid currentColor; font-size: 0.875rem; "
           "padding-bottom: 1rem; }",
           "@media (max-width: 40rem) { dl.facts { grid-template-columns: 1fr; } "
           "dl.facts dd { margin-left: 1rem; } .num { min-width: 2.5em; } "
           ".outline ul, .spouse { padding-left: 0.5rem; } .outline ul.deep { padding-left: 0; } }",
           "@media print { form.kw-search, nav, .skip { display: none; } "
           "body { background: none; color: #000; } a { color: #000; } "
           "article.record { break-inside: avoid; } }",
       }) {
    // Each literal becomes its own line of the stylesheet.
    css.emplace_back(rule);
  }
  return css;
}

std::unique_ptr<DescendancyRenderer> ModernStyle::Descendancy(ReportRun& run) const {
  // Each renderer factory passes the run to the matching modern renderer and hands back ownership
  // of it.
  return ModernDescendancy(run);
}
std::unique_ptr<AncestryRenderer> ModernStyle::Ancestry(ReportRun& run) const {
  return ModernAncestry(run);
}
std::unique_ptr<RegisterRenderer> ModernStyle::Register(ReportRun& run) const {
  return ModernRegister(run);
}
std::unique_ptr<RecordRenderer> ModernStyle::Records(ReportRun& run) const {
  return ModernRecords(run);
}

}  // namespace kw::report
