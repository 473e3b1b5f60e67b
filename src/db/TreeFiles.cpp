// Making, opening and closing a tree file.
#include "db/TreeFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/Progress.h"
#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Schema.h"
#include "db/StoredOptions.h"

namespace kw::db {

namespace {

constexpr const char* kLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

void RemoveTreeFiles(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    std::filesystem::remove(path + suffix, ec);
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

std::string WithTreeExtension(const std::string& path) {
  std::filesystem::path p(path);
  if (p.filename().empty() || p.has_extension()) return path;
  return path + kTreeExtension;
}

CreateOutcome CreateTree(const std::filesystem::path& where, common::Progress& progress,
                         bool replace) {
  const std::string path = where.string();
  std::error_code ec;
  if (replace && std::filesystem::exists(std::filesystem::symlink_status(where, ec)) &&
      !IsTreeFile(where)) {
    // Only a tree is ever replaced by a tree: anything else (a GEDCOM file) stays.
    throw DbError(common::ShortPath(path) + " is not a family tree file; it is not replaced", 0,
                  DbError::Reason::NotATree);
  }
  if (replace && std::filesystem::exists(where, ec)) {
    // The old tree goes only when no other program is working on it; its journal goes with it,
    // so that none meets the new file.
    auto lock = TreeLock::Take(where);
    RemoveTreeFiles(path);
  }
  const std::string text = "Creating " + common::ShortPath(path);
  progress.Step(text, 0, kCreateSteps);

  // Each step opens the file, builds its part and closes it again, so that a stop between steps
  // leaves no table open when the file is deleted.
  const std::string building = path + "-new" + std::to_string(::getpid());
  RemoveTreeFiles(building);
  struct Leftover {
    const std::string& path;
    bool keep = false;
    ~Leftover() {
      if (!keep) RemoveTreeFiles(path);
    }
  } leftover{building};
  long done = 0;
  auto step = [&](void (*build)(Database&)) {
    auto db = Database::OpenDatabase(building);
    build(*db);
    db->Close();
    progress.Step(text, ++done, kCreateSteps);
  };
  if (progress.Cancelled()) return CreateOutcome::Cancelled;
  {
    auto db = Database::CreateDatabase(building, kLocale);
    db->Close();
    progress.Step(text, ++done, kCreateSteps);
  }
  if (progress.Cancelled()) return CreateOutcome::Cancelled;
  for (auto build : {CreateIndiTbl, CreateChildTbl, CreateFamTbl, CreateNotesTbl, CreateRegiTbl}) {
    step(build);
    if (progress.Cancelled()) return CreateOutcome::Cancelled;
  }
  // The work tables and the tables that keep the imported lines are built in one step.
  auto workAndKept = [](Database& db) {
    CreateXrefTbl(db);
    CreateKeptTables(db);
  };
  for (auto build : {+CreateOptionsTbl, +CreateStatsTbl, +CreateAhnenTbl, +workAndKept}) {
    step(build);
  }
  step(CreateDetailTables);
  MoveIntoPlace(building, path);
  leftover.keep = true;
  progress.Step(text, kCreateSteps, kCreateSteps);
  return CreateOutcome::Created;
}

namespace {

void OpenRecordsets(Tree& tree) {
  Database& db = *tree.Db;
  tree.FamTbl = db.OpenRecordset("FamTbl");
  tree.IndiTbl = db.OpenRecordset("IndiTbl");
  tree.NotesTbl = db.OpenRecordset("NotesTbl");
  tree.ChildTbl = db.OpenRecordset("ChildTbl");
  tree.RegiTbl = db.OpenRecordset("RegiTbl");
  tree.Options = db.OpenRecordset("Options");
  tree.StatsTbl = db.OpenRecordset("StatsTbl");
  tree.AhnenTbl = db.OpenRecordset("AhnenTbl");
  tree.IndiXRef = db.OpenRecordset("IndiXRef");
  tree.FamXRef = db.OpenRecordset("FamXref");
}

}  // namespace

std::unique_ptr<Tree> OpenTree(const std::filesystem::path& path, Database::Access access) {
  auto tree = std::make_unique<Tree>();
  tree->Db = Database::OpenDatabase(path, access);
  Database& db = *tree->Db;
  if (access == Database::Access::ReadWrite) {
    AddMissingOptions(db);
    CreateDetailTables(db);
    AddMissingTables(db);
  }
  try {
    OpenRecordsets(*tree);
  } catch (const DbError& e) {
    // A tree of this program that lacks one of its tables was damaged by another.
    if (e.Why() != DbError::Reason::Other) throw;
    throw DbError(e.what(), e.SqliteCode(), DbError::Reason::Damaged);
  }
  return tree;
}

std::string OpenRefusal(const DbError& error, const std::filesystem::path& path) {
  using R = DbError::Reason;
  switch (error.Why()) {
    case R::Missing:
      return "Database does not exist";
    case R::NotATree:
      return path.filename().string() + " is not a family tree file";
    case R::InUse:
      return "The tree is in use by another program";
    case R::ReadOnly:
      return "The tree is read-only";
    case R::Unfinished:
      return "The tree was left unfinished by an interrupted job; it will be repaired when "
             "opened for writing";
    case R::Damaged:
      return "The tree is damaged";
    case R::Outdated:
      return "The tree was made by an earlier version and must be opened once for writing";
    case R::Other:
      break;
  }
  return "The tree cannot be opened";
}

void CloseTree(std::unique_ptr<Tree>& tree) {
  // The Tree lets go of its record sets before the database they belong to.
  tree.reset();
}

std::optional<TreeStats> ReadStats(Tree& tree) {
  Recordset& stats = *tree.StatsTbl;
  stats.MoveFirst();
  if (stats.Eof()) return std::nullopt;
  return TreeStats{stats["DbName"].AsText(), stats["IndiCnt"].AsText(), stats["MarrCnt"].AsText()};
}

}  // namespace kw::db
