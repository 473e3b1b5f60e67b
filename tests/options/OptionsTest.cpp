// The HTML output options dialog: loading, the report-type presets, the consistency handlers,
// the colour and file buttons, the checks, Apply, Cancel and its two roles under the main window.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "common/Text.h"
#include "db/Recordset.h"
#include "forms/BrowseList.h"
#include "forms/DirList.h"
#include "forms/GenStatus.h"
#include "forms/Menu.h"
#include "forms/Options.h"
#include "support/WindowFixture.h"

namespace kw::forms {
namespace {

namespace fs = std::filesystem;
using Shown = std::vector<std::pair<std::string, std::string>>;  // text, title

// Fixture for the options-form tests. It opens a fresh tree built by the window fixture, and the
// test host records messages, modal windows, file requests and colour requests, so each test can
// script answers and check what the form asked for.
class OptionsTest : public ::testing::Test {
 protected:
  // Runs before each test body, after `f` has built and opened the tree.
  OptionsTest() {
    // The temporary directory becomes the current directory, so the loaded directory path equals
    // it and bare file names such as "here.gif" are looked up inside it.
    fs::current_path(f.dir.Path());
    // Making the tree showed a window modally. Clearing the list leaves only the windows a test
    // opens itself, which is what the modalShown comparisons expect.
    f.host.modalShown.clear();  // File > New's window
  }

  // Appends one individual straight to the individuals table. `rin` is the number that
  // StartNameTag later refers to, and `title` follows a comma in the displayed name, as in "John
  // ADAMS, Sir".
  void AddIndi(long rin, const char* given, const char* surname, const char* title = "") {
    db::Recordset& indi = *f.app.Tables().IndiTbl;
    indi.AddNew();
    indi.SetField("RIN", rin);
    indi.SetField("GivenNames", given);
    indi.SetField("Surname", surname);
    indi.SetField("Titl", title);
    indi.SetField("Sex", "U");
    indi.Update();
  }
  // Two people; "Adams" comes first by name although added last.
  void AddPeople() {
    // Ann gets RIN 1 and John gets RIN 2, so a tag of 2 marks the first individual in name order.
    AddIndi(1, "Ann", "BROWN");
    AddIndi(2, "John", "ADAMS", "Sir");
  }
  // Changes fields of the stored options record.
  void Store(const std::vector<std::pair<const char*, db::Value>>& fields) {
    // Edits the first options record in place, and fields not listed keep their values. Call it
    // before Load so the form reads the changed values.
    db::Recordset& rs = *f.app.Tables().Options;
    rs.MoveFirst();
    rs.Edit();
    for (const auto& [name, value] : fields) rs.SetField(name, value);
    rs.Update();
  }
  // Reads a field of the first options record as stored, so a test sees what Apply wrote rather
  // than what the form shows.
  db::Value Stored(const char* field) {
    db::Recordset& rs = *f.app.Tables().Options;
    rs.MoveFirst();
    return rs[field];
  }
  // The messages shown since the last call.
  Shown TakeMessages() {
    // Copies and then clears the host's message log, so each call returns only what was shown
    // since the previous call. Tests call it once to discard messages and once to compare them.
    Shown shown;
    for (const auto& m : f.host.messages) shown.emplace_back(m.text, m.title);
    f.host.messages.clear();
    return shown;
  }
  // A report set-up that passes every check.
  void ValidRun(int type) {
    // Choosing a type applies its presets, such as prefix and extension, and the directory is set
    // to one that exists. The "Run" caption makes OkButton perform the run checks instead of only
    // closing.
    o.RepType.SetListIndex(type);
    o.DirName.SetText(f.dir.Path().string());
    o.OkButton.SetCaption("Run");
  }

  // Declared before `o` because members are initialised in declaration order, and `o` is a
  // reference into the app this fixture builds.
  test::WindowFixture f;
  Options& o = f.app.Options();
};

// On an empty tree there is no first individual, so the start name stays empty, its tag is 0, and
// no message is shown.
TEST_F(OptionsTest, LoadingOnATreeWithoutIndividualsSetsTheDefaults) {
  o.Load();
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(o.StartName.Caption(), "");
  EXPECT_EQ(o.StartNameTag, 0);
  EXPECT_EQ(o.RepType.Items(), (std::vector<std::string>{
                                   "<none selected>", "Descendancy List", "Modified Register",
                                   "Family Group Records", "Ahnentafel List", "Family Web Site"}));
  EXPECT_EQ(o.RepType.ListIndex(), 0);
  EXPECT_EQ(o.FileExtension.CurrentText(), "htm");
  EXPECT_EQ(o.DirName.Text(), fs::current_path().string());
  // The whole directory text starts selected: the selection length equals the text length.
  EXPECT_EQ(o.DirName.SelLength(), static_cast<int>(o.DirName.Text().size()));
  // The expected year is computed the same way the form does. tm_year counts from 1900, and the
  // default lies 75 years before the current year.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(o.AftYear.Text(), std::to_string(local.tm_year + 1900 - 75));

  // The report-file, background, banner, home-link and e-mail controls all start disabled, because
  // none of their switches or report types is on after loading.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &o.FileMax,       &o.FileMaxLabel, &o.GenSurnameList, &o.GENDEXList, &o.NewPage,
           &o.ReportOptions, &o.BkgndChoose,  &o.BkgndFile,      &o.BannChoose, &o.URLFrame,
           &o.HomeTextSel,   &o.HomeImageSel, &o.HomeText,       &o.HomeImage,  &o.HomeImageChoose,
           &o.EMailFrame,    &o.EMailTextSel, &o.EMailImageSel,  &o.EMailText,  &o.EMailImage,
           &o.EMailChoose}) {
    EXPECT_FALSE(c->Enabled()) << c->Name();
  }
  // The background colour button is on because no background image is in use.
  EXPECT_TRUE(o.BGChoose.Enabled());
  EXPECT_TRUE(o.HomeTextSel.Value());
  EXPECT_FALSE(o.HomeImageSel.Value());

