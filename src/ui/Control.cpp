// The control kinds and their event rules.
#include "ui/Control.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "ui/Form.h"

namespace kw::ui {

// The constructor registers the control with its form, so Controls, FindControl and Unload's
// RestoreDesign can see it at once. The destructor calls Unregister on the same form, so the form
// must still exist when a control is destroyed.
Control::Control(Form& owner, std::string name, ControlKind kind, Rect geometry)
    : owner_(owner), name_(std::move(name)), kind_(kind) {
  common_.geometry = geometry;
  owner_.Register(*this);
}

Control::~Control() { owner_.Unregister(*this); }

void Control::Changed() { owner_.NotifyChanged(*this); }

void Control::SetCaption(std::string caption) {
  // An equal caption returns here, so the observer gets no ControlChanged. TextBox overrides
  // SetCaption to go through SetText instead.
  if (common_.caption == caption) return;
  common_.caption = std::move(caption);
  Changed();
}

void Control::SetEnabled(bool enabled) {
  if (common_.enabled == enabled) return;
  common_.enabled = enabled;
  Changed();
}

void Control::SetVisible(bool visible) {
  if (common_.visible == visible) return;
  common_.visible = visible;
  Changed();
}

// The geometry, colour and font setters notify on every call, even when the value is unchanged,
// unlike caption, enabled and visible.
void Control::SetGeometry(Rect r) {
  common_.geometry = r;
  Changed();
}

void Control::SetBackColor(long colour) {
  common_.backColor = colour;
  Changed();
}

void Control::SetForeColor(long colour) {
  common_.foreColor = colour;
  Changed();
}

void Control::SetFontSize(int points) {
  common_.fontSize = points;
  Changed();
}

void Control::SetFontBold(bool bold) {
  common_.fontBold = bold;
  Changed();
}

void Control::SetFontUnderline(bool underline) {
  common_.fontUnderline = underline;
  Changed();
}

// NotifyFocus records this control as the form's active control, which Form::Unload clears again.
void Control::SetFocus() { owner_.NotifyFocus(*this); }

// This sends no notice. OptionButton::SetValue compares both the container and the tab page, so
// option buttons on different tabs of one tab control form separate groups.
void Control::SetContainer(Control* container, int tabPage) {
  container_ = container;
  tabPage_ = tabPage;
}

Label::Label(Form& owner, std::string name, Rect r, std::string caption)
    : Control(owner, std::move(name), ControlKind::Label, r) {
  // The caption is assigned straight into common_, so building a control sends no change notice.
  common_.caption = std::move(caption);
}

TextBox::TextBox(Form& owner, std::string name, Rect r, std::string text)
    : ControlWith(owner, std::move(name), ControlKind::TextBox, r) {
  // A text box keeps its text in the caption, and Text() reads Caption().
  common_.caption = std::move(text);
}

void TextBox::SetText(std::string text) {
  // SetText("abc") on a box that already holds "abc" returns here: the selection stays and Change
  // does not run.
  if (text == common_.caption) return;
  common_.caption = std::move(text);
  // A new text drops the selection, as in the classic text box: a selection set once (a box
  // selected on loading) must not be selected again after every keystroke.
  props_.selStart = 0;
  props_.selLength = 0;
  Changed();
  // The observer hears of the new text before the Change handler runs. If that handler sets the
  // same text again, the equality check above stops it.
  Fire(Change);
}

// No event runs, and start and length are not checked against the text's length.
void TextBox::SetSelection(int start, int length) {
  props_.selStart = start;
  props_.selLength = length;
  Changed();
}

Button::Button(Form& owner, std::string name, Rect r, std::string caption)
    : ControlWith(owner, std::move(name), ControlKind::Button, r) {
  common_.caption = std::move(caption);
}

CheckBox::CheckBox(Form& owner, std::string name, Rect r, std::string caption)
    : ControlWith(owner, std::move(name), ControlKind::CheckBox, r) {
  common_.caption = std::move(caption);
}

void CheckBox::SetValue(int value) {
  // Any nonzero value counts as checked. SetValue(2) stores 1, and a later SetValue(5) on that box
  // returns early without running Click.
  value = value != 0 ? 1 : 0;
  if (props_ == value) return;
  props_ = value;
  Changed();
  Fire(Click);
}

OptionButton::OptionButton(Form& owner, std::string name, Rect r, std::string caption)
    : ControlWith(owner, std::move(name), ControlKind::OptionButton, r) {
  common_.caption = std::move(caption);
}

void OptionButton::SetValue(bool value) {
  // Setting false only clears this button and notifies. No other button is touched and no Click
  // runs.
  if (props_ == value) return;
  props_ = value;
  if (value) {
    // Siblings are option buttons with the same Container and TabPage. They are cleared through
    // props_ rather than SetValue, so only the newly chosen button's Click runs, and it runs after
    // every sibling is cleared.
    for (Control* other : Owner().Controls()) {
      if (other == this || other->Kind() != ControlKind::OptionButton) continue;
      if (other->Container() != Container() || other->TabPage() != TabPage()) continue;
      auto* sibling = static_cast<OptionButton*>(other);
      if (sibling->props_) {
        sibling->props_ = false;
        sibling->Changed();
      }
    }
  }
  Changed();
  if (value) Fire(Click);
}

ListControl::ListControl(Form& owner, std::string name, ControlKind kind, Rect r)
    : ControlWith(owner, std::move(name), kind, r) {}

void ListControl::AddItem(std::string item, int index) {
  auto& items = props_.items;
  auto& data = props_.itemData;
  // With -1 on a sorted list, upper_bound puts the item after any equal items, comparing bytes.
  // For example, adding "b" to a, b, c gives index 2. upper_bound relies on the items already
  // being in order.
  if (index < 0 && props_.sorted) {
    index = static_cast<int>(std::upper_bound(items.begin(), items.end(), item) - items.begin());
  }
  // Any other index outside 0..ListCount, including -1 on an unsorted list, appends the item at
  // the end.
  if (index < 0 || index > ListCount()) index = ListCount();
  items.insert(items.begin() + index, std::move(item));
  // itemData stays parallel to items: each new item gets data 0 at the same position.
  data.insert(data.begin() + index, 0);
  // The current index follows its item without a Click. A listIndex of 1 becomes 2 after an insert
  // at 0 or 1. A listIndex of -1 stays as it is, because index is never negative here.
  if (props_.listIndex >= index) ++props_.listIndex;
  Changed();
}

void ListControl::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) throw std::out_of_range("Invalid list index");
  props_.items.erase(props_.items.begin() + index);
  props_.itemData.erase(props_.itemData.begin() + index);
  // Removing the current item sets the index to -1 without Click. Removing an earlier item shifts
  // the index down by one.
  if (props_.listIndex == index) {
    props_.listIndex = -1;
  } else if (props_.listIndex > index) {
    --props_.listIndex;
  }
  Changed();
}

