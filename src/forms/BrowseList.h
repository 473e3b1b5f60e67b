// The browse window ("Browse Surname List"): every individual of the tree in a grid in surname
// order, an incremental search box, and the details of the current individual with his or her
// marriages. It reads, never writes. Opened by View > Database (button "Close") and by the
// options dialog to choose the start individual of a report (button "Ok"); either button copies
// the current individual into the options dialog.
//
// Data1 is the window's own record set on IndiTbl with index "Name", opened when the window
// loads; the grid shows its records and follows its current record, and the detail boxes show
// that record. The other lookups use the tree's shared record sets.
//
// The form layer reports no focus changes, so the search box and the grid hand over as follows:
// whatever the user types into SrchString searches (typing means the user is in the box), the
// grid's handlers fill SrchString only while Searching is false, and a row chosen in the grid
// makes Searching false. Text the program itself puts into SrchString does not search.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/Form.h"

namespace kw::app {
class App;
}
namespace kw::db {
class Recordset;
}

namespace kw::forms {

class NameGrid;

class BrowseList : public ui::Form {
 public:
  explicit BrowseList(app::App& app);
  ~BrowseList() override;

  ui::TextBox SrchString;
  ui::Button OkButton;  // "Ok" or "Close"
  ui::Button Command1;  // "Help"
  ui::Grid DBGrid1;     // Refn, Surname, Given Names, Titl, RIN
  ui::Frame Frame1;     // "Identification"
  ui::Label RinLabel;
  ui::TextBox Rin;
  ui::Label RefnLabel;
  ui::TextBox Refn;
  ui::Frame Frame2;  // "Statistical"
  ui::Label SexLabel;
  ui::TextBox Sex;
  ui::Label BirthLabel;
  ui::TextBox BirtDate;
  ui::TextBox BirtPlac;
  ui::Label ChrLabel;
  ui::TextBox BapmDate;
  ui::TextBox BapmPlac;
  ui::Label DthLabel;
  ui::TextBox DeatDate;
  ui::TextBox DeatPlac;
  ui::Label BurLabel;
  ui::TextBox BuriDate;
  ui::TextBox BuriPlac;
  ui::Label AdptLabel;
  ui::TextBox AdopDate;
  ui::TextBox AdopPlac;
  ui::Label AgeLabel;
  ui::TextBox DeatAge;
  ui::Button NotesButton;  // "General Notes"
  ui::Frame Frame4;        // "Marriage"
  ui::Label SpLabel;
  ui::ComboBox SpouseList;  // item data: the family's MarrNo (0 for a spouse not in IndiTbl)
  ui::Label MarrLabel;
  ui::TextBox MarrDate;
  ui::TextBox MarrPlac;
  ui::Label DivLabel;
  ui::TextBox Div;
  // The pop-up menu of the Marriage frame.
  ui::MenuItem mnuSelSpouse;
  ui::MenuItem mnuGoTo;
  ui::MenuItem mnuViewFamily;
  ui::MenuItem mnuCancel;

  // The data control: the window's record set on IndiTbl, index "Name" (null while unloaded).
  std::unique_ptr<db::Recordset> Data1;
  // True from loading until the grid first hands the current name to the search box.
  bool JustGotHere = false;
  // True while the user works in the search box; the grid fills the box only when false.
  bool Searching = false;

  // Handlers.
  void SrchString_Change();
  // The grid: its first arrival after loading, the user taking it over from the search box,
  // a change of its current row, and a mouse button released on it.
  void DBGrid1_GotFocus();
  void DBGrid1_Click();
  void DBGrid1_RowColChange();
  void DBGrid1_MouseUp(int button);
  // Letters typed into the grid: the first individual whose surname begins with them (letter
  // case ignored) becomes current, found through the "Name" index; none, and nothing moves.
  void DBGrid1_KeySearch(const std::string& typed);
  void SpouseList_Click();
  void Frame4_MouseUp(int button);
  void mnuGoTo_Click();
  void mnuViewFamily_Click();
  void NotesButton_Click();
  void OkButton_Click();
  void Command1_Click();

  // Fills the Marriage frame for the current individual.
  void GetMarriageData();
  // Makes the spouse chosen in SpouseList the current individual.
  void MoveToSpouse();
  // Makes the individual with this RIN the current record of Data1, keeping the name order;
  // false (and nothing changes) when there is none.
  bool ShowIndividual(long rin);

 protected:
  void Form_Load() override;
  void Form_Unload() override;

 private:
  // Data1 moved: the grid follows (and reads its rows again with `refreshGrid`), the detail
  // boxes and the Marriage frame show the new current record.
  void RecordMoved(bool refreshGrid);
  void ShowFields();
  // The current record's name as the search box shows it: "Surname,Given Names".
  std::string SearchName() const;
  // Puts text into the search box without searching.
  void FillSearch(const std::string& text);
  void Search(const std::string& text);
  long CurrentRin() const;
  bool HasRecord() const;
  // Puts FamTbl on the family of the spouse chosen in SpouseList; false when none.
  bool SeekSpouseFamily();
  // Runs a handler's body; an error of the tree shows "Error in <routine>" and its description.
  template <class Body>
  void Guarded(const char* routine, Body body);

  app::App& app_;
  std::unique_ptr<NameGrid> rows_;
  // The MRIN of the family each SpouseList item stands for.
  std::vector<std::int64_t> spouseFamilies_;
  bool filling_ = false;
};

}  // namespace kw::forms
