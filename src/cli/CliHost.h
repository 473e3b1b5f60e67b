// The command-line host: no windows. Message boxes go to standard error and questions take the
// fixed answers the command gives; a modal window is driven by the command's script for it;
// Ctrl-C presses the Cancel button of the running job; progress goes to one line on standard
// error when it is a terminal.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>

#include "ui/Form.h"
#include "ui/Host.h"

namespace kw::cli {

// Text from a tree or a GEDCOM file made safe for a terminal: control characters (an escape
// sequence, say) are shown as \xNN; line breaks and tabs stay.
std::string Printable(std::string_view text);

class CliHost : public ui::Host {
 public:
  explicit CliHost(std::ostream& err);

  // How questions are answered: by default No (nothing is overwritten, no browser started).
  std::function<ui::Answer(const std::string& text, int style, const std::string& title)> Answer;
  // What the user does in a modal window, by window name; a window without a script is closed.
  std::map<std::string, std::function<void(ui::Form&)>> Drivers;
  // What the next Open-file dialogs return.
  std::deque<std::string> Files;
  // What the next colour dialogs return.
  std::deque<long> Colours;
  // Runs once at the first DoEvents after an interrupt (Ctrl-C): the job's Cancel.
  std::function<void()> OnInterrupt;

  // Messages shown with the exclamation or critical icon: the program refused or failed.
  int Failures = 0;
  bool Ended = false;

  // Installs the handler of Ctrl-C (and of SIGTERM and SIGHUP): the first signal asks the
  // running job to cancel, the second ends the program at once.
  static void InstallInterruptHandler();
  static bool Interrupted();

  ui::Answer MsgBox(const std::string& text, int style, const std::string& title) override;
  void ShowModal(ui::Form& form) override;
  void Show(ui::Form& form) override;
  void Hide(ui::Form& form) override;
  void DoEvents() override;
  void SetPointer(ui::Pointer) override {}
  std::optional<std::string> ShowOpen(const ui::FileRequest& request) override;
  std::optional<long> ShowColor(long initial) override;
  bool StartProgram(const std::vector<std::string>&) override { return false; }
  std::string GetSetting(const std::string& app, const std::string& section,
                         const std::string& key, const std::string& fallback) override;
  void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& value) override;
  void Help(const std::string&, common::HelpCommand, long) override {}
  void PopupMenu(ui::MenuItem&) override {}
  void EndProgram() override;
  ui::ScreenSize Screen() const override { return {15360, 11520}; }

  // Ends the progress line, if one is shown.
  void EndProgress();

 private:
  void ShowProgress();

  std::ostream& err_;
  bool tty_;
  std::map<std::string, std::string> settings_;
  ui::Form* progressForm_ = nullptr;
  std::chrono::steady_clock::time_point lastProgress_{};
  std::size_t progressWidth_ = 0;
  bool interruptHandled_ = false;
};

}  // namespace kw::cli
