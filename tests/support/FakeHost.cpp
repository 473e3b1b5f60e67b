// The test host.
#include "support/FakeHost.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kw::test {

FakeHost::FakeHost() = default;

// Runs Verify only when the test did not call it, so leftover queue items are reported once.
FakeHost::~FakeHost() {
  if (!verified_) Verify();
}

void FakeHost::OnModal(std::string formName, std::function<void(ui::Form&)> user) {
  modals_.push_back({std::move(formName), std::move(user)});
}

void FakeHost::AtDoEvents(long n, std::function<void()> action) {
  // Stores an absolute count: with doEventsCount at 5 and n = 2, the action runs in the DoEvents
  // call that raises the count to 7.
  timed_.push_back({doEventsCount + n, std::move(action)});
}

std::vector<std::string> FakeHost::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& m : messages) texts.push_back(m.text);
  return texts;
}

// Marks itself done and empties every queue after reporting, so a later call, or the destructor,
// finds nothing to report again.
void FakeHost::Verify() {
  verified_ = true;
  for (const auto& a : answers_) {
    ADD_FAILURE() << "A message box answer was queued but never asked for: " << static_cast<int>(a);
  }
  for (const auto& m : modals_) {
    ADD_FAILURE() << "A user script for the modal form " << m.formName << " was never used";
  }
  if (!files_.empty()) ADD_FAILURE() << files_.size() << " file dialog answer(s) never used";
  if (!saveFiles_.empty()) {
    ADD_FAILURE() << saveFiles_.size() << " save dialog answer(s) never used";
  }
  if (!colours_.empty()) ADD_FAILURE() << colours_.size() << " colour dialog answer(s) never used";
  if (!menuChoices_.empty()) ADD_FAILURE() << "A pop-up menu choice was never used";
  answers_.clear();
  modals_.clear();
  files_.clear();
  saveFiles_.clear();
  colours_.clear();
  menuChoices_.clear();
}

ui::Answer FakeHost::MsgBox(const std::string& text, int style, const std::string& title) {
  messages.push_back({text, style, title});
  // Queued answers are used in order by every message box, OK-only boxes included.
  if (!answers_.empty()) {
    ui::Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  // With no answer queued, an OK-only box returns OK silently; any other button set fails the test
  // and returns No for YesNo and YesNoCancel, Cancel otherwise.
  int buttons = style & ui::mb::kButtonMask;
  if (buttons != ui::mb::OKOnly) {
    ADD_FAILURE() << "No answer queued for the question \"" << text << "\" (" << title << ")";
    return buttons == ui::mb::YesNo || buttons == ui::mb::YesNoCancel ? ui::Answer::No
                                                                      : ui::Answer::Cancel;
  }
  return ui::Answer::OK;
}

void FakeHost::ShowModal(ui::Form& form) {
  // The name is recorded before any check, so modalShown also lists forms that had no script.
  modalShown.push_back(form.Name());
  if (modals_.empty()) {
    ADD_FAILURE() << "The modal form " << form.Name() << " was shown but no user was scripted";
    form.Hide();
    return;
  }
  ModalScript script = std::move(modals_.front());
  modals_.pop_front();
  // A name mismatch fails the test, but the script is still run on the form that was shown.
  if (script.formName != form.Name()) {
    ADD_FAILURE() << "Expected the modal form " << script.formName << " but " << form.Name()
                  << " was shown";
  }
  script.user(form);
  // The form is hidden here so that ShowModal can return even when the script left it visible.
  if (form.IsVisible()) {
    ADD_FAILURE() << "The modal form " << form.Name() << " was left open by the scripted user";
    form.Hide();
  }
}

void FakeHost::Show(ui::Form&) {}

void FakeHost::Hide(ui::Form&) {}

void FakeHost::DoEvents() {
  ++doEventsCount;
  // At most one action runs per call: the first whose target equals the new count. It is moved out
  // and erased before it runs, so the action may itself queue more timed actions.
  for (std::size_t i = 0; i < timed_.size(); ++i) {
    if (timed_[i].at == doEventsCount) {
      auto action = std::move(timed_[i].action);
      timed_.erase(timed_.begin() + static_cast<long>(i));
      action();
      return;
    }
  }
}

void FakeHost::SetPointer(ui::Pointer pointer) { pointers.push_back(pointer); }

std::optional<std::string> FakeHost::ShowOpen(const ui::FileRequest& request) {
  fileRequests.push_back(request);
  if (files_.empty()) {
    ADD_FAILURE() << "The file dialog \"" << request.title << "\" was shown but no answer queued";
    return std::nullopt;
  }
  auto answer = std::move(files_.front());
  files_.pop_front();
  // A chosen file changes the current working folder to that file's folder when the folder exists,
  // with errors ignored through `ec`; a cancel (nullopt) leaves the folder as it was.
  if (answer) {
    std::error_code ec;
    auto folder = std::filesystem::path(*answer).parent_path();
    if (std::filesystem::is_directory(folder, ec)) std::filesystem::current_path(folder, ec);
  }
  return answer;
}

std::optional<std::string> FakeHost::ShowSave(const ui::FileRequest& request) {
  saveRequests.push_back(request);
  if (saveFiles_.empty()) {
    ADD_FAILURE() << "The save dialog \"" << request.title << "\" was shown but no answer queued";
    return std::nullopt;
  }
  // Unlike ShowOpen, a chosen path leaves the working folder unchanged.
  auto answer = std::move(saveFiles_.front());
  saveFiles_.pop_front();
  return answer;
}

// The initial colour is ignored; the answer comes only from the queue.
std::optional<long> FakeHost::ShowColor(long) {
  if (colours_.empty()) {
    ADD_FAILURE() << "The colour dialog was shown but no answer queued";
    return std::nullopt;
  }
  auto answer = colours_.front();
  colours_.pop_front();
  return answer;
}

bool FakeHost::StartProgram(const std::vector<std::string>& argv) {
  startedPrograms.push_back(argv);
  return !failStart_;
}

bool FakeHost::OpenDocument(const std::string& path) {
  openedDocuments.push_back(path);
  return !failOpen_;
}

std::string FakeHost::GetSetting(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& fallback) {
  // A key never saved yields `fallback`.
  auto it = settings.find(app + "/" + section + "/" + key);
  return it == settings.end() ? fallback : it->second;
}

void FakeHost::SaveSetting(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& value) {
  settings[app + "/" + section + "/" + key] = value;
}

void FakeHost::Help(const std::string& helpFolder, common::HelpCommand command, long data) {
  helpCalls.push_back({helpFolder, command, data});
}

void FakeHost::PopupMenu(ui::MenuItem& menu) {
  if (menuChoices_.empty()) {
    ADD_FAILURE() << "The pop-up menu " << menu.Name() << " was shown but no choice queued";
    return;
  }
  std::string choice = std::move(menuChoices_.front());
  menuChoices_.pop_front();
  // An empty choice stands for a user who dismisses the menu; it is used up without clicking
  // anything.
  if (choice.empty()) return;
  for (ui::MenuItem* item : menu.Items()) {
    if (item->Name() == choice) {
      // A disabled item uses up the choice without firing its Click. Only the menu's own Items are
      // searched.
      if (item->Enabled()) ui::Control::Fire(item->Click);
      return;
    }
  }
  ADD_FAILURE() << "The pop-up menu " << menu.Name() << " has no item " << choice;
}

void FakeHost::EndProgram() {
  // programEnded is set before the throw, so a test that catches ProgramEnded can still check it.
  programEnded = true;
  throw ui::ProgramEnded{};
}

}  // namespace kw::test
