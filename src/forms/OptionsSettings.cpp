// The settings of a report run from the options dialog's controls.
#include "forms/Options.h"

namespace kw::forms {

// Reads every control at each call and keeps nothing, so two calls with edits between them can
// return different settings.
report::ReportSettings Options::Settings() const {
  report::ReportSettings s;
  int type = RepType.ListIndex();
  s.Type =
      type >= 1 && type <= 4 ? static_cast<report::ReportType>(type) : report::ReportType::None;
  s.StartRin = StartNameTag;
  s.Folder = DirName.Text();
  s.Prefix = FilePrefix.Text();
  s.Extension = FileExtension.CurrentText();
  // FileMax and AftYear go over as the typed text, unparsed.
  s.FileMax = FileMax.Text();
  // A check box counts as set only when its Value is exactly 1; every other value reads as false.
  s.SurnameList = GenSurnameList.Value() == 1;
  s.Gendex = GENDEXList.Value() == 1;
  s.NewPage = NewPage.Value() == 1;
  s.OmitDates = OmitDates.Value() == 1;
  s.AftYear = AftYear.Text();

  s.InclNotes = InclNotes.Value() == 1;
  s.UseBkgnd = UseBkgnd.Value() == 1;
  s.BkgndFile = BkgndFile.Text();
  s.UseBanner = UseBanner.Value() == 1;
  s.BannFile = BannFile.Text();
  s.UseTitle = UseTitle.Value() == 1;
  s.BannTitle = BannTitle.Text();
  // The colours the pages show: while "Use Image" is set the background swatch shows white.
  s.BGColor = BGSwatch.BackColor();
  s.FGColor = FGSwatch.BackColor();
  s.LKColor = LKSwatch.BackColor();
  s.ALColor = ALSwatch.BackColor();
  s.VLColor = VLSwatch.BackColor();
  s.BTColor = BTSwatch.BackColor();
  // Font indexes pass through unchanged: 0 is "Normal", 1 to 4 are "+1" to "+4", and -1 means
  // nothing is selected.
  s.BTFont = BTFont.ListIndex();
  s.INFont = INFont.ListIndex();
  s.GNFont = GNFont.ListIndex();
  s.INColor = INSwatch.BackColor();
  s.GNColor = GNSwatch.BackColor();
  s.UseURLOption = UseURLOption.Value() == 1;
  // Option-button values are copied as they are, not compared with 1.
  s.HomeImageSel = HomeImageSel.Value();
  s.HomeTextSel = HomeTextSel.Value();
  s.HomeImage = HomeImage.Text();
  s.HomeText = HomeText.Text();
  s.HomeURL = HomeURL.Text();
  s.UseEMailOption = UseEMailOption.Value() == 1;
  s.EMailImageSel = EMailImageSel.Value();
  s.EMailTextSel = EMailTextSel.Value();
  s.EMailImage = EMailImage.Text();
  s.EMailText = EMailText.Text();
  s.EMailAddress = EMailAddress.Text();
  return s;
}

}  // namespace kw::forms
