// One report run into its output folder.
#include "report/Generate.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/Text.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/Tree.h"
#include "db/TreeQueries.h"
#include "report/ModernStyle.h"
#include "report/Person.h"
#include "report/Privacy.h"
#include "report/ReportRun.h"
#include "report/Reports.h"
#include "report/SearchIndex.h"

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
  // The modern index's letter pages: "indx-A" .. "indx-Z", "indx-0", "indx-1".
  const bool letterPage = part.size() == 6 && part.starts_with("indx-") &&
                          std::isalnum(static_cast<unsigned char>(part[5])) != 0;
  return AllDigits(part) || part == "surn" || part == "indx" || letterPage;
}

// True for the search files a modern run with this prefix writes: prefix + "search.js" and
// prefix + "search-" + key + ".js".
bool IsOldSearchFile(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || !name.ends_with(".js")) return false;
  std::string_view part = name.substr(prefix.size(), name.size() - prefix.size() - 3);
  return part == "search" || part.starts_with("search-");
}

// Copies the banner, background, home and e-mail images that the pages of this run will show
// into the output folder, so that the site holds them. The pages name an image by the name in
// its box, a bare file name as the Choose buttons give it; the file is the one the options'
// checks found under that name, in the current folder. An image already in the output folder
// (the very same file) stays as it is; one of the same name is replaced. A name with a folder
// in it was typed so on purpose: the pages point at that place, and nothing is copied. Throws
// PageError, naming the image and the system's reason, when a copy fails.
void CopyImages(const ReportSettings& s, const ProtectedFiles& keep) {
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
      CopyReplacingLinks(from, to, &keep);
    } catch (const std::system_error& e) {
      throw PageError("Cannot copy the image " + from.string() + " into " + dir.string() + ": " +
                      e.code().message());
    } catch (const PageError& e) {
      throw PageError("Cannot copy the image " + from.string() + " into " + dir.string() + ": " +
                      e.what());
    }
  }
}

// Deletes the pages earlier runs wrote with the run's prefix and extension. A protected file
// or a FIFO, socket or device under such a name fails the run before anything is deleted.
void DeleteOldPages(const ReportRun& run, const ProtectedFiles& keep) {
  fs::path dir(run.Settings().Folder);
  std::error_code missing;
  if (!fs::is_directory(dir, missing)) return;  // opening the first page will tell
  std::vector<fs::path> old;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::error_code ec;
    if (entry.is_directory(ec)) continue;  // never a folder, nor a link to one
    const std::string name = entry.path().filename().string();
    if (!IsOldPage(name, run.Prefix(), run.Extension()) && !IsOldSearchFile(name, run.Prefix())) {
      continue;
    }
    if (std::string refused = RefusalToReplace(entry.path(), &keep); !refused.empty()) {
      throw PageError("Cannot write the page " + entry.path().string() + ": " + refused);
    }
    old.push_back(entry.path());
  }
  // The files of fixed names that a run may write, looked at before anything is written.
  for (const std::string& name :
       {run.PageName("0001"), run.PageName("surn"), run.PageName("indx"),
        run.Prefix() + "search.js", std::string("gendex.txt"), std::string(ModernStyle::kEntryPage),
        std::string(ModernStyle::kStyleSheet)}) {
    if (std::string refused = RefusalToReplace(dir / name, &keep); !refused.empty()) {
      throw PageError("Cannot write the page " + (dir / name).string() + ": " + refused);
    }
  }
  for (const fs::path& page : old) fs::remove(page);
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

