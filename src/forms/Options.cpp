// The HTML output options dialog.
#include "forms/Options.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/App.h"
#include "common/Names.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "forms/BrowseList.h"
#include "forms/DirList.h"
#include "forms/GenStatus.h"
#include "forms/HelpCalls.h"
#include "report/Presets.h"

namespace kw::forms {

namespace {

// White, shown in the background swatch while a background image is in use, and the value
// storedBGColor_ returns to on unload.
constexpr long kWhite = 0xFFFFFF;
// Tab indexes of SSTab1, in the order of its captions in the constructor.
constexpr int kGeneral = 0;
constexpr int kFormat = 1;
constexpr int kColors = 2;
constexpr int kUrl = 3;

const char* const kImageFilter = "Graphic Image Files";
const char* const kImagePattern = "*.gif;*.jpg;*.jpeg;*.bmp";

}  // namespace

// Every control is created here with its rectangle, grouped by the tab it ends up on. Which tab
// page or frame holds it is set only in the body below.
Options::Options(app::App& app)
    : Form(app.host, "Options", "HTML Output Options", 7572, 5472, 90),
      SSTab1(*this, "SSTab1", {60, 60, 7452, 4800},
             {"General", "Format", "Colors", "URL Information"}),
      OkButton(*this, "OkButton", {1140, 4980, 1095, 375}, "Close"),
      CancelButton(*this, "CancelButton", {2460, 4980, 1095, 375}, "Cancel"),
      ApplyButton(*this, "ApplyButton", {3780, 4980, 1095, 375}, "Apply"),
      Command1(*this, "Command1", {5100, 4980, 1095, 375}, "Help"),
      // General
      Frame2(*this, "Frame2", {120, 420, 7212, 1200}, "Report Options"),
      TypeLabel(*this, "TypeLabel", {120, 300, 480, 255}, "Type"),
      RepType(*this, "RepType", {600, 240, 2400, 315}),
      NameLabel(*this, "NameLabel", {120, 720, 600, 255}, "Name"),
      StartName(*this, "StartName", {720, 660, 5400, 315}),
      IndiBrowse(*this, "IndiBrowse", {6240, 660, 840, 315}, "Choose"),
      Frame5(*this, "Frame5", {120, 1680, 7212, 3060}, "HTML Output"),
      DirLabel(*this, "DirLabel", {120, 300, 1800, 255}, "Create In Directory"),
      DirName(*this, "DirName", {1920, 240, 4200, 315}),
      DirBrowse(*this, "DirBrowse", {6240, 240, 840, 315}, "Choose"),
      PrefixLabel(*this, "PrefixLabel", {120, 720, 960, 255}, "File Prefix"),
      FilePrefix(*this, "FilePrefix", {1080, 660, 720, 315}),
      ExtensionLabel(*this, "ExtensionLabel", {2160, 720, 1500, 255}, "File Extension"),
      FileExtension(*this, "FileExtension", {3720, 660, 960, 315}),
      ReportOptions(*this, "ReportOptions", {120, 1080, 6960, 1500}, "File Options"),
      GenSurnameList(*this, "GenSurnameList", {120, 300, 3300, 255},
                     "Generate Surname List and Index"),
      GENDEXList(*this, "GENDEXList", {120, 600, 3300, 255}, "Generate GENDEX File"),
      NewPage(*this, "NewPage", {120, 900, 3300, 255}, "New Page Each Generation"),
      InclNotes(*this, "InclNotes", {120, 1200, 3300, 255}, "Include Notes"),
      FileMaxLabel(*this, "FileMaxLabel", {3720, 300, 1680, 255}, "Individuals Per File"),
      FileMax(*this, "FileMax", {5460, 240, 720, 315}),
      OmitDates(*this, "OmitDates", {120, 2700, 2700, 255}, "Omit Dates if born after"),
      AftYear(*this, "AftYear", {2880, 2640, 720, 315}),
      // Format
      Frame1(*this, "Frame1", {120, 420, 7212, 1260}, "Title"),
      UseBanner(*this, "UseBanner", {120, 300, 1440, 255}, "Image File"),
      BannFileLabel(*this, "BannFileLabel", {1680, 300, 420, 255}, "File"),
      BannFile(*this, "BannFile", {2100, 240, 3900, 315}),
      BannChoose(*this, "BannChoose", {6120, 240, 960, 315}, "Choose"),
      UseTitle(*this, "UseTitle", {120, 780, 1440, 255}, "Text Title"),
      BannTitle(*this, "BannTitle", {1680, 720, 5400, 315}),
      Frame3(*this, "Frame3", {120, 1740, 7212, 780}, "Background"),
      UseBkgnd(*this, "UseBkgnd", {120, 300, 1440, 255}, "Use Image"),
      BkgndFileLabel(*this, "BkgndFileLabel", {1680, 300, 420, 255}, "File"),
      BkgndFile(*this, "BkgndFile", {2100, 240, 3900, 315}),
      BkgndChoose(*this, "BkgndChoose", {6120, 240, 960, 315}, "Choose"),
      Frame11(*this, "Frame11", {120, 2580, 7212, 1680}, "Fonts"),
      INFontLabel(*this, "INFontLabel", {120, 300, 1020, 255}, "Individual"),
      INFont(*this, "INFont", {1200, 240, 1200, 315}),
      INFontSample(*this, "INFontSample", {2580, 240, 4500, 435}, "Aa Bb Cc Dd Ee"),
      BTFontLabel(*this, "BTFontLabel", {120, 780, 1020, 255}, "Banner"),
      BTFont(*this, "BTFont", {1200, 720, 1200, 315}),
      BTFontSample(*this, "BTFontSample", {2580, 720, 4500, 435}, "Aa Bb Cc Dd Ee"),
      GNFontLabel(*this, "GNFontLabel", {120, 1260, 1020, 255}, "Generation"),
      GNFont(*this, "GNFont", {1200, 1200, 1200, 315}),
      GNFOntSample(*this, "GNFOntSample", {2580, 1200, 4500, 435}, "Aa Bb Cc Dd Ee"),
      PageStyleLabel(*this, "PageStyleLabel", {240, 4440, 960, 255}, "Page style"),
      PageStyle(*this, "PageStyle", {1320, 4380, 1500, 315}),
      HideLiving(*this, "HideLiving", {3000, 4440, 3000, 255}, "Hide living people"),
      // Colors
      TXFrame(*this, "TXFrame", {120, 420, 7212, 1020}, "Text Background/Foreground"),
      BGChoose(*this, "BGChoose", {120, 240, 1200, 315}, "Background"),
      BGSwatch(*this, "BGSwatch", {1440, 240, 600, 315}),
      FGChoose(*this, "FGChoose", {120, 600, 1200, 315}, "Text"),
      FGSwatch(*this, "FGSwatch", {1440, 600, 600, 315}),
      TXSample(*this, "TXSample", {2160, 240, 4920, 675},
               "Sample TEXT Foreground and Background Colors as Selected"),
      LKFrame(*this, "LKFrame", {120, 1500, 3540, 900}, "Normal Links"),
      LKChoose(*this, "LKChoose", {120, 300, 960, 315}, "Links"),
      LKSwatch(*this, "LKSwatch", {1200, 300, 480, 315}),
      LKSample(*this, "LKSample", {1800, 240, 1620, 435}, "LINK"),
      ALFrame(*this, "ALFrame", {3792, 1500, 3540, 900}, "Active Links"),
      ALChoose(*this, "ALChoose", {120, 300, 960, 315}, "Active"),
      ALSwatch(*this, "ALSwatch", {1200, 300, 480, 315}),
      ALSample(*this, "ALSample", {1800, 240, 1620, 435}, "Active Link"),
      VLFrame(*this, "VLFrame", {120, 2460, 3540, 900}, "Visited Links"),
      VLChoose(*this, "VLChoose", {120, 300, 960, 315}, "Visited"),
      VLSwatch(*this, "VLSwatch", {1200, 300, 480, 315}),
      VLSample(*this, "VLSample", {1800, 240, 1620, 435}, "VISITED LINK"),
      BTFrame(*this, "BTFrame", {3792, 2460, 3540, 900}, "Banner Title"),
      BTChoose(*this, "BTChoose", {120, 300, 960, 315}, "Title"),
      BTSwatch(*this, "BTSwatch", {1200, 300, 480, 315}),
      BTSample(*this, "BTSample", {1800, 240, 1620, 435}),
      INFrame(*this, "INFrame", {120, 3420, 3540, 900}, "Individual Name"),
      INChoose(*this, "INChoose", {120, 300, 960, 315}, "Name"),
      INSwatch(*this, "INSwatch", {1200, 300, 480, 315}),
      INSample(*this, "INSample", {1800, 240, 1620, 435}, "Name Sample"),
      GNFrame(*this, "GNFrame", {3792, 3420, 3540, 900}, "Generation Headers"),
      GNChoose(*this, "GNChoose", {120, 300, 960, 315}, "Header"),
      GNSwatch(*this, "GNSwatch", {1200, 300, 480, 315}),
      GNSample(*this, "GNSample", {1800, 240, 1620, 435}, "Header Sample"),
      // URL Information
      UseURLOption(*this, "UseURLOption", {120, 480, 2400, 255}, "Use URL Options"),
      URLFrame(*this, "URLFrame", {120, 780, 7212, 1560}, "URL Options"),
      HomeURLLabel(*this, "HomeURLLabel", {120, 300, 1500, 255}, "Home Page URL"),
      HomeURL(*this, "HomeURL", {1680, 240, 5400, 315}),
      HomeTextSel(*this, "HomeTextSel", {120, 720, 2100, 255}, "Text to go Home"),
      HomeText(*this, "HomeText", {2280, 660, 4800, 315}),
      HomeImageSel(*this, "HomeImageSel", {120, 1140, 2100, 255}, "Image to go Home"),
      HomeImage(*this, "HomeImage", {2280, 1080, 3720, 315}),
      HomeImageChoose(*this, "HomeImageChoose", {6120, 1080, 960, 315}, "Choose"),
      UseEMailOption(*this, "UseEMailOption", {120, 2460, 2400, 255}, "Use E-Mail Options"),
      EMailFrame(*this, "EMailFrame", {120, 2760, 7212, 1560}, "E-Mail Options"),
      EMailAddressLabel(*this, "EMailAddressLabel", {120, 300, 1500, 255}, "E-Mail Address"),
      EMailAddress(*this, "EMailAddress", {1680, 240, 5400, 315}),
      EMailTextSel(*this, "EMailTextSel", {120, 720, 2100, 255}, "Text to Send Mail"),
      EMailText(*this, "EMailText", {2280, 660, 4800, 315}),
      EMailImageSel(*this, "EMailImageSel", {120, 1140, 2100, 255}, "Image to Send Mail"),
      EMailImage(*this, "EMailImage", {2280, 1080, 3720, 315}),
      EMailChoose(*this, "EMailChoose", {6120, 1080, 960, 315}, "Choose"),
      app_(app) {
  // Containers.
  for (ui::Control* c : {static_cast<ui::Control*>(&Frame2), static_cast<ui::Control*>(&Frame5)}) {
    // Frames nest: Frame5 holds the ReportOptions frame, which in turn holds the file option check
    // boxes and FileMax.
    c->SetContainer(&SSTab1, kGeneral);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&TypeLabel, &RepType, &NameLabel,
                                                            &StartName, &IndiBrowse}) {
    c->SetContainer(&Frame2);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &DirLabel, &DirName, &DirBrowse, &PrefixLabel, &FilePrefix, &ExtensionLabel,
           &FileExtension, &ReportOptions, &OmitDates, &AftYear}) {
    c->SetContainer(&Frame5);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&GenSurnameList, &GENDEXList, &NewPage,
                                                            &InclNotes, &FileMaxLabel, &FileMax}) {
    c->SetContainer(&ReportOptions);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &Frame1, &Frame3, &Frame11, &PageStyleLabel, &PageStyle, &HideLiving}) {
    c->SetContainer(&SSTab1, kFormat);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&UseBanner, &BannFileLabel, &BannFile,
                                                            &BannChoose, &UseTitle, &BannTitle}) {
    c->SetContainer(&Frame1);
  }
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&UseBkgnd, &BkgndFileLabel, &BkgndFile, &BkgndChoose}) {
    c->SetContainer(&Frame3);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&INFontLabel, &INFont, &INFontSample,
                                                            &BTFontLabel, &BTFont, &BTFontSample,
                                                            &GNFontLabel, &GNFont, &GNFOntSample}) {
    c->SetContainer(&Frame11);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&TXFrame, &LKFrame, &ALFrame, &VLFrame,
                                                            &BTFrame, &INFrame, &GNFrame}) {
    c->SetContainer(&SSTab1, kColors);
  }
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&BGChoose, &BGSwatch, &FGChoose, &FGSwatch, &TXSample}) {
    c->SetContainer(&TXFrame);
  }
  // In each row the first control is a colour frame and the other three go into it. The text
  // colours are set apart in TXFrame because it has two swatches and one sample.
  const std::array<std::array<ui::Control*, 4>, 6> colourFrames = {{
      {&LKFrame, &LKChoose, &LKSwatch, &LKSample},
      {&ALFrame, &ALChoose, &ALSwatch, &ALSample},
      {&VLFrame, &VLChoose, &VLSwatch, &VLSample},
      {&BTFrame, &BTChoose, &BTSwatch, &BTSample},
      {&INFrame, &INChoose, &INSwatch, &INSample},
      {&GNFrame, &GNChoose, &GNSwatch, &GNSample},
  }};
  for (const auto& group : colourFrames) {
    // Starting at 1 skips the frame itself.
    for (std::size_t i = 1; i < group.size(); ++i) group[i]->SetContainer(group[0]);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&UseURLOption, &URLFrame,
                                                            &UseEMailOption, &EMailFrame}) {
    c->SetContainer(&SSTab1, kUrl);
  }
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&HomeURLLabel, &HomeURL, &HomeTextSel, &HomeText,
                                           &HomeImageSel, &HomeImage, &HomeImageChoose}) {
    c->SetContainer(&URLFrame);
  }
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&EMailAddressLabel, &EMailAddress, &EMailTextSel,
                                           &EMailText, &EMailImageSel, &EMailImage, &EMailChoose}) {
    c->SetContainer(&EMailFrame);
  }

  // Design-time properties.
  for (ui::Control* c : Controls()) c->SetHelpContextID(90);
  for (ui::ComboBox* list : {&RepType, &FileExtension, &INFont, &BTFont, &GNFont, &PageStyle}) {
    list->SetStyle(2);
  }
  // The PageStyle index stored in the options is a position in this list.
  for (std::string_view style : db::kPageStyles) PageStyle.AddItem(std::string(style));
  // "htm" is item 0, and RepType_Click selects it whenever no extension is chosen. Settings stores
  // the text of the chosen item, not its index.
  FileExtension.AddItem("htm");
  FileExtension.AddItem("html");
  StartName.SetBackColor(kWhite);
  // The link samples look like links.
  for (ui::Label* sample : {&LKSample, &ALSample, &VLSample}) sample->SetFontUnderline(true);
  // Enter presses OK and Esc presses Cancel.
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);

  // Handlers.
  OkButton.Click = [this] { OkButton_Click(); };
  CancelButton.Click = [this] { CancelButton_Click(); };
  ApplyButton.Click = [this] { ApplyButton_Click(); };
  Command1.Click = [this] { Command1_Click(); };
  RepType.Click = [this] { RepType_Click(); };
  IndiBrowse.Click = [this] { IndiBrowse_Click(); };
  DirBrowse.Click = [this] { DirBrowse_Click(); };
  UseURLOption.Click = [this] { UseURLOption_Click(); };
  UseEMailOption.Click = [this] { UseEMailOption_Click(); };
  // Each pair of option buttons shares one handler that differs only in which kind is chosen.
  HomeTextSel.Click = [this] { LinkKind_Click(HomeText, HomeImage, HomeImageChoose, false); };
  HomeImageSel.Click = [this] { LinkKind_Click(HomeText, HomeImage, HomeImageChoose, true); };
  EMailTextSel.Click = [this] { LinkKind_Click(EMailText, EMailImage, EMailChoose, false); };
  EMailImageSel.Click = [this] { LinkKind_Click(EMailText, EMailImage, EMailChoose, true); };
  UseBanner.Click = [this] { UseBanner_Click(); };
  UseBkgnd.Click = [this] { UseBkgnd_Click(); };
  BannTitle.Change = [this] { BannTitle_Change(); };
  // Each size item shows its sample at 8 plus 2 points per step. For example, "+2" is index 2,
  // which gives 12 points. With nothing chosen (index -1) the `max` keeps the size at 8.
  INFont.Click = [this] { INFontSample.SetFontSize(8 + 2 * std::max(0, INFont.ListIndex())); };
  BTFont.Click = [this] { BTFontSample.SetFontSize(8 + 2 * std::max(0, BTFont.ListIndex())); };
  GNFont.Click = [this] { GNFOntSample.SetFontSize(8 + 2 * std::max(0, GNFont.ListIndex())); };
  BGChoose.Click = [this] { ChooseColour(BGSwatch); };
  FGChoose.Click = [this] { ChooseColour(FGSwatch); };
  LKChoose.Click = [this] { ChooseColour(LKSwatch); };
  ALChoose.Click = [this] { ChooseColour(ALSwatch); };
  VLChoose.Click = [this] { ChooseColour(VLSwatch); };
  BTChoose.Click = [this] { ChooseColour(BTSwatch); };
  INChoose.Click = [this] { ChooseColour(INSwatch); };
  GNChoose.Click = [this] { ChooseColour(GNSwatch); };
  BannChoose.Click = [this] { ChooseImage(BannFile, "Select Banner Image"); };
  BkgndChoose.Click = [this] { ChooseImage(BkgndFile, "Select Background Image"); };
  EMailChoose.Click = [this] { ChooseImage(EMailImage, "Select Send E-Mail Image"); };
  HomeImageChoose.Click = [this] { ChooseImage(HomeImage, "Select Go To Home Page Image"); };
  EndDesign();
}

