// GEDZIP archives.
#include "gedcom/GedZip.h"

#include <stdlib.h>
#include <zip.h>

#include <cstring>
#include <fstream>
#include <system_error>

#include "common/Text.h"
#include "gedcom/GedcomError.h"

namespace kw::gedcom {

namespace {

// Turns a libzip error code, as zip_open reports it, into its message: the error struct is set up
// from the code and released once the text is copied.
std::string ZipMessage(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string message = zip_error_strerror(&error);
  zip_error_fini(&error);
  return message;
}

}  // namespace

// The extension alone decides for a .gdz name, without opening the file. Otherwise the first four
// bytes must be the zip local-header signature, and a file shorter than four bytes or unreadable
// gives false.
bool IsGedzip(const std::filesystem::path& path) {
  if (common::EqualsNoCase(path.extension().string(), ".gdz")) return true;
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  return in.read(head, 4) && std::memcmp(head, "PK\x03\x04", 4) == 0;
}

GedzipReader::GedzipReader(const std::filesystem::path& path) : path_(path) {
  int code = 0;
  archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (archive_ == nullptr) {
    throw GedcomError(path.string() + ": this is not a GEDZIP archive (" + ZipMessage(code) + ")");
  }
  // The exact name is looked up, and its index is kept in gedcom_ so that EachMediaFile can skip
  // that entry.
  const zip_int64_t at = zip_name_locate(archive_, kGedzipGedcom, 0);
  if (at < 0) {
    throw GedcomError(path.string() + ": the GEDZIP archive holds no " + kGedzipGedcom);
  }
  gedcom_ = static_cast<std::uint64_t>(at);
}

GedzipReader::~GedzipReader() {
  // Closes the archive without writing anything back, since the reader changes nothing.
  if (archive_ != nullptr) zip_discard(archive_);
}

std::string GedzipReader::ReadEntry(std::uint64_t index) {
  const std::string name = zip_get_name(archive_, index, 0) ? zip_get_name(archive_, index, 0) : "";
  auto fail = [&](const std::string& why) -> GedcomError {
    return GedcomError(path_.string() + ": " + name + " cannot be read from the archive: " + why);
  };
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, index, 0, &stat) != 0) throw fail(zip_strerror(archive_));
  // A size the entry declares is refused before any reading. The loop below checks again as data
  // grows, because the stat may carry no valid size.
  if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > kMaxGedzipEntry) {
    throw fail("it is larger than " +
               common::WithThousands(static_cast<long long>(kMaxGedzipEntry)) + " bytes");
  }
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  if (file == nullptr) throw fail(zip_strerror(archive_));
  std::string data;
  char buffer[1 << 16];
  for (;;) {
    const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
    if (got < 0) {
      std::string why = zip_file_strerror(file);
      zip_fclose(file);
      throw fail(why);
    }
    if (got == 0) break;
    data.append(buffer, static_cast<std::size_t>(got));
    // The check follows each append, so data can reach kMaxGedzipEntry plus up to 65,536 bytes
    // before the read stops.
    if (data.size() > kMaxGedzipEntry) {
      zip_fclose(file);
      throw fail("it is too large");
    }
  }
  zip_fclose(file);
  return data;
}

void GedzipReader::ExtractGedcom(const std::filesystem::path& to) {
  const std::string data = ReadEntry(gedcom_);
  // Checking the stream after close catches a failed open, a failed write and a failed flush
  // alike.
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) throw GedcomError(to.string() + ": the GEDCOM file of the archive cannot be written");
}

void GedzipReader::EachMediaFile(
    const std::function<void(const std::string&, const std::string&)>& visit) {
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::uint64_t>(i);
    if (index == gedcom_) continue;
    const char* name = zip_get_name(archive_, index, 0);
    // Entries with no name, an empty name or a name ending in '/' (folders) are skipped. Each
    // remaining entry is read whole into memory before it is visited.
    if (name == nullptr || *name == '\0' || name[std::strlen(name) - 1] == '/') continue;
    visit(name, ReadEntry(index));
  }
}

void WriteGedzip(const std::filesystem::path& to, const std::filesystem::path& gedcom,
                 const std::vector<std::pair<std::string, std::string>>& media) {
  int code = 0;
  // ZIP_TRUNCATE replaces an existing archive, and nothing reaches the disk before zip_close.
  zip_t* archive = zip_open(to.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) {
    throw GedcomError(to.string() + ": the archive cannot be made (" + ZipMessage(code) + ")");
  }
  // Takes libzip's message before zip_discard frees the archive, which drops everything added so
  // far.
  auto fail = [&](const std::string& what) {
    std::string why = what + ": " + zip_strerror(archive);
    zip_discard(archive);
    throw GedcomError(to.string() + ": " + why);
  };
  zip_source_t* ged = zip_source_file(archive, gedcom.c_str(), 0, -1);
  if (ged == nullptr) fail("the GEDCOM file cannot be added");
  if (zip_file_add(archive, kGedzipGedcom, ged, ZIP_FL_ENC_UTF_8) < 0) {
    // A source that zip_file_add refused still belongs to the caller and is freed here; an
    // accepted one belongs to the archive.
    zip_source_free(ged);
    fail("the GEDCOM file cannot be added");
  }
  for (const auto& [name, data] : media) {
    // The buffer is not copied: media must stay alive until zip_close below, which it does because
    // both happen within this call.
    zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
    if (source == nullptr) fail(name + " cannot be added");
    // With ZIP_FL_OVERWRITE, a later entry of the same name, gedcom.ged included, replaces the
    // earlier one.
    if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(source);
      fail(name + " cannot be added");
    }
  }
  if (zip_close(archive) != 0) fail("the archive cannot be written");
}

TemporaryFolder::TemporaryFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "kinweaver-XXXXXX").string();
  // mkdtemp writes the random part into pattern in place and makes the folder accessible only to
  // its owner, so pattern then holds its real path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw GedcomError("cannot make a temporary folder in " + base.string() + ": " +
                      std::strerror(errno));
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing, and a folder that cannot be removed is
  // left as it is.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace kw::gedcom
