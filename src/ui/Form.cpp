// The form life cycle and window placement.
#include "ui/Form.h"

#include <algorithm>

namespace kw::ui {

Form::Form(Host& host, std::string name, std::string caption, int clientWidth, int clientHeight,
           int helpContext)
    : host_(host),
      name_(std::move(name)),
      caption_(std::move(caption)),
      designCaption_(caption_),
      clientWidth_(clientWidth),
      clientHeight_(clientHeight),
      helpContext_(helpContext),
      shownWidth_(clientWidth),
      shownHeight_(clientHeight) {}

// SetShownSize tells the observer and runs no Resize. UserResized does the reverse. Both ignore a
// size that is unchanged.
void Form::SetShownSize(int width, int height) {
  if (width == shownWidth_ && height == shownHeight_) return;
  shownWidth_ = width;
  shownHeight_ = height;
  if (observer_) observer_->FormChanged(*this);
}

void Form::UserResized(int width, int height) {
  if (width == shownWidth_ && height == shownHeight_) return;
  shownWidth_ = width;
  shownHeight_ = height;
  Control::Fire(Resize);
}

Form::~Form() = default;

void Form::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (observer_) observer_->FormChanged(*this);
}

// loaded_ is set before Form_Load runs. So a Show or Load inside Form_Load does not run it again,
// and an Unload inside it leaves loaded_ false, which Show checks.
void Form::Load() {
  if (loaded_) return;
  loaded_ = true;
  Form_Load();
}

void Form::Show(bool modal) {
  Load();
  if (!loaded_) return;  // Form_Load unloaded the form again
  visible_ = true;
  modal_ = modal;
  if (modal) {
    host_.ShowModal(*this);
  } else {
    host_.Show(*this);
  }
}

void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  host_.Hide(*this);
}

void Form::Unload() {
  if (!loaded_) return;
  // Form_Unload runs while the form still has its current state. Then the caption and each
  // control's designed state are restored, each control notifying the observer. The host hides the
  // window only if the form was visible.
  Form_Unload();
  bool wasVisible = visible_;
  loaded_ = false;
  visible_ = false;
  activeControl_ = nullptr;
  caption_ = designCaption_;
  for (Control* control : controls_) control->RestoreDesign();
  if (wasVisible) host_.Hide(*this);
}

void Form::EndDesign() {
  // Takes the state that Unload returns to, so it is called once the controls are set up.
  designCaption_ = caption_;
  for (Control* control : controls_) control->SaveDesign();
}

Control* Form::FindControl(const std::string& name) const {
  // Returns the first control with that name, or nullptr when there is none.
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const Control* c) { return c->Name() == name; });
  return it == controls_.end() ? nullptr : *it;
}

std::vector<MenuItem*> Form::Menus() const {
  std::vector<MenuItem*> menus;
  for (Control* control : controls_) {
    if (control->Kind() != ControlKind::MenuItem) continue;
    auto* item = static_cast<MenuItem*>(control);
    // Only top-level menus that are not PopupOnly are returned, in order of registration.
    if (item->Parent() == nullptr && !item->PopupOnly) menus.push_back(item);
  }
  return menus;
}

void Form::Register(Control& control) { controls_.push_back(&control); }

void Form::Unregister(Control& control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
}

void Form::NotifyChanged(Control& control) {
  if (observer_) observer_->ControlChanged(control);
}

void Form::NotifyFocus(Control& control) {
  activeControl_ = &control;
  if (observer_) observer_->FocusRequested(control);
}

void CenterForm(Form& form) {
  ScreenSize screen = form.GetHost().Screen();
  // Integer division. A screen 15360 wide and a form 6000 wide give Left 4680. A form wider than
  // the screen gets a negative Left.
  form.Left = (screen.width - form.Width()) / 2;
  form.Top = (screen.height - form.Height()) / 2;
}

void PlaceFormRight(Form& form) {
  ScreenSize screen = form.GetHost().Screen();
  // The form sits against the screen's right edge and is centred vertically.
  form.Left = screen.width - form.Width();
  form.Top = (screen.height - form.Height()) / 2;
}

}  // namespace kw::ui
