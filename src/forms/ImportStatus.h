// The import window and File > Import: the user picks a GEDCOM file, presses Start, and the
// import (gedcom::ImportFile) reads it into the open tree inside one transaction of the store,
// with a progress bar and a Cancel button. A completed import is committed, a confirmed cancel
// rolls it back (the tree is then exactly as before), and an error rolls it back, says what went
// wrong and closes the window: the user is back in the main window with the tree open and
// unchanged.
#pragma once

#include <string>

#include "common/Charset.h"
#include "forms/JobFlags.h"
#include "gedcom/ImportFile.h"
#include "ui/Form.h"

namespace kw::app {
class App;
}

namespace kw::forms {

class ImportStatus : public ui::Form {
 public:
  explicit ImportStatus(app::App& app);

  ui::Label FileInfo;
  ui::ProgressBar ProgressBar1;
  ui::Button OkButton;
  ui::Button CancelButton;

  // The job's cancel and armed flags.
  JobFlags Flags;

  // File > Import: chooses a GEDCOM file and runs the import window; after a completed import
  // refreshes the counts, shows the statistics window and enables the commands that need
  // individuals.
  void ImportCommand();
  // File > Import of the GEDCOM file at `path`, chosen without the dialog. Into a tree that
  // already holds individuals, only once the user has said Yes to adding to them.
  void ImportFile(const std::string& path);

  void OkButton_Click();
  void CancelButton_Click();
  // The close box acts as Cancel.
  void CloseBox() override { CancelButton_Click(); }

  // True when the last import failed (its message shown, the tree rolled back).
  bool Failed = false;

  // Imports the file into the open tree (called by Start; see the file comment) and shows how it
  // ended.
  void ReadGed(const std::string& GedFile);

  // The path of the GEDCOM file chosen last.
  std::string GedFile;

  // Of the last import that ran to its end: the lines read and the lines that put nothing into
  // the tree, by record kind and tag (see UnstoredCounts in Importer.h).
  long LinesRead = 0;
  gedcom::UnstoredCounts Unstored;
  // True once the last import's records were saved (committed): a cancel that comes later
  // cancels nothing.
  bool Saved = false;
  // True when the last import's file ended without its trailer record (0 TRLR): it may have been
  // cut short, and what it held was imported.
  bool NoTrailer = false;
  // Of the last import: the character set its file named and the lines that were not valid in
  // it and were read as Windows-1252 (see ImportResult).
  common::Charset CharsetRead = common::Charset::Utf8;
  long LinesReadAsWindows1252 = 0;

 protected:
  void Form_Load() override;

 private:
  class Progress;

  // True when the tree holds nobody yet, or the user agrees to add the file's records to the
  // individuals it holds (Yes/No, No the default).
  bool AddToPeopleAsked();

  app::App& app_;
};

}  // namespace kw::forms
