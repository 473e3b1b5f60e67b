// The window that builds a new tree file.
#include "forms/CreateStatus.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/App.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/Schema.h"

namespace kw::forms {

using db::CreateAhnenTbl;
using db::CreateChildTbl;
using db::CreateFamTbl;
using db::CreateIndiTbl;
using db::CreateNotesTbl;
using db::CreateRegiTbl;
using db::CreateOptionsTbl;
using db::CreateStatsTbl;
using db::CreateXrefTbl;
using db::Database;
using db::DbError;
using db::TreeLock;

namespace {
constexpr const char* kLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";
constexpr const char* kTitle = "Create Database";

void RemoveTreeFiles(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}

// Moves the finished tree to its name, unless something has appeared there meanwhile.
void MoveIntoPlace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  if (errno == EINVAL || errno == ENOSYS) {  // a file system without the no-replace rename
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(to, ec))) {
      std::filesystem::rename(from, to, ec);
      if (!ec) return;
    }
  }
  const int error = errno;
  RemoveTreeFiles(from);
  throw DbError("cannot create the tree \"" + to + "\": " +
                (error == EEXIST ? std::string("another program made the file meanwhile")
                                 : std::string(std::strerror(error))));
}

}  // namespace

CreateStatus::CreateStatus(app::App& app)
    : Form(app.host, "CreateStatus", kTitle, 7596, 1224, 30),
      FileInfo(*this, "FileInfo", {240, 120, 7092, 252}),
      ProgressBar1(*this, "ProgressBar1", {840, 480, 5892, 252}),
      OkButton(*this, "OkButton", {2520, 840, 852, 252}, "Ok"),
      CancelButton(*this, "CancelButton", {3960, 840, 852, 252}, "Cancel"),
      app_(app) {
  FixedDialog = true;
  ControlBox = false;
  FileInfo.SetFontBold(true);
  CancelButton.SetCancel(true);
  OkButton.Click = [this] { OkButton_Click(); };
  CancelButton.Click = [this] { CancelButton_Click(); };
  EndDesign();
}

void CreateStatus::Form_Load() {
  ui::CenterForm(*this);
  built_ = false;
  ProgressBar1.SetVisible(false);
  OkButton.SetCaption("Ok");
  FileInfo.SetCaption("Create " + common::ShortPath(app_.DbPath));
}

void CreateStatus::OkButton_Click() {
  if (!app_.Armed) {
    Unload();
    return;
  }
  OkButton.SetEnabled(false);
  app_.Armed = false;
  std::error_code ec;
  if (std::filesystem::exists(app_.DbPath, ec)) {
    ui::Answer answer = host_.MsgBox(common::ShortPath(app_.DbPath) + " Already Exists" +
                                         app_.LineBreak + "Overwrite?",
                                     ui::mb::YesNo | ui::mb::Question, kTitle);
    if (answer != ui::Answer::Yes) {
      Unload();
      return;
    }
    // The old tree goes only when no other program is working on it; its journal goes with it,
    // so that none meets the new file.
    try {
      auto lock = TreeLock::Take(app_.DbPath);
      RemoveTreeFiles(app_.DbPath);
    } catch (const DbError& e) {
      host_.MsgBox(std::string(e.what()), ui::mb::OKOnly | ui::mb::Exclamation, kTitle);
      Unload();
      return;
    }
  }
  ProgressBar1.SetVisible(true);
  try {
    CreateFiles();
  } catch (const DbError& e) {
    host_.SetPointer(ui::Pointer::Default);
    host_.MsgBox(std::string(e.what()), ui::mb::OKOnly | ui::mb::Exclamation, kTitle);
    Unload();
    return;
  }
  if (app_.Cancel) return;
  OkButton.SetEnabled(true);
  OkButton.SetCaption("Close");
  CancelButton.SetEnabled(false);
  ProgressBar1.SetVisible(false);
  FileInfo.SetCaption("DataBase " + common::ShortPath(app_.DbPath) + " has been created");
}

void CreateStatus::CancelButton_Click() {
  if (!app_.Armed) app_.Cancel = true;
  Unload();
}

bool CreateStatus::CancelledAfterEvents() {
  host_.DoEvents();
  return app_.Cancel;
}

void CreateStatus::CreateFiles() {
  host_.SetPointer(ui::Pointer::ArrowHourglass);
  SetCaption(kTitle);
  ProgressBar1.SetRange(0, 11);
  FileInfo.SetCaption("Creating " + common::ShortPath(app_.DbPath));
  host_.DoEvents();

  // The tree is built under a name of its own beside its place and moved there when complete:
  // no program ever opens half a tree. Each step opens the file, builds its part and closes it
  // again, so that a cancel between steps leaves no table open when the file is deleted.
  const std::string building = app_.DbPath + "-new" + std::to_string(::getpid());
  RemoveTreeFiles(building);
  struct Leftover {
    const std::string& path;
    bool keep = false;
    ~Leftover() {
      if (!keep) RemoveTreeFiles(path);
    }
  } leftover{building};
  auto step = [&building, this](long progress, void (*build)(Database&)) {
    auto db = Database::OpenDatabase(building);
    build(*db);
    db->Close();
    ProgressBar1.SetValue(progress);
  };
  {
    auto db = Database::CreateDatabase(building, kLocale);
    db->Close();
    ProgressBar1.SetValue(1);
  }
  bool cancelled = CancelledAfterEvents();
  void (*cancellable[])(Database&) = {CreateIndiTbl, CreateChildTbl, CreateFamTbl, CreateNotesTbl,
                                      CreateRegiTbl};
  long progress = 2;
  for (auto build : cancellable) {
    if (cancelled) break;
    step(progress++, build);
    cancelled = CancelledAfterEvents();
  }
  if (cancelled) {
    host_.SetPointer(ui::Pointer::Default);
    Hide();
    return;
  }
  for (auto build : {CreateOptionsTbl, CreateStatsTbl, CreateAhnenTbl, CreateXrefTbl}) {
    step(progress++, build);
  }
  MoveIntoPlace(building, app_.DbPath);
  leftover.keep = true;
  ProgressBar1.SetValue(11);
  built_ = true;
  host_.SetPointer(ui::Pointer::Default);
}

}  // namespace kw::forms