// The files a modern run adds to its pages: the stylesheet, the search index and the entry page.
void WriteModernFiles(ReportRun& run, const ModernStyle& style, const SearchIndex& search,
                      const Living* living) {
  const ReportSettings& s = run.Settings();
  run.ShowStatus("Creating " + run.PagePath(ModernStyle::kStyleSheet).string());
  run.OpenFile(ModernStyle::kStyleSheet);
  for (const std::string& line : style.StyleSheet()) run.WriteHTMLLine(line);
  run.ClosePage();

  run.ShowStatus("Creating the search index");
  // Written through the sink directly; the audit reads them back as it reads the pages.
  run.AddWritten(search.Write(run.Page()));

  const bool family = s.Type == ReportType::FamilyGroupRecords;
  const std::string first = run.PageName("0001");
  run.OpenPage(ModernStyle::kEntryPage);
  run.SetTitle(common::Trim(s.BannTitle).empty() || !s.UseTitle ? ReportTypeName(s.Type)
                                                                : std::string(Trim(s.BannTitle)));
  run.HtmlHead();
  run.WriteHTMLLine("<ul class=\"entry-links\">");
  run.WriteHTMLLine("<li><a href=\"" + common::HtmlEscape(first, true) + "\">" +
                    ReportTypeName(s.Type) + "</a></li>");
  if (family && s.SurnameList) {
    run.WriteHTMLLine("<li><a href=\"" + common::HtmlEscape(run.PageName("surn"), true) +
                      "\">Surnames</a></li>");
    run.WriteHTMLLine("<li><a href=\"" + common::HtmlEscape(run.PageName("indx"), true) +
                      "\">Index of names</a></li>");
  }
  run.WriteHTMLLine("</ul>");
  run.WriteHTMLLine("<dl class=\"facts\">");
  if (!family) {
    if (std::optional<Person> start = run.Load(s.StartRin)) {
      // The register gives an entry only to a descendant with children.
      const std::string at = s.Type == ReportType::ModifiedRegister
                                 ? first
                                 : first + "#I" + std::to_string(s.StartRin);
      run.WriteHTMLLine("<dt>Start individual</dt><dd><a href=\"" + common::HtmlEscape(at, true) +
                        "\">" + ReportRun::ShownName(*start) + "</a></dd>");
    }
  }
  run.WriteHTMLLine("<dt>People in the tree</dt><dd>" +
                    common::WithThousands(run.Tree().IndiTbl->RecordCount()) + "</dd>");
  run.WriteHTMLLine("<dt>Families</dt><dd>" +
                    common::WithThousands(run.Tree().FamTbl->RecordCount()) + "</dd>");
  run.WriteHTMLLine("<dt>Made</dt><dd>" + style.Made() + "</dd>");
  run.WriteHTMLLine("</dl>");
  if (living != nullptr) {
    const auto count = static_cast<long long>(living->Count());
    run.WriteHTMLLine(
        "<p>People who may be living are shown as \u201cLiving\u201d and their "
        "surname, with no other details (" +
        common::WithThousands(count) + (count == 1 ? " person" : " people") + ").</p>");
  }
  run.HtmlFoot();
  run.ClosePage();
}

// The privacy audit of a run that withheld the living: every file written is read back through
// the sink; not one withheld detail may be in any of them. Throws PageError naming the first one
// found; returns the summary otherwise.
std::string Audit(db::Tree& tree, const ReportRun& run, const PageSink& pages,
                  const Living& living) {
  PrivacyAudit audit(tree, living);
  std::optional<PrivacyFinding> found = audit.ScanWritten(pages, run.Written());
  if (found) {
    throw PageError("The privacy audit found a withheld detail of a living person (RIN " +
                    std::to_string(found->rin) + ") in " + run.PagePath(found->file).string() +
                    ": \"" + found->text + "\"");
  }
  return PrivacySummary(living.Count(), 0, audit.FilesScanned());
}

