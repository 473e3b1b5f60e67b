// One import and every report over a GEDCOM file, with the rules that must hold after each.
#include "fuzz/ImportAndReport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cli/Commands.h"
#include "support/TreeDump.h"
#include "ui/Form.h"

namespace kw::fuzz {

namespace fs = std::filesystem;

namespace {

// The four report types given to the generate command, run in this order on every completed
// import.
const char* const kReportTypes[] = {"descendancy", "register", "family", "ahnentafel"};

// Deletes the tree file and SQLite's journal, WAL and shared-memory side files; errors go to `ec`
// and are ignored, so files that do not exist are no trouble.
void RemoveTree(const fs::path& tree) {
  std::error_code ec;
  fs::remove(tree, ec);
  fs::remove(tree.string() + "-journal", ec);
  fs::remove(tree.string() + "-wal", ec);
  fs::remove(tree.string() + "-shm", ec);
}

// A small mixing of the bytes, to vary the report options from input to input.
std::uint32_t Hash(std::string_view bytes) {
  // 32-bit FNV-1a: the offset basis, then for each byte an xor and a multiply by the FNV prime,
  // wrapping modulo 2^32.
  std::uint32_t h = 2166136261u;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// The number of individuals `kinweaver-cli import` prints ("Individuals: 12").
long PrintedIndividuals(const std::string& out) {
  // Reads the digits after the first "Individuals: " with atol, so "Individuals: 12\n" gives 12;
  // without the label the result is 0.
  const std::string label = "Individuals: ";
  std::size_t at = out.find(label);
  return at == std::string::npos ? 0 : std::atol(out.c_str() + at + label.size());
}

}  // namespace

ImportAndReport::ImportAndReport(fs::path folder)
    : folder_(std::move(folder)),
      emptyTree_(folder_ / "empty.kwt"),
      tree_(folder_ / "tree.kwt"),
      ged_(folder_ / "input.ged"),
      out_(folder_ / "site") {
  // Starts from a fresh empty tree and keeps its dump, the state a refused import must leave the
  // tree in.
  RemoveTree(emptyTree_);
  std::ostringstream out, err;
  if (cli::NewCommand({out, err}, emptyTree_, false) != 0) {
    throw std::runtime_error("cannot make an empty tree in " + folder_.string() + ": " + err.str());
  }
  emptyDump_ = test::DumpTreeFile(emptyTree_);
}

std::string ImportAndReport::Run(std::string_view bytes) {
  // Cleared first so that Messages() and Individuals() tell of this run only; individuals_ stays
  // -1 unless the import completes.
  messages_.clear();
  individuals_ = -1;
  {
    // The stream is scoped so the file is flushed and closed before the import reads it.
    std::ofstream file(ged_, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) return "cannot write " + ged_.string();
  }
  RemoveTree(tree_);
  // Every run imports into a new copy of the empty tree, so no earlier input affects this one.
  fs::copy_file(emptyTree_, tree_);

  std::ostringstream out, err;
  int status = 0;
  try {
    status = cli::ImportCommand({out, err}, tree_, ged_);
  } catch (const std::exception& e) {
    return "an exception escaped the import: " + std::string(e.what());
  } catch (const ui::ProgramEnded&) {
    return "the program ended outside the import's own handling";
  }
  messages_ = err.str();

  try {
    // A refused import passes only with a message and an unchanged tree; it returns before the
    // reports, since there is nothing imported to report on.
    if (status != 0) {
      if (messages_.empty()) return "the import failed without a message";
      if (test::DumpTreeFile(tree_) != emptyDump_)
        return "a refused import changed the tree:\n" + messages_;
      return "";
    }
    // The imported records are dumped here so that RunReports can check that the reports left them
    // unchanged.
    imported_ = test::DumpTreeFile(tree_, test::ImportedRecords());
  } catch (const std::exception& e) {
    return "after the import: " + std::string(e.what());
  }
  individuals_ = PrintedIndividuals(out.str());
  return RunReports(bytes);
}

std::string ImportAndReport::RunReports(std::string_view bytes) {
  // One hash of the input sets the start person and the four flags (bits 8 to 11), so each input
  // gets the same options on every run.
  const std::uint32_t h = Hash(bytes);
  for (const char* type : kReportTypes) {
    std::error_code ec;
    // The site folder is emptied and made again before each report, so no report sees another's
    // pages.
    fs::remove_all(out_, ec);
    fs::create_directory(out_);
    cli::GenerateOptions g;
    g.type = type;
    g.out = out_.string();
    g.start =
        individuals_ > 0 ? 1 + static_cast<long>(h % static_cast<std::uint32_t>(individuals_)) : 1;
    g.notes = (h & 0x100) != 0;
    g.newPage = (h & 0x200) != 0;
    g.surnames = (h & 0x400) != 0;
    g.gendex = (h & 0x800) != 0;
    std::ostringstream out, err;
    int status = 0;
    try {
      status = cli::GenerateCommand({out, err}, tree_, g);
    } catch (const std::exception& e) {
      return std::string("an exception escaped the ") + type + " report: " + e.what();
    } catch (const ui::ProgramEnded&) {
      return std::string("the program ended during the ") + type + " report";
    }
    // The messages of all reports are added to the import's, for the failure printout.
    messages_ += err.str();
    if (status != 0 && err.str().empty())
      return std::string("the ") + type + " report failed without a message";
  }
  try {
    // The same dump as after the import, taken again after all four reports.
    if (test::DumpTreeFile(tree_, test::ImportedRecords()) != imported_) {
      return "the reports changed the imported records";
    }
  } catch (const std::exception& e) {
    return "after the reports: " + std::string(e.what());
  }
  return "";
}

}  // namespace kw::fuzz
