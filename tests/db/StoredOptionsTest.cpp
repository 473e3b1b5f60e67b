// A tree made before the page style and the hiding of the living were options: read, it gives
// their initial values; opened for writing, it gets their fields, and keeps its other options.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "StoreTestSupport.h"
#include "common/Progress.h"
#include "db/Recordset.h"
#include "db/StoredOptions.h"
#include "db/TreeFiles.h"

namespace kw::db {
namespace {

// Takes the two newest fields out of the Options table, as an earlier version made it, with a
// stored option of its own set.
void MakeOld(const std::filesystem::path& path) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  // The tree's text fields name its collation: any order will do for dropping two fields.
  sqlite3_create_collation(raw, "KWTEXT", SQLITE_UTF8, nullptr,
                           [](void*, int n1, const void*, int n2, const void*) { return n1 - n2; });
  ASSERT_EQ(sqlite3_exec(raw,
                         "ALTER TABLE Options DROP COLUMN PageStyle; "
                         "ALTER TABLE Options DROP COLUMN HideLiving; "
                         "UPDATE Options SET BannTitle = 'Kept', InclNotes = 1",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
}

TEST(StoredOptionsTest, ATreeOfAnEarlierVersionGetsTheNewOptionsWhenOpenedForWriting) {
  kw::test::TempDir dir;
  const auto path = dir / "old.kwt";
  common::NoProgress none;
  ASSERT_EQ(CreateTree(path, none, false), CreateOutcome::Created);
  MakeOld(path);

  // Read-only, the missing fields read their initial values; for writing, they are added first.
  for (Database::Access access : {Database::Access::ReadOnly, Database::Access::ReadWrite}) {
    const bool writing = access == Database::Access::ReadWrite;
    SCOPED_TRACE(writing ? "read-write" : "read-only");
    auto tree = OpenTree(path, access);
    EXPECT_EQ(tree->Options->HasField("PageStyle"), writing);
    EXPECT_EQ(tree->Options->HasField("HideLiving"), writing);
    tree->Options->MoveFirst();
    StoredOptions read = ReadStoredOptions(tree->Options.get());
    EXPECT_EQ(read.PageStyle, 0);
    EXPECT_TRUE(read.HideLiving);
    EXPECT_EQ(read.BannTitle, "Kept");
    EXPECT_TRUE(read.InclNotes);
    if (writing) {
      read.PageStyle = 1;
      read.HideLiving = false;
      WriteStoredOptions(*tree->Options, read);
    }
  }
  // Opened again, the fields are there and hold what was saved.
  auto tree = OpenTree(path, Database::Access::ReadWrite);
  tree->Options->MoveFirst();
  StoredOptions read = ReadStoredOptions(tree->Options.get());
  EXPECT_EQ(read.PageStyle, 1);
  EXPECT_FALSE(read.HideLiving);
  EXPECT_EQ(read.BannTitle, "Kept");
}

}  // namespace
}  // namespace kw::db
