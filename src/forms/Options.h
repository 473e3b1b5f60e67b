// The HTML output options dialog. It edits the options stored with the tree (colours, fonts,
// banner, background, home-page and e-mail links, notes) and, opened by Generate HTML, is also
// the set-up of a report run (report type, start individual, output directory, file naming).
//
// It loads with report::DefaultSettings, the settings the command line starts from too. The
// window is hidden, never unloaded, by its own buttons, so its controls keep every value: the
// report run takes its settings from these controls (Settings). Only its close box unloads it;
// the next opening loads afresh.
//
// Other windows write into it: the browse window (as person chooser) sets StartName's caption
// and StartNameTag and adjusts BannTitle; the directory chooser sets DirName.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "db/StoredOptions.h"
#include "report/Generate.h"
#include "report/ReportSettings.h"
#include "ui/Form.h"

namespace kw::app {
class App;
}  // namespace kw::app

namespace kw::forms {

class Options : public ui::Form {
 public:
  explicit Options(app::App& app);

  // The checks of the options, in order; every failure shows its message. True when all passed.
  bool ValidateOptions();
  // What a run with this window's controls as they stand would read: the report set-up and the
  // page options (the background colour as the swatch shows it: white while "Use Image" is set).
  report::ReportSettings Settings() const;
  // Report type back to "<none selected>", IndiTbl to its first record in its current order,
  // an empty start name whose tag keeps that first record's RIN.
  void ResetStartPerson();

  // The tab control and the buttons below it.
  ui::TabControl SSTab1;
  ui::Button OkButton;      // "Close" (View > HTML Output Options) or "Run" (Generate HTML)
  ui::Button CancelButton;  // sets the cancel flag
  ui::Button ApplyButton;   // writes the stored options
  ui::Button Command1;      // help on the current tab

  // Tab "General".
  ui::Frame Frame2;  // "Report Options"
  ui::Label TypeLabel;
  ui::ComboBox RepType;  // 0 "<none selected>", then report::ReportTypes() in order
  ui::Label NameLabel;
  // The display name of the start individual ("All" for the Family Group Records).
  ui::Label StartName;
  // The tag of StartName: the RIN of the start individual (0 when the tree has no individuals).
  // Writers set it together with StartName's caption; "Run" positions IndiTbl on it.
  long StartNameTag = 0;
  ui::Button IndiBrowse;
  ui::Frame Frame5;  // "HTML Output"
  ui::Label DirLabel;
  ui::TextBox DirName;
  ui::Button DirBrowse;
  ui::Label PrefixLabel;
  ui::TextBox FilePrefix;
  ui::Label ExtensionLabel;
  ui::ComboBox FileExtension;  // "htm", "html"
  ui::Frame ReportOptions;     // "File Options"
  ui::CheckBox GenSurnameList;
  ui::CheckBox GENDEXList;
  ui::CheckBox NewPage;
  ui::CheckBox InclNotes;
  ui::Label FileMaxLabel;
  ui::TextBox FileMax;  // individuals per file
  ui::CheckBox OmitDates;
  ui::TextBox AftYear;

  // Tab "Format".
  ui::Frame Frame1;  // "Title"
  ui::CheckBox UseBanner;
  ui::Label BannFileLabel;
  ui::TextBox BannFile;
  ui::Button BannChoose;
  ui::CheckBox UseTitle;
  ui::TextBox BannTitle;
  ui::Frame Frame3;  // "Background"
  ui::CheckBox UseBkgnd;
  ui::Label BkgndFileLabel;
  ui::TextBox BkgndFile;
  ui::Button BkgndChoose;
  ui::Frame Frame11;  // "Fonts"; each list holds "Normal", "+1" .. "+4"
  ui::Label INFontLabel;
  ui::ComboBox INFont;
  ui::Label INFontSample;
  ui::Label BTFontLabel;
  ui::ComboBox BTFont;
  ui::Label BTFontSample;
  ui::Label GNFontLabel;
  ui::ComboBox GNFont;
  ui::Label GNFOntSample;
  ui::Label PageStyleLabel;
  ui::ComboBox PageStyle;
  ui::CheckBox HideLiving;

