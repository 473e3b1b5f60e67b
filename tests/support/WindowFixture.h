// A started program with the test host and, unless told otherwise, a fresh tree made by the
// program's own File > New in a temporary folder. For tests of the windows; tests of the core
// use TreeFixture.
#pragma once

#include <filesystem>

#include "app/App.h"
#include "support/FakeHost.h"
#include "support/Files.h"

namespace kw::test {

struct WindowFixture {
  // Starts the program; with `withTree` also creates and opens "tree.kwt" in the folder.
  explicit WindowFixture(bool withTree = true);

  // Creates (File > New) and opens a tree at `path` through the program's own windows.
  void NewTree(const std::filesystem::path& path);
  // Opens an existing tree through File > Open.
  void OpenTree(const std::filesystem::path& path);

  TempDir dir;
  FakeHost host;
  app::App app;
  std::filesystem::path treePath;
};

}  // namespace kw::test
