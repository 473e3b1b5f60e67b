// Renders one form as a Qt window: a widget per control at its designed geometry, kept in step
// with the control both ways, widget signals turned into the control's events.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <map>

#include "ui/Form.h"

class QAction;
class QMenu;
class QWidget;

namespace kw::qt {

class QtHost;

class FormRenderer : public ui::FormObserver {
 public:
  FormRenderer(QtHost& host, ui::Form& form);
  ~FormRenderer() override;

  QWidget* Window() const { return window_; }
  ui::Form& GetForm() const { return form_; }
  // Pixels for twips on this screen.
  static int Px(int twips);

  // Runs the window modally until the form is hidden or unloaded.
  void ExecModal();
  void ShowModeless();
  // The form was hidden or unloaded.
  void Close();
  // Builds a QMenu for a pop-up menu item of this form.
  QMenu* PopupFor(ui::MenuItem& menu);

  void ControlChanged(ui::Control& control) override;
  void FormChanged(ui::Form& form) override;
  void FocusRequested(ui::Control& control) override;

  // The user closes the window (close box or Esc without a cancel button).
  void UserClose();
  // F1 in this window.
  void HelpKey();
  // The window's size changed.
  void UserResized();
  // Twips for pixels on this screen.
  static int Twips(int px);

 private:
  void Build();
  QWidget* ParentFor(ui::Control& control);
  QWidget* Make(ui::Control& control, QWidget* parent);
  void Sync(ui::Control& control);
  void BuildMenus();
  // Esc for the Cancel button; Ctrl+Tab and Ctrl+Shift+Tab for the tab control's pages.
  void AddKeyboardShortcuts();
  void SetTabOrder();
  void LayOutPanes();
  void Grow(int width, int height);

  QtHost& host_;
  ui::Form& form_;
  QWidget* window_ = nullptr;  // QMainWindow for the main window, else a QDialog
  QWidget* client_ = nullptr;
  std::map<ui::Control*, QWidget*> widgets_;
  std::map<ui::Control*, QAction*> actions_;
  bool syncing_ = false;
  bool modalRunning_ = false;
  bool built_ = false;
  int appliedWidth_ = 0;  // the form's shown size the window was last given
  int appliedHeight_ = 0;
};

}  // namespace kw::qt