  // What a run reads of the colours.
  const report::ReportSettings c = o.Settings();
  // Colours are stored with red in the low byte, and HtmlColour writes red first. So the stored
  // link colour 0xFF0000 comes out as "#0000FF".
  EXPECT_EQ(
      std::vector<std::string>({common::HtmlColour(c.BGColor), common::HtmlColour(c.FGColor),
                                common::HtmlColour(c.LKColor), common::HtmlColour(c.ALColor),
                                common::HtmlColour(c.VLColor), common::HtmlColour(c.BTColor),
                                common::HtmlColour(c.INColor), common::HtmlColour(c.GNColor)}),
      std::vector<std::string>({"#FFFFFF", "#000000", "#0000FF", "#FF0000", "#FF00FF", "#0000FF",
                                "#0000FF", "#0000FF"}));
  EXPECT_EQ(o.TXSample.BackColor(), 0xFFFFFF);
  // 16711680 is 0xFF0000, the stored form of the link blue.
  EXPECT_EQ(o.LKSample.ForeColor(), 16711680);
  EXPECT_EQ(o.INFont.Items(), (std::vector<std::string>{"Normal", "+1", "+2", "+3", "+4"}));
  EXPECT_EQ(o.INFont.ListIndex(), 0);
  // Font index 0 ("Normal") gives 8 points. The later expectations fit 8 points plus 2 per step:
  // index 2 gives 12, index 3 gives 14 and index 4 gives 16.
  EXPECT_EQ(o.GNFOntSample.FontSize(), 8);
}

TEST_F(OptionsTest, LoadingShowsTheStoredOptionsAndTheFirstIndividualByName) {
  AddPeople();
  // Turns on the background image, title, notes, URL link and e-mail link but leaves the banner
  // off, so the checks below can see which stored values loading skips.
  Store({{"UseBkgnd", 1},
         {"BkgndFile", "paper.gif"},
         {"BGColor", 0x336699},
         {"UseTitle", 1},
         {"BannTitle", "Our Family"},
         {"UseBanner", 0},
         {"BannFile", "b.gif"},
         {"BTFont", 2},
         {"INFont", 4},
         {"VLColor", 0x00FF00},
         {"InclNotes", 1},
         {"UseURLOption", 1},
         {"HomeURL", "http://example.org"},
         {"HomeImageSel", true},
         {"HomeTextSel", false},
         {"HomeImage", "home.gif"},
         {"HomeText", "<Home>"},
         {"UseEMailOption", 1},
         {"EMailAddress", "me@example.org"},
         {"EMailImageSel", true},
         {"EMailTextSel", false},
         {"EMailImage", "mail.gif"}});
  o.Load();

  // "ADAMS" sorts before "BROWN", so the first individual by name is RIN 2, even though it was
  // added last.
  EXPECT_EQ(o.StartName.Caption(), "John ADAMS, Sir");
  EXPECT_EQ(o.StartNameTag, 2);
  EXPECT_EQ(o.InclNotes.Value(), 1);
  EXPECT_EQ(o.BannTitle.Text(), "Our Family");
  EXPECT_EQ(o.BTSample.Caption(), "Our Family");
  EXPECT_EQ(o.BannFile.Text(), "") << "a banner file is loaded only while the banner is used";
  EXPECT_FALSE(o.BannChoose.Enabled());
  // "Use Image": the background shows white whatever the stored colour.
  EXPECT_EQ(o.BkgndFile.Text(), "paper.gif");
  // The image switch enables the file box and its button and disables the colour button.
  EXPECT_TRUE(o.BkgndFile.Enabled());
  EXPECT_TRUE(o.BkgndChoose.Enabled());
  EXPECT_FALSE(o.BGChoose.Enabled());
  EXPECT_EQ(o.BGSwatch.BackColor(), 0xFFFFFF);
  EXPECT_EQ(common::HtmlColour(o.Settings().BGColor), "#FFFFFF");
  // The visited-link sample has white behind it because the image background forces white, while
  // its text takes the stored green.
  EXPECT_EQ(o.VLSample.BackColor(), 0xFFFFFF);
  EXPECT_EQ(o.VLSwatch.BackColor(), 0x00FF00);
  EXPECT_EQ(o.VLSample.ForeColor(), 0x00FF00);
  EXPECT_EQ(common::HtmlColour(o.Settings().VLColor), "#00FF00");
  // BTFont 2 and INFont 4 map to 12 and 16 points.
  EXPECT_EQ(o.BTFontSample.FontSize(), 12);
  EXPECT_EQ(o.INFontSample.FontSize(), 16);

  EXPECT_EQ(o.HomeURL.Text(), "http://example.org");
  EXPECT_TRUE(o.HomeImageSel.Value());
  EXPECT_EQ(o.HomeImage.Text(), "home.gif");
  EXPECT_TRUE(o.URLFrame.Enabled());
  EXPECT_TRUE(o.HomeImageChoose.Enabled());
  EXPECT_EQ(o.EMailAddress.Text(), "me@example.org");
  EXPECT_EQ(o.EMailImage.Text(), "mail.gif");
  EXPECT_TRUE(o.EMailFrame.Enabled());
  EXPECT_TRUE(o.EMailChoose.Enabled());
  // The e-mail image name box stays disabled while its choose button is enabled.
  EXPECT_FALSE(o.EMailImage.Enabled());
}

