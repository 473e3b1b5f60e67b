// The classic page style.
#include "report/PageStyle.h"

#include "common/Text.h"
#include "report/Renderer.h"

namespace kw::report {

ClassicStyle::ClassicStyle(const ReportSettings& s) {
  frame_.Version = std::string(common::kVersion);
  // The title is text: a "<" in it (typed, or from a name in a preset) starts no markup. What
  // else it holds ("&" and the references typed with it) stays as typed.
  frame_.TitleText = common::EscapeMarkup(s.BannTitle);
  frame_.BGColor = common::HtmlColour(s.BGColor);
  frame_.FGColor = common::HtmlColour(s.FGColor);
  frame_.LKColor = common::HtmlColour(s.LKColor);
  frame_.ALColor = common::HtmlColour(s.ALColor);
  frame_.VLColor = common::HtmlColour(s.VLColor);
  frame_.BTColor = common::HtmlColour(s.BTColor);
  frame_.BkgndFile = s.BkgndFile;
  frame_.UseBanner = s.UseBanner;
  frame_.BannFile = s.BannFile;
  frame_.UseTitle = s.UseTitle;
  frame_.BTFont = s.BTFont;
  frame_.UseURLOption = s.UseURLOption;
  frame_.HomeImageSel = s.HomeImageSel;
  frame_.HomeTextSel = s.HomeTextSel;
  frame_.HomeURL = s.HomeURL;
  frame_.HomeImage = s.HomeImage;
  frame_.HomeText = s.HomeText;
  frame_.UseEMailOption = s.UseEMailOption;
  frame_.EMailImageSel = s.EMailImageSel;
  frame_.EMailTextSel = s.EMailTextSel;
  frame_.EMailAddress = s.EMailAddress;
  frame_.EMailImage = s.EMailImage;
  frame_.EMailText = s.EMailText;
}

std::unique_ptr<DescendancyRenderer> ClassicStyle::Descendancy(ReportRun& run) const {
  return ClassicDescendancy(run);
}
std::unique_ptr<AncestryRenderer> ClassicStyle::Ancestry(ReportRun& run) const {
  return ClassicAncestry(run);
}
std::unique_ptr<RegisterRenderer> ClassicStyle::Register(ReportRun& run) const {
  return ClassicRegister(run);
}
std::unique_ptr<RecordRenderer> ClassicStyle::Records(ReportRun& run) const {
  return ClassicRecords(run);
}

}  // namespace kw::report
