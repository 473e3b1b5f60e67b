// The desktop host: real windows for the forms, message boxes, file and colour dialogs, the
// mouse pointer, starting programs, the per-user settings (QSettings) and a help window.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "ui/Host.h"

class QTextBrowser;
class QWidget;

namespace kw::qt {

class FormRenderer;

class QtHost : public ui::Host {
 public:
  QtHost();
  ~QtHost() override;

  // What F1 does: opens the help topic of the focused control or its window.
  std::function<void(long topic)> OnHelpKey;

  // The renderer of a form, made on first use.
  FormRenderer& RendererFor(ui::Form& form);
  // Renders `form` as a window without showing it (screenshots, tests).
  QWidget* WidgetFor(ui::Form& form);
  // Destroys every window the host made. Called before the forms themselves go (the App is
  // destroyed before the host that was handed to it).
  void CloseWindows();
  // Makes `dialog` modal to the window that opens it (and that window's own owners) only, so
  // that the help window, a window of its own, stays usable while the dialog is open.
  void MakeModalToOpener(QWidget& dialog);
  // The help window while it is open (nullptr otherwise).
  QTextBrowser* HelpWindow() const;

  ui::Answer MsgBox(const std::string& text, int style, const std::string& title) override;
  void ShowModal(ui::Form& form) override;
  void Show(ui::Form& form) override;
  void Hide(ui::Form& form) override;
  void DoEvents() override;
  void SetPointer(ui::Pointer pointer) override;
  std::optional<std::string> ShowOpen(const ui::FileRequest& request) override;
  std::optional<std::string> ShowSave(const ui::FileRequest& request) override;
  std::optional<long> ShowColor(long initial) override;
  bool StartProgram(const std::vector<std::string>& argv) override;
  bool OpenDocument(const std::string& path) override;
  std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& fallback) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;
  void Help(const std::string& helpFolder, common::HelpCommand command, long data) override;
  void PopupMenu(ui::MenuItem& menu) override;
  void EndProgram() override;
  ui::ScreenSize Screen() const override;

 private:
  // The main window, when it has been made.
  QWidget* MainWindow() const;
  void PlaceHelpWindow();

  std::map<ui::Form*, std::unique_ptr<FormRenderer>> renderers_;
  QPointer<QTextBrowser> helpWindow_;
  QElapsedTimer sinceEvents_;
  int overrideCursors_ = 0;
};

}  // namespace kw::qt