// Loading runs the click handlers of the controls it sets, exactly as a user's clicks would;
// several steps rely on that.
void Options::Form_Load() {
  // Any failure while reading the defaults shows one message, and the controls keep whatever was
  // set before the throw.
  ui::CenterForm(*this);
  try {
    // What a run starts from (the command line starts from the same). Without a tree (never
    // from the menus) the window shows the options of a missing record.
    const report::RunDefaults defaults = app_.Tree() != nullptr
                                             ? report::DefaultSettings(*app_.Tree())
                                             : report::DefaultSettingsWithoutTree();
    const report::ReportSettings& o = defaults.Settings;
    // StartNameTag holds the start person's RIN. Settings uses it only while StartName shows a
    // name.
    StartNameTag = static_cast<long>(o.StartRin);
    StartName.SetCaption(defaults.StartName);

    // The file options stay off until a report type is chosen; RepType_Click then enables them by
    // the type's preset.
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &FileMax, &FileMaxLabel, &GenSurnameList, &GENDEXList, &NewPage, &ReportOptions}) {
      c->SetEnabled(false);
    }

    // RepType_Click and Settings cast the list index straight to report::ReportType, so each
    // item's position stands for a type value. The no-type entry is item 0.
    RepType.Clear();
    RepType.AddItem(report::kNoReportType);
    for (const report::ReportTypeInfo& type : report::ReportTypes()) RepType.AddItem(type.Name);
    // Selecting item 0 runs RepType_Click as a click would. The file options stay disabled unless
    // that index names a known report type.
    RepType.SetListIndex(0);

    // Both are disabled first; setting UseBkgnd below runs UseBkgnd_Click, which enables them
    // again when an image is used.
    BkgndChoose.SetEnabled(false);
    BkgndFile.SetEnabled(false);
    DirName.SetText(o.Folder);
    // The whole folder is selected, so typing replaces it.
    DirName.SetSelection(0, static_cast<int>(o.Folder.size()));

    InclNotes.SetValue(o.InclNotes ? 1 : 0);
    AftYear.SetText(o.AftYear);

    UseTitle.SetValue(o.UseTitle ? 1 : 0);
    if (UseTitle.Value() == 1) BannTitle.SetText(o.BannTitle);
    // Setting the box runs UseBanner_Click. The else branch disables Choose explicitly as well.
    UseBanner.SetValue(o.UseBanner ? 1 : 0);
    if (UseBanner.Value() == 1) {
      BannFile.SetText(o.BannFile);
    } else {
      BannChoose.SetEnabled(false);
    }
    // The click this runs paints BGSwatch from the old storedBGColor_. The colour loop below then
    // repaints it from the stored options, so this order must stay.
    UseBkgnd.SetValue(o.UseBkgnd ? 1 : 0);
    if (UseBkgnd.Value() == 1) {
      BkgndFile.SetText(o.BkgndFile);
    } else {
      BkgndChoose.SetEnabled(false);
    }

    // Each font list gets five sizes. The stored size is clamped to 0 to 4, so a stored 7 shows
    // "+4", and setting the index resizes its sample through the list's click.
    for (auto [list, size] : {std::pair{&INFont, o.INFont}, std::pair{&BTFont, o.BTFont},
                              std::pair{&GNFont, o.GNFont}}) {
      list->Clear();
      for (const char* name : {"Normal", "+1", "+2", "+3", "+4"}) list->AddItem(name);
      list->SetListIndex(std::clamp(size, 0, 4));
    }

    PageStyle.SetListIndex(std::clamp(o.PageStyle, 0, 1));
    HideLiving.SetValue(o.HideLiving ? 1 : 0);  // both page styles hide the living

    // Each swatch is painted from its stored member, except the background swatch, which takes the
    // run defaults' StoredBGColor. A slot with a sample gives the sample its swatch's colour as
    // text colour.
    for (const ColourSlot& slot : ColourSlots()) {
      slot.swatch->SetBackColor(slot.swatch == &BGSwatch ? defaults.StoredBGColor : o.*slot.stored);
      if (slot.sample) slot.sample->SetForeColor(slot.swatch->BackColor());
    }
    // The real background colour is kept before white is laid over it for a background image, so
    // that unticking Use Image and Apply can bring it back.
    storedBGColor_ = BGSwatch.BackColor();
    if (UseBkgnd.Value() == 1) BGSwatch.SetBackColor(kWhite);
    PaintSampleBackgrounds();

    // The link texts are set after the link kind, so the click that the selection runs cannot
    // empty them. The explicit call then matches the URL controls' enabled state to the loaded
    // box.
    UseURLOption.SetValue(o.UseURLOption ? 1 : 0);
    if (UseURLOption.Value() == 1) HomeURL.SetText(o.HomeURL);
    HomeImageSel.SetValue(o.HomeImageSel);
    HomeTextSel.SetValue(o.HomeTextSel);
    HomeImage.SetText(o.HomeImage);
    HomeText.SetText(o.HomeText);
    UseURLOption_Click();

    UseEMailOption.SetValue(o.UseEMailOption ? 1 : 0);
    if (UseEMailOption.Value() == 1) EMailAddress.SetText(o.EMailAddress);
    EMailImageSel.SetValue(o.EMailImageSel);
    EMailTextSel.SetValue(o.EMailTextSel);
    EMailImage.SetText(o.EMailImage);
    EMailText.SetText(o.EMailText);
    UseEMailOption_Click();
  } catch (const std::exception& e) {
    host_.MsgBox(
        "Error loading the HTML output options" + std::string(common::kLineBreak) + e.what(),
        ui::mb::OKOnly | ui::mb::Critical, "HTML Output Options");
  }
}