// Each case checks one type's banner title, prefix, file limit, start name and enabled controls.
// Types 1, 2 and 4 take the first individual by name as the start; type 3 uses "All" and a limit
// of 10.
TEST_F(OptionsTest, EachReportTypeAppliesItsPresets) {
  AddPeople();
  struct Case {
    int type;
    std::string title, prefix, fileMax, startName;
    bool fileMaxOn, surnameOn, gendexOn, newPageOn, notesOn, generationOn, startOn;
  } cases[] = {
      {1, "Descendants of John ADAMS, Sir", "DL", "", "John ADAMS, Sir", false, false, false, false,
       false, false, true},
      {2, "Descendants of John ADAMS, Sir", "MR", "", "John ADAMS, Sir", false, false, false, true,
       true, true, true},
      {3, "Family Group Records for ", "FR", "10", "All", true, true, true, false, true, false,
       false},
      {4, "Ascendants of John ADAMS, Sir", "AH", "", "John ADAMS, Sir", false, false, false, false,
       false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Unloading and reloading resets the form, so each case starts from the loaded defaults
    // instead of the previous preset.
    o.Unload();
    o.Load();
    // The extension is cleared first to show that the preset puts "htm" (index 0) back.
    o.FileExtension.SetListIndex(-1);
    o.RepType.SetListIndex(c.type);
    EXPECT_EQ(o.FileExtension.ListIndex(), 0);
    EXPECT_EQ(o.BannTitle.Text(), c.title);
    EXPECT_EQ(o.BTSample.Caption(), c.title);
    EXPECT_EQ(o.FilePrefix.Text(), c.prefix);
    EXPECT_EQ(o.FileMax.Text(), c.fileMax);
    EXPECT_EQ(o.StartName.Caption(), c.startName);
    EXPECT_EQ(o.FileMax.Enabled(), c.fileMaxOn);
    EXPECT_EQ(o.FileMaxLabel.Enabled(), c.fileMaxOn);
    EXPECT_EQ(o.GenSurnameList.Enabled(), c.surnameOn);
    EXPECT_EQ(o.GENDEXList.Enabled(), c.gendexOn);
    EXPECT_EQ(o.NewPage.Enabled(), c.newPageOn);
    EXPECT_EQ(o.InclNotes.Enabled(), c.notesOn);
    EXPECT_EQ(o.GNFont.Enabled(), c.generationOn);
    EXPECT_EQ(o.GNChoose.Enabled(), c.generationOn);
    EXPECT_EQ(o.StartName.Enabled(), c.startOn);
    EXPECT_EQ(o.IndiBrowse.Enabled(), c.startOn);
    // Only the Family Group Records preset ticks the title, surname-list and notes boxes.
    bool groups = c.type == 3;
    EXPECT_EQ(o.UseTitle.Value(), groups ? 1 : 0);
    EXPECT_EQ(o.GenSurnameList.Value(), groups ? 1 : 0);
    EXPECT_EQ(o.InclNotes.Value(), groups ? 1 : 0);
    // Every preset enables these controls.
    for (ui::Control* on : std::initializer_list<ui::Control*>{&o.ReportOptions, &o.OmitDates,
                                                               &o.BTFont, &o.BTChoose, &o.Frame1}) {
      EXPECT_TRUE(on->Enabled()) << on->Name();
    }
  }
}

TEST_F(OptionsTest, AnotherTypeAfterFamilyGroupRecordsKeepsTheChecksButNotTheNameAll) {
  AddPeople();
  o.Load();
  // Type 3 ticks the boxes and sets the start name to "All". Type 4 keeps the ticks but drops
  // "All", which leaves its title with an empty name.
  o.RepType.SetListIndex(3);
  o.RepType.SetListIndex(4);
  EXPECT_EQ(o.GenSurnameList.Value(), 1);
  EXPECT_FALSE(o.GenSurnameList.Enabled());
  EXPECT_EQ(o.InclNotes.Value(), 1);
  EXPECT_EQ(o.UseTitle.Value(), 1);
  // "All" is no individual: the user has to choose the start individual of this report.
  EXPECT_EQ(o.StartName.Caption(), "");
  EXPECT_EQ(o.BannTitle.Text(), "Ascendants of ");
  o.OkButton.SetCaption("Run");
  o.OkButton.Press();
  // With no start individual the run is refused, with exactly one message.
  EXPECT_EQ(TakeMessages(), (Shown{{"Select an Individual", "Choose Individual"}}));
}

// Each switch enables its frame, and the link shows either text or an image. Choosing one of them
// clears and disables the other's box.
TEST_F(OptionsTest, LinkOptionButtonsAndCheckBoxesKeepTheWindowConsistent) {
  o.Load();
  o.UseURLOption.SetValue(1);
  for (ui::Control* c :
       std::initializer_list<ui::Control*>{&o.URLFrame, &o.HomeTextSel, &o.HomeImageSel,
                                           &o.HomeText, &o.HomeImage, &o.HomeImageChoose}) {
    EXPECT_TRUE(c->Enabled()) << c->Name();
  }
  o.HomeText.SetText("<Home>");
  // Switching to the image link empties the text typed before.
  o.HomeImageSel.SetValue(true);
  EXPECT_EQ(o.HomeText.Text(), "");
  EXPECT_FALSE(o.HomeText.Enabled());
  EXPECT_TRUE(o.HomeImageChoose.Enabled());
  o.HomeImage.SetText("home.gif");
  o.HomeTextSel.SetValue(true);
  EXPECT_FALSE(o.HomeImageSel.Value());
  EXPECT_EQ(o.HomeImage.Text(), "");
  EXPECT_FALSE(o.HomeImage.Enabled());
  EXPECT_FALSE(o.HomeImageChoose.Enabled());
  EXPECT_TRUE(o.HomeText.Enabled());
  // Turning the URL option off disables the frame and everything in it, whichever link kind was
  // selected.
  o.UseURLOption.SetValue(0);
  EXPECT_FALSE(o.URLFrame.Enabled());
  EXPECT_FALSE(o.HomeText.Enabled());

  // The e-mail link starts as text, so its image button stays off until the image is selected.
  o.UseEMailOption.SetValue(1);
  EXPECT_TRUE(o.EMailText.Enabled());
  EXPECT_FALSE(o.EMailChoose.Enabled());
  o.EMailImageSel.SetValue(true);
  EXPECT_TRUE(o.EMailChoose.Enabled());
  EXPECT_FALSE(o.EMailText.Enabled());
  o.UseEMailOption.SetValue(0);
  EXPECT_FALSE(o.EMailChoose.Enabled());
  EXPECT_FALSE(o.EMailImageSel.Enabled());

  o.UseBanner.SetValue(1);
  EXPECT_TRUE(o.BannChoose.Enabled());
  o.UseBanner.SetValue(0);
  EXPECT_FALSE(o.BannChoose.Enabled());
  // The banner title sample follows the typed text at once.
  o.BannTitle.SetText("Typed");
  EXPECT_EQ(o.BTSample.Caption(), "Typed");
  // Index 3 gives 8 + 2 × 3 = 14 points.
  o.GNFont.SetListIndex(3);
  EXPECT_EQ(o.GNFOntSample.FontSize(), 14);
}

TEST_F(OptionsTest, UseImageShowsWhiteAndClearingBringsBackTheStoredColour) {
  Store({{"BGColor", 0x112233}});
  o.Load();
  // The host answers the next colour request with this value.
  f.host.ChooseColour(0x445566);
  o.BGChoose.Press();
  EXPECT_EQ(o.BGSwatch.BackColor(), 0x445566);
  EXPECT_EQ(o.INSample.BackColor(), 0x445566);

  o.UseBkgnd.SetValue(1);
  EXPECT_EQ(o.BGSwatch.BackColor(), 0xFFFFFF);
  EXPECT_EQ(common::HtmlColour(o.Settings().BGColor), "#FFFFFF");
  EXPECT_EQ(o.TXSample.BackColor(), 0xFFFFFF);
  EXPECT_FALSE(o.BGChoose.Enabled());
  EXPECT_TRUE(o.BkgndFile.Enabled());
  EXPECT_TRUE(o.BkgndChoose.Enabled());

  o.BkgndFile.SetText("paper.gif");
  o.UseBkgnd.SetValue(0);
  // The colour chosen in this session (0x445566) is gone. The swatch shows the stored 0x112233
  // again, which HtmlColour writes as "#332211".
  EXPECT_EQ(o.BGSwatch.BackColor(), 0x112233);
  EXPECT_EQ(common::HtmlColour(o.Settings().BGColor), "#332211");
  EXPECT_EQ(o.BTSample.BackColor(), 0x112233);
  // Clearing the switch also empties the file box.
  EXPECT_EQ(o.BkgndFile.Text(), "");
  EXPECT_FALSE(o.BkgndFile.Enabled());
  EXPECT_TRUE(o.BGChoose.Enabled());
}

TEST_F(OptionsTest, ApplyWhileUsingAnImageKeepsTheStoredBackgroundColour) {
  Store({{"BGColor", 0x112233}});
  // Creates the image so the existence check in Apply passes.
  test::WriteFile(f.dir / "paper.gif", "GIF89a");
  o.Load();
  o.UseBkgnd.SetValue(1);
  o.BkgndFile.SetText("paper.gif");
  o.ApplyButton.Press();
  EXPECT_TRUE(TakeMessages().empty());
  // Apply stores the switch but not the white that was shown, so the stored colour survives and
  // returns when the switch is cleared.
  EXPECT_EQ(Stored("UseBkgnd"), db::Value(1));
  EXPECT_EQ(Stored("BGColor"), db::Value(0x112233));
  o.UseBkgnd.SetValue(0);
  EXPECT_EQ(o.BGSwatch.BackColor(), 0x112233);
}

TEST_F(OptionsTest, ColourButtonsSetSwatchTextAndSample) {
  o.Load();
  struct Case {
    ui::Button& button;
    ui::Label& swatch;
    ui::Label& sample;
    // Member pointer naming the colour field of the settings that each button sets.
    long db::StoredOptions::*colour;
  } cases[] = {
      {o.FGChoose, o.FGSwatch, o.TXSample, &db::StoredOptions::FGColor},
      {o.LKChoose, o.LKSwatch, o.LKSample, &db::StoredOptions::LKColor},
      {o.ALChoose, o.ALSwatch, o.ALSample, &db::StoredOptions::ALColor},
      {o.VLChoose, o.VLSwatch, o.VLSample, &db::StoredOptions::VLColor},
      {o.BTChoose, o.BTSwatch, o.BTSample, &db::StoredOptions::BTColor},
      {o.INChoose, o.INSwatch, o.INSample, &db::StoredOptions::INColor},
      {o.GNChoose, o.GNSwatch, o.GNSample, &db::StoredOptions::GNColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button.Name());
    // 0x0F0000 + 0x00AB00 + 0x12 = 0x0FAB12. With red in the low byte (0x12), HtmlColour gives
    // "#12AB0F".
    f.host.ChooseColour(0x0F0000 + 0x00AB00 + 0x12);
    c.button.Press();
    EXPECT_EQ(c.swatch.BackColor(), 0x0FAB12);
    EXPECT_EQ(c.sample.ForeColor(), 0x0FAB12);
    EXPECT_EQ(common::HtmlColour(o.Settings().*c.colour), "#12AB0F");
    // No colour means the dialog was cancelled. The button still presses, and the swatch keeps the
    // colour chosen just before.
    f.host.ChooseColour(std::nullopt);  // cancelled: the preselected colour stays
    c.button.Press();
    EXPECT_EQ(c.swatch.BackColor(), 0x0FAB12);
  }
  // 0x000080 holds red 0x80 in the low byte, hence "#800000".
  f.host.ChooseColour(0x000080);
  o.BGChoose.Press();
  EXPECT_EQ(common::HtmlColour(o.Settings().BGColor), "#800000");
  // The background colour goes behind all seven samples.
  for (ui::Label* sample : {&o.TXSample, &o.LKSample, &o.ALSample, &o.VLSample, &o.BTSample,
                            &o.INSample, &o.GNSample}) {
    EXPECT_EQ(sample->BackColor(), 0x000080) << sample->Name();
  }
}

TEST_F(OptionsTest, FileChooseButtonsPutTheBareFileNameInTheirBox) {
  o.Load();
  fs::create_directory(f.dir / "pics");
  struct Case {
    ui::Button& button;
    ui::TextBox& box;
    const char* title;
  } cases[] = {
      {o.BannChoose, o.BannFile, "Select Banner Image"},
      {o.BkgndChoose, o.BkgndFile, "Select Background Image"},
      {o.EMailChoose, o.EMailImage, "Select Send E-Mail Image"},
      {o.HomeImageChoose, o.HomeImage, "Select Go To Home Page Image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Cleared so that each case sees only its own request.
    f.host.fileRequests.clear();
    f.host.ChooseFile((f.dir / "pics" / "logo.gif").string());
    c.button.Press();
    // Only the file name is kept, without its "pics" directory.
    EXPECT_EQ(c.box.Text(), "logo.gif");
    ASSERT_EQ(f.host.fileRequests.size(), 1u);
    EXPECT_EQ(f.host.fileRequests[0].title, c.title);
    EXPECT_EQ(f.host.fileRequests[0].filterDescription, "Graphic Image Files");
    EXPECT_EQ(f.host.fileRequests[0].pattern, "*.gif;*.jpg;*.jpeg;*.bmp");
    // A cancelled file dialog leaves the box as it was.
    f.host.ChooseFile(std::nullopt);
    c.button.Press();
    EXPECT_EQ(c.box.Text(), "logo.gif");
  }
  // The existence check finds the chosen file: the dialog left the current directory there.
  test::WriteFile(f.dir / "pics" / "logo.gif", "GIF89a");
  // BannFile still holds "logo.gif" from the first case, and the file has only now been written
  // into "pics".
  o.UseBanner.SetValue(1);
  // Passes because the file dialog left the current directory in "pics", where the bare name is
  // looked up.
  EXPECT_TRUE(o.ValidateOptions());
}

// Each case starts from a fresh load, sets up one situation and compares the messages. Background,
// banner, title, home link and e-mail link are checked in that order, and one failing group does
// not stop the later ones.
TEST_F(OptionsTest, ValidateOptionsChecksEveryGroupInOrder) {
  test::WriteFile(f.dir / "here.gif", "GIF89a");
  struct Case {
    const char* name;
    std::function<void(Options&)> set;
    Shown expected;
  } cases[] = {
      {"background without a name",
       [](Options& w) { w.UseBkgnd.SetValue(1); },
       {{"Missing File Name", "Backgound Image File"}}},
      {"background not found",
       [](Options& w) {
         w.UseBkgnd.SetValue(1);
         w.BkgndFile.SetText("gone.gif");
       },
       {{"File Not Found", "Background Image File"}}},
      {"background found",
       [](Options& w) {
         w.UseBkgnd.SetValue(1);
         w.BkgndFile.SetText("here.gif");
       },
       {}},
      {"banner without a name",
       [](Options& w) { w.UseBanner.SetValue(1); },
       {{"Missing File Name", "Banner Image File"}}},
      {"banner not found",
       [](Options& w) {
         w.UseBanner.SetValue(1);
         w.BannFile.SetText("gone.gif");
       },
       {{"File Not Found", "Banner Image File"}}},
      {"title without text",
       [](Options& w) { w.UseTitle.SetValue(1); },
       {{"Missing Banner Title", "Banner Image File"}}},
      {"no URL, text link without text: the image checks are skipped",
       [](Options& w) { w.UseURLOption.SetValue(1); },
       {{"Missing URL", "URL"}, {"Missing Text", "Home Link Text"}}},
      {"no URL, image link without name",
       [](Options& w) {
         // Without a URL the home image name is not checked, so only one message appears.
         w.UseURLOption.SetValue(1);
         w.HomeImageSel.SetValue(true);
       },
       {{"Missing URL", "URL"}}},
      {"home URL that runs script",
       [](Options& w) {
         w.UseURLOption.SetValue(1);
         // The leading space and mixed case still count as script.
         w.HomeURL.SetText(" JavaScript:alert(document.cookie)");
         w.HomeText.SetText("<Home>");
       },
       {{"Script Not Allowed as URL", "URL"}}},
      {"home image that runs script",
       [](Options& w) {
         w.UseURLOption.SetValue(1);
         w.HomeURL.SetText("http://example.org");
         w.HomeImageSel.SetValue(true);
         // A data: name is refused as script as well.
         w.HomeImage.SetText("data:image/png;base64,AAAA");
       },
       {{"Script Not Allowed as File Name", "Home Image File"}}},
      {"banner that runs script",
       [](Options& w) {
         w.UseBanner.SetValue(1);
         w.BannFile.SetText("vbscript:x");
       },
       {{"Script Not Allowed as File Name", "Banner Image File"}}},
      {"home image without a name",
       [](Options& w) {
         w.UseURLOption.SetValue(1);
         w.HomeURL.SetText("http://example.org");
         w.HomeImageSel.SetValue(true);
       },
       {{"Missing File Name", "Home Image File"}}},
      {"home image not found",
       [](Options& w) {
         w.UseURLOption.SetValue(1);
         w.HomeURL.SetText("http://example.org");
         w.HomeImageSel.SetValue(true);
         w.HomeImage.SetText("gone.gif");
       },
       {{"File Not Found", "Home Image File"}}},
      {"home text without marks",
       [](Options& w) {
         w.UseURLOption.SetValue(1);
         w.HomeURL.SetText("http://example.org");
         // The home link text must hold a part in angle brackets; "Home>" lacks the opening mark.
         w.HomeText.SetText("Home>");
       },
       {{"Link Not Specified", "Home Link Text"}}},
      {"home text of spaces is not missing",
       [](Options& w) {
         w.UseURLOption.SetValue(1);
         w.HomeURL.SetText("http://example.org");
         // Spaces count as text, so the missing-text check passes and the marks check fails.
         w.HomeText.SetText("   ");
       },
       {{"Link Not Specified", "Home Link Text"}}},
      {"home text with marks",
       [](Options& w) {
         w.UseURLOption.SetValue(1);
         w.HomeURL.SetText("http://example.org");
         w.HomeText.SetText("Back <Home>");
       },
       {}},
      {"no address, text link without text",
       [](Options& w) { w.UseEMailOption.SetValue(1); },
       {{"Missing E-Mail Address", "E-Mail Address"}, {"Missing Text", "E-Mail Link Text"}}},
      {"e-mail image without a name",
       [](Options& w) {
         w.UseEMailOption.SetValue(1);
         w.EMailAddress.SetText("me@example.org");
         w.EMailImageSel.SetValue(true);
       },
       {{"Missing File Name", "EMail Image File"}}},
      {"e-mail image not found",
       [](Options& w) {
         w.UseEMailOption.SetValue(1);
         w.EMailAddress.SetText("me@example.org");
         w.EMailImageSel.SetValue(true);
         w.EMailImage.SetText("gone.gif");
       },
       {{"File Not Found", "EMail Image File"}}},
      {"e-mail text without marks",
       [](Options& w) {
         w.UseEMailOption.SetValue(1);
         w.EMailAddress.SetText("me@example.org");
         w.EMailText.SetText("<Mail");
       },
       {{"Link Not Specified", "EMail Link Text"}}},
      {"every group fails",
       [](Options& w) {
         w.UseBkgnd.SetValue(1);
         w.UseBanner.SetValue(1);
         w.UseTitle.SetValue(1);
         w.UseURLOption.SetValue(1);
         w.UseEMailOption.SetValue(1);
       },
       {{"Missing File Name", "Backgound Image File"},
        {"Missing File Name", "Banner Image File"},
        {"Missing Banner Title", "Banner Image File"},
        {"Missing URL", "URL"},
        {"Missing Text", "Home Link Text"},
        {"Missing E-Mail Address", "E-Mail Address"},
        {"Missing Text", "E-Mail Link Text"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reloading clears the switches set by earlier cases.
    o.Unload();
    o.Load();
    c.set(o);
    // Discards any messages raised while setting up, so only those from ValidateOptions are
    // compared.
    TakeMessages();
    // ValidateOptions returns true exactly when the case expects no message.
    EXPECT_EQ(o.ValidateOptions(), c.expected.empty());
    // Copied before TakeMessages clears the log, so each message's icon and buttons can be
    // checked.
    const std::vector<test::RecordedMessage> shown = f.host.messages;
    EXPECT_EQ(TakeMessages(), c.expected);
    for (const auto& m : shown) {
      EXPECT_EQ(m.Icon(), ui::mb::Exclamation) << m.text;
      EXPECT_EQ(m.Buttons(), ui::mb::OKOnly) << m.text;
    }
  }
}

TEST_F(OptionsTest, ApplyWritesTheStoredOptionsAndKeepsTextsOfEmptiedBoxes) {
  o.Load();
  // The report type is a run setting and is never written by Apply.
  o.RepType.SetListIndex(2);  // a run setting: never stored
  o.UseTitle.SetValue(1);
  o.BannTitle.SetText("Our Family");
  o.InclNotes.SetValue(1);
  o.BTFont.SetListIndex(3);
  o.UseURLOption.SetValue(1);
  o.HomeURL.SetText("http://example.org");
  o.HomeText.SetText("<Home>");
  o.EMailImageSel.SetValue(true);
  f.host.ChooseColour(0x123456);
  o.GNChoose.Press();
  o.ApplyButton.Press();
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Stored("BannTitle"), db::Value("Our Family"));
  EXPECT_EQ(Stored("UseTitle"), db::Value(1));
  EXPECT_EQ(Stored("InclNotes"), db::Value(1));
  EXPECT_EQ(Stored("BTFont"), db::Value(3));
  EXPECT_EQ(Stored("GNColor"), db::Value(0x123456));
  EXPECT_EQ(Stored("HomeURL"), db::Value("http://example.org"));
  EXPECT_EQ(Stored("HomeText"), db::Value("<Home>"));
  EXPECT_EQ(Stored("EMailImageSel"), db::Value(true));
  EXPECT_EQ(Stored("EMailTextSel"), db::Value(false));
  EXPECT_EQ(Stored("UseURLOption"), db::Value(1));
  // HomeImage was never filled in, so Apply left its field empty.
  EXPECT_EQ(Stored("HomeImage"), db::Value()) << "an empty box writes nothing";

  o.UseTitle.SetValue(0);
  // Emptying the box keeps the stored "Our Family"; only the switch is written.
  o.BannTitle.SetText("");
  o.ApplyButton.Press();
  EXPECT_EQ(Stored("BannTitle"), db::Value("Our Family"));
  EXPECT_EQ(Stored("UseTitle"), db::Value(0));

  // A failed check writes nothing.
  o.UseTitle.SetValue(1);
  // Changed after the last Apply. The title check then fails, so the stored 1 stays.
  o.InclNotes.SetValue(0);
  o.ApplyButton.Press();
  EXPECT_EQ(TakeMessages(), (Shown{{"Missing Banner Title", "Banner Image File"}}));
  EXPECT_EQ(Stored("InclNotes"), db::Value(1));
}

// The cases accept two or three letters and digits starting with a letter, and refuse a leading
// digit, a hyphen or five characters. An empty prefix breaks two rules and gives two messages.
TEST_F(OptionsTest, RunRefusesBadFilePrefixes) {
  AddPeople();
  o.Load();
  struct Case {
    const char* prefix;
    Shown expected;
  } cases[] = {
      {"A1b", {}},
      {"z9", {}},
      {"1ab", {{"Invalid File Prefix", "File Prefix"}}},
      {"a-b", {{"Invalid File Prefix", "File Prefix"}}},
      {"abcde", {{"Invalid File Prefix", "File Prefix"}}},
      // Too short, and no letter to start with either.
      {"", {{"Invalid File Prefix", "File Prefix"}, {"Invalid File Prefix", "File Prefix"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    // ValidRun sets type 1 again, and the case's prefix then replaces the preset one.
    ValidRun(1);
    o.FilePrefix.SetText(c.prefix);
    o.OkButton.Press();
    EXPECT_EQ(TakeMessages(), c.expected);
  }
}

TEST_F(OptionsTest, RunChecksTheSetUpInOrder) {
  o.Load();  // no individuals: no start name
  o.OkButton.SetCaption("Run");
  // Leaves no extension selected.
  o.FileExtension.SetListIndex(-1);
  o.DirName.SetText((f.dir / "missing").string());
  o.OkButton.Press();
  // Without a report type no path message appears, even though the directory is missing.
  EXPECT_EQ(TakeMessages(), (Shown{{"Invalid File Prefix", "File Prefix"},
                                   {"Select a file Extension", "File Extension"},
                                   {"Select an Individual", "Choose Individual"},
                                   {"Select a Report Type", "Report Type"}}));
  // Type 1's preset fills in the prefix and extension, which leaves only the start individual and
  // the missing directory to report.
  o.RepType.SetListIndex(1);
  o.OkButton.Press();
  EXPECT_EQ(TakeMessages(), (Shown{{"Select an Individual", "Choose Individual"},
                                   {"Invalid Path for HTML Code", "Directory Path"}}));
  // The Family Group Records need no start individual.
  o.RepType.SetListIndex(3);
  // Type 3 and an existing directory: a run with no start individual passes.
  o.DirName.SetText(f.dir.Path().string());
  o.OkButton.Press();
  EXPECT_TRUE(TakeMessages().empty());
  // The option checks come first and stop the run checks.
  o.UseTitle.SetValue(1);
  o.BannTitle.SetText("");
  o.FilePrefix.SetText("");
  o.OkButton.Press();
  // Only the option check's message appears, and the empty prefix is never reported.
  EXPECT_EQ(TakeMessages(), (Shown{{"Missing Banner Title", "Banner Image File"}}));
}

TEST_F(OptionsTest, RunPositionsIndiTblOnTheStartIndividual) {
  AddPeople();
  o.Load();
  // The host calls this when the form named "Options" is shown modally, so it runs inside
  // ShowModal below.
  f.host.OnModal("Options", [this](ui::Form&) {
    ValidRun(2);
    // A start individual that is not in this tree (chosen in a tree opened before) is refused.
    o.StartNameTag = 99;
    // Tag 99 matches no RIN in this tree.
    o.OkButton.Press();
    EXPECT_EQ(TakeMessages(), (Shown{{"Select an Individual", "Choose Individual"}}));
    // A refused run leaves the dialog showing.
    EXPECT_TRUE(o.IsVisible());
    o.StartName.SetCaption("Ann BROWN");  // as the person chooser writes it
    o.StartNameTag = 1;
    o.OkButton.Press();
  });
  o.ShowModal();
  EXPECT_TRUE(TakeMessages().empty());
  // A passed run hides the dialog but keeps it loaded.
  EXPECT_FALSE(o.IsVisible());
  EXPECT_TRUE(o.IsLoaded());
  db::Recordset& indi = *f.app.Tables().IndiTbl;
  // The run leaves IndiTbl on its RIN index, positioned at the start individual.
  EXPECT_EQ(indi.Index(), "RIN");
  EXPECT_EQ(indi["RIN"], db::Value(1));
}

TEST_F(OptionsTest, CancelResetsTypeAndStartNameButKeepsOtherEdits) {
  AddPeople();
  o.Load();
  o.RepType.SetListIndex(1);
  o.StartName.SetCaption("Ann BROWN");
  o.StartNameTag = 1;
  f.host.ChooseColour(0x00FF00);
  o.LKChoose.Press();
  // Cleared first so that the press is what sets it.
  f.app.GenStatus().Flags.Cancel = false;
  o.CancelButton.Press();
  EXPECT_TRUE(f.app.GenStatus().Flags.Cancel);
  EXPECT_EQ(o.RepType.ListIndex(), 0);
  EXPECT_EQ(o.StartName.Caption(), "");
  // The tag returns to RIN 2, the first individual by name, while the caption stays empty.
  EXPECT_EQ(o.StartNameTag, 2) << "the first individual in the current (name) order";
  // The chosen colour and type 1's "DL" prefix are kept.
  EXPECT_EQ(o.LKSwatch.BackColor(), 0x00FF00);
  EXPECT_EQ(common::HtmlColour(o.Settings().LKColor), "#00FF00");
  EXPECT_EQ(o.FilePrefix.Text(), "DL");
}

TEST_F(OptionsTest, ChoosingTheStartIndividualGoesThroughTheBrowseWindow) {
  AddPeople();
  o.Load();
  // With no report type chosen, only a message appears and no chooser opens.
  o.IndiBrowse.Press();
  EXPECT_EQ(TakeMessages(), (Shown{{"Choose a Report Type First", "Choose Person"}}));

  // The handlers run in the order they were registered, one per modal showing: the dialog, then
  // the browse window, then the dialog again, as modalShown confirms.
  f.host.OnModal("Options", [this](ui::Form&) {
    o.RepType.SetListIndex(1);
    o.IndiBrowse.Press();
  });
  f.host.OnModal("BrowseList", [this](ui::Form& browse) {
    // The dialog is hidden while the chooser runs.
    EXPECT_FALSE(o.IsVisible());
    EXPECT_EQ(f.app.BrowseList().OkButton.Caption(), "Ok");
    // Writes what the chooser writes when a person is picked.
    o.StartName.SetCaption("Ann BROWN");
    o.StartNameTag = 1;
    browse.Hide();
  });
  f.host.OnModal("Options", [this](ui::Form&) {
    EXPECT_EQ(o.StartName.Caption(), "Ann BROWN");
    o.OkButton.Press();
  });
  // The menu entry shows the dialog modally, which starts the sequence above.
  f.app.Menu().ReportOptions.Click();
  EXPECT_EQ(f.host.modalShown, (std::vector<std::string>{"Options", "BrowseList", "Options"}));
}

TEST_F(OptionsTest, DirBrowseShowsTheDirectoryChooser) {
  o.Load();
  // Hides the directory chooser at once, so its modal run ends.
  f.host.OnModal("DirList", [](ui::Form& chooser) { chooser.Hide(); });
  o.DirBrowse.Press();
  EXPECT_EQ(f.host.modalShown, (std::vector<std::string>{"DirList"}));
}

TEST_F(OptionsTest, HelpOpensTheTopicOfTheCurrentTab) {
  o.Load();
  // One help topic per tab, in tab order.
  const long topics[] = {110, 120, 130, 140};
  for (int tab = 0; tab < 4; ++tab) {
    o.SSTab1.SetTab(tab);
    f.host.helpCalls.clear();
    // Pressing Command1 makes one context-help request for the current tab's topic.
    o.Command1.Press();
    ASSERT_EQ(f.host.helpCalls.size(), 1u);
    EXPECT_EQ(f.host.helpCalls[0].command, common::HelpCommand::Context);
    EXPECT_EQ(f.host.helpCalls[0].data, topics[tab]);
  }
}

TEST_F(OptionsTest, GenerateHtmlRunsOnlyWhenTheDialogWasNotCancelled) {
  AddPeople();
  forms::Menu& menu = f.app.Menu();
  // A run of the Family Group Records leaves its first page; taking it away readies the next.
  auto ran = [this] { return fs::remove(f.dir.Path() / "FR0001.htm"); };
  // Cancel in the dialog sets the cancel flag, and the generate-HTML entry then writes nothing.
  f.host.OnModal("Options", [this](ui::Form&) {
    EXPECT_EQ(o.OkButton.Caption(), "Run");
    ValidRun(3);
    o.CancelButton.Press();
  });
  menu.GenHTML.Click();
  EXPECT_TRUE(f.app.GenStatus().Flags.Cancel);
  EXPECT_FALSE(ran());

  f.host.OnModal("Options", [this](ui::Form&) {
    ValidRun(3);
    o.OkButton.Press();
  });
  // The run asks one question after it finishes; answering No keeps the written file from being
  // opened.
  f.host.AnswerNext(ui::Answer::No);  // "Browse File Now"
  menu.GenHTML.Click();
  EXPECT_FALSE(f.app.GenStatus().Flags.Cancel);
  EXPECT_TRUE(ran());
  // After a run the dialog is hidden but still loaded.
  EXPECT_TRUE(o.IsLoaded());
  EXPECT_FALSE(o.IsVisible());

  f.host.OnModal("Options", [this](ui::Form&) {
    // Opened from Report Options, the button reads "Close" and only closes the dialog.
    EXPECT_EQ(o.OkButton.Caption(), "Close");
    EXPECT_EQ(o.RepType.ListIndex(), 3) << "run settings keep their values while loaded";
    o.OkButton.Press();
  });
  menu.ReportOptions.Click();

  // The close box unloads the dialog and leaves the cancel flag clear: the run goes ahead, with
  // the options as they stand (an unloaded dialog has no report type, so nothing is written).
  f.host.OnModal("Options", [](ui::Form& w) { w.CloseBox(); });
  // Ending the dialog through its close box unloads it without setting the cancel flag.
  menu.GenHTML.Click();
  EXPECT_FALSE(f.app.GenStatus().Flags.Cancel);
  EXPECT_FALSE(o.IsLoaded());
  // The unloaded dialog has no report type, so no first page was written.
  EXPECT_FALSE(ran());
}

}  // namespace
}  // namespace kw::forms
