// The test host: records every message box, help call and started program, answers message
// boxes and dialogs from queues, runs a scripted user for each modal form and can press a
// button at the N-th DoEvents. Anything a test queued but the program never asked for, a modal
// form left open and a question nobody answered fail the test with a clear message.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/Form.h"
#include "ui/Host.h"

namespace kw::test {

struct RecordedMessage {
  std::string text;
  int style = 0;
  std::string title;
  int Icon() const { return style & ui::mb::kIconMask; }
  int Buttons() const { return style & ui::mb::kButtonMask; }
};

struct RecordedHelp {
  std::string helpFolder;
  common::HelpCommand command;
  long data;
};

class FakeHost : public ui::Host {
 public:
  FakeHost();
  ~FakeHost() override;

  // --- scripting ---
  // The next message box is answered with `answer` (boxes with only OK need no answer).
  void AnswerNext(ui::Answer answer) { answers_.push_back(answer); }
  // The next modal form shown must be `formName`; `user` acts on it (presses buttons...). The
  // form must be hidden or unloaded when `user` returns.
  void OnModal(std::string formName, std::function<void(ui::Form&)> user);
  // The next Open-file dialog returns `path` (nothing: the user cancels).
  void ChooseFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
  // The next Save-file dialog returns `path` (nothing: the user cancels).
  void ChooseSaveFile(std::optional<std::string> path) { saveFiles_.push_back(std::move(path)); }
  void ChooseColour(std::optional<long> colour) { colours_.push_back(colour); }
  // The next pop-up menu: the user clicks the item named `itemName` (empty: nothing).
  void ChooseMenuItem(std::string itemName) { menuChoices_.push_back(std::move(itemName)); }
  // At the `n`-th DoEvents from now (1 = the next one), `action` runs.
  void AtDoEvents(long n, std::function<void()> action);
  // StartProgram reports failure from now on.
  void FailStartProgram(bool fail) { failStart_ = fail; }
  // OpenDocument reports failure from now on.
  void FailOpenDocument(bool fail) { failOpen_ = fail; }

  // --- what happened ---
  std::vector<RecordedMessage> messages;
  std::vector<RecordedHelp> helpCalls;
  std::vector<std::vector<std::string>> startedPrograms;
  std::vector<std::string> openedDocuments;   // OpenDocument's paths, in order
  std::vector<std::string> modalShown;        // names of forms shown modally, in order
  std::vector<ui::FileRequest> fileRequests;  // Open-file dialogs
  std::vector<ui::FileRequest> saveRequests;  // Save-file dialogs
  std::vector<ui::Pointer> pointers;
  std::map<std::string, std::string> settings;  // "app/section/key" -> value
  long doEventsCount = 0;
  bool programEnded = false;
  ui::ScreenSize screen{15360, 11520};

  // The texts of the messages shown, in order.
  std::vector<std::string> MessageTexts() const;

  // Fails the running test for anything queued and not used. Called by the destructor too.
  void Verify();

  // --- ui::Host ---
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
  ui::ScreenSize Screen() const override { return screen; }

 private:
  struct ModalScript {
    std::string formName;
    std::function<void(ui::Form&)> user;
  };
  struct Timed {
    long at;
    std::function<void()> action;
  };
  std::deque<ui::Answer> answers_;
  std::deque<ModalScript> modals_;
  std::deque<std::optional<std::string>> files_;
  std::deque<std::optional<std::string>> saveFiles_;
  std::deque<std::optional<long>> colours_;
  std::deque<std::string> menuChoices_;
  std::vector<Timed> timed_;
  bool failStart_ = false;
  bool failOpen_ = false;
  bool verified_ = false;
};

}  // namespace kw::test