// Clearing these makes the next Load start again from the stored options.
void Options::Form_Unload() {
  StartNameTag = 0;
  storedBGColor_ = kWhite;
}

// Eight slots, one per colour swatch: the swatch, its sample (none for the background, which
// colours every sample instead) and the StoredOptions member it stands for.
std::array<Options::ColourSlot, 8> Options::ColourSlots() {
  using O = db::StoredOptions;
  return {{
      {&BGSwatch, nullptr, &O::BGColor},
      {&FGSwatch, &TXSample, &O::FGColor},
      {&LKSwatch, &LKSample, &O::LKColor},
      {&ALSwatch, &ALSample, &O::ALColor},
      {&VLSwatch, &VLSample, &O::VLColor},
      {&BTSwatch, &BTSample, &O::BTColor},
      {&INSwatch, &INSample, &O::INColor},
      {&GNSwatch, &GNSample, &O::GNColor},
  }};
}

// All seven samples take the background swatch's colour, so each previews its text colour on the
// page background.
void Options::PaintSampleBackgrounds() {
  for (ui::Label* sample :
       {&TXSample, &LKSample, &ALSample, &VLSample, &BTSample, &INSample, &GNSample}) {
    sample->SetBackColor(BGSwatch.BackColor());
  }
}

// A known type builds a preset from the current controls plus that type, and copies the preset's
// values and enable flags back into the controls. Whatever ApplyPreset leaves in `startName` goes
// back to the caption. An index that names no type changes nothing.
void Options::RepType_Click() {
  // With no extension chosen, the first one ("htm") is selected.
  if (FileExtension.ListIndex() < 0) FileExtension.SetListIndex(0);
  int type = RepType.ListIndex();
  if (report::FindReportType(static_cast<report::ReportType>(type)) != nullptr) {
    report::ReportSettings preset = Settings();
    preset.Type = static_cast<report::ReportType>(type);
    std::string startName = StartName.Caption();
    report::ApplyPreset(preset, startName);
    const report::TypePreset& p = report::PresetOf(preset.Type);
    StartName.SetCaption(startName);
    BannTitle.SetText(preset.BannTitle);
    UseTitle.SetValue(preset.UseTitle ? 1 : 0);
    FilePrefix.SetText(preset.Prefix);
    FileMax.SetText(preset.FileMax);
    FileMax.SetEnabled(p.FileMaxOn);
    FileMaxLabel.SetEnabled(p.FileMaxOn);
    GenSurnameList.SetEnabled(p.SurnameOn);
    GenSurnameList.SetValue(preset.SurnameList ? 1 : 0);
    GENDEXList.SetEnabled(p.GendexOn);
    NewPage.SetEnabled(p.NewPageOn);
    InclNotes.SetEnabled(p.NotesOn);
    InclNotes.SetValue(preset.InclNotes ? 1 : 0);
    GNFont.SetEnabled(p.GenerationOn);
    GNChoose.SetEnabled(p.GenerationOn);
    // Family group reports take no start person, so its name and Choose button are disabled.
    StartName.SetEnabled(!p.FamilyGroups);
    IndiBrowse.SetEnabled(!p.FamilyGroups);
    // These five stay enabled whatever the type, once any known type is chosen.
    for (ui::Control* c : std::initializer_list<ui::Control*>{&ReportOptions, &OmitDates, &BTFont,
                                                              &BTChoose, &Frame1}) {
      c->SetEnabled(true);
    }
  }
}

