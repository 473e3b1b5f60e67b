// The controls of a form, toolkit-neutral. Each keeps its properties, its designed state (to
// which Unload returns it) and its event handlers, and follows the classic event rules: setting
// a check box's or option button's Value or a list's ListIndex from code runs its Click
// handler, setting a text box's Text runs its Change handler, in each case only when the value
// really changes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kw::ui {

class Form;

// A position and size in twips (1/1440 inch), relative to the control's container.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

enum class ControlKind {
  Label,
  TextBox,
  Button,
  CheckBox,
  OptionButton,
  ComboBox,
  ListBox,
  Frame,
  TabControl,
  ProgressBar,
  StatusBar,
  MenuItem,
  Grid,
  DriveList,
  DirectoryList,
  Picture,
  Line,
  Splitter,
  RecordView
};

using Handler = std::function<void()>;

inline constexpr long kDefaultColour = -1;

// What every control has. Properties live in a plain struct per kind so that the designed
// state can be kept and restored as a whole.
struct CommonProps {
  std::string caption;  // Caption, or Text for text boxes and combo boxes
  bool enabled = true;
  bool visible = true;
  int helpContext = 0;
  Rect geometry;
  long backColor = kDefaultColour;
  long foreColor = kDefaultColour;
  int fontSize = 0;  // points; 0 keeps the form's font
  bool fontBold = false;
  bool fontUnderline = false;
  std::string toolTip;
};

class Control {
 public:
  Control(Form& owner, std::string name, ControlKind kind, Rect geometry);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  ControlKind Kind() const { return kind_; }
  Form& Owner() const { return owner_; }

  const std::string& Caption() const { return common_.caption; }
  virtual void SetCaption(std::string caption);
  bool Enabled() const { return common_.enabled; }
  void SetEnabled(bool enabled);
  bool Visible() const { return common_.visible; }
  void SetVisible(bool visible);
  int HelpContextID() const { return common_.helpContext; }
  void SetHelpContextID(int id) { common_.helpContext = id; }
  const Rect& Geometry() const { return common_.geometry; }
  void SetGeometry(Rect r);
  long BackColor() const { return common_.backColor; }
  void SetBackColor(long colour);
  long ForeColor() const { return common_.foreColor; }
  void SetForeColor(long colour);
  int FontSize() const { return common_.fontSize; }
  void SetFontSize(int points);
  bool FontBold() const { return common_.fontBold; }
  void SetFontBold(bool bold);
  bool FontUnderline() const { return common_.fontUnderline; }
  void SetFontUnderline(bool underline);
  const std::string& ToolTip() const { return common_.toolTip; }
  void SetToolTip(std::string text) { common_.toolTip = std::move(text); }

  // The frame or tab control this control sits in (nullptr: the form itself) and, inside a tab
  // control, the tab it belongs to.
  Control* Container() const { return container_; }
  int TabPage() const { return tabPage_; }
  void SetContainer(Control* container, int tabPage = -1);

  // Event handlers, wired by the form that owns the control.
  Handler Click;
  Handler DblClick;
  Handler Change;
  std::function<void(int button)> MouseUp;  // 1 left, 2 right

  // Gives the control the keyboard focus (once its window is shown, when it is not yet).
  void SetFocus();

  // Runs a handler if one is set.
  static void Fire(const Handler& handler) {
    if (handler) handler();
  }

  // Keeps the current properties as the designed state / returns to it.
  virtual void SaveDesign() { designCommon_ = common_; }
  virtual void RestoreDesign() {
    common_ = designCommon_;
    Changed();
  }

  // Tells the form's observer (a renderer) that a property changed.
  void Changed();

 protected:
  CommonProps common_;

 private:
  Form& owner_;
  std::string name_;
  ControlKind kind_;
  CommonProps designCommon_;
  Control* container_ = nullptr;
  int tabPage_ = -1;
};

// Keeps a kind's own properties and their designed state.
template <class Props>
class ControlWith : public Control {
 public:
  using Control::Control;
  void SaveDesign() override {
    Control::SaveDesign();
    design_ = props_;
  }
  void RestoreDesign() override {
    props_ = design_;
    Control::RestoreDesign();
  }

 protected:
  Props props_{};
  Props design_{};
};

class Label : public Control {
 public:
  Label(Form& owner, std::string name, Rect r, std::string caption = "");
  // 0 left, 1 right, 2 centre.
  int Alignment = 0;
};

struct TextBoxProps {
  int selStart = 0;
  int selLength = 0;
  bool locked = false;
  bool multiLine = false;
  int maxLength = 0;
};

class TextBox : public ControlWith<TextBoxProps> {
 public:
  TextBox(Form& owner, std::string name, Rect r, std::string text = "");
  const std::string& Text() const { return Caption(); }
  // Runs Change when the text really changes.
  void SetText(std::string text);
  void SetCaption(std::string caption) override { SetText(std::move(caption)); }
  int SelStart() const { return props_.selStart; }
  int SelLength() const { return props_.selLength; }
  void SetSelection(int start, int length);
  bool Locked() const { return props_.locked; }
  void SetLocked(bool locked) {
    props_.locked = locked;
    Changed();
  }
  bool MultiLine() const { return props_.multiLine; }
  void SetMultiLine(bool multiLine) { props_.multiLine = multiLine; }
};

