// One report run into its output folder.
#include "report/Generate.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/Text.h"
#include "db/Database.h"
#include "db/Tree.h"
#include "db/TreeQueries.h"
#include "report/ReportRun.h"
#include "report/Reports.h"

namespace kw::report {

namespace fs = std::filesystem;
using common::Trim;

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// True for the file names a report with this prefix and extension writes: prefix + page or
// generation number, "surn" or "indx", "." + extension (letter case counts, as it does for the
// links between the pages).
bool IsOldPage(std::string_view name, std::string_view prefix, std::string_view extension) {
  std::string tail(1, '.');
  tail += extension;
  if (name.size() <= prefix.size() + tail.size() || !name.starts_with(prefix) ||
      !name.ends_with(tail)) {
    return false;
  }
  std::string_view part = name.substr(prefix.size(), name.size() - prefix.size() - tail.size());
  return AllDigits(part) || part == "surn" || part == "indx";
}

// Copies the banner, background, home and e-mail images that the pages of this run will show
// into the output folder, so that the site holds them. The pages name an image by the name in
// its box, a bare file name as the Choose buttons give it; the file is the one the options'
// checks found under that name, in the current folder. An image already in the output folder
// (the very same file) stays as it is; one of the same name is replaced. A name with a folder
// in it was typed so on purpose: the pages point at that place, and nothing is copied. Throws
// PageError, naming the image and the system's reason, when a copy fails.
void CopyImages(const ReportSettings& s) {
  // Each image in use: the name the checks looked up, and the name the pages give it.
  std::vector<std::pair<std::string, std::string>> images;
  if (s.UseBanner) images.emplace_back(s.BannFile, s.BannFile);
  // The background is used whenever its box names a file (the box is empty without "Use Image").
  images.emplace_back(s.BkgndFile, s.BkgndFile);
  if (s.UseURLOption && s.HomeImageSel) {
    images.emplace_back(s.HomeImage, Trim(s.HomeImage));
  }
  if (s.UseEMailOption && s.EMailImageSel) {
    images.emplace_back(s.EMailImage, Trim(s.EMailImage));
  }

  fs::path dir(s.Folder);
  for (const auto& [checked, onPage] : images) {
    fs::path name(onPage);
    if (name.empty() || name != name.filename()) continue;
    fs::path from = fs::absolute(checked);
    fs::path to = dir / name;
    std::error_code ec;
    if (fs::equivalent(from, to, ec)) continue;
    try {
      CopyReplacingLinks(from, to);
    } catch (const std::system_error& e) {
      throw PageError("Cannot copy the image " + from.string() + " into " + dir.string() + ": " +
                      e.code().message());
    }
  }
}

// Deletes the pages earlier runs wrote with the run's prefix and extension.
void DeleteOldPages(const ReportRun& run) {
  fs::path dir(run.Settings().Folder);
  std::error_code missing;
  if (!fs::is_directory(dir, missing)) return;  // opening the first page will tell
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::error_code ec;
    if (entry.is_directory(ec)) continue;  // never a folder, nor a link to one
    if (!IsOldPage(entry.path().filename().string(), run.Prefix(), run.Extension())) continue;
    fs::remove(entry.path());
  }
}

using ReportBody = void (*)(ReportRun&);

ReportBody BodyOf(ReportType type) {
  switch (type) {
    case ReportType::DescendancyList:
      return DescList;
    case ReportType::ModifiedRegister:
      return ModiRegList;
    case ReportType::FamilyGroupRecords:
      return FamReportList;
    case ReportType::AhnentafelList:
      return AhnenList;
    case ReportType::None:
      break;
  }
  return nullptr;
}

}  // namespace

namespace {

// The run itself: the report body over the tree in one transaction, its pages into `pages`.
// `prepare` runs first, inside the same error handling (the folder's images and old pages).
template <typename Prepare>
RunResult Run(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
              PageSink& pages, Prepare prepare) {
  RunResult result;
  ReportBody body = BodyOf(settings.Type);
  if (body == nullptr) return result;  // no report chosen: nothing to write

  const ClassicStyle style(settings);
  ReportRun run(tree, settings, progress, pages, style);
  try {
    prepare(run);
    // The report's work fields and numbers are written in one transaction.
    db::Transaction transaction(*tree.Db);
    // The lineage reports start from the start individual as the current IndiTbl record.
    if (settings.Type != ReportType::FamilyGroupRecords &&
        !db::SeekPerson(*tree.IndiTbl, settings.StartRin)) {
      throw std::invalid_argument("The start individual " + std::to_string(settings.StartRin) +
                                  " is not in the tree.");
    }
    body(run);
    transaction.Commit();
    result.FirstPage = run.PageName(
        settings.Type == ReportType::FamilyGroupRecords && settings.SurnameList ? "surn" : "0001");
  } catch (const std::exception& error) {
    // The pages written so far stay; the caller learns that the report is not complete.
    pages.Abandon();
    result.End = RunEnd::Failed;
    result.Error = error.what();
    result.FirstPage.clear();
  }
  result.PagesWritten = run.PagesWritten();
  result.LoweredFileMax = run.LoweredFileMax;
  if (result.End != RunEnd::Failed && run.WasCancelled()) {
    result.End = RunEnd::Cancelled;
    result.FirstPage.clear();
  }
  return result;
}

}  // namespace

RunResult Generate(db::Tree& tree, const ReportSettings& settings, common::Progress& progress) {
  FolderPages pages(settings.Folder);
  RunResult result = Run(tree, settings, progress, pages, [&settings](ReportRun& run) {
    CopyImages(settings);
    DeleteOldPages(run);
  });
  if (!result.FirstPage.empty()) {
    result.FirstPage = fs::absolute(fs::path(settings.Folder) / result.FirstPage).string();
  }
  return result;
}

RunResult GenerateInto(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
                       PageSink& pages) {
  return Run(tree, settings, progress, pages, [](ReportRun&) {});
}

}  // namespace kw::report