void Options::UseURLOption_Click() {
  bool on = UseURLOption.Value() == 1;
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &URLFrame, &HomeTextSel, &HomeImageSel, &HomeText, &HomeImage, &HomeImageChoose}) {
    c->SetEnabled(on);
  }
}

// The e-mail image box is always disabled. Its Choose button is enabled only while e-mail options
// are on and the image link is chosen.
void Options::UseEMailOption_Click() {
  bool on = UseEMailOption.Value() == 1;
  for (ui::Control* c : std::initializer_list<ui::Control*>{&EMailFrame, &EMailTextSel,
                                                            &EMailImageSel, &EMailText}) {
    c->SetEnabled(on);
  }
  EMailImage.SetEnabled(false);
  EMailChoose.SetEnabled(on && EMailImageSel.Value());
}

// Choosing a text link empties and disables the image box and its Choose button; choosing an
// image link does the same to the text box.
void Options::LinkKind_Click(ui::TextBox& text, ui::TextBox& image, ui::Button& choose,
                             bool useImage) {
  // The box of the kind not chosen is emptied and disabled: the text box when an image is chosen,
  // otherwise the image box.
  ui::TextBox& unused = useImage ? text : image;
  unused.SetText("");
  unused.SetEnabled(false);
  (useImage ? image : text).SetEnabled(true);
  choose.SetEnabled(useImage);
}

