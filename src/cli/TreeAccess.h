// What the commands share: a message of the program as its window shows it, and opening the tree
// a command works on.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "cli/Commands.h"
#include "db/Database.h"
#include "db/Tree.h"

namespace kw::cli {

// A message of the program as its window shows it: "title: text", one line per line of the
// text; `answer` is the answer a question took.
void Say(std::ostream& err, const std::string& title, const std::string& text,
         const char* answer = nullptr);

// Opens the tree at `path` as File > Open does ("royal" opens royal.kwt when there is no file
// "royal"); null, with the program's message written, when it is not a tree. A command that only
// reads opens it with Access::ReadOnly, so a read-only tree can be read.
std::unique_ptr<db::Tree> OpenForCommand(
    Streams io, const std::filesystem::path& path,
    db::Database::Access access = db::Database::Access::ReadWrite);

// Imports `ged` into the open tree and says how it ended: a failure or a cancel (status 1), and
// with `summary` the statistics, the lines read and the lines not stored on standard output.
// A file that ends without its trailer record is said to be so (on standard output with the
// summary, on standard error without it).
int ImportInto(Streams io, db::Tree& tree, const std::filesystem::path& ged, bool summary);

}  // namespace kw::cli
