// The one seam between the program and the outside world: windows, message boxes, the file
// and colour dialogs, the mouse pointer, starting programs, the per-user settings and help.
// The desktop program (QtHost) and the tests (FakeHost) implement it; the command-line program
// has no windows and needs none.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Help.h"

namespace kw::ui {

class Form;
class MenuItem;

// Message box styles: one button set plus one icon, combined with "|".
namespace mb {
inline constexpr int OKOnly = 0;
inline constexpr int OKCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
// The second button is the default one (Enter presses it): "No" of a Yes/No question whose
// "Yes" would destroy something.
inline constexpr int DefaultButton2 = 256;
inline constexpr int kButtonMask = 7;
inline constexpr int kIconMask = 112;
}  // namespace mb

// The button that closed a message box.
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

enum class Pointer { Default, Hourglass, ArrowHourglass };

// What an Open-file dialog is asked to show.
struct FileRequest {
  std::string title;
  std::string filterDescription;
  std::string pattern;     // "*.ged" or "*.htm;*.html"
  std::string presetName;  // the initial file name box
};

struct ScreenSize {
  int width = 0;   // twips
  int height = 0;  // twips
};

class Host {
 public:
  virtual ~Host() = default;

  // Shows a message box; `style` is buttons | icon (see mb). Returns the button pressed.
  virtual Answer MsgBox(const std::string& text, int style, const std::string& title) = 0;

  // Makes the form visible. ShowModal returns only once the form is hidden or unloaded.
  virtual void ShowModal(Form& form) = 0;
  virtual void Show(Form& form) = 0;
  // The form was hidden or unloaded by the program.
  virtual void Hide(Form& form) = 0;

  // Lets pending user events run (this is where a Cancel button press is seen).
  virtual void DoEvents() = 0;

  virtual void SetPointer(Pointer pointer) = 0;

  // The Open-file dialog: the chosen file's full path, or nothing when cancelled. A choice leaves
  // the current directory at the folder the file was chosen from.
  virtual std::optional<std::string> ShowOpen(const FileRequest& request) = 0;
  // The Save-file dialog: the full path to write, or nothing when cancelled. The dialog itself
  // asks before a file that exists is chosen. Leaves the current directory as ShowOpen does.
  virtual std::optional<std::string> ShowSave(const FileRequest& request) = 0;
  // The colour dialog: the chosen colour (red + 256 * green + 65536 * blue), or nothing.
  virtual std::optional<long> ShowColor(long initial) = 0;

  // Starts a program with these arguments (argv[0] is the program), without a shell and without
  // waiting. False when it could not be started.
  virtual bool StartProgram(const std::vector<std::string>& argv) = 0;
  // Opens a file with the program the desktop opens its kind of file with (a web page in the
  // user's web browser). False when nothing could open it.
  virtual bool OpenDocument(const std::string& path) = 0;

  // The per-user settings store.
  virtual std::string GetSetting(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& fallback = "") = 0;
  virtual void SaveSetting(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& value) = 0;

  // Shows a help page of the help folder, the contents, how to use help, or closes help.
  virtual void Help(const std::string& helpFolder, common::HelpCommand command, long data) = 0;

  // Shows a pop-up menu and runs the click handler of the item chosen, if any.
  virtual void PopupMenu(MenuItem& menu) = 0;

  // The program ends now: does not return normally (ends the process or throws ProgramEnded).
  virtual void EndProgram() = 0;

  virtual ScreenSize Screen() const = 0;
};

// Thrown by hosts whose EndProgram must unwind instead of ending the process.
struct ProgramEnded {};

}  // namespace kw::ui