void Options::UseBanner_Click() { BannChoose.SetEnabled(UseBanner.Value() == 1); }

// With an image in use the swatch shows white and its colour cannot be chosen. Without one the
// swatch gets back storedBGColor_, which changes only on Load and Apply, and the file name is
// emptied.
void Options::UseBkgnd_Click() {
  bool on = UseBkgnd.Value() == 1;
  BGSwatch.SetBackColor(on ? kWhite : storedBGColor_);
  if (!on) BkgndFile.SetText("");
  BkgndFile.SetEnabled(on);
  BkgndChoose.SetEnabled(on);
  BGChoose.SetEnabled(!on);
  PaintSampleBackgrounds();
}

// The banner sample shows the title as it is typed.
void Options::BannTitle_Change() { BTSample.SetCaption(BannTitle.Text()); }

// ShowColor gives no value when the user cancels, and the swatch then keeps its colour. The slot's
// sample takes the new text colour, and a new background repaints every sample.
void Options::ChooseColour(ui::Label& swatch) {
  long initial = swatch.BackColor();
  swatch.SetBackColor(host_.ShowColor(initial).value_or(initial));
  for (const ColourSlot& slot : ColourSlots()) {
    if (slot.swatch != &swatch) continue;
    if (slot.sample) slot.sample->SetForeColor(swatch.BackColor());
  }
  if (&swatch == &BGSwatch) PaintSampleBackgrounds();
}

