// A started program with a fresh tree open in a temporary folder, made by the program's own
// File > New. For tests that need a tree.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "support/FakeHost.h"

namespace kw::test {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct TreeFixture {
  // Starts the program; with `withTree` also creates and opens "tree.kwt" in the folder.
  explicit TreeFixture(bool withTree = true);

  // Creates (File > New) and opens a tree at `path` through the program's own windows.
  void NewTree(const std::filesystem::path& path);
  // Opens an existing tree through File > Open.
  void OpenTree(const std::filesystem::path& path);

  TempDir dir;
  FakeHost host;
  app::App app;
  std::filesystem::path treePath;
};

// Writes `text` to a file (bytes as given).
void WriteFile(const std::filesystem::path& path, const std::string& text);
// The bytes of a file.
std::string ReadFile(const std::filesystem::path& path);
// The text as the bytes of a UTF-16 file with its byte-order mark.
std::string Utf16File(std::u16string_view text, bool littleEndian);

// The shared GEDCOM samples beside the repository (../shared/gedcom), read where they are.
std::filesystem::path SharedGedcom();
// The names of the ".ged" files there, sorted; {""} when there are none, so that a test
// parameterised by them still runs once and can say why it skips.
std::vector<std::string> SharedGedcomFiles();

}  // namespace kw::test
