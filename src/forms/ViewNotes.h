// The notes window ("General Notes"): the notes of the browse window's current individual.
#pragma once

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::forms {

class ViewNotes : public ui::Form {
 public:
  explicit ViewNotes(app::App& app);

  ui::Label NotesLabel;
  ui::TextBox Notes;  // multi-line, read-only
  ui::Button CloseButton;

  void CloseButton_Click();

 protected:
  void Form_Load() override;

 private:
  app::App& app_;
};

}  // namespace kw::forms