// Only the file name is kept; the folder is dropped. A cancelled dialog leaves the box unchanged.
void Options::ChooseImage(ui::TextBox& box, const std::string& title) {
  std::optional<std::string> chosen =
      host_.ShowOpen({title, kImageFilter, kImagePattern, kImagePattern});
  if (chosen) box.SetText(std::filesystem::path(*chosen).filename().string());
}

// The options window hides while the list is shown as a chooser, with the caption "Ok", and is
// shown modal again once the list closes.
void Options::IndiBrowse_Click() {
  if (RepType.ListIndex() == 0) {
    host_.MsgBox("Choose a Report Type First", ui::mb::OKOnly | ui::mb::Exclamation,
                 "Choose Person");
    return;
  }
  Hide();
  app_.BrowseList().Load();
  app_.BrowseList().OkButton.SetCaption("Ok");
  app_.BrowseList().ShowModal();
  ShowModal();
}

void Options::DirBrowse_Click() { app_.DirList().ShowModal(); }

// Shows one message per refusal and returns true only when there were none.
bool Options::ShowRefusals(const std::vector<report::CheckMessage>& refused) {
  for (const report::CheckMessage& m : refused) {
    host_.MsgBox(m.Text, ui::mb::OKOnly | ui::mb::Exclamation, m.Title);
  }
  return refused.empty();
}

