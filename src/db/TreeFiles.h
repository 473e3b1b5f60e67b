// Making, opening and closing a tree file, with no window: the operations File > New, File > Open
// and File > Close and the command line's `new`, `stats` and `find` call alike.
//
// A new tree is built under a name of its own beside its place and moved there only when
// complete, so no program ever opens half a tree; an existing file it replaces is deleted only
// under that tree's lock (never from under another program). Errors throw DbError whose text is
// the message the user is shown.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Tree.h"

namespace kw::common {
class Progress;
}

namespace kw::db {

// The extension of tree files.
inline constexpr const char* kTreeExtension = ".kwt";

// `path` with the tree extension added when its file name has no extension ("royal" becomes
// "royal.kwt"; "royal.kwt" and "royal.old" stay as they are).
std::string WithTreeExtension(const std::string& path);

// How a CreateTree ended when it did not throw.
enum class CreateOutcome { Created, Cancelled };

// The number of steps CreateTree reports (its Progress totals).
inline constexpr long kCreateSteps = 12;

// Builds a new, empty tree at `path`. With `replace`, a tree already at `path` is deleted first
// (with its journal), after taking its lock: a tree another program holds stays as it is and
// DbError says it is in use; a file there that is not a tree is never replaced (DbError). Without
// `replace` nothing at `path` is touched, and a file found there when the tree is complete makes it
// fail.
//
// Reports "Creating <path>" with 0..kCreateSteps done, and asks `progress` whether to stop before
// the file is made, once it is made and after each of the first five tables (IndiTbl, ChildTbl,
// FamTbl, NotesTbl, RegiTbl); a stop deletes what was built and returns Cancelled. The remaining
// tables and the move into place are not interrupted.
CreateOutcome CreateTree(const std::filesystem::path& path, common::Progress& progress,
                         bool replace);

// Opens the tree at `path` and its ten record sets. Throws DbError for a file that is not a tree
// (missing, damaged, read-only when opened for writing, a tree in use by another program...); no
// file is created or changed then. A command that only reads opens with Access::ReadOnly. Opened
// for writing, a tree of an earlier version gets the stored options and the detail tables it
// lacks (see Schema.h).
std::unique_ptr<Tree> OpenTree(const std::filesystem::path& path,
                               Database::Access access = Database::Access::ReadWrite);

// The first line of the message that refuses to open the tree at `path`, by the reason of
// `error` ("Database does not exist", "family.kwt is not a family tree file", "The tree is in
// use by another program", ...); the error's own text, the second line, gives the details.
std::string OpenRefusal(const DbError& error, const std::filesystem::path& path);

// Closes the open tree, record sets first, then the database; `tree` is null afterwards.
void CloseTree(std::unique_ptr<Tree>& tree);

// The statistics record as the last import wrote it: the tree's path and its numbers of
// individuals and families, each as the text the statistics window shows.
struct TreeStats {
  std::string DbName;
  std::string IndiCnt;
  std::string MarrCnt;
};

// The tree's statistics record; nullopt when it has none.
std::optional<TreeStats> ReadStats(Tree& tree);

}  // namespace kw::db