// The run itself: the report body over the tree in one transaction, its pages into `pages`.
// `prepare` runs first, inside the same error handling (the folder's images and old pages);
// the privacy audit last, after the pages are complete.
// `pages` is where the pages go and are read back from for the audit.
template <typename Prepare>
RunResult Run(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
              PageSink& pages, const Clock& clock, Prepare prepare) {
  RunResult result;
  ReportBody body = BodyOf(settings.Type);
  if (body == nullptr) return result;  // no report chosen: nothing to write

  const bool modern = settings.PageStyle == 1;
  const Date today = clock.Today();  // once: the footer's day and the living rule's year agree
  const ClassicStyle classic(settings);
  const ModernStyle modernStyle(
      settings, std::string(Trim(settings.Prefix)), settings.Extension,
      settings.Type == ReportType::FamilyGroupRecords && settings.SurnameList,
      ModernStyle::DayText(today));
  const PageStyle& style = modern ? static_cast<const PageStyle&>(modernStyle) : classic;
  ReportRun run(tree, settings, progress, pages, style);
  std::optional<SearchIndex> search;
  if (modern) search.emplace(std::string(Trim(settings.Prefix)));
  std::optional<Living> living;
  try {
    if (modern) {
      if (settings.HideLiving) {
        run.ShowStatus("Finding the living");
        living = FindLiving(tree, today.Year);
        run.SetLiving(&*living);
      }
      run.SetSearch(&*search);
    }
    prepare(run);
    // A tree open read-only keeps the run's work tables apart, for the run.
    const db::TemporaryWorkTables workTables(*tree.Db, {"RegiTbl", "AhnenTbl"});
    // The report's work fields and numbers are written in one transaction.
    db::Transaction transaction(*tree.Db);
    // The lineage reports start from the start individual as the current IndiTbl record.
    if (settings.Type != ReportType::FamilyGroupRecords &&
        !db::SeekPerson(*tree.IndiTbl, settings.StartRin)) {
      throw std::invalid_argument("The start individual " + std::to_string(settings.StartRin) +
                                  " is not in the tree.");
    }
    body(run);
    if (modern && !run.WasCancelled()) {
      WriteModernFiles(run, modernStyle, *search, living ? &*living : nullptr);
    }
    // The search index is written: its memory goes before the audit needs its own.
    run.SetSearch(nullptr);
    search.reset();
    transaction.Commit();
    if (modern && living && !run.WasCancelled()) {
      run.ShowStatus("Checking the pages for the details of living people");
      result.Privacy = Audit(tree, run, pages, *living);
      run.ShowStatus(result.Privacy);
    }
    result.FirstPage = modern ? std::string(ModernStyle::kEntryPage)
                              : run.PageName(settings.Type == ReportType::FamilyGroupRecords &&
                                                     settings.SurnameList
                                                 ? "surn"
                                                 : "0001");
  } catch (const std::exception& error) {
    // The pages written so far stay; the caller learns that the report is not complete.
    pages.Abandon();
    result.End = RunEnd::Failed;
    result.Error = dynamic_cast<const std::bad_alloc*>(&error) != nullptr
                       ? "There is not enough memory for the report (a memory limit may be "
                         "set); the tree is as it was."
                       : error.what();
    result.FirstPage.clear();
  }
  result.PagesWritten = run.PagesWritten();
  result.LoweredFileMax = run.LoweredFileMax();
  if (result.End != RunEnd::Failed && run.WasCancelled()) {
    result.End = RunEnd::Cancelled;
    result.FirstPage.clear();
  }
  return result;
}

}  // namespace

RunResult Generate(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
                   const Clock& clock) {
  // The pages never replace the tree they are made from (nor its journal).
  auto keep = std::make_shared<ProtectedFiles>();
  keep->Add(tree.Db->Path(), "the open tree");
  keep->Add(tree.Db->Path().string() + "-journal", "the journal of the open tree");
  FolderPages pages(settings.Folder, keep);
  RunResult result =
      Run(tree, settings, progress, pages, clock, [&settings, &keep](ReportRun& run) {
        CopyImages(settings, *keep);
        DeleteOldPages(run, *keep);
      });
  if (!result.FirstPage.empty()) {
    result.FirstPage = fs::absolute(fs::path(settings.Folder) / result.FirstPage).string();
  }
  return result;
}

RunResult GenerateInto(db::Tree& tree, const ReportSettings& settings, common::Progress& progress,
                       PageSink& pages, const Clock& clock) {
  return Run(tree, settings, progress, pages, clock, [](ReportRun&) {});
}

}  // namespace kw::report