  // Tab "Colors": per colour a button, a swatch whose BackColor is the option's colour
  // (red + 256 * green + 65536 * blue) and a sample label.
  ui::Frame TXFrame;  // "Text Background/Foreground"
  ui::Button BGChoose;
  ui::Label BGSwatch;
  ui::Button FGChoose;
  ui::Label FGSwatch;
  ui::Label TXSample;
  ui::Frame LKFrame;  // "Normal Links"
  ui::Button LKChoose;
  ui::Label LKSwatch;
  ui::Label LKSample;
  ui::Frame ALFrame;  // "Active Links"
  ui::Button ALChoose;
  ui::Label ALSwatch;
  ui::Label ALSample;
  ui::Frame VLFrame;  // "Visited Links"
  ui::Button VLChoose;
  ui::Label VLSwatch;
  ui::Label VLSample;
  ui::Frame BTFrame;  // "Banner Title"
  ui::Button BTChoose;
  ui::Label BTSwatch;
  ui::Label BTSample;
  ui::Frame INFrame;  // "Individual Name"
  ui::Button INChoose;
  ui::Label INSwatch;
  ui::Label INSample;
  ui::Frame GNFrame;  // "Generation Headers"
  ui::Button GNChoose;
  ui::Label GNSwatch;
  ui::Label GNSample;

  // Tab "URL Information".
  ui::CheckBox UseURLOption;
  ui::Frame URLFrame;  // "URL Options"
  ui::Label HomeURLLabel;
  ui::TextBox HomeURL;
  ui::OptionButton HomeTextSel;
  ui::TextBox HomeText;
  ui::OptionButton HomeImageSel;
  ui::TextBox HomeImage;
  ui::Button HomeImageChoose;
  ui::CheckBox UseEMailOption;
  ui::Frame EMailFrame;  // "E-Mail Options"
  ui::Label EMailAddressLabel;
  ui::TextBox EMailAddress;
  ui::OptionButton EMailTextSel;
  ui::TextBox EMailText;
  ui::OptionButton EMailImageSel;
  ui::TextBox EMailImage;
  ui::Button EMailChoose;

  // Handlers. IndiBrowse hides this window while the browse window is shown as person chooser
  // and then shows it modally again.
  void OkButton_Click();
  void CancelButton_Click();
  void ApplyButton_Click();
  void Command1_Click();
  void RepType_Click();
  void IndiBrowse_Click();
  void DirBrowse_Click();

 protected:
  void Form_Load() override;
  void Form_Unload() override;

 private:
  // One colour option: its swatch, the sample whose text shows the colour (none for the
  // background) and its stored option.
  struct ColourSlot {
    ui::Label* swatch;
    ui::Label* sample;
    long db::StoredOptions::*stored;
  };
  std::array<ColourSlot, 8> ColourSlots();

  void UseURLOption_Click();
  void UseEMailOption_Click();
  void LinkKind_Click(ui::TextBox& text, ui::TextBox& image, ui::Button& choose, bool useImage);
  void UseBanner_Click();
  void UseBkgnd_Click();
  void BannTitle_Change();
  void ChooseColour(ui::Label& swatch);
  void ChooseImage(ui::TextBox& box, const std::string& title);
  // The background swatch's colour onto the backgrounds of the sample labels.
  void PaintSampleBackgrounds();
  // The checks of the report set-up ("Run"); positions IndiTbl on the start individual.
  bool CheckReportSetup();
  // Shows each refused check (exclamation icon, OK); true when there was none.
  bool ShowRefusals(const std::vector<report::CheckMessage>& refused);
  // The page options as the controls show them (the background as the swatch shows it).
  db::StoredOptions StoredFromControls() const;

  app::App& app_;
  // The stored background colour, brought back when "Use Image" is cleared.
  long storedBGColor_ = 0xFFFFFF;
};

}  // namespace kw::forms