bool Options::ValidateOptions() { return ShowRefusals(report::CheckOptions(StoredFromControls())); }

// Each table entry names a control and a StoredOptions member, and the member's type picks the
// control kind. Strings come from a text box, a bool from an option button (Choice) or a ticked
// check box, an int from a list index with none chosen read as 0, and anything else from the
// control's back colour. A control of another kind makes the reference dynamic_cast throw
// std::bad_cast.
db::StoredOptions Options::StoredFromControls() const {
  db::StoredOptions values;
  for (const db::StoredOption& option : db::StoredOptionTable()) {
    ui::Control* control = FindControl(std::string(option.Control));
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(values.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            values.*member = dynamic_cast<ui::TextBox&>(*control).Text();
          } else if constexpr (std::is_same_v<T, bool>) {
            if (option.Kind == db::OptionKind::Choice) {
              values.*member = dynamic_cast<ui::OptionButton&>(*control).Value();
            } else {
              values.*member = dynamic_cast<ui::CheckBox&>(*control).Value() == 1;
            }
          } else if constexpr (std::is_same_v<T, int>) {
            values.*member = std::max(0, dynamic_cast<ui::ComboBox&>(*control).ListIndex());
          } else {
            values.*member = control->BackColor();
          }
        },
        option.Member);
  }
  return values;
}

