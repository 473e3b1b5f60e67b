// GEDZIP archives (.gdz): a zip holding the GEDCOM file "gedcom.ged" and the media files it
// names, read and written with libzip.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct zip;

namespace kw::gedcom {

// The name of the GEDCOM file inside a GEDZIP archive.
inline constexpr const char* kGedzipGedcom = "gedcom.ged";
// The largest file taken out of an archive.
inline constexpr std::uint64_t kMaxGedzipEntry = std::uint64_t{1} << 30;

// True when the file is a GEDZIP archive: its extension is .gdz (any case), or it starts with
// the signature of a zip file.
bool IsGedzip(const std::filesystem::path& path);

// An archive opened for reading. Throws GedcomError for a file that is no zip archive or holds
// no gedcom.ged, and for an entry that cannot be read.
class GedzipReader {
 public:
  explicit GedzipReader(const std::filesystem::path& path);
  ~GedzipReader();
  GedzipReader(const GedzipReader&) = delete;
  GedzipReader& operator=(const GedzipReader&) = delete;

  // Writes gedcom.ged to the file `to`.
  void ExtractGedcom(const std::filesystem::path& to);
  // Every other file of the archive (folders skipped), in the archive's order, by its path.
  void EachMediaFile(
      const std::function<void(const std::string& path, const std::string& data)>& visit);

 private:
  std::string ReadEntry(std::uint64_t index);
  std::filesystem::path path_;
  zip* archive_ = nullptr;
  std::uint64_t gedcom_ = 0;
};

// Writes a GEDZIP archive at `to`: the GEDCOM file `gedcom` as gedcom.ged, then the media
// files by their paths. Throws GedcomError when it cannot be written.
void WriteGedzip(const std::filesystem::path& to, const std::filesystem::path& gedcom,
                 const std::vector<std::pair<std::string, std::string>>& media);

// A new private folder in the system's temporary folder, removed with what it holds when the
// object goes.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kw::gedcom
