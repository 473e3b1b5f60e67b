// The HTML output options dialog.
#include "forms/Options.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/App.h"
#include "forms/HelpCalls.h"
#include "forms/BrowseList.h"
#include "common/Names.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "forms/DirList.h"

namespace kw::forms {

namespace {

constexpr long kWhite = 0xFFFFFF;
constexpr int kGeneral = 0;
constexpr int kFormat = 1;
constexpr int kColors = 2;
constexpr int kUrl = 3;
constexpr int kFamilyGroupRecords = 3;
constexpr const char* kAll = "All";

const char* const kImageFilter = "Graphic Image Files";
const char* const kImagePattern = "*.gif;*.jpg;*.jpeg;*.bmp";

// What choosing a report type sets; unlisted controls keep their state.
struct Preset {
  const char* title;   // BannTitle
  bool titleWithName;  // ... followed by the start name
  const char* prefix;
  const char* fileMax;
  bool fileMaxOn;
  bool surnameOn;  // GenSurnameList enabled
  bool gendexOn;
  bool newPageOn;
  bool notesOn;
  bool familyGroups;  // checks UseTitle, GenSurnameList and InclNotes; StartName "All", off
  bool generationOn;  // GNFont, GNChoose
};

// Indexed by RepType - 1.
constexpr std::array<Preset, 4> kPresets = {{
    {"Descendants of ", true, "DL", "", false, false, false, false, false, false, false},
    {"Descendants of ", true, "MR", "", false, false, false, true, true, false, true},
    {"Family Group Records for ", false, "FR", "10", true, true, true, false, true, true, false},
    {"Ascendants of ", true, "AH", "", false, false, false, false, false, false, true},
}};

std::string DisplayName(const db::Recordset& indi) {
  return common::IndiName(indi["GivenNames"].AsText(), indi["Surname"].AsText(),
                          indi["Titl"].AsText());
}

bool FileExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(name, ec);
}

int CurrentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace

Options::Options(app::App& app)
    : Form(app.host, "Options", "HTML Output Options", 7572, 5472, 90),
      SSTab1(*this, "SSTab1", {60, 60, 7452, 4800}, {"General", "Format", "Colors", "URL Information"}),
      OkButton(*this, "OkButton", {1140, 4980, 1095, 375}, "Close"),
      CancelButton(*this, "CancelButton", {2460, 4980, 1095, 375}, "Cancel"),
      ApplyButton(*this, "ApplyButton", {3780, 4980, 1095, 375}, "Apply"),
      Command1(*this, "Command1", {5100, 4980, 1095, 375}, "Help"),
      // General
      Frame2(*this, "Frame2", {120, 420, 7212, 1200}, "Report Options"),
      TypeLabel(*this, "TypeLabel", {120, 300, 480, 255}, "Type"),
      RepType(*this, "RepType", {600, 240, 2400, 315}),
      NameLabel(*this, "NameLabel", {120, 720, 480, 255}, "Name"),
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
      GenSurnameList(*this, "GenSurnameList", {120, 300, 3300, 255}, "Generate Surname List and Index"),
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
      // Colors
      TXFrame(*this, "TXFrame", {120, 420, 7212, 1020}, "Text Background/Foreground"),
      BGChoose(*this, "BGChoose", {120, 240, 1200, 315}, "BGCOLOR="),
      BGSwatch(*this, "BGSwatch", {1440, 240, 600, 315}),
      FGChoose(*this, "FGChoose", {120, 600, 1200, 315}, "TEXT="),
      FGSwatch(*this, "FGSwatch", {1440, 600, 600, 315}),
      TXSample(*this, "TXSample", {2160, 240, 4920, 675},
               "Sample TEXT Foreground and Background Colors as Selected"),
      LKFrame(*this, "LKFrame", {120, 1500, 3540, 900}, "Normal Links"),
      LKChoose(*this, "LKChoose", {120, 300, 960, 315}, "LINK="),
      LKSwatch(*this, "LKSwatch", {1200, 300, 480, 315}),
      LKSample(*this, "LKSample", {1800, 240, 1620, 435}, "LINK"),
      ALFrame(*this, "ALFrame", {3792, 1500, 3540, 900}, "Active Links"),
      ALChoose(*this, "ALChoose", {120, 300, 960, 315}, "ALINK="),
      ALSwatch(*this, "ALSwatch", {1200, 300, 480, 315}),
      ALSample(*this, "ALSample", {1800, 240, 1620, 435}, "Active Link"),
      VLFrame(*this, "VLFrame", {120, 2460, 3540, 900}, "Visited Links"),
      VLChoose(*this, "VLChoose", {120, 300, 960, 315}, "VLINK="),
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
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &GenSurnameList, &GENDEXList, &NewPage, &InclNotes, &FileMaxLabel, &FileMax}) {
    c->SetContainer(&ReportOptions);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&Frame1, &Frame3, &Frame11}) {
    c->SetContainer(&SSTab1, kFormat);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&UseBanner, &BannFileLabel, &BannFile,
                                                            &BannChoose, &UseTitle, &BannTitle}) {
    c->SetContainer(&Frame1);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&UseBkgnd, &BkgndFileLabel,
                                                            &BkgndFile, &BkgndChoose}) {
    c->SetContainer(&Frame3);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &INFontLabel, &INFont, &INFontSample, &BTFontLabel, &BTFont, &BTFontSample,
           &GNFontLabel, &GNFont, &GNFOntSample}) {
    c->SetContainer(&Frame11);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&TXFrame, &LKFrame, &ALFrame,
                                                            &VLFrame, &BTFrame, &INFrame,
                                                            &GNFrame}) {
    c->SetContainer(&SSTab1, kColors);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&BGChoose, &BGSwatch, &FGChoose,
                                                            &FGSwatch, &TXSample}) {
    c->SetContainer(&TXFrame);
  }
  const std::array<std::array<ui::Control*, 4>, 6> colourFrames = {{
      {&LKFrame, &LKChoose, &LKSwatch, &LKSample},
      {&ALFrame, &ALChoose, &ALSwatch, &ALSample},
      {&VLFrame, &VLChoose, &VLSwatch, &VLSample},
      {&BTFrame, &BTChoose, &BTSwatch, &BTSample},
      {&INFrame, &INChoose, &INSwatch, &INSample},
      {&GNFrame, &GNChoose, &GNSwatch, &GNSample},
  }};
  for (const auto& group : colourFrames) {
    for (std::size_t i = 1; i < group.size(); ++i) group[i]->SetContainer(group[0]);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&UseURLOption, &URLFrame,
                                                            &UseEMailOption, &EMailFrame}) {
    c->SetContainer(&SSTab1, kUrl);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{&HomeURLLabel, &HomeURL, &HomeTextSel,
                                                            &HomeText, &HomeImageSel, &HomeImage,
                                                            &HomeImageChoose}) {
    c->SetContainer(&URLFrame);
  }
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &EMailAddressLabel, &EMailAddress, &EMailTextSel, &EMailText, &EMailImageSel,
           &EMailImage, &EMailChoose}) {
    c->SetContainer(&EMailFrame);
  }

  // Design-time properties.
  for (ui::Control* c : Controls()) c->SetHelpContextID(90);
  for (ui::ComboBox* list : {&RepType, &FileExtension, &INFont, &BTFont, &GNFont}) {
    list->SetStyle(2);
  }
  FileExtension.AddItem("htm");
  FileExtension.AddItem("html");
  StartName.SetBackColor(kWhite);
  // The link samples look like links.
  for (ui::Label* sample : {&LKSample, &ALSample, &VLSample}) sample->SetFontUnderline(true);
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
  HomeTextSel.Click = [this] { LinkKind_Click(HomeText, HomeImage, HomeImageChoose, false); };
  HomeImageSel.Click = [this] { LinkKind_Click(HomeText, HomeImage, HomeImageChoose, true); };
  EMailTextSel.Click = [this] { LinkKind_Click(EMailText, EMailImage, EMailChoose, false); };
  EMailImageSel.Click = [this] { LinkKind_Click(EMailText, EMailImage, EMailChoose, true); };
  UseBanner.Click = [this] { UseBanner_Click(); };
  UseBkgnd.Click = [this] { UseBkgnd_Click(); };
  BannTitle.Change = [this] { BannTitle_Change(); };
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
  ui::CenterForm(*this);
  try {
    // Without a tree (never from the menus) the window shows the options of a new tree.
    db::Recordset* indi = app_.Tree ? app_.Tree->IndiTbl.get() : nullptr;
    db::Recordset* stored = app_.Tree ? app_.Tree->Options.get() : nullptr;
    StartNameTag = 0;
    StartName.SetCaption("");
    if (indi) {
      indi->Index("Name");
      indi->MoveFirst();
      if (!indi->Eof()) {
        StartNameTag = static_cast<long>((*indi)["RIN"].AsLong());
        StartName.SetCaption(DisplayName(*indi));
      }
    }

    for (ui::Control* c : std::initializer_list<ui::Control*>{
             &FileMax, &FileMaxLabel, &GenSurnameList, &GENDEXList, &NewPage, &ReportOptions}) {
      c->SetEnabled(false);
    }

    RepType.Clear();
    for (const char* type : {"<none selected>", "Descendancy List", "Modified Register",
                             "Family Group Records", "Ahnentafel List"}) {
      RepType.AddItem(type);
    }
    RepType.SetListIndex(0);

    BkgndChoose.SetEnabled(false);
    BkgndFile.SetEnabled(false);
    std::error_code ec;
    std::string here = std::filesystem::current_path(ec).string();
    DirName.SetText(here);
    DirName.SetSelection(0, static_cast<int>(here.size()));

    if (stored) stored->MoveFirst();
    // The stored options; a missing record reads as Null throughout.
    auto field = [stored](const char* name) {
      return !stored || stored->Eof() ? db::Value() : (*stored)[name];
    };

    InclNotes.SetValue(static_cast<int>(field("InclNotes").AsLong()));
    AftYear.SetText(std::to_string(CurrentYear() - 75));

    UseTitle.SetValue(static_cast<int>(field("UseTitle").AsLong()));
    if (UseTitle.Value() == 1) BannTitle.SetText(field("BannTitle").AsText());
    UseBanner.SetValue(static_cast<int>(field("UseBanner").AsLong()));
    if (UseBanner.Value() == 1) {
      BannFile.SetText(field("BannFile").AsText());
    } else {
      BannChoose.SetEnabled(false);
    }
    UseBkgnd.SetValue(static_cast<int>(field("UseBkgnd").AsLong()));
    if (UseBkgnd.Value() == 1) {
      BkgndFile.SetText(field("BkgndFile").AsText());
    } else {
      BkgndChoose.SetEnabled(false);
    }

    for (auto [list, name] : {std::pair{&INFont, "INFont"}, std::pair{&BTFont, "BTFont"},
                              std::pair{&GNFont, "GNFont"}}) {
      list->Clear();
      for (const char* size : {"Normal", "+1", "+2", "+3", "+4"}) list->AddItem(size);
      list->SetListIndex(static_cast<int>(std::clamp<std::int64_t>(field(name).AsLong(), 0, 4)));
    }

    for (const ColourSlot& slot : ColourSlots()) {
      slot.swatch->SetBackColor(static_cast<long>(field(slot.field).AsLong()));
      if (slot.sample) slot.sample->SetForeColor(slot.swatch->BackColor());
    }
    storedBGColor_ = BGSwatch.BackColor();
    if (UseBkgnd.Value() == 1) BGSwatch.SetBackColor(kWhite);
    PaintSampleBackgrounds();
    UpdateColourTexts();

    UseURLOption.SetValue(static_cast<int>(field("UseURLOption").AsLong()));
    if (UseURLOption.Value() == 1) HomeURL.SetText(field("HomeURL").AsText());
    HomeImageSel.SetValue(field("HomeImageSel").AsBool());
    HomeTextSel.SetValue(field("HomeTextSel").AsBool());
    HomeImage.SetText(field("HomeImage").AsText());
    HomeText.SetText(field("HomeText").AsText());
    UseURLOption_Click();

    UseEMailOption.SetValue(static_cast<int>(field("UseEMailOption").AsLong()));
    if (UseEMailOption.Value() == 1) EMailAddress.SetText(field("EMailAddress").AsText());
    EMailImageSel.SetValue(field("EMailImageSel").AsBool());
    EMailTextSel.SetValue(field("EMailTextSel").AsBool());
    EMailImage.SetText(field("EMailImage").AsText());
    EMailText.SetText(field("EMailText").AsText());
    UseEMailOption_Click();
  } catch (const std::exception& e) {
    host_.MsgBox("Error loading the HTML output options" + app_.LineBreak + e.what(),
                 ui::mb::OKOnly | ui::mb::Critical, "HTML Output Options");
  }
}