// The stored options come first, then the settings that only a run uses. An index that is no known
// type gives ReportType::None, an empty start name gives RIN 0, and no chosen extension gives an
// empty one.
report::ReportSettings Options::Settings() const {
  report::ReportSettings s;
  static_cast<db::StoredOptions&>(s) = StoredFromControls();
  int type = RepType.ListIndex();
  s.Type = report::FindReportType(static_cast<report::ReportType>(type)) != nullptr
               ? static_cast<report::ReportType>(type)
               : report::ReportType::None;
  s.StartRin = StartName.Caption().empty() ? 0 : StartNameTag;
  s.Folder = DirName.Text();
  s.Prefix = FilePrefix.Text();
  int ext = FileExtension.ListIndex();
  s.Extension = ext < 0 ? std::string() : FileExtension.List(ext);
  s.FileMax = FileMax.Text();
  s.SurnameList = GenSurnameList.Value() == 1;
  s.Gendex = GENDEXList.Value() == 1;
  s.NewPage = NewPage.Value() == 1;
  s.OmitDates = OmitDates.Value() == 1;
  s.AftYear = AftYear.Text();
  return s;
}

// A refused check saves nothing. storedBGColor_ changes only after the write succeeds, so a failed
// write leaves it as it was.
void Options::ApplyButton_Click() {
  if (!ValidateOptions()) return;
  try {
    db::StoredOptions values = StoredFromControls();
    // While "Use Image" is set the swatch shows white; the colour underneath stays stored.
    if (UseBkgnd.Value() == 1) values.BGColor = storedBGColor_;
    db::WriteStoredOptions(*app_.Tables().Options, values);
    storedBGColor_ = values.BGColor;
  } catch (const std::exception& e) {
    host_.MsgBox("Error in ApplyButton" + std::string(common::kLineBreak) + e.what(),
                 ui::mb::OKOnly | ui::mb::Critical, "HTML Output Options");
  }
}

bool Options::CheckReportSetup() {
  return ShowRefusals(report::CheckSettings(app_.Tables(), Settings()));
}

// Every close through OK validates. With the caption "Run" the full report setup is checked too,
// and any refusal or error keeps the dialog open. Hiding returns control to the caller, which then
// finds the cancel flag still clear.
void Options::OkButton_Click() {
  if (!ValidateOptions()) return;
  if (OkButton.Caption() == "Run") {
    try {
      if (!CheckReportSetup()) return;
    } catch (const std::exception& e) {
      host_.MsgBox("Error in OkButton" + std::string(common::kLineBreak) + e.what(),
                   ui::mb::OKOnly | ui::mb::Critical, "HTML Output Options");
      return;
    }
  }
  Hide();
}

// The flag set here tells GenHTML_Click not to run.
void Options::CancelButton_Click() {
  app_.GenStatus().Flags.Cancel = true;
  ResetStartPerson();
  Hide();
}

// The report type goes back to none and the start person becomes the first record of IndiTbl as
// the set stands. Without a tree, or with an empty table, the tag stays 0.
void Options::ResetStartPerson() {
  RepType.SetListIndex(0);
  StartName.SetCaption("");
  StartNameTag = 0;
  if (!app_.Tree()) return;
  db::Recordset& indi = *app_.Tree()->IndiTbl;
  indi.MoveFirst();
  if (!indi.Eof()) StartNameTag = static_cast<long>(indi["RIN"].AsLong());
}

void Options::Command1_Click() {
  static constexpr std::array<long, 4> kTopics = {110, 120, 130, 140};
  // The tab index is clamped to 0 to 3, so it always picks one of the four help topics.
  int tab = std::clamp(SSTab1.Tab(), 0, 3);
  forms::HelpContext(app_, kTopics[static_cast<std::size_t>(tab)]);
}

}  // namespace kw::forms