// The combo box's edit text in the caption is left as it is.
void ListControl::Clear() {
  props_.items.clear();
  props_.itemData.clear();
  props_.listIndex = -1;
  Changed();
}

const std::string& ListControl::List(int index) const {
  // List, ItemData and SetItemData throw std::out_of_range for any index outside 0..ListCount-1.
  // SetItemData sends no notice.
  if (index < 0 || index >= ListCount()) throw std::out_of_range("Invalid list index");
  return props_.items[static_cast<std::size_t>(index)];
}

long ListControl::ItemData(int index) const {
  if (index < 0 || index >= ListCount()) throw std::out_of_range("Invalid list index");
  return props_.itemData[static_cast<std::size_t>(index)];
}

void ListControl::SetItemData(int index, long data) {
  if (index < 0 || index >= ListCount()) throw std::out_of_range("Invalid list index");
  props_.itemData[static_cast<std::size_t>(index)] = data;
}

void ListControl::SetListIndex(int index) {
  // -1 is accepted and means no item.
  if (index < -1 || index >= ListCount()) throw std::out_of_range("Invalid list index");
  if (index == props_.listIndex) return;
  props_.listIndex = index;
  if (Kind() == ControlKind::ComboBox) {
    // On a combo box the chosen item's text becomes the edit text, and -1 empties it. This is set
    // straight into the caption, so only Click runs, never Change.
    common_.caption = index >= 0 ? props_.items[static_cast<std::size_t>(index)] : std::string();
  }
  Changed();
  Fire(Click);
}

std::string ListControl::CurrentText() const {
  return props_.listIndex >= 0 ? props_.items[static_cast<std::size_t>(props_.listIndex)]
                               : std::string();
}

void ComboBox::SetText(std::string text) {
  // Only the edit text changes. ListIndex stays, so Text and CurrentText can differ.
  if (text == common_.caption) return;
  common_.caption = std::move(text);
  Changed();
  Fire(Change);
}

Frame::Frame(Form& owner, std::string name, Rect r, std::string caption)
    : Control(owner, std::move(name), ControlKind::Frame, r) {
  common_.caption = std::move(caption);
}

TabControl::TabControl(Form& owner, std::string name, Rect r, std::vector<std::string> tabs)
    : ControlWith(owner, std::move(name), ControlKind::TabControl, r) {
  props_.tabs = std::move(tabs);
}

void TabControl::SetTab(int tab) {
  // SetTab throws for any tab outside the tab list. On an empty tab list the current tab stays 0
  // and every SetTab throws.
  if (tab < 0 || tab >= static_cast<int>(props_.tabs.size())) {
    throw std::out_of_range("Invalid tab index");
  }
  if (tab == props_.current) return;
  props_.current = tab;
  Changed();
  Fire(Click);
}

ProgressBar::ProgressBar(Form& owner, std::string name, Rect r)
    : ControlWith(owner, std::move(name), ControlKind::ProgressBar, r) {}

