// The commands of the command-line program. Each calls the program's operations directly (tree
// files, the import, the stored options, the report run with its checks) and prints what they
// return, with the program's own messages. Each returns the exit status:
// 0 done, 1 the program refused or failed (its message is on standard error).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kw::cli {

// The options of `generate` and `site`; an unset optional leaves the setting as the stored options
// and the report type's preset left it.
struct GenerateOptions {
  std::string type;  // a report type's keyword (report::ReportTypes)
  std::string out;
  std::optional<long> start;
  std::optional<std::string> prefix;
  std::optional<std::string> ext;
  std::optional<long> perFile;
  std::optional<bool> surnames;
  std::optional<bool> gendex;
  std::optional<bool> newPage;
  std::optional<bool> notes;
  std::optional<long> omitDatesAfter;
  // The banner title, typed into BannTitle after the report type's preset has set it.
  std::optional<std::string> title;
  std::optional<std::string> style;    // classic | modern (the stored PageStyle otherwise)
  std::optional<std::string> privacy;  // living | none (the stored HideLiving otherwise)
  std::string mediaFolder;             // where the tree's media files are (the family web site)
};

struct Streams {
  std::ostream& out;
  std::ostream& err;
};

int NewCommand(Streams io, const std::filesystem::path& tree, bool force);
int ImportCommand(Streams io, const std::filesystem::path& tree, const std::filesystem::path& ged);
// Writes the records the tree keeps as a GEDCOM file (or, for OUT.gdz, a GEDZIP archive);
// `version` is "5.5.1" or "7.0".
int ExportCommand(Streams io, const std::filesystem::path& tree, const std::filesystem::path& out,
                  const std::string& version);
int StatsCommand(Streams io, const std::filesystem::path& tree);
int FindCommand(Streams io, const std::filesystem::path& tree, const std::string& text);
int OptionsCommand(Streams io, const std::filesystem::path& tree,
                   const std::vector<std::string>& assignments);
int GenerateCommand(Streams io, const std::filesystem::path& tree, const GenerateOptions& options);
int SiteCommand(Streams io, const std::filesystem::path& ged, const GenerateOptions& options);

// A new folder of a name no one can guess ("kinweaver-site-" and six random characters) in
// the system's temporary folder, readable and writable by its owner alone, with a lock file
// inside that `lock` holds (close it once the folder is removed). Folders that killed runs left
// there (their lock held by no one) are removed first. Empty, with `why` set, when it cannot be
// made.
std::filesystem::path MakePrivateFolder(std::string& why, int& lock);

}  // namespace kw::cli
