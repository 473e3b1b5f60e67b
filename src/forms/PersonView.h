// The main window's view of the open tree: a list of every person in name order (surname, given
// names, years, birth place) beside the chosen person's whole record, relatives a click away,
// with a history to go back and forward through. Its controls belong to the main window (Menu),
// which shows the splitter that holds them while a tree is open.
//
// People is bound to the view's own record set on IndiTbl (index "Name") through a NameGrid,
// which reads only the rows on screen, so a tree of a million people opens at once. Choosing a
// row, clicking a relative, Back and Forward all end in Show, which reads one person's record
// (db::PersonRecordReader) and puts the list on them.
//
// The window's size and the splitter are kept in the per-user settings ("MainWindow").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Form.h"

namespace kw::app {
class App;
}
namespace kw::db {
class Recordset;
class PersonRecordReader;
}  // namespace kw::db

namespace kw::forms {

class PeopleGrid;

class PersonView {
 public:
  // The controls are made on `owner` (the main window); the menu items go under `goMenu`.
  PersonView(ui::Form& owner, app::App& app);
  ~PersonView();
  PersonView(const PersonView&) = delete;
  PersonView& operator=(const PersonView&) = delete;

  ui::MenuItem GoMenu;  // "&Go"
  ui::MenuItem GoBack;
  ui::MenuItem GoForward;
  ui::MenuItem GoSep;
  ui::MenuItem GoStart;  // the person shown becomes the start individual of a report
  ui::Splitter Split;
  ui::Frame ListPane;  // the find box above the list
  ui::TextBox Find;
  ui::Grid People;  // Surname, Given Names, Years, Birth Place
  ui::RecordView Record;

  // A tree was opened (or filled by an import): the view shows it, on its first person.
  void Open();
  // The tree is about to close or change: the view lets go of it and hides.
  void Close();
  bool IsOpen() const { return Data1 != nullptr; }

  // Shows the person with this RIN and adds them to the history; false when there is none.
  bool GoTo(std::int64_t rin);
  void Back();
  void Forward();
  bool CanGoBack() const { return at_ > 0; }
  bool CanGoForward() const { return at_ + 1 < history_.size(); }
  // The RIN of the person shown (0 when none).
  std::int64_t Current() const { return current_; }
  // Makes the person shown the start individual of the next report, as the person chooser does.
  void UseAsStart();

  // Handlers.
  void Find_Change();
  void People_RowColChange();
  void People_KeySearch(const std::string& typed);
  void Record_LinkClicked(const std::string& target);
  // The user resized the window or moved the splitter: kept in the settings.
  void SaveLayout();

  // The list's record set: IndiTbl in name order (null while no tree is shown).
  std::unique_ptr<db::Recordset> Data1;

 private:
  // Shows the person; with `listToo` the list is put on them.
  bool Show(std::int64_t rin, bool listToo);
  void UpdateCommands();
  std::int64_t ListRin() const;
  template <class Body>
  void Guarded(const char* routine, Body body);

  ui::Form& owner_;
  app::App& app_;
  std::unique_ptr<PeopleGrid> rows_;
  std::unique_ptr<db::PersonRecordReader> reader_;
  std::vector<std::int64_t> history_;
  std::size_t at_ = 0;
  std::int64_t current_ = 0;
};

}  // namespace kw::forms