void Options::Form_Unload() {
  StartNameTag = 0;
  storedBGColor_ = kWhite;
}

std::array<Options::ColourSlot, 8> Options::ColourSlots() {
  return {{
      {&BGSwatch, nullptr, "BGColor", &app::ColourTexts::BG},
      {&FGSwatch, &TXSample, "FGColor", &app::ColourTexts::FG},
      {&LKSwatch, &LKSample, "LKColor", &app::ColourTexts::LK},
      {&ALSwatch, &ALSample, "ALColor", &app::ColourTexts::AL},
      {&VLSwatch, &VLSample, "VLColor", &app::ColourTexts::VL},
      {&BTSwatch, &BTSample, "BTColor", &app::ColourTexts::BT},
      {&INSwatch, &INSample, "INColor", &app::ColourTexts::IN},
      {&GNSwatch, &GNSample, "GNColor", &app::ColourTexts::GN},
  }};
}

void Options::UpdateColourTexts() {
  for (const ColourSlot& slot : ColourSlots()) {
    app_.Colours.*slot.text = common::HtmlColour(slot.swatch->BackColor());
  }
}

void Options::PaintSampleBackgrounds() {
  for (ui::Label* sample : {&TXSample, &LKSample, &ALSample, &VLSample, &BTSample, &INSample,
                            &GNSample}) {
    sample->SetBackColor(BGSwatch.BackColor());
  }
}

