// A window of the program, toolkit-neutral: its controls, its designed geometry and the
// classic life cycle Load -> Show/ShowModal -> Hide -> Unload. A renderer (the desktop front
// end) observes a form to keep its widgets in step.
#pragma once

#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/Host.h"

namespace kw::ui {

// Gets told about every change of a form or one of its controls.
class FormObserver {
 public:
  virtual ~FormObserver() = default;
  virtual void ControlChanged(Control& control) = 0;
  virtual void FormChanged(Form& form) = 0;
  // A control asked for the keyboard focus.
  virtual void FocusRequested(Control& /*control*/) {}
};

class Form {
 public:
  // `clientWidth` and `clientHeight` are the designed client area in twips.
  Form(Host& host, std::string name, std::string caption, int clientWidth, int clientHeight,
       int helpContext);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  Host& GetHost() const { return host_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int HelpContextID() const { return helpContext_; }
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  // Outer position and size in twips, as the window placement routines set them.
  int Left = 0;
  int Top = 0;
  int Width() const { return clientWidth_; }
  int Height() const { return clientHeight_; }
  // The client area's size as shown (twips): the designed size until the window is resized. A
  // window whose client area a splitter fills can be resized by the user: the renderer reports
  // each new size through UserResized, which runs Resize; SetShownSize resizes it from code.
  int ShownWidth() const { return shownWidth_; }
  int ShownHeight() const { return shownHeight_; }
  void SetShownSize(int width, int height);
  void UserResized(int width, int height);
  Handler Resize;
  // A dialog the user may resize: this control takes what the window gains beyond its designed
  // size, and the controls to its right and below it move along (nullptr: a fixed size).
  Control* GrowControl = nullptr;
  // Fixed dialog border without control box (progress windows).
  bool FixedDialog = false;
  bool ControlBox = true;
  long BackColor = kDefaultColour;

  bool IsLoaded() const { return loaded_; }
  bool IsVisible() const { return visible_; }
  bool IsModal() const { return modal_; }

  // Runs Form_Load once; does nothing when the form is loaded already.
  void Load();
  // Loads when needed and makes the form visible; a modal Show returns once the form is hidden
  // or unloaded.
  void Show(bool modal = false);
  void ShowModal() { Show(true); }
  // Keeps every value.
  void Hide();
  // Runs Form_Unload and returns every control to its designed state.
  void Unload();
  // The window's close box: unloads the form.
  virtual void CloseBox() { Unload(); }

  const std::vector<Control*>& Controls() const { return controls_; }
  Control* FindControl(const std::string& name) const;
  // The menu bar's top-level menus, in order.
  std::vector<MenuItem*> Menus() const;

  void SetObserver(FormObserver* observer) { observer_ = observer; }
  FormObserver* Observer() const { return observer_; }

  // Called by Control.
  void Register(Control& control);
  void Unregister(Control& control);
  void NotifyChanged(Control& control);
  void NotifyFocus(Control& control);
  // The control that asked for the focus last (nullptr when none has since the form loaded).
  Control* ActiveControl() const { return activeControl_; }

 protected:
  // Called at the end of a derived form's constructor: the controls' properties as they stand
  // are the designed state that Unload returns to.
  void EndDesign();

  virtual void Form_Load() {}
  virtual void Form_Unload() {}

  Host& host_;

 private:
  std::string name_;
  std::string caption_;
  std::string designCaption_;
  int clientWidth_;
  int clientHeight_;
  int helpContext_;
  int shownWidth_;
  int shownHeight_;
  bool loaded_ = false;
  bool visible_ = false;
  bool modal_ = false;
  std::vector<Control*> controls_;
  FormObserver* observer_ = nullptr;
  Control* activeControl_ = nullptr;
};

// Centres the form on the screen.
void CenterForm(Form& form);
// Places the form at the right edge of the screen, centred vertically.
void PlaceFormRight(Form& form);

}  // namespace kw::ui
