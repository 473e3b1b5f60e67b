// Files for tests: a temporary folder of a test's own, reading and writing whole files, the
// shared GEDCOM samples, and the one switch that makes golden comparisons write their expected
// files instead. Needs nothing of the program.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// True when the expected files of golden comparisons are to be written afresh instead of
// compared: the environment variable KW_UPDATE_GOLDEN is set to anything but "" or "0".
bool UpdateGolden();

}  // namespace kw::test
