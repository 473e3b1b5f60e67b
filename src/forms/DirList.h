// The output directory chooser ("Create HTML In Directory"), opened by the options dialog's
// DirBrowse button. It writes every directory the user moves to straight into the options
// dialog's DirName box, so there is nothing to return: Ok and Cancel both just hide it. Being
// hidden, not unloaded, it opens again on the directory last browsed.
#pragma once

#include <string>
#include <vector>

#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::forms {

class DirList : public ui::Form {
 public:
  explicit DirList(app::App& app);

  ui::DriveList Drive1;  // the roots to start from: "/" and the user's home folder
  ui::DirectoryList Dir1;
  ui::Label Label1;
  ui::Button OkButton;
  ui::Button CanButton;

  void Drive1_Change();
  void Dir1_Change();
  void Dir1_Click();
  void OkButton_Click();
  void CanButton_Click();

  // The roots offered in Drive1: the file system root, then the home folder (from $HOME) when
  // it is a folder other than the root.
  static std::vector<std::string> Roots();

 protected:
  void Form_Load() override;

 private:
  // Copies Dir1's path into the options dialog's DirName.
  void CopyPath();

  app::App& app_;
  bool loading_ = false;
};

}  // namespace kw::forms