struct ButtonProps {
  bool isDefault = false;  // pressed by Enter
  bool isCancel = false;   // pressed by Esc
};

class Button : public ControlWith<ButtonProps> {
 public:
  Button(Form& owner, std::string name, Rect r, std::string caption);
  // The user (or code) presses the button: runs Click.
  void Press() { Fire(Click); }
  bool IsDefault() const { return props_.isDefault; }
  void SetDefault(bool v) { props_.isDefault = v; }
  bool IsCancel() const { return props_.isCancel; }
  void SetCancel(bool v) { props_.isCancel = v; }
};

class CheckBox : public ControlWith<int> {
 public:
  CheckBox(Form& owner, std::string name, Rect r, std::string caption);
  int Value() const { return props_; }
  // 0 or 1; runs Click when the value changes.
  void SetValue(int value);
};

class OptionButton : public ControlWith<bool> {
 public:
  OptionButton(Form& owner, std::string name, Rect r, std::string caption);
  bool Value() const { return props_; }
  // True clears the other option buttons of the same container and runs Click when the
  // button was not already chosen; False clears it without an event.
  void SetValue(bool value);
};

struct ListProps {
  std::vector<std::string> items;
  std::vector<long> itemData;
  int listIndex = -1;
  bool sorted = false;
  int style = 0;  // combo box: 0 drop-down combo, 2 drop-down list
};

// Combo boxes and list boxes: a list of items with item data and a current index.
class ListControl : public ControlWith<ListProps> {
 public:
  ListControl(Form& owner, std::string name, ControlKind kind, Rect r);
  // Adds at `index` (-1: at the end, or in order when Sorted).
  void AddItem(std::string item, int index = -1);
  void RemoveItem(int index);
  // Empties the list; ListIndex becomes -1 without an event.
  void Clear();
  int ListCount() const { return static_cast<int>(props_.items.size()); }
  const std::string& List(int index) const;
  long ItemData(int index) const;
  void SetItemData(int index, long data);
  int ListIndex() const { return props_.listIndex; }
  // Runs Click when the index changes (-1 for no item).
  void SetListIndex(int index);
  bool Sorted() const { return props_.sorted; }
  void SetSorted(bool sorted) { props_.sorted = sorted; }
  int Style() const { return props_.style; }
  void SetStyle(int style) { props_.style = style; }
  // The text of the current item ("" when none). A combo box's edit text is its Caption.
  std::string CurrentText() const;
  const std::vector<std::string>& Items() const { return props_.items; }
};

class ComboBox : public ListControl {
 public:
  ComboBox(Form& owner, std::string name, Rect r)
      : ListControl(owner, std::move(name), ControlKind::ComboBox, r) {}
  const std::string& Text() const { return Caption(); }
  void SetText(std::string text);
};

class ListBox : public ListControl {
 public:
  ListBox(Form& owner, std::string name, Rect r)
      : ListControl(owner, std::move(name), ControlKind::ListBox, r) {}
};

class Frame : public Control {
 public:
  Frame(Form& owner, std::string name, Rect r, std::string caption);
};

struct TabProps {
  std::vector<std::string> tabs;
  int current = 0;
};

class TabControl : public ControlWith<TabProps> {
 public:
  TabControl(Form& owner, std::string name, Rect r, std::vector<std::string> tabs);
  int Tab() const { return props_.current; }
  // Runs Click when the tab changes.
  void SetTab(int tab);
  const std::vector<std::string>& Tabs() const { return props_.tabs; }
};

struct ProgressProps {
  long min = 0;
  long max = 100;
  long value = 0;
};

class ProgressBar : public ControlWith<ProgressProps> {
 public:
  ProgressBar(Form& owner, std::string name, Rect r);
  long Min() const { return props_.min; }
  long Max() const { return props_.max; }
  long Value() const { return props_.value; }
  void SetRange(long min, long max);
  void SetValue(long value);
};

struct StatusProps {
  bool simple = false;
  std::string simpleText;
};

class StatusBar : public ControlWith<StatusProps> {
 public:
  StatusBar(Form& owner, std::string name, Rect r);
  bool Simple() const { return props_.simple; }
  void SetSimple(bool simple);
  const std::string& SimpleText() const { return props_.simpleText; }
  void SetSimpleText(std::string text);
};

struct MenuProps {
  bool checked = false;
};