void ProgressBar::SetRange(long min, long max) {
  props_.min = min;
  props_.max = max;
  // The current value is pulled into the new range. For example, a value of 150 after SetRange(0,
  // 100) becomes 100. The upper bound max(min, max) keeps the clamp valid when max < min:
  // SetRange(10, 5) clamps to 10.
  props_.value = std::clamp(props_.value, min, std::max(min, max));
  Changed();
}

void ProgressBar::SetValue(long value) {
  // The check uses the stored range, so when min > max every value throws.
  if (value < props_.min || value > props_.max) throw std::out_of_range("Invalid property value");
  if (value == props_.value) return;
  props_.value = value;
  Changed();
}

StatusBar::StatusBar(Form& owner, std::string name, Rect r)
    : ControlWith(owner, std::move(name), ControlKind::StatusBar, r) {}

void StatusBar::SetSimple(bool simple) {
  props_.simple = simple;
  Changed();
}

void StatusBar::SetSimpleText(std::string text) {
  props_.simpleText = std::move(text);
  Changed();
}

MenuItem::MenuItem(Form& owner, std::string name, std::string caption, MenuItem* parent,
                   std::string shortcut)
    : ControlWith(owner, std::move(name), ControlKind::MenuItem, Rect{}),
      parent_(parent),
      shortcut_(std::move(shortcut)) {
  common_.caption = std::move(caption);
  // A menu item appends itself to its parent's items, so the menu's item order is the order of
  // construction.
  if (parent_) parent_->items_.push_back(this);
}

Grid::Grid(Form& owner, std::string name, Rect r)
    : Control(owner, std::move(name), ControlKind::Grid, r) {}

DriveList::DriveList(Form& owner, std::string name, Rect r)
    : ControlWith(owner, std::move(name), ControlKind::DriveList, r) {}

void DriveList::SetDrives(std::vector<std::string> drives) {
  // The drive list changes without an event, and the current drive stays as it was.
  props_.drives = std::move(drives);
  Changed();
}

void DriveList::SetDrive(std::string drive) {
  if (drive == props_.drive) return;
  props_.drive = std::move(drive);
  Changed();
  Fire(Change);
}

DirectoryList::DirectoryList(Form& owner, std::string name, Rect r)
    : ControlWith(owner, std::move(name), ControlKind::DirectoryList, r) {}

void DirectoryList::SetPath(std::string path) {
  if (path == props_.path) return;
  props_.path = std::move(path);
  // A new path clears the index without Click, and then Change runs.
  props_.listIndex = -1;
  Changed();
  Fire(Change);
}

void DirectoryList::SetListIndex(int index) {
  // Unlike ListControl::SetListIndex, this method checks no range.
  if (index == props_.listIndex) return;
  props_.listIndex = index;
  Changed();
  Fire(Click);
}

std::vector<std::string> DirectoryList::Entries() const {
  namespace fs = std::filesystem;
  std::vector<std::string> entries;
  // An empty path gives no entries at all.
  if (props_.path.empty()) return entries;
  fs::path path(props_.path);
  std::vector<std::string> ancestors;
  // This walks upward with parent_path. "/home/a" yields "/home/a", "/home", "/", which are then
  // reversed. The loop stops when a root is its own parent, or when a relative path runs out ("a"
  // has an empty parent).
  for (fs::path p = path; !p.empty(); p = p.parent_path()) {
    ancestors.push_back(p.string());
    if (p == p.parent_path()) break;
  }
  entries.assign(ancestors.rbegin(), ancestors.rend());
  std::vector<std::string> children;
  std::error_code ec;
  // The error_code forms mean that a missing or unreadable folder lists only its ancestors, and
  // the walk stops at the first error. An entry whose type cannot be read is not counted as a
  // folder.
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) children.push_back(it->path().string());
  }
  // Subfolders are sorted by their full path string, in byte order.
  std::sort(children.begin(), children.end());
  entries.insert(entries.end(), children.begin(), children.end());
  return entries;
}

Picture::Picture(Form& owner, std::string name, Rect r)
    : Control(owner, std::move(name), ControlKind::Picture, r) {}

Line::Line(Form& owner, std::string name, Rect r)
    : Control(owner, std::move(name), ControlKind::Line, r) {}

Splitter::Splitter(Form& owner, std::string name, Rect r)
    : ControlWith(owner, std::move(name), ControlKind::Splitter, r) {}

void Splitter::SetSizes(std::vector<int> sizes) {
  // The observer is told, so the handles move, but Change does not run.
  props_.sizes = std::move(sizes);
  Changed();
}

void Splitter::UserMoved(std::vector<int> sizes) {
  // Change runs, but ControlChanged is not sent, because the sizes come from the view's own drag.
  if (sizes == props_.sizes) return;
  props_.sizes = std::move(sizes);
  Fire(Change);
}

RecordView::RecordView(Form& owner, std::string name, Rect r)
    : ControlWith(owner, std::move(name), ControlKind::RecordView, r) {}

void RecordView::SetHtml(std::string html) {
  // An equal document returns early, so the view does not redraw.
  if (html == props_.html) return;
  props_.html = std::move(html);
  Changed();
}

}  // namespace kw::ui