void Options::RepType_Click() {
  if (FileExtension.ListIndex() < 0) FileExtension.SetListIndex(0);
  int type = RepType.ListIndex();
  if (type >= 1 && type <= 4) {
    const Preset& p = kPresets[static_cast<std::size_t>(type - 1)];
    // "All" stands for every individual of the Family Group Records; it names no start
    // individual (a display name always holds a space).
    if (!p.familyGroups && StartName.Caption() == kAll) StartName.SetCaption("");
    BannTitle.SetText(std::string(p.title) + (p.titleWithName ? StartName.Caption() : ""));
    if (p.familyGroups) UseTitle.SetValue(1);
    FilePrefix.SetText(p.prefix);
    FileMax.SetText(p.fileMax);
    FileMax.SetEnabled(p.fileMaxOn);
    FileMaxLabel.SetEnabled(p.fileMaxOn);
    GenSurnameList.SetEnabled(p.surnameOn);
    if (p.familyGroups) GenSurnameList.SetValue(1);
    GENDEXList.SetEnabled(p.gendexOn);
    NewPage.SetEnabled(p.newPageOn);
    InclNotes.SetEnabled(p.notesOn);
    if (p.familyGroups) InclNotes.SetValue(1);
    GNFont.SetEnabled(p.generationOn);
    GNChoose.SetEnabled(p.generationOn);
    if (p.familyGroups) StartName.SetCaption(kAll);
    StartName.SetEnabled(!p.familyGroups);
    IndiBrowse.SetEnabled(!p.familyGroups);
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
  ui::TextBox& unused = useImage ? text : image;
  unused.SetText("");
  unused.SetEnabled(false);
  (useImage ? image : text).SetEnabled(true);
  choose.SetEnabled(useImage);
}

void Options::UseBanner_Click() { BannChoose.SetEnabled(UseBanner.Value() == 1); }

void Options::UseBkgnd_Click() {
  bool on = UseBkgnd.Value() == 1;
  BGSwatch.SetBackColor(on ? kWhite : storedBGColor_);
  if (!on) BkgndFile.SetText("");
  BkgndFile.SetEnabled(on);
  BkgndChoose.SetEnabled(on);
  BGChoose.SetEnabled(!on);
  app_.Colours.BG = common::HtmlColour(BGSwatch.BackColor());
  PaintSampleBackgrounds();
}

void Options::BannTitle_Change() { BTSample.SetCaption(BannTitle.Text()); }

void Options::ChooseColour(ui::Label& swatch) {
  long initial = swatch.BackColor();
  swatch.SetBackColor(host_.ShowColor(initial).value_or(initial));
  for (const ColourSlot& slot : ColourSlots()) {
    if (slot.swatch != &swatch) continue;
    app_.Colours.*slot.text = common::HtmlColour(swatch.BackColor());
    if (slot.sample) slot.sample->SetForeColor(swatch.BackColor());
  }
  if (&swatch == &BGSwatch) PaintSampleBackgrounds();
}

void Options::ChooseImage(ui::TextBox& box, const std::string& title) {
  std::optional<std::string> chosen =
      host_.ShowOpen({title, kImageFilter, kImagePattern, kImagePattern});
  if (chosen) box.SetText(std::filesystem::path(*chosen).filename().string());
}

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

void Options::Refuse(bool& valid, const char* text, const char* title) {
  host_.MsgBox(text, ui::mb::OKOnly | ui::mb::Exclamation, title);
  valid = false;
}

bool Options::ValidateOptions() {
  bool valid = true;
  auto fail = [this, &valid](const char* text, const char* title) { Refuse(valid, text, title); };
  // An image file name: given, and a file of that name in the current directory.
  auto checkImage = [&fail](const ui::TextBox& box, const char* missingTitle,
                            const char* notFoundTitle) {
    if (box.Text().empty()) {
      fail("Missing File Name", missingTitle);
    } else if (common::IsScriptAddress(box.Text())) {
      fail("Script Not Allowed as File Name", notFoundTitle);
    } else if (!FileExists(box.Text())) {
      fail("File Not Found", notFoundTitle);
    }
  };
  // A link text: given, with the "<" and ">" that mark the link inside it.
  auto checkLinkText = [&fail](const ui::TextBox& box, const char* missingTitle,
                               const char* unmarkedTitle) {
    const std::string& text = box.Text();
    if (text.empty()) {
      fail("Missing Text", missingTitle);
    } else if (text.find('<') == std::string::npos || text.find('>') == std::string::npos) {
      fail("Link Not Specified", unmarkedTitle);
    }
  };

  if (UseBkgnd.Value() == 1) checkImage(BkgndFile, "Backgound Image File", "Background Image File");
  if (UseBanner.Value() == 1) checkImage(BannFile, "Banner Image File", "Banner Image File");
  if (UseTitle.Value() == 1 && BannTitle.Text().empty()) {
    fail("Missing Banner Title", "Banner Image File");
  }
  if (UseURLOption.Value() == 1) {
    if (HomeURL.Text().empty()) {
      fail("Missing URL", "URL");
    } else if (common::IsScriptAddress(HomeURL.Text())) {
      fail("Script Not Allowed as URL", "URL");
    } else if (HomeImageSel.Value()) {
      checkImage(HomeImage, "Home Image File", "Home Image File");
    }
    if (HomeTextSel.Value()) checkLinkText(HomeText, "Home Link Text", "Home Link Text");
  }
  if (UseEMailOption.Value() == 1) {
    if (EMailAddress.Text().empty()) {
      fail("Missing E-Mail Address", "E-Mail Address");
    } else if (EMailImageSel.Value()) {
      checkImage(EMailImage, "EMail Image File", "EMail Image File");
    }
    if (EMailTextSel.Value()) checkLinkText(EMailText, "E-Mail Link Text", "EMail Link Text");
  }
  return valid;
}

void Options::ApplyButton_Click() {
  if (!ValidateOptions()) return;
  db::Recordset* stored = nullptr;
  try {
    stored = app_.Tables().Options.get();
    stored->MoveFirst();
    if (stored->Eof()) {
      stored->AddNew();
    } else {
      stored->Edit();
    }
    // While "Use Image" is set the swatch shows white; the colour underneath stays stored.
    long background = UseBkgnd.Value() == 1 ? storedBGColor_ : BGSwatch.BackColor();
    for (const ColourSlot& slot : ColourSlots()) {
      stored->SetField(slot.field, slot.swatch == &BGSwatch ? background : slot.swatch->BackColor());
    }
    for (auto [box, name] : {std::pair{&InclNotes, "InclNotes"}, std::pair{&UseBkgnd, "UseBkgnd"},
                             std::pair{&UseBanner, "UseBanner"}, std::pair{&UseTitle, "UseTitle"},
                             std::pair{&UseURLOption, "UseURLOption"},
                             std::pair{&UseEMailOption, "UseEMailOption"}}) {
      stored->SetField(name, box->Value());
    }
    for (auto [list, name] : {std::pair{&BTFont, "BTFont"}, std::pair{&INFont, "INFont"},
                              std::pair{&GNFont, "GNFont"}}) {
      stored->SetField(name, std::max(0, list->ListIndex()));
    }
    for (auto [option, name] :
         {std::pair{&HomeImageSel, "HomeImageSel"}, std::pair{&HomeTextSel, "HomeTextSel"},
          std::pair{&EMailImageSel, "EMailImageSel"}, std::pair{&EMailTextSel, "EMailTextSel"}}) {
      stored->SetField(name, option->Value());
    }
    // An emptied box leaves the stored text as it was.
    for (auto [box, name] :
         {std::pair{&BkgndFile, "BkgndFile"}, std::pair{&BannFile, "BannFile"},
          std::pair{&BannTitle, "BannTitle"}, std::pair{&HomeURL, "HomeURL"},
          std::pair{&HomeImage, "HomeImage"}, std::pair{&HomeText, "HomeText"},
          std::pair{&EMailAddress, "EMailAddress"}, std::pair{&EMailImage, "EMailImage"},
          std::pair{&EMailText, "EMailText"}}) {
      if (!box->Text().empty()) stored->SetField(name, box->Text());
    }
    stored->Update();
    storedBGColor_ = background;
  } catch (const std::exception& e) {
    if (stored && stored->GetEditMode() != db::Recordset::EditMode::None) stored->CancelUpdate();
    host_.MsgBox("Error in ApplyButton" + app_.LineBreak + e.what(),
                 ui::mb::OKOnly | ui::mb::Critical, "HTML Output Options");
  }
}

bool Options::CheckReportSetup() {
  bool valid = true;
  auto fail = [this, &valid](const char* text, const char* title) { Refuse(valid, text, title); };
  const std::string& prefix = FilePrefix.Text();
  std::string_view trimmed = common::Trim(prefix);
  if (trimmed.size() > 4 || trimmed.empty()) fail("Invalid File Prefix", "File Prefix");
  if (FileExtension.ListIndex() < 0) {
    fail("Select a file Extension", "File Extension");
  } else if (!common::IsLetter(prefix)) {
    fail("Invalid File Prefix", "File Prefix");
  } else {
    for (std::size_t i = 1; i < trimmed.size() && i < prefix.size(); ++i) {
      char c = prefix[i];
      if (!common::IsLetter(prefix.substr(i, 1)) && !(c >= '0' && c <= '9')) {
        fail("Invalid File Prefix", "File Prefix");
        break;
      }
    }
  }
  int type = RepType.ListIndex();
  if (StartName.Caption().empty() && type != kFamilyGroupRecords) {
    fail("Select an Individual", "Choose Individual");
  }
  std::error_code ec;
  if (type <= 0) {
    fail("Select a Report Type", "Report Type");
  } else if (!std::filesystem::is_directory(DirName.Text(), ec)) {
    fail("Invalid Path for HTML Code", "Directory Path");
  }
  if (!valid) return false;

  db::Recordset& indi = *app_.Tables().IndiTbl;
  indi.Index("RIN");
  indi.Seek("=", {StartNameTag});
  if (indi.NoMatch() && type != kFamilyGroupRecords) {
    // The start individual is not in this tree (it was chosen in a tree open earlier).
    fail("Select an Individual", "Choose Individual");
  }
  return valid;
}

void Options::OkButton_Click() {
  if (!ValidateOptions()) return;
  if (OkButton.Caption() == "Run") {
    try {
      if (!CheckReportSetup()) return;
    } catch (const std::exception& e) {
      host_.MsgBox("Error in OkButton" + app_.LineBreak + e.what(),
                   ui::mb::OKOnly | ui::mb::Critical, "HTML Output Options");
      return;
    }
  }
  Hide();
}

void Options::CancelButton_Click() {
  app_.Cancel = true;
  ResetStartPerson();
  Hide();
}

void Options::ResetStartPerson() {
  RepType.SetListIndex(0);
  StartName.SetCaption("");
  StartNameTag = 0;
  if (!app_.Tree) return;
  db::Recordset& indi = *app_.Tree->IndiTbl;
  indi.MoveFirst();
  if (!indi.Eof()) StartNameTag = static_cast<long>(indi["RIN"].AsLong());
}

void Options::Command1_Click() {
  static constexpr std::array<long, 4> kTopics = {110, 120, 130, 140};
  int tab = std::clamp(SSTab1.Tab(), 0, 3);
  forms::HelpContext(app_, kTopics[static_cast<std::size_t>(tab)]);
}

}  // namespace kw::options