// A menu, a menu item or a separator (caption "-"). Items are children of their menu.
class MenuItem : public ControlWith<MenuProps> {
 public:
  MenuItem(Form& owner, std::string name, std::string caption, MenuItem* parent = nullptr,
           std::string shortcut = "");
  MenuItem* Parent() const { return parent_; }
  const std::vector<MenuItem*>& Items() const { return items_; }
  // "Ctrl+N"; empty when none.
  const std::string& Shortcut() const { return shortcut_; }
  bool IsSeparator() const { return Caption() == "-"; }
  bool Checked() const { return props_.checked; }
  void SetChecked(bool checked) {
    props_.checked = checked;
    Changed();
  }
  // A pop-up menu is not shown in the menu bar.
  bool PopupOnly = false;

 private:
  MenuItem* parent_;
  std::vector<MenuItem*> items_;
  std::string shortcut_;
};

// What a grid shows: rows in the bound table's order, read on demand.
class GridSource {
 public:
  virtual ~GridSource() = default;
  virtual long RowCount() = 0;
  // The cell texts of row `row` (0-based), one per column.
  virtual std::vector<std::string> RowAt(long row) = 0;
  // The row of the bound record set's current record (-1 when none).
  virtual long CurrentRow() = 0;
  // Makes row `row` the current record of the bound record set.
  virtual void MoveToRow(long row) = 0;
};

struct GridColumn {
  std::string caption;
  int width = 0;  // twips
};

class Grid : public Control {
 public:
  Grid(Form& owner, std::string name, Rect r);
  std::vector<GridColumn> Columns;
  void SetSource(GridSource* source) {
    source_ = source;
    Changed();
  }
  GridSource* Source() const { return source_; }
  // The bound data changed (rows added or the current record moved): the view re-reads.
  void Refresh() {
    ++generation_;
    Changed();
  }
  long Generation() const { return generation_; }
  // The current row changed by the user: runs RowColChange.
  Handler RowColChange;
  // The user typed `typed` into the grid (the letters typed in quick succession, so far): the
  // handler moves the bound record set to the row they name. Without a handler typing moves
  // nothing (a grid's own search would read every row).
  std::function<void(const std::string& typed)> KeySearch;

 private:
  GridSource* source_ = nullptr;
  long generation_ = 0;
};

struct DriveProps {
  std::vector<std::string> drives;
  std::string drive;
};

// The drive list: on this platform the roots a user starts from (the file system root and the
// home folder).
class DriveList : public ControlWith<DriveProps> {
 public:
  DriveList(Form& owner, std::string name, Rect r);
  const std::vector<std::string>& Drives() const { return props_.drives; }
  void SetDrives(std::vector<std::string> drives);
  const std::string& Drive() const { return props_.drive; }
  // Runs Change when the drive changes.
  void SetDrive(std::string drive);
};

struct DirProps {
  std::string path;
  int listIndex = -1;
};

// The directory list: the folder `Path` with its ancestors and its subfolders.
class DirectoryList : public ControlWith<DirProps> {
 public:
  DirectoryList(Form& owner, std::string name, Rect r);
  const std::string& Path() const { return props_.path; }
  // Runs Change when the path changes.
  void SetPath(std::string path);
  int ListIndex() const { return props_.listIndex; }
  // Runs Click when the index changes.
  void SetListIndex(int index);
  // The entries shown: the path's ancestors from the root down, the path, then its subfolders.
  std::vector<std::string> Entries() const;
};

// A picture box used as a colour swatch or an image.
class Picture : public Control {
 public:
  Picture(Form& owner, std::string name, Rect r);
};

// A drawn line (decoration only).
class Line : public Control {
 public:
  Line(Form& owner, std::string name, Rect r);
};

struct SplitterProps {
  std::vector<int> sizes;  // the panes' widths in twips, in the order of the panes
};

// Panes side by side that fill the window's client area, with a handle between each two that the
// user drags. Its panes are the controls whose container it is, in the order they are declared;
// the window grows and shrinks with them. Sizes follow the user's drags both ways: a drag sets
// them (and runs Change), and setting them from code moves the handles.
class Splitter : public ControlWith<SplitterProps> {
 public:
  Splitter(Form& owner, std::string name, Rect r);
  const std::vector<int>& Sizes() const { return props_.sizes; }
  // From code: the handles move. Runs no event.
  void SetSizes(std::vector<int> sizes);
  // The user dragged a handle: keeps the sizes and runs Change.
  void UserMoved(std::vector<int> sizes);
};

struct RecordViewProps {
  std::string html;
};

// A read-only view of styled text (a small subset of HTML: headings, paragraphs, lists, tables,
// bold and italic) with links. Clicking a link runs LinkClicked with the link's target; the view
// never follows a link itself.
class RecordView : public ControlWith<RecordViewProps> {
 public:
  RecordView(Form& owner, std::string name, Rect r);
  const std::string& Html() const { return props_.html; }
  void SetHtml(std::string html);
  // The user clicks a link (or code does, as the user would): runs LinkClicked.
  void ClickLink(const std::string& target) {
    if (LinkClicked) LinkClicked(target);
  }
  std::function<void(const std::string& target)> LinkClicked;
};

}  // namespace kw::ui
