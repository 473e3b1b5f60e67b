// A started program with a fresh tree.
#include "support/TreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "forms/CreateStatus.h"
#include "forms/Menu.h"

namespace kw::test {

// Tries up to 100 names made from a random number and the attempt count. create_directory returns
// false when the name already exists, which moves on to the next attempt; after 100 failures this
// throws.
TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("kwtest-" + std::to_string(rd()) + std::to_string(attempt));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner permissions are added back first, so a folder a test made read-only can still be
  // removed. Errors go to `ec`, so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

TreeFixture::TreeFixture(bool withTree) : app(host, KW_BINARY_DIR) {
  // The program is started before any menu is used.
  app::Main(app);
  if (withTree) NewTree(dir / "tree.kwt");
}

void TreeFixture::NewTree(const std::filesystem::path& path) {
  treePath = path;
  host.ChooseFile(path.string());
  // The handler is registered before the click because the dialog is modal. The first press builds
  // the tree; the second, on the button now showing "Close", closes the dialog.
  host.OnModal("CreateStatus", [](ui::Form& f) {
    auto& w = static_cast<forms::CreateStatus&>(f);
    w.OkButton.Press();  // builds
    w.OkButton.Press();  // "Close"
  });
  app.Menu().CreateDb.Click();
  // ASSERT_TRUE here returns only from NewTree, not from the calling test.
  ASSERT_TRUE(app.Tree()) << "the new tree did not open";
}

// Nothing checks that the tree opened; callers that need one check app.Tree() themselves.
void TreeFixture::OpenTree(const std::filesystem::path& path) {
  treePath = path;
  host.ChooseFile(path.string());
  app.Menu().OpenDb.Click();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode writes the bytes exactly, with no newline translation.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the byte-order mark, then each code unit as two bytes in the chosen order. For example
// u"A" little-endian gives FF FE 41 00. Surrogate pairs pass through as two separate units.
std::string Utf16File(std::u16string_view text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

std::filesystem::path SharedGedcom() {
  return std::filesystem::path(KW_SOURCE_DIR) / ".." / "shared" / "gedcom";
}

std::vector<std::string> SharedGedcomFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error_code overload, a missing folder yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(SharedGedcom(), ec)) {
    if (entry.path().extension() == ".ged") files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  // A list built from this never has zero entries; with no files found, it holds one empty name.
  if (files.empty()) files.push_back("");
  return files;
}

}  // namespace kw::test
